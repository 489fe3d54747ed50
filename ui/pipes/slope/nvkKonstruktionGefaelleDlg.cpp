/*
 * Converts slopes between typed text and radians, and runs the panel that edits the slope settings
 * of a drawing. A control's event stores the new state under a document lock, then reload() reads
 * the settings back and rewrites the controls, so the per cent and degree texts come from the same
 * stored angle. The flag m_reloading keeps events raised by that rewriting from being stored as
 * input. The template at the end supplies the control ids that the message map and the data
 * exchange rely on.
 */
#include "nvkKonstruktionGefaelleDlg.h"

#include "DialogTemplate.h"

#include <cmath>
#include <cwchar>
#include <limits>

#include "AcApDocManager.h"
#include "GeometryConstants.h"
#include "HostLog.h"
#include "NORVAKVARS.h"
#include "nvkTubeplanDialogTemplates.h"
#include "nvkTubeplanLimits.h"
#include "nvkTubeplanModule.h"
#include "sformat.h"

namespace {

// The direction is stored as 1 for rising and -1 for falling, the angle in radians.
const wchar_t* const kActive = L"3DT_GEFAELLE_AKTIV";
const wchar_t* const kDirection = L"3DT_GEFAELLE_RICHTUNG";
const wchar_t* const kAngle = L"3DT_GEFAELLE_WINKEL";

// The whole field is one number, its unit allowed after it ("2,5 %"); a text that is no number
// ("12a", "nan", an emptied field) is refused and the stored slope stays.
bool readNumber(const std::wstring& text, const wchar_t* unit, double& value)
{
    // The range is left open upwards because the limit depends on the unit: 90 is vertical in
    // degrees, but only about 42 degrees when read as per cent. validSlope() decides after the
    // conversion.
    nvkNumberRule rule{0.0, std::numeric_limits<double>::max()};
    rule.unit = unit;
    return nvkCheckNumber(text, rule, value) == nvkNumberCheck::kTaken;
}

// Zero is a valid slope, a right angle is not: its tangent has no usable per cent value.
bool validSlope(double angle)
{
    return std::isfinite(angle) && angle >= 0.0 && angle < kPi / 2;
}

void refuse(const std::wstring& text)
{
    // The typed text is an argument, never part of the translated text.
    acutPrintError(L"\n%ls \"%ls\"\n", nvkTubeplanText(L"Ungültiges Gefälle, der gespeicherte Wert bleibt:").c_str(),
                   text.c_str());
}

// May be null; reload(), save() and OnPercentKillFocus() test for that and then do nothing.
NORVAKVARS* vars()
{
    return nvkTubeplanVars();
}

}  // namespace

std::wstring tubeplanSlopeDegreesText(double angle)
{
    // Two decimals lose precision: atan(0.02) is about 1.1458 degrees and shows as 1.15.
    return basekit::formatNumber(L"%.2f", angle * 180.0 / kPi);
}

std::wstring tubeplanSlopePercentText(double angle)
{
    // The per cent value is rise over run, so 45 degrees gives 100.0.
    return basekit::formatNumber(L"%.1f", std::tan(angle) * 100.0);
}

bool tubeplanSlopeAngleFromDegrees(const std::wstring& text, double& angle)
{
    double degrees = 0;
    if (!readNumber(text, L"°", degrees)) return false;
    const double value = degrees / 180.0 * kPi;
    if (!validSlope(value)) return false;
    // Written only once the value has passed, so a refused text leaves the caller's angle as it
    // was.
    angle = value;
    return true;
}

bool tubeplanSlopeAngleFromPercent(const std::wstring& text, double& angle)
{
    double percent = 0;
    if (!readNumber(text, L"%", percent)) return false;
    // 100 per cent becomes 45 degrees. A huge number can round to a right angle, which
    // validSlope() then refuses.
    const double value = std::atan(percent / 100.0);
    if (!validSlope(value)) return false;
    angle = value;
    return true;
}

// The two fields act when they lose the focus and not at each key, so a half-typed number is never
// judged.
BEGIN_MESSAGE_MAP(nvkKonstruktionGefaelleDlg, CModelessDialog)
ON_EN_KILLFOCUS(3012, OnPercentKillFocus)
ON_EN_KILLFOCUS(3013, OnDegreesKillFocus)
ON_BN_CLICKED(1069, OnRising)
ON_BN_CLICKED(1070, OnFalling)
ON_BN_CLICKED(3126, OnActive)
ON_BN_CLICKED(1049, OnMore)
END_MESSAGE_MAP()

nvkKonstruktionGefaelleDlg::nvkKonstruktionGefaelleDlg(CWnd* parent) : CModelessDialog(kGefaelleDlgTemplate, parent)
{
}

BOOL nvkKonstruktionGefaelleDlg::OnInitDialog()
{
    // The base class goes first; the translation and reload() work on the controls.
    CModelessDialog::OnInitDialog();
    nvkTubeplanTranslateDialogTexts(*this);
    reload();
    return TRUE;
}

void nvkKonstruktionGefaelleDlg::DoDataExchange(CDataExchange* exchange)
{
    CModelessDialog::DoDataExchange(exchange);
    // The exchange runs at every UpdateData; the button is attached only while it has no window
    // yet.
    if (!m_more.GetSafeHwnd()) DDX_Control(exchange, 1049, m_more);
    DDX_Text(exchange, 3013, m_degrees);
    DDX_Text(exchange, 3012, m_percent);
    DDX_Radio(exchange, 1069, m_directionChoice);
    DDX_Check(exchange, 3126, m_active);
}

void nvkKonstruktionGefaelleDlg::reload()
{
    NORVAKVARS* settings = vars();
    if (!settings || m_reloading) return;
    // Disabling the focused field takes its focus away; that is no user input.
    m_reloading = true;
    m_active = settings->getInt(kActive, 0) ? 1 : 0;
    const int direction = settings->getInt(kDirection, 1);
    const double angle = settings->getDouble(kAngle, 0.0);
    m_degrees = tubeplanSlopeDegreesText(angle);
    m_percent = tubeplanSlopePercentText(angle);
    // Any stored direction other than 1 shows as falling.
    m_directionChoice = direction == 1 ? 0 : 1;
    UpdateData(FALSE);
    // The check box 3126 is left out of the list, or a switched-off panel could not be switched on
    // again.
    for (int id : {1069, 1070, 3012, 3013, 1049})
        if (CWnd* control = GetDlgItem(id)) control->EnableWindow(m_active ? TRUE : FALSE);
    m_reloading = false;
}

void nvkKonstruktionGefaelleDlg::save()
{
    NORVAKVARS* settings = vars();
    if (!settings || !UpdateData(TRUE)) return;
    // The panel is modeless: the drawing's settings change under a lock of their document.
    AcAxDocLock lock;
    settings->set(kActive, m_active ? 1 : 0);
    settings->set(kDirection, m_directionChoice == 0 ? 1 : -1);
    // The per cent text is not used here: the angle comes from the degrees field.
    double angle = 0;
    // Active flag and direction are already stored at this point, so a refused degrees text holds
    // back the angle only.
    if (tubeplanSlopeAngleFromDegrees(m_degrees.GetString(), angle))
        settings->set(kAngle, angle);
    else
        refuse(m_degrees.GetString());
}

// Stores the angle itself and does not go through save(), which would take it from the degrees
// field, still showing the old slope. Typing 2 stores atan(0.02); the next save() reads the
// displayed 1.15 back and stores exactly 1.15 degrees.
void nvkKonstruktionGefaelleDlg::OnPercentKillFocus()
{
    if (m_reloading) return;
    NORVAKVARS* settings = vars();
    if (!settings) return;
    CString text;
    GetDlgItemText(3012, text);
    double angle = 0;
    if (tubeplanSlopeAngleFromPercent(text.GetString(), angle)) {
        AcAxDocLock lock;
        settings->set(kAngle, angle);
    } else {
        refuse(text.GetString());
    }
    // Also needed after a refusal: it puts the stored slope back in place of the refused text.
    reload();
}

void nvkKonstruktionGefaelleDlg::OnDegreesKillFocus()
{
    if (m_reloading) return;
    save();
    reload();
}

// The radio buttons have changed by the time of the click, so save() finds the new direction
// through the data exchange.
void nvkKonstruktionGefaelleDlg::OnRising()
{
    if (m_reloading) return;
    save();
    reload();
}

void nvkKonstruktionGefaelleDlg::OnFalling()
{
    if (m_reloading) return;
    save();
    reload();
}

void nvkKonstruktionGefaelleDlg::OnActive()
{
    if (m_reloading) return;
    save();
    reload();
}

void nvkKonstruktionGefaelleDlg::OnMore() {}

namespace {
using K = DlgItemKind;
}  // namespace

DlgTemplate tubeplanSlopePanelTemplate()
{
    DlgTemplate t;
    t.id = kGefaelleDlgTemplate;
    t.style = WS_CHILD;
    t.cx = 130;
    t.cy = 62;
    t.items.push_back(DlgItemTemplate(3126, K::CheckBox, 4, 4, 120, 10, L"Mit Gefälle konstruieren"));
    // WS_GROUP opens the radio group here and closes it at the per cent field, so the exchange
    // numbers just these two buttons, 0 and 1.
    t.items.push_back(DlgItemTemplate(1069, K::RadioButton, 4, 18, 50, 10, L"steigend", WS_GROUP));
    t.items.push_back(DlgItemTemplate(1070, K::RadioButton, 60, 18, 50, 10, L"fallend"));
    t.items.push_back(DlgItemTemplate(3012, K::Edit, 4, 32, 40, 12, L"", WS_GROUP));
    t.items.push_back(DlgItemTemplate(2411, K::Label, 46, 34, 10, 8, L"%"));
    t.items.push_back(DlgItemTemplate(3013, K::Edit, 60, 32, 40, 12));
    t.items.push_back(DlgItemTemplate(2412, K::Label, 102, 34, 10, 8, L"°"));
    t.items.push_back(DlgItemTemplate(1049, K::PushButton, 4, 46, 20, 12, L"..."));
    return t;
}
