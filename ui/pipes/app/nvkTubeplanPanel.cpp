#include "nvkTubeplanPanel.h"

#include "AcApDocManager.h"
#include "C3DPipeTextLabel.h"
#include "CDesktopManager.h"
#include "CDlgConfig.h"
#include "CKonstruktionDlg.h"
#include "DialogTemplate.h"
#include "FrameworkHelpers.h"
#include "HostLog.h"
#include "ModulePage.h"
#include "NorvakPasteToCommandLine.h"
#include "nvkApplicationManager.h"
#include "nvkDbPipeBaseObject.h"
#include "nvkDistanceTableMenu.h"
#include "nvkKomponentenManager.h"
#include "nvkKonstruktionGefaelleDlg.h"
#include "nvkLeitungsversprungDlg.h"
#include "nvkSmallCommands.h"
#include "nvkTubeplanModule.h"
#include "nvkTubeplanUi.h"

const wchar_t* const kTubeplanPanelEntries[11] = {
    L"pipingKonstruktion", L"pipingGefaelle", L"pipingVersprung", L"Dlg3DRohrTrasse", L"pipingAbstaende",
    L"3D-Rohrleitungsbau-Text", L"3D-Rohrleitungsbau-Positionsnummern", L"CreateMontageplan", L"EditMontageview",
    L"PCFExport", L"bn3DRMatEd",
};

namespace {

// A panel button starts its command as if typed and hands the focus back to the drawing.
void paste(const wchar_t* command)
{
    NorvakPasteToCommandLine(command, 0, 1);
    SetFocusToAcad();
}

void onVersprungButton(const CString&) { paste(L"startUebersprung\r"); }
void onTrasseButton(const CString&) { paste(L"3DROHRTRASSE\r"); }
void onPositionsnummernButton(const CString&) { paste(L"_P3DPOSITIONIEREN\r"); }
void onCreateMontageplanButton(const CString&) { paste(L"_CML\r"); }
void onEditMontageviewButton(const CString&) { paste(L"_DML\r"); }
void onPcfExportButton(const CString&) { paste(L"PCFExport\r"); }


void onRohrklasseneditorButton(const CString&) { startMatforge(); }

// The application-info callback: the layer components the pipe parts are drawn on. Records the
// drawing's scheme holds already are left as they are (a planner may have renamed them).
void appendLayerComponents()
{
    struct Component {
        const wchar_t* code;
        const wchar_t* displayKey;
    };
    static const Component kComponents[] = {{L"ROHRE", L"KOMPONENTE_PIPES"},
                                            {L"ARMATUR", L"KOMPONENTE_ARMATUR"},
                                            {L"GGERAET", L"KOMPONENTE_GROSSGERAET"},
                                            {L"SCHRAUB", L"KOMPONENTE_SCHRAUBEN"}};
    nvkKomponentenManager* manager = nvkKomponentenManager::instance();
    for (const Component& component : kComponents) {
        if (manager->findKomponente(component.code)) continue;
        const std::wstring key = component.displayKey;
        manager->append(component.code, SolidbaseLayers::GetDisplayString(key),
                        SolidbaseLayers::GetDisplayString(key + L"_LKRZ"), 256 /* by layer */, -1);
    }
}

// Removes the free cut-outs of the pipe parts among the ids (the second array is not used).
void purgeFreeAusschnitte(const AcDbObjectIdArray& ids, const AcDbObjectIdArray&)
{
    AcAxDocLock lock;
    for (int i = 0; i < ids.length(); ++i) {
        nvkDbPipeBaseObject* part = nullptr;
        // Ids of other parts, or parts that do not open, are skipped.
        if (acdbOpenObject(part, ids[i], AcDb::kForRead) != Acad::eOk || !part) continue;
        if (part->hasAusschnitteToPurge() && part->upgradeOpen() == Acad::eOk) part->purgeFreeAusschnitte();
        part->close();
    }
}

// A dialog made from the module's template under the side panel's parent window.
template <class Dialog>
int createPanelDialog(CWnd*& window, CWnd* parent, UINT templateId)
{
    CMfcResourceScope resources(nvkTubeplanInstance());
    window = nullptr;
    auto* dialog = new Dialog(nullptr);
    if (!dialog->Create(templateId, parent)) {
        delete dialog;  // a window that could not be made leaves nothing behind
        return 0;
    }
    window = dialog;
    return 1;
}

// The module's options page: made with the module's resources and words on the first request,
// freed by nvkTubeplanTeardownUi.
ModulePage<CDlgConfig> g_settingsPage;

}  // namespace

CPropertyPage* tubeplanCreateSettingsPage()
{
    return g_settingsPage.get([] {
        CMfcResourceScope resources(nvkTubeplanInstance());
        return new CDlgConfig();
    });
}

int tubeplanCreateKonstruktionWnd(CWnd*& window, CWnd* parent)
{
    return createPanelDialog<CKonstruktionDlg>(window, parent, kKonstruktionDlgTemplate);
}

int tubeplanCreateGefaelleWnd(CWnd*& window, CWnd* parent)
{
    return createPanelDialog<nvkKonstruktionGefaelleDlg>(window, parent, kGefaelleDlgTemplate);
}

int tubeplanCreateVersprungWnd(CWnd*& window, CWnd* parent)
{
    window = nullptr;
    CMfcResourceScope resources(nvkTubeplanInstance());
    return nvkLeitungsversprungDlg::createWnd(window, parent);
}

void nvkTubeplanSetupUi()
{
    CMfcResourceScope resources(nvkTubeplanInstance());
    for (const DlgTemplate& t : {tubeplanPaletteTemplate(), tubeplanSlopePanelTemplate(), tubeplanOptionsPageTemplate()})
        mfcRegisterDialogTemplate(t, nvkTubeplanInstance());

    CDesktopManager* panel = CDesktopManager::GetDesktopManager();
    _PlacementInfo place;
    place.mode = 3;
    place.part = Sidedeck::ePartBody;
    place.height = 0;
    auto text = [](const wchar_t* key) { return CString(nvkTubeplanText(key)); };
    const wchar_t* const* names = kTubeplanPanelEntries;
    // Results are not examined: an entry that cannot be added is missing, the rest still come.
    panel->AddExpandWnd(names[0], nullptr, place, text(L"Rohrkonstruktion"), nullptr, nullptr,
                        &tubeplanCreateKonstruktionWnd, 1);
    panel->AddExpandWnd(names[1], nullptr, place, text(L"Gefälle"), nullptr, nullptr, &tubeplanCreateGefaelleWnd, 1);
    panel->AddExpandWnd(names[2], nullptr, place, text(L"Leitungsversprung <"), nullptr, &onVersprungButton,
                        &tubeplanCreateVersprungWnd, 1);
    panel->AddButton(names[3], nullptr, place, text(L"Trasse <"), nullptr, &onTrasseButton);
    panel->AddButton(names[4], nullptr, place, text(L"Abstandstabellen ..."), nullptr, &onAbstaendeButton);
    panel->AddExpandWnd(names[5], nullptr, place, text(L"@Button-Text@3D Rohrl.-Beschrifter"), nullptr, nullptr,
                        &C3DPipeTextLabel::CreateWnd, 1);
    panel->AddButton(names[6], nullptr, place, text(L"@Button-Text@Positionsnummern vergeben ..."), nullptr,
                     &onPositionsnummernButton);
    panel->AddButton(names[7], nullptr, place, text(L"@Button-Text@Montageplan erzeugen ..."), nullptr,
                     &onCreateMontageplanButton);
    panel->AddButton(names[8], nullptr, place, text(L"@Button-Text@Montageplan konfigurieren ..."), nullptr,
                     &onEditMontageviewButton);
    panel->AddButton(names[9], nullptr, place, text(L"@Button-Text@PCF-Export ..."), nullptr, &onPcfExportButton);
    panel->AddButton(names[10], nullptr, place, text(L"@Button-Text@Rohrklasseneditor"), nullptr,
                     &onRohrklasseneditorButton);

    nvkApplicationManager* manager = nvkApplicationManager::instance();
    manager->appendAppInfo(kTubeplanModuleName, nvkTubeplanText(L"3D Rohrleitungsbau").c_str(), 8.01, 0,
                           &tubeplanCreateSettingsPage, &appendLayerComponents, nullptr, &purgeFreeAusschnitte);
    const wchar_t* group = L"Konstruktion Rohrleitungen 3D";
    manager->addSupportedCmdGroup(kTubeplanModuleName, group, AppMan::GetDisplayString(group));

}

void nvkTubeplanTeardownUi()
{
    CDesktopManager::GetDesktopManager()->RemoveControls(nvkTubeplanInstance());
    nvkApplicationManager* manager = nvkApplicationManager::instance();
    manager->removeAppInfo(kTubeplanModuleName);
    // The supported group goes with the rest, or a reload would announce it twice.
    manager->removeSupportedCmdGroup(kTubeplanModuleName);
    // No one can ask for the page any more: it goes with the module.
    g_settingsPage.free();
}
