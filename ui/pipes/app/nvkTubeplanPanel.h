// The pipe UI module's entries in the side panel and the application manager: eleven panel
// entries, the application info with the options page and the supported command group, added
// by nvkTubeplanSetupUi and removed by nvkTubeplanTeardownUi; the small functions behind them.
#pragma once

#include "SidedeckTypes.h"

class CPropertyPage;

void nvkTubeplanSetupUi();
void nvkTubeplanTeardownUi();

// The side-panel names, in the order they are added.
extern const wchar_t* const kTubeplanPanelEntries[11];

// The module's one options page, made on the first request and freed by nvkTubeplanTeardownUi.
CPropertyPage* tubeplanCreateSettingsPage();

// Window factories of the panel entries.
int tubeplanCreateKonstruktionWnd(CWnd*& window, CWnd* parent);
int tubeplanCreateGefaelleWnd(CWnd*& window, CWnd* parent);
int tubeplanCreateVersprungWnd(CWnd*& window, CWnd* parent);
