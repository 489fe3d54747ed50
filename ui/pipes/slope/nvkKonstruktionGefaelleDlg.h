// The slope panel in the side panel: sloped construction on or off, rising or falling, and the
// slope as per cent and as an angle in degrees. It keeps no values of its own: every reload
// reads the drawing settings, every change writes them at once (the angle in radians).
#pragma once

#include <string>

#include "CDesktopButton.h"
#include "CModelessDialog.h"

struct DlgTemplate;

constexpr UINT kGefaelleDlgTemplate = 30027;
// The slope panel's template (registered by the side-panel set-up under the module's instance).
DlgTemplate tubeplanSlopePanelTemplate();

// The texts the panel shows for a stored angle (radians): degrees "%.2f", per cent "%.1f".
std::wstring tubeplanSlopeDegreesText(double angle);
std::wstring tubeplanSlopePercentText(double angle);
// The angle (radians) a typed text stands for; characters that are not part of a number are
// dropped and a decimal comma counts as a point ("1,15 °", "2,5 %"). False for a slope the
// panel cannot hold: negative, not finite, or 90 degrees and more.
bool tubeplanSlopeAngleFromDegrees(const std::wstring& text, double& angle);
bool tubeplanSlopeAngleFromPercent(const std::wstring& text, double& angle);

class nvkKonstruktionGefaelleDlg : public CModelessDialog {
public:
    explicit nvkKonstruktionGefaelleDlg(CWnd* parent);

    BOOL OnInitDialog() override;

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    void OnPercentKillFocus();
    void OnDegreesKillFocus();
    void OnRising();
    void OnFalling();
    void OnActive();
    void OnMore();
    DECLARE_MESSAGE_MAP()

private:
    // Reads the settings into the controls (and enables them by the active flag).
    void reload();
    // Writes the controls to the settings; a degrees text that is no slope keeps the stored angle.
    void save();

    int m_active = 0;
    int m_directionChoice = 0;  // 0 rising (1069), 1 falling (1070)
    CString m_percent;
    CString m_degrees;
    CDesktopButton m_more;
    bool m_reloading = false;
};
