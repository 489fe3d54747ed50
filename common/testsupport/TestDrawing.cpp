/*
 * Gives a test a drawing database of its own as the working database, with the sample parts sets
 * available. A test goes from loadSampleSet() to table() to row(), passing object ids; each helper
 * closes what it opened, which nothingLeftOpen() can confirm for the whole database.
 */
#include "TestDrawing.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "AcDbBlockTableRecord.h"
#include "AcDbEntity.h"

#include "nvkPartsDataDict.h"
#include "nvkPartsSet.h"
#include "nvkPartsSetsManager.h"

std::wstring sampleFolder()
{
    return (std::filesystem::path(NORVAK_SOURCE_DIR) / "data" / "partssets").wstring();
}

TestDrawing::TestDrawing() : m_db(std::make_unique<AcDbDatabase>(true, true))
{
    // Must be read before the next line replaces it, as the destructor sets it back.
    m_previous = acdbHostApplicationServices()->workingDatabase();
    acdbHostApplicationServices()->setWorkingDatabase(m_db.get());
    nvkPartsSetsManager::instance()->setPartsSetsFolders({sampleFolder()});
}

// Runs before m_db is destroyed, so the working database never points at a deleted one.
TestDrawing::~TestDrawing() { acdbHostApplicationServices()->setWorkingDatabase(m_previous); }

AcDbObjectId TestDrawing::loadSampleSet(const std::wstring& name)
{
    return nvkPartsSetsManager::instance()->loadPartsSet(name, m_db.get());
}

AcDbObjectId TestDrawing::table(AcDbObjectId setId, const std::wstring& tableId) const
{
    nvkPartsSet* set = nullptr;
    // A set that cannot be opened gives a null id.
    if (acdbOpenObject(set, setId, AcDb::kForRead) != Acad::eOk) return AcDbObjectId();
    const AcDbObjectId id = set->getDataDictId(tableId);
    set->close();
    return id;
}

AcDbObjectId TestDrawing::row(AcDbObjectId tableId, double dn) { return row(tableId, {dn}); }

AcDbObjectId TestDrawing::row(AcDbObjectId tableId, std::initializer_list<double> keys)
{
    nvkPartsDataDict* table = nullptr;
    if (keys.size() == 0 || acdbOpenObject(table, tableId, AcDb::kForRead) != Acad::eOk) return AcDbObjectId();
    const std::vector<double> k(keys);
    // Uses no more keys than the table has levels, within 1 to 4: three keys on a two-level table
    // look up with the first two.
    const int used = std::clamp(std::min(static_cast<int>(k.size()), table->getLeveldataCount()), 1, 4);
    AcDbObjectId id;
    switch (used) {
    case 1: id = table->getAt(k[0]); break;
    case 2: id = table->getAt(k[0], k[1]); break;
    case 3: id = table->getAt(k[0], k[1], k[2]); break;
    default: id = table->getAt(k[0], k[1], k[2], k[3]); break;
    }
    table->close();
    return id;
}

AcDbObjectId addToModelSpace(AcDbDatabase* db, AcDbEntity* entity)
{
    AcDbBlockTableRecord* space = nullptr;
    AcDbObjectId id;
    // On failure the id is null and the entity is neither added nor closed.
    if (acdbOpenObject(space, db->modelSpaceId(), AcDb::kForWrite) != Acad::eOk) return id;
    space->appendAcDbEntity(id, entity);
    space->close();
    entity->close();
    return id;
}

bool TestDrawing::nothingLeftOpen() const
{
    // Opening for write fails while an object is still open for reading or writing, which is how a
    // forgotten close() shows. The last argument includes erased objects.
    for (AcDbObjectId id : m_db->allObjectIds()) {
        AcDbObject* object = nullptr;
        const Acad::ErrorStatus es = acdbOpenObject(object, id, AcDb::kForWrite, true);
        if (es == Acad::eWasOpenForWrite || es == Acad::eWasOpenForRead) return false;
        if (es == Acad::eOk) object->close();
    }
    return true;
}
