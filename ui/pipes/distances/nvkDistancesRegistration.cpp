#include "nvkDistancesRegistration.h"

#include "CAbstandsTabellenDlg.h"
#include "DialogTemplate.h"
#include "nvkAbstandsTabellenManager.h"
#include "nvkDistanceTableMenu.h"
#include "nvkTubeplanDistanceSeams.h"

namespace {

void loadTables(const std::wstring& fileName)
{
    nvkAbstandsTabellenManager* store = nvkAbstandsTabellenManager::instance();
    // A load after an unload starts from the file again, not from what the last load held.
    store->loadFromFile(fileName);
}

}  // namespace

void nvkDistancesAttach(HINSTANCE module)
{
    CAbstandsTabellenDlg::registerTemplate(module);
    TubeplanDistanceSeams& seams = tubeplanDistanceSeams();
    seams.loadTables = &loadTables;
    seams.onAbstaendeButton = &onAbstaendeButton;
}

void nvkDistancesDetach(HINSTANCE)
{
    TubeplanDistanceSeams& seams = tubeplanDistanceSeams();
    seams.loadTables = nullptr;
    seams.onAbstaendeButton = nullptr;
}
