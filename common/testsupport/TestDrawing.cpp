#include "TestDrawing.h"

#include <filesystem>

#include "nvkPartsDataDict.h"
#include "nvkPartsSet.h"
#include "nvkPartsSetsManager.h"

std::wstring sampleFolder()
{
    return (std::filesystem::path(NORVAK_SOURCE_DIR) / "data" / "partssets").wstring();
}

TestDrawing::TestDrawing() : m_db(std::make_unique<AcDbDatabase>(true, true))
{
    m_previous = acdbHostApplicationServices()->workingDatabase();
    acdbHostApplicationServices()->setWorkingDatabase(m_db.get());
    nvkPartsSetsManager::instance()->setPartsSetsFolders({sampleFolder()});
}

TestDrawing::~TestDrawing() { acdbHostApplicationServices()->setWorkingDatabase(m_previous); }

AcDbObjectId TestDrawing::loadSampleSet(const std::wstring& name)
{
    return nvkPartsSetsManager::instance()->loadPartsSet(name, m_db.get());
}

AcDbObjectId TestDrawing::table(AcDbObjectId setId, const std::wstring& tableId) const
{
    nvkPartsSet* set = nullptr;
    if (acdbOpenObject(set, setId, AcDb::kForRead) != Acad::eOk) return AcDbObjectId();
    const AcDbObjectId id = set->getDataDictId(tableId);
    set->close();
    return id;
}

AcDbObjectId TestDrawing::row(AcDbObjectId tableId, double dn)
{
    nvkPartsDataDict* table = nullptr;
    if (acdbOpenObject(table, tableId, AcDb::kForRead) != Acad::eOk) return AcDbObjectId();
    const AcDbObjectId id = table->getAt(dn);
    table->close();
    return id;
}
