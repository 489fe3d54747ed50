/*
 * Runs the options dialog for connecting sanitary objects and builds its template. Three choices
 * depend on each other: wall discs unlock looping through, which in turn unlocks the system type
 * list. The first two also decide which DNs are offered, so their handlers read the ticks, switch
 * the controls, pick the picture, refill the DN list and write the state back. The bypass depth is
 * checked on focus loss and again before OK closes the dialog.
 */
#include "CDlgSanitaerAnbinden.h"

#include "TubeplanDialogSupport.h"
#include "nvkConnectDialogSupport.h"
#include "nvkTubeplanModule.h"

namespace {

// Ids count only within one dialog: 3154 is the flexible box here but the lateral distance box in
// the radiator dialog.
constexpr int kFlexible = 3154;
constexpr int kBypass = 24046;
constexpr int kWallDiscs = 24047;
constexpr int kLoopThrough = 24048;
constexpr int kSystemTypes = 24049;
constexpr int kDepth = 24050;
constexpr int kDns = 24053;
constexpr int kPicture = 3159;

const std::vector<int> kAllDns = {10, 12, 15, 18, 20, 22, 25};
// Wall discs narrow the choice: 10, 20 and 25 drop out, and looping through removes 12 as well.
const std::vector<int> kSingleDiscDns = {12, 15, 18, 22};
const std::vector<int> kDoubleDiscDns = {15, 18, 22};

}  // namespace

BEGIN_MESSAGE_MAP(CDlgSanitaerAnbinden, CDialogExt)
    ON_BN_CLICKED(kWallDiscs, onWallDiscsClicked)
    ON_BN_CLICKED(kLoopThrough, onLoopThroughClicked)
    ON_BN_CLICKED(kBypass, onBypassClicked)
    ON_CBN_SELCHANGE(kSystemTypes, onSystemTypeChanged)
    ON_CBN_SELCHANGE(kDns, onDnChanged)
    ON_EN_KILLFOCUS(kDepth, onDepthKillFocus)
END_MESSAGE_MAP()

CDlgSanitaerAnbinden::CDlgSanitaerAnbinden(CWnd* parent) : CDialogExt(kTemplateId, parent) {}

void CDlgSanitaerAnbinden::DoDataExchange(CDataExchange* exchange)
{
    CDialogExt::DoDataExchange(exchange);
    // One check covers all three controls, since they are attached together in the first exchange.
    if (!m_dns.GetSafeHwnd()) {
        DDX_Control(exchange, kSystemTypes, m_systemTypes);
        DDX_Control(exchange, kDns, m_dns);
        DDX_Control(exchange, kPicture, m_picture);
    }
    DDX_Check(exchange, kBypass, checkBypass);
    DDX_Check(exchange, kFlexible, checkFlexible);
    DDX_Check(exchange, kWallDiscs, checkWallDiscs);
    DDX_Check(exchange, kLoopThrough, checkLoopThrough);
    // Transfers a list position, not a text, so the entries must be in the box before an index is
    // written to it.
    DDX_CBIndex(exchange, kSystemTypes, systemTypeIndex);
    DDX_Text(exchange, kDepth, depthText);
}

BOOL CDlgSanitaerAnbinden::OnInitDialog()
{
    // Attaches the controls, so the lists below can be filled only after this call.
    CDialogExt::OnInitDialog();
    DialogEx::OnInitDialog(this, 0x8040000, nvkTubeplanTranslation());
    checkBypass = checkWallDiscs = checkLoopThrough = checkFlexible = 0;
    dnValue = 15;
    m_systemTypes.ResetContent();
    for (const wchar_t* type : {L"Alle", L"Kaltwasser", L"Warmwasser"})
        m_systemTypes.AddString(tubeplanDialogs::text(type).c_str());
    m_systemTypes.SetCurSel(0);
    systemTypeIndex = m_systemTypes.GetCurSel();
    dnValue = connectDialogs::fillDnList(m_dns, kAllDns, 0);
    depthText = L"5";
    // The same file showChosenPicture would choose for the cleared ticks.
    connectDialogs::showPicture(m_picture, L"Wandscheiben\\Bmp\\ohne_Wandscheibe.bmp");
    UpdateData(FALSE);
    return TRUE;
}

// Looping through counts only while wall discs are ticked. With both and the bypass ticked the
// name is doppel_Wandscheibe_unten.bmp; with the bypass alone it is ohne_Wandscheibe_unten.bmp.
void CDlgSanitaerAnbinden::showChosenPicture()
{
    std::wstring name = !checkWallDiscs ? L"ohne_Wandscheibe" : (checkLoopThrough ? L"doppel_Wandscheibe" : L"einzel_Wandscheibe");
    if (checkBypass) name += L"_unten";
    connectDialogs::showPicture(m_picture, L"Wandscheiben\\Bmp\\" + name + L".bmp");
}

void CDlgSanitaerAnbinden::rebuildDnList()
{
    const std::vector<int>& dns = !checkWallDiscs ? kAllDns : (checkLoopThrough ? kDoubleDiscDns : kSingleDiscDns);
    // The earlier DN may be missing from the new list, for example 10 once wall discs are ticked,
    // so dnValue takes over what the refill returns.
    dnValue = connectDialogs::fillDnList(m_dns, dns, dnValue);
}

void CDlgSanitaerAnbinden::onWallDiscsClicked()
{
    UpdateData(TRUE);
    if (!checkWallDiscs) {
        // Without wall discs there is nothing to loop through.
        checkLoopThrough = 0;
        // Both dependent controls go off together, because the system types hang on the
        // loop-through tick just cleared.
        EnableWindows(FALSE, kLoopThrough, kSystemTypes, 0);
    } else {
        // The system type list stays off here; it is enabled once looping through is ticked.
        EnableWindows(TRUE, kLoopThrough, 0);
    }
    showChosenPicture();
    rebuildDnList();
    // Needed to show the loop-through tick cleared above; otherwise the box would keep it and the
    // next read would bring it back.
    UpdateData(FALSE);
}

void CDlgSanitaerAnbinden::onLoopThroughClicked()
{
    UpdateData(TRUE);
    // System types can be chosen only while looping through is ticked; unticking disables the list
    // but leaves its selection alone.
    EnableWindows(checkLoopThrough ? TRUE : FALSE, kSystemTypes, 0);
    showChosenPicture();
    rebuildDnList();
    UpdateData(FALSE);
}

void CDlgSanitaerAnbinden::onBypassClicked()
{
    // The bypass affects only the picture, so the DN list is not rebuilt.
    UpdateData(TRUE);
    showChosenPicture();
}

void CDlgSanitaerAnbinden::onSystemTypeChanged()
{
    systemTypeIndex = m_systemTypes.GetCurSel();
}

void CDlgSanitaerAnbinden::onDnChanged()
{
    dnValue = connectDialogs::selectedDn(m_dns);
}

namespace {
// The bypass depth is a whole number of millimetres: the digits of "-1e300" are no depth of 1300.
const wchar_t* const kDepthField = L"die Tiefe der Umgehung";
}  // namespace

void CDlgSanitaerAnbinden::onDepthKillFocus()
{
    connectDialogs::takeTypedDistance(*this, kDepth, kDepthField, 0, kMaxBypass, depthText);
}

void CDlgSanitaerAnbinden::OnOK()
{
    // Repeats the focus-loss check with the same limits, 0 to kMaxBypass, because Enter can
    // confirm without the field losing focus. A refusal leaves the dialog open.
    if (!connectDialogs::takeTypedDistances(*this, {{kDepth, kDepthField, 0, kMaxBypass, &depthText}})) return;
    CDialogExt::OnOK();
}

DlgTemplate sanitaryConnectionDialogTemplate()
{
    using K = DlgItemKind;
    DlgTemplate t;
    t.id = CDlgSanitaerAnbinden::kTemplateId;
    t.caption = L"Sanitärobjekte anbinden";
    t.cx = 273;
    t.cy = 211;
    // Loop-through and system types carry the trailing true, matching the unticked wall discs at
    // the start; the click handlers enable them later.
    t.items = {
        {kFlexible, K::CheckBox, 14, 10, 71, 10, L"Flexibel anbinden"},
        {kBypass, K::CheckBox, 14, 31, 122, 10, L"Umgehung darunter/dahinter"},
        {-1, K::Label, 16, 48, 50, 8, L"Tiefe:", SS_RIGHT},
        {kDepth, K::Edit, 73, 45, 38, 14},
        {-1, K::Label, 116, 48, 12, 8, L"mm"},
        {kWallDiscs, K::CheckBox, 14, 73, 119, 10, L"Wandscheiben verwenden"},
        {kLoopThrough, K::CheckBox, 14, 89, 119, 10, L"durchschleifende Wandscheiben", 0, false, true},
        {-1, K::Label, 14, 104, 60, 8, L"für Systemtypen"},
        {kSystemTypes, K::DropDownList, 14, 117, 88, 30, L"", CBS_SORT, false, true},
        {-1, K::Label, 14, 149, 120, 10, L"bevorzugte Anschlußnennweite"},
        {kDns, K::DropDownList, 14, 164, 101, 17, L"", CBS_SORT},
        {kPicture, K::Picture, 140, 14, 123, 152},
        {IDOK, K::DefPushButton, 159, 188, 50, 14, L"OK"},
        {IDCANCEL, K::PushButton, 213, 188, 50, 14, L"Abbrechen"},
    };
    return t;
}
