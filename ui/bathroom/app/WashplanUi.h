// What the bathroom module shows of itself: the side-panel buttons and label, the application
// info with its settings page and layer components, the four print themes and the supported
// command group; all added at load and removed at unload.
#pragma once

class CPropertyPage;

constexpr int kWashplanPanelControlCount = 11;
constexpr int kWashplanPrintThemeCount = 4;
extern const wchar_t* const kWashplanPanelControls[kWashplanPanelControlCount];
extern const wchar_t* const kWashplanPrintThemes[kWashplanPrintThemeCount];

void washplanSetupUi();
void washplanTeardownUi();
CPropertyPage* washplanSettingsPage();
void washplanAppendLayerComponents();

// The side-panel callbacks: each pastes its command into the command line.
void onVorwandButton();
void onVorwandTeilenButton();
void onMontageButton();
void onEtikettButton();
void onLabelProductButton();
void onUpdatePosnrButton();
