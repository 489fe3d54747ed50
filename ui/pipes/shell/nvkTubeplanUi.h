// The pipe UI module's entries in the side panel and the application manager: eleven panel
// entries, the application info with the options page, the supported command group and four
// print themes, added by setupUi and removed by teardownUi; the small functions behind them.
#pragma once

#include <string>

#include "SidedeckTypes.h"

class CPropertyPage;

// The name the module announces itself under ("Tubeplan18").
extern const wchar_t* const kTubeplanModuleName;

// Entries of other work that the panel starts; null: the entry answers "not available yet"
// (buttons) or makes no window (window factories). The work that lands fills them. (The
// distance-table button goes through tubeplanDistanceSeams().)
struct TubeplanUiSeams {
    void (*startMaterialEditor)() = nullptr;              // the parts-set editor
    DesktopCreatorCallback createVersprungWnd = nullptr;  // the pipe-offset panel
};
TubeplanUiSeams& tubeplanUiSeams();

void nvkTubeplanSetupUi();
void nvkTubeplanTeardownUi();

// The side-panel names, in the order they are added.
extern const wchar_t* const kTubeplanPanelEntries[11];

// Output formats: the base list (every theme) and the extended one (the item lists), which
// adds GOST when an application is registered for ".gost" and its file exists.
std::wstring tubeplanBaseFormatList();
std::wstring tubeplanExtendedFormatList();

// The module's one options page, made on the first request.
CPropertyPage* tubeplanCreateSettingsPage();

// Window factories of the panel entries.
int tubeplanCreateKonstruktionWnd(CWnd*& window, CWnd* parent);
int tubeplanCreateGefaelleWnd(CWnd*& window, CWnd* parent);
int tubeplanCreateVersprungWnd(CWnd*& window, CWnd* parent);
