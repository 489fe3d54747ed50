/*
 * Looks a block name up in the block table and adds an empty definition when the lookup finds
 * none, all under one write access to the table.
 */
#include "BlockDefEinfuegen.h"

#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcDbSymbolTables.h"

AcDbObjectId BlockDefEinfuegen(const std::wstring& blockName, AcDbDatabase* database)
{
    if (!database) database = acdbHostApplicationServices()->workingDatabase();
    if (!database) return AcDbObjectId();
    AcDbBlockTable* blocks = nullptr;
    if (database->getBlockTable(blocks, AcDb::kForWrite) != Acad::eOk) return AcDbObjectId();
    const bool anonymous = blockName.empty() || blockName == L"*U" || blockName == L"*u";
    AcDbObjectId id;
    // Anonymous names skip the lookup, so each such call makes a block of its own.
    if (!anonymous && blocks->getAt(blockName.c_str(), id) == Acad::eOk) {
        blocks->close();
        return id;
    }
    auto* block = new AcDbBlockTableRecord();
    block->setName(anonymous ? L"*U" : blockName.c_str());
    // The table owns the block only after a successful add; until then it is deleted here.
    if (blocks->add(id, block) != Acad::eOk) {
        blocks->close();
        delete block;
        return AcDbObjectId();
    }
    block->close();
    blocks->close();
    return id;
}
