/*
 * Carries the weld gap and four label switches between the settings and an options page.
 * OnInitDialog loads them into members and then into the controls, OnChanged pulls edits back into
 * the members, and OnApply writes the members to the settings. The gap passes the same range check
 * after each reported change and again before it is written; a refused one is replaced by the
 * stored gap.
 */
#include "CDlgConfig.h"

#include "DialogTemplate.h"

#include "AcApDocManager.h"
#include "NORVAKVARS.h"
#include "nvkTubeplanDialogTemplates.h"
#include "nvkTubeplanLimits.h"
#include "nvkTubeplanModule.h"

namespace {
const wchar_t* const kWeldGap = L"3DT_SCHWEISSSPALT";
// The order is shared with the arrays in OnInitDialog and OnApply: pipes, valves, fittings, tiny
// parts. Changing it in one place alone would store a switch under another one's key.
const wchar_t* const kLabelKeys[4] = {L"3DT_CHECK_AUTOLABEL_ROHR", L"3DT_CHECK_AUTOLABEL_ARMATUR",
                                      L"3DT_CHECK_AUTOLABEL_FITTING", L"3DT_CHECK_AUTOLABEL_TINY"};

// The stored gap as the page shows it, a whole number (the fraction cut off). A drawing may
// hold any number under the key: one that is no number or lies beyond the gap's range is
// damage, shown as no gap (what Apply then writes).
int storedWeldGap()
{
    NORVAKVARS* vars = nvkTubeplanVars();
    const double stored = vars ? vars->getDouble(kWeldGap, 0.0) : 0.0;
    // The range is checked before the cast because converting NaN or a number like 1e300 to int is
    // undefined. A stored 2.5 gives 2.
    return nvkWithinLimit(nvkLimit::kWeldGap, stored) ? static_cast<int>(stored) : 0;
}
}  // namespace

// The gap field reports when it loses the focus, not at each keystroke, so a half-typed number is
// not refused.
BEGIN_MESSAGE_MAP(CDlgConfig, CHelpPropertyPage)
ON_EN_KILLFOCUS(3139, OnChanged)
ON_BN_CLICKED(2092, OnChanged)
ON_BN_CLICKED(2093, OnChanged)
ON_BN_CLICKED(2094, OnChanged)
ON_BN_CLICKED(2095, OnChanged)
END_MESSAGE_MAP()

CDlgConfig::CDlgConfig()
    : CHelpPropertyPage(kConfigPageTemplate), m_title(nvkTubeplanText(L"@ConfigPage@Rohrleitungsbau"))
{
}

BOOL CDlgConfig::OnInitDialog()
{
    CHelpPropertyPage::OnInitDialog();
    nvkTubeplanTranslateDialogTexts(*this);
    if (NORVAKVARS* vars = nvkTubeplanVars()) {
        m_weldGap = storedWeldGap();
        int* checks[4] = {&m_labelPipes, &m_labelValves, &m_labelFittings, &m_labelTiny};
        // Any stored number other than 0 becomes 1, as a check box value of 2 would mean the
        // undetermined state.
        for (int i = 0; i < 4; ++i) *checks[i] = vars->getInt(kLabelKeys[i], 0) ? 1 : 0;
    }
    UpdateData(FALSE);
    return TRUE;
}

void CDlgConfig::DoDataExchange(CDataExchange* exchange)
{
    CHelpPropertyPage::DoDataExchange(exchange);
    DDX_Text(exchange, 3139, m_weldGap);
    DDX_Check(exchange, 2092, m_labelPipes);
    DDX_Check(exchange, 2093, m_labelValves);
    DDX_Check(exchange, 2094, m_labelFittings);
    DDX_Check(exchange, 2095, m_labelTiny);
}

void CDlgConfig::OnChanged()
{
    // Set before the check, so the page counts as changed even when the gap is then refused.
    SetModified(TRUE);
    // Has to come before the check, which looks at m_weldGap and not at the field.
    UpdateData(TRUE);
    refuseWeldGapOutOfRange();
}

void CDlgConfig::refuseWeldGapOutOfRange()
{
    // A negative gap would lengthen every listed pipe, a huge one leave negative lengths.
    std::wstring message;
    if (nvkWithinLimit(nvkLimit::kWeldGap, m_weldGap, &message)) return;
    AfxMessageBox(message.c_str(), MB_OK | MB_ICONEXCLAMATION);
    // With 3 stored and -5 typed, the member and the field go back to 3.
    m_weldGap = storedWeldGap();
    // This rewrites all the controls from the members, so the check boxes must have been read
    // beforehand, or a fresh click would be undone.
    UpdateData(FALSE);
}

BOOL CDlgConfig::OnApply()
{
    if (NORVAKVARS* vars = nvkTubeplanVars()) {
        // The options dialog runs outside a command; the weld gap belongs to the drawing.
        AcAxDocLock lock;
        // A refusal does not stop Apply: the stored gap is written again as a whole number and the
        // switches are still saved.
        refuseWeldGapOutOfRange();
        // Written as a double because storedWeldGap reads it with getDouble. A stored 2.5 that was
        // loaded as 2 becomes 2.0 here even if nobody touched the field.
        vars->set(kWeldGap, static_cast<double>(m_weldGap));
        const int checks[4] = {m_labelPipes, m_labelValves, m_labelFittings, m_labelTiny};
        for (int i = 0; i < 4; ++i) vars->set(kLabelKeys[i], checks[i]);
    }
    return CHelpPropertyPage::OnApply();
}

namespace {
using KindOfItem = DlgItemKind;
}  // namespace

// The ids 3139 and 2092 to 2095 must agree with the message map and DoDataExchange; the other
// items are fixed texts and frames.
DlgTemplate tubeplanOptionsPageTemplate()
{
    DlgTemplate t;
    t.id = kConfigPageTemplate;
    t.caption = L"Rohrleitungsbau";
    t.style = WS_CHILD | WS_CAPTION;
    t.cx = 220;
    t.cy = 150;
    t.items.push_back(DlgItemTemplate(2421, KindOfItem::GroupBox, 4, 4, 212, 56, L"Schweißspalt"));
    t.items.push_back(DlgItemTemplate(3139, KindOfItem::Edit, 10, 16, 40, 12));
    t.items.push_back(DlgItemTemplate(2422, KindOfItem::Label, 54, 18, 20, 8, L"mm"));
    t.items.push_back(DlgItemTemplate(2423, KindOfItem::Label, 10, 32, 200, 24,
                                      L"Die Angabe der Schweißspaltstärke dient zum pauschalen Längenabzug bei der "
                                      L"Ermittlung der Rohrlängen in Positions- und Stücklisten."));
    // The frame ends at 64 + 70 = 134. The check boxes stand 14 units apart and the last one ends
    // at 128, so a further one needs a taller frame.
    t.items.push_back(DlgItemTemplate(2424, KindOfItem::GroupBox, 4, 64, 212, 70, L"Automatik-Beschriften"));
    t.items.push_back(DlgItemTemplate(2092, KindOfItem::CheckBox, 10, 76, 200, 10, L"Rohrleitungen"));
    t.items.push_back(DlgItemTemplate(2093, KindOfItem::CheckBox, 10, 90, 200, 10, L"Armaturen und sonstige Bauteile"));
    t.items.push_back(DlgItemTemplate(2094, KindOfItem::CheckBox, 10, 104, 200, 10, L"Fittings (Bögen, T-Stücke, Muffen, ...)"));
    t.items.push_back(DlgItemTemplate(2095, KindOfItem::CheckBox, 10, 118, 200, 10, L"Kleinstbauteile (Dichtungen, ...)"));
    return t;
}
