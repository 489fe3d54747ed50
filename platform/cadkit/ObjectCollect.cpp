/*
 * Gathers entity ids from one block table record and thins out id lists by layer. Each entity is
 * opened for read just long enough to be tested and closed before the next one, and entities that
 * do not open are passed over. Names are compared in upper case on both sides.
 */
#include "ObjectCollect.h"

#include <cwctype>
#include <string>

#include "AcDbBlockReference.h"
#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcDbEntity.h"
#include "AcRxClass.h"
#include "BlockRefEinfuegen.h"
#include "AcEdInput.h"
#include "acutWcMatch.h"

namespace {

std::wstring upper(std::wstring text)
{
    for (wchar_t& c : text) c = static_cast<wchar_t>(std::towupper(c));
    return text;
}

}  // namespace

int CollectObjectsOfClass(AcDbObjectIdArray& ids, const AcRxClass* cls, const wchar_t* blockNameFilter,
                          AcDbObjectId space)
{
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    if (space.isNull() && db) space = db->modelSpaceId();
    AcDbBlockTableRecord* block = nullptr;
    if (space.isNull() || acdbOpenObject(block, space, AcDb::kForRead) != Acad::eOk) return 0;
    // The ids are copied out so that the block can be closed before its entities are opened.
    const std::vector<AcDbObjectId> entities = block->entityIds();
    block->close();
    const std::wstring pattern = blockNameFilter ? upper(blockNameFilter) : std::wstring();
    int added = 0;
    for (const AcDbObjectId& id : entities) {
        if (id.isErased()) continue;
        AcDbEntity* entity = nullptr;
        if (acdbOpenObject(entity, id, AcDb::kForRead) != Acad::eOk) continue;
        bool fits = !cls || entity->isKindOf(cls);
        const bool isReference = AcDbBlockReference::cast(entity) != nullptr;
        entity->close();
        // A null or empty filter sets no condition. With a pattern, anything but a block reference
        // drops out, even when cls is null.
        if (fits && !pattern.empty())
            fits = isReference && acutWcMatch(upper(getBlockname(id)).c_str(), pattern.c_str()) == RTNORM;
        if (!fits) continue;
        // Added without a duplicate check: collecting the same space twice into one array lists
        // its entities twice.
        ids.append(id);
        ++added;
    }
    return added;
}

int FilterObjectsByLayer(AcDbObjectIdArray& ids, const wchar_t* layer)
{
    const std::wstring wanted = upper(layer ? layer : L"");
    AcDbObjectIdArray kept;
    for (const AcDbObjectId& id : ids) {
        AcDbEntity* entity = nullptr;
        if (acdbOpenObject(entity, id, AcDb::kForRead) != Acad::eOk) continue;
        wchar_t* name = entity->layer();
        const std::wstring entityLayer = upper(name ? name : L"");
        // layer() hands over a buffer to be freed here, after its text was copied.
        delete[] name;
        entity->close();
        if (entityLayer == wanted) kept.append(id);
    }
    ids = kept;
    return ids.length();
}
