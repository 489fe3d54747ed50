#include "tubecore_test_support.h"

#include <unistd.h>

#include "AcRx.h"
#include "nvkPartsSet.h"
#include "nvkPartsSetsManager.h"

extern "C" AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode message, void* packet);

namespace {

bool g_initialised = false;

}  // namespace

void tubecoreInit()
{
    if (g_initialised) return;
    acrxEntryPoint(AcRx::kInitAppMsg, nullptr);
    g_initialised = true;
}

void tubecoreUnload()
{
    if (!g_initialised) return;
    acrxEntryPoint(AcRx::kUnloadAppMsg, nullptr);
    g_initialised = false;
}

std::wstring sampleFolder()
{
    return (std::filesystem::path(NORVAK_SOURCE_DIR) / "data" / "partssets").wstring();
}

WorkingDrawing::WorkingDrawing() : m_db(std::make_unique<AcDbDatabase>(true, true))
{
    tubecoreInit();
    m_previous = acdbHostApplicationServices()->workingDatabase();
    acdbHostApplicationServices()->setWorkingDatabase(m_db.get());
    nvkPartsSetsManager::instance()->setPartsSetsFolders({sampleFolder()});
}

WorkingDrawing::~WorkingDrawing() { acdbHostApplicationServices()->setWorkingDatabase(m_previous); }

AcDbObjectId WorkingDrawing::loadSampleSet(const std::wstring& name)
{
    return nvkPartsSetsManager::instance()->loadPartsSet(name, m_db.get());
}

AcDbObjectId WorkingDrawing::table(AcDbObjectId setId, const std::wstring& tableId) const
{
    nvkPartsSet* set = nullptr;
    if (acdbOpenObject(set, setId, AcDb::kForRead) != Acad::eOk) return AcDbObjectId();
    AcDbObjectId id = set->getDataDictId(tableId);
    set->close();
    return id;
}

std::filesystem::path tubecoreTempFolder(const std::string& name)
{
    std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                   ("tubecore_tests_" + std::to_string(::getpid())) / name;
    std::filesystem::create_directories(folder);
    return folder;
}
