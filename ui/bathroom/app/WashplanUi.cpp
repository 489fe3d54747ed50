/*
 * Puts the module's buttons, print themes, options page and layer components into the host's user
 * interface and takes them out again. A button click does no drawing work itself: its handler
 * hands a command name to paste, which puts it on the command line, so the work runs as an
 * ordinary command. Setup registers function pointers with the desktop panel and the application
 * manager, and teardown withdraws them before it frees what they rely on. The file-level tables
 * are constant; theme names, formats and callbacks are tied together only by their index.
 */
#include "WashplanUi.h"

#include "CBeplankungsliste.h"
#include "CCfgTabFrambox.h"
#include "CDesktopManager.h"
#include "CStueckliste.h"
#include "CVorwandDlg.h"
#include "DialogTemplate.h"
#include "FmtCmd.h"
#include "FrameworkHelpers.h"
#include "HmVersionIs.h"
#include "HostLog.h"
#include "ListHeadData.h"
#include "NorvakPasteToCommandLine.h"
#include "SawListThemes.h"
#include "WashplanModule.h"
#include "nvkApplicationManager.h"

// The table inside washplanSetupUi repeats these names in the same order and takes its size from
// the same count. A name added here needs a row there too: a missing row still compiles and leaves
// null pointers at the end.
const wchar_t* const kWashplanPanelControls[kWashplanPanelControlCount] = {
    L"bnVorwand",      L"bnVorwandTeilen", L"bnDrawProfile", L"bnDrawConnector", L"bnDrawDoubleConnector",
    L"bnChangeProfileLength", L"labBadplanung", L"bnMontage", L"bnEtikett", L"bnLabelProduct", L"bnUpdatePosnr",
};

// The position is the theme number given to appendListTheme. Teardown looks each name up through
// washplanText again, so both passes must yield the same text for the removal to match.
const wchar_t* const kWashplanPrintThemes[kWashplanPrintThemeCount] = {
    L"@Druckthema@Material-Stückliste", L"@Druckthema@Beplankungsliste", L"@Druckthema@Sägeliste - sortiert",
    L"@Druckthema@Sägeliste - optimiert"};

namespace {

// Parallel to kWashplanPrintThemes. Formats are separated by semicolons, each a code and a caption
// split by a bar: index 0 offers TXT, XLS and ASD, the other three only TXT.
const wchar_t* const kThemeFormats[kWashplanPrintThemeCount] = {
    L"@Ausgabe-Format@TXT|ASCII-Ausgabe;XLS|Excel-Export;ASD|ASD-Export", L"@Ausgabe-Format@TXT|ASCII-Ausgabe",
    L"@Ausgabe-Format@TXT|ASCII-Ausgabe", L"@Ausgabe-Format@TXT|ASCII-Ausgabe"};

void paste(const wchar_t* command)
{
    NorvakPasteToCommandLine(FmtCmd(command).c_str(), 0, 1);
}

void onDrawProfileButton() { paste(L"BP_DrawProfile"); }
void onDrawConnectorButton() { paste(L"BP_DrawConnector"); }
void onDrawDoubleConnectorButton() { paste(L"BP_DrawDoubleConnector"); }
void onChangeProfileLengthButton() { paste(L"BP_ChangeProfileLength"); }

// Fits a handler without parameters to the panel's callback type, which passes a string that is
// ignored here. Because the handler is a template argument, each button gets a plain function of
// its own and no lookup by name is needed.
template <void (*Callback)()>
void clicked(const CString&)
{
    Callback();
}

// The four list themes with their callbacks.
void appendListTheme(nvkApplicationManager* manager, const std::wstring& group, int theme, nvkPrintPrepareFunc prepare,
                     nvkPrintRenderFunc render, nvkPrintCleanupFunc cleanup, nvkPrintExportFunc exportList)
{
    // The texts made by washplanText in this call live only until the statement ends.
    manager->appendPrintthema(kWashplanModuleName, group.c_str(), washplanText(kWashplanPrintThemes[theme]).c_str(), 0, 1,
                              washplanText(kThemeFormats[theme]).c_str(), prepare, render, cleanup, exportList, 0);
}

}  // namespace

// These six stand outside the unnamed namespace, so other source files can call them too, unlike
// the four drawing handlers above.
void onVorwandButton() { paste(L"BP_InstallWall"); }
void onVorwandTeilenButton() { paste(L"BP_CutWall"); }
void onMontageButton() { paste(L"BP_IWLayout"); }
void onEtikettButton() { paste(L"BP_SawLabels"); }
void onLabelProductButton() { paste(L"BP_Label"); }
void onUpdatePosnrButton() { paste(L"BP_UpdatePosnr"); }

void washplanSetupUi()
{
    // Stays in force until the function returns, so it has to come before the first panel or
    // manager call.
    CMfcResourceScope resources(washplanInstance());
    _PlacementInfo plain;
    plain.mode = 3;
    plain.part = Sidedeck::ePartBody;
    // Copied after mode and part are set, so the first button differs from the others only in its
    // flags: 24 when HmVersionIs(5) holds, otherwise 0.
    _PlacementInfo vorwand = plain;
    vorwand.flags = HmVersionIs(5) ? 24 : 0;

    CDesktopManager* panel = CDesktopManager::GetDesktopManager();
    const struct {
        const wchar_t* name;
        const wchar_t* caption;
        DesktopClickCallback click;  // null: a label
    } controls[kWashplanPanelControlCount] = {
        {L"bnVorwand", L"Vorwandkonstruktion ...", &clicked<&onVorwandButton>},
        {L"bnVorwandTeilen", L"Vorwand teilen <", &clicked<&onVorwandTeilenButton>},
        {L"bnDrawProfile", L"Profil zeichnen <", &clicked<&onDrawProfileButton>},
        {L"bnDrawConnector", L"Winkelverbinder zeichnen <", &clicked<&onDrawConnectorButton>},
        {L"bnDrawDoubleConnector", L"Parallelverbinder zeichnen <", &clicked<&onDrawDoubleConnectorButton>},
        {L"bnChangeProfileLength", L"Profillänge ändern <", &clicked<&onChangeProfileLengthButton>},
        {L"labBadplanung", L"Badplanung", nullptr},
        {L"bnMontage", L"Montageplan <", &clicked<&onMontageButton>},
        {L"bnEtikett", L"Etiketten ...", &clicked<&onEtikettButton>},
        {L"bnLabelProduct", L"Beschriften ...", &clicked<&onLabelProductButton>},
        {L"bnUpdatePosnr", L"Positionsnummern aktualisieren <", &clicked<&onUpdatePosnrButton>},
    };
    for (const auto& c : controls) {
        const std::wstring caption = washplanText(c.caption);
        // A row without a callback, here only labBadplanung, becomes a label and skips the button
        // code.
        if (!c.click) {
            panel->AddLabel(c.name, nullptr, plain, caption.c_str());
            continue;
        }
        // Comparing as std::wstring checks the characters; comparing the two pointers would not be
        // reliable.
        const _PlacementInfo& placement = std::wstring(c.name) == L"bnVorwand" ? vorwand : plain;
        panel->AddButton(c.name, nullptr, placement, caption.c_str(), nullptr, c.click);
    }

    nvkApplicationManager* manager = nvkApplicationManager::instance();
    // The options page and the layer components are passed as callbacks, not created here.
    manager->appendAppInfo(kWashplanModuleName, washplanText(L"Badplanung").c_str(), 8.0, 0, &washplanSettingsPage,
                           &washplanAppendLayerComponents, nullptr, nullptr);
    const std::wstring group = washplanText(L"3D Badgestaltung");
    appendListTheme(manager, group, 0, &printPrepareMaterialStueckliste, &printRenderMaterialStueckliste,
                    &printCleanupMaterialStueckliste, &printExportMaterialStueckliste);
    appendListTheme(manager, group, 1, &cladPrintPrepare, &cladPrintPages, &cladPrintFinish, &cladExport);
    appendListTheme(manager, group, 2, &printPrepareSaegelisteSortiert, &printRenderSaegelisteSortiert,
                    &printCleanupSaegelisten, &printExportSaegelisteSortiert);
    // Themes 2 and 3 share one cleanup function, so a change to it affects both saw lists.
    appendListTheme(manager, group, 3, &printPrepareSaegelisteOptimiert, &printRenderSaegelisteOptimiert,
                    &printCleanupSaegelisten, &printExportSaegelisteOptimiert);
    manager->addSupportedCmdGroup(kWashplanModuleName, L"Konstruktion Badplanung 3D",
                                  AppMan::GetDisplayString(L"Konstruktion Badplanung 3D").GetString());
}

// Roughly undoes washplanSetupUi, and the order matters: themes are withdrawn before their data is
// released, and the application info, which holds the pointer to washplanSettingsPage, goes before
// the page is freed.
void washplanTeardownUi()
{
    destroyVorwandDlg();
    CDesktopManager::GetDesktopManager()->RemoveControls(washplanInstance());
    nvkApplicationManager* manager = nvkApplicationManager::instance();
    for (const wchar_t* theme : kWashplanPrintThemes) manager->removePrintthema(kWashplanModuleName, washplanText(theme).c_str());
    releaseListPrintThemes();
    manager->removeAppInfo(kWashplanModuleName);
    // A second load announces the group again; one entry per loaded module.
    manager->removeSupportedCmdGroup(kWashplanModuleName);
    // No one can ask for the options page any more: it goes with the module.
    freeCfgTabFrambox();
}

CPropertyPage* washplanSettingsPage()
{
    return createCfgTabFrambox();
}

void washplanAppendLayerComponents()
{
    // In each call the second argument is a fixed code, while the first and third come from a text
    // lookup and may differ by language.
    FrameworkHelpers::appendKomponente(washplanText(L"@Komponente@Vorwände"), L"VWÄNDE",
                                       washplanText(L"@LKzl Komp 'Vorwände'@VWÄNDE"), 120, 25);
    FrameworkHelpers::appendKomponente(SolidbaseLayers::GetDisplayString(L"KOMPONENTE_BTZUBEHOER"), L"BTZUB",
                                       SolidbaseLayers::GetDisplayString(L"KOMPONENTE_BTZUBEHOER_LKRZ"), 7, 25);
    FrameworkHelpers::appendKomponente(washplanText(L"@Komponente@Befestigungen"), L"BEFEST",
                                       washplanText(L"@LKzl Komp 'Befestigungen'@BEFEST"), 7, 25);
}
