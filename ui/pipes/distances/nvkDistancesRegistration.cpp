/*
 * Forwards the module's attach and load steps to the table editor and to the process-wide store;
 * neither function keeps state of its own.
 */
#include "nvkDistancesRegistration.h"

#include "CAbstandsTabellenDlg.h"
#include "DialogTemplate.h"
#include "nvkAbstandsTabellenManager.h"
#include "nvkDistanceTableMenu.h"
#include "CLocalizer.h"
#include "NvkAppDbx.h"

void nvkDistancesAttach(HINSTANCE module)
{
    CAbstandsTabellenDlg::registerTemplate(module);
}

void nvkLoadDistanceTables(const NvkAppDbx& app)
{
    nvkAbstandsTabellenManager::instance()->loadFromFile(CLocalizer::GetLocalizedFile(app.Get(7) + L"distTable.prd", 1));
}
