/*
 * Runs the options dialog for connecting radiators and builds its template. OnInitDialog sets the
 * defaults; after that the click handlers pull the ticks into the public members, switch the
 * dependent edit fields and choose the matching illustration. Distances take their own path: each
 * is checked when its field loses focus, and all three again in OnOK, which keeps the dialog open
 * if the check fails.
 */
#include "CDlgHeizungAnbinden.h"

#include "nvkConnectDialogSupport.h"
#include "nvkTubeplanModule.h"

namespace {

constexpr int kFlexible = 3155;
constexpr int kUnderPlaster = 24052;
constexpr int kUnderPlasterDepth = 24051;
constexpr int kBypass = 24046;
constexpr int kBypassDistance = 24050;
constexpr int kSideDistance = 3154;
constexpr int kSideDistanceValue = 3158;
constexpr int kDns = 24053;
constexpr int kPicture = 3160;

const std::vector<int> kDnChoice = {10, 12, 15, 20, 25};

}  // namespace

// The flexible box has no entry because its tick changes neither the picture nor another field;
// the next data exchange picks it up.
BEGIN_MESSAGE_MAP(CDlgHeizungAnbinden, CDialogExt)
    ON_BN_CLICKED(kBypass, onBypassClicked)
    ON_BN_CLICKED(kUnderPlaster, onUnderPlasterClicked)
    ON_BN_CLICKED(kSideDistance, onSideDistanceClicked)
    ON_CBN_SELCHANGE(kDns, onDnChanged)
    ON_EN_KILLFOCUS(kBypassDistance, onBypassKillFocus)
    ON_EN_KILLFOCUS(kSideDistanceValue, onSideDistanceKillFocus)
    ON_EN_KILLFOCUS(kUnderPlasterDepth, onUnderPlasterKillFocus)
END_MESSAGE_MAP()

CDlgHeizungAnbinden::CDlgHeizungAnbinden(CWnd* parent) : CDialogExt(kTemplateId, parent) {}

void CDlgHeizungAnbinden::DoDataExchange(CDataExchange* exchange)
{
    CDialogExt::DoDataExchange(exchange);
    // Controls are attached during the first exchange only, while the combo box has no window yet.
    // Later UpdateData calls skip this and just move values.
    if (!m_dns.GetSafeHwnd()) {
        DDX_Control(exchange, kDns, m_dns);
        DDX_Control(exchange, kPicture, m_picture);
    }
    DDX_Check(exchange, kBypass, checkBypass);
    DDX_Check(exchange, kUnderPlaster, checkUnderPlaster);
    DDX_Check(exchange, kFlexible, checkFlexible);
    DDX_Check(exchange, kSideDistance, checkSideDistance);
    DDX_Text(exchange, kBypassDistance, bypassText);
    DDX_Text(exchange, kSideDistanceValue, sideDistanceText);
    DDX_Text(exchange, kUnderPlasterDepth, underPlasterText);
}

BOOL CDlgHeizungAnbinden::OnInitDialog()
{
    // Must come first: the base class runs the first data exchange, which attaches the combo box
    // and picture used below.
    CDialogExt::OnInitDialog();
    DialogEx::OnInitDialog(this, 0x8050000, nvkTubeplanTranslation());
    // Choices from an earlier run of the same object are dropped here, so each opening starts with
    // all boxes unticked.
    checkBypass = checkUnderPlaster = checkSideDistance = checkFlexible = 0;
    dnValue = connectDialogs::fillDnList(m_dns, kDnChoice, 0);
    bypassText = L"5";
    underPlasterText = L"80";
    sideDistanceText = L"50";
    showChosenPicture();
    // Pushes the defaults set above into the controls; without it the edit fields would not show
    // 5, 80 and 50.
    UpdateData(FALSE);
    return TRUE;
}

// Builds the file name from three ticks, so a bitmap is expected for each of the eight
// combinations. Under plaster and lateral distance ticked without bypass gives
// unterputz_abstand_oben.bmp; no ticks give ohne_oben.bmp.
void CDlgHeizungAnbinden::showChosenPicture()
{
    std::wstring name = checkUnderPlaster ? L"unterputz" : L"ohne";
    if (checkSideDistance) name += L"_abstand";
    name += checkBypass ? L"_unten" : L"_oben";
    connectDialogs::showPicture(m_picture, L"Wandscheiben\\Heizung\\Bmp\\" + name + L".bmp");
}

void CDlgHeizungAnbinden::onBypassClicked()
{
    UpdateData(TRUE);
    showChosenPicture();
}

void CDlgHeizungAnbinden::onUnderPlasterClicked()
{
    // The members still hold the state before the click, so they are read back before the field
    // and picture are derived from them.
    UpdateData(TRUE);
    EnableWindows(checkUnderPlaster ? TRUE : FALSE, kUnderPlasterDepth, 0);
    showChosenPicture();
}

void CDlgHeizungAnbinden::onSideDistanceClicked()
{
    UpdateData(TRUE);
    EnableWindows(checkSideDistance ? TRUE : FALSE, kSideDistanceValue, 0);
    showChosenPicture();
}

// The DN is not part of DoDataExchange, so this handler is what carries a new selection into
// dnValue.
void CDlgHeizungAnbinden::onDnChanged()
{
    dnValue = connectDialogs::selectedDn(m_dns);
}

// Each distance is a whole number of millimetres up to its field's farthest (the digits of
// "-1e300" are no distance of 1300); shorter ones than the least are raised to it.
std::vector<connectDialogs::DistanceEdit> CDlgHeizungAnbinden::distanceEdits()
{
    // Each entry points at the member that receives the accepted text, so the list must not
    // outlive the dialog. Ranges are 60 to 1000, 0 to 1000 and 50 to 5000.
    return {{kUnderPlasterDepth, L"die Eindringtiefe", kMinUnderPlaster, kMaxUnderPlaster, &underPlasterText},
            {kBypassDistance, L"den Abstand der Umgehung", 0, kMaxBypass, &bypassText},
            {kSideDistanceValue, L"den seitlichen Abstand", kMinSideDistance, kMaxSideDistance, &sideDistanceText}};
}

// Looks up the limits by control id, so focus loss and OK share one table; an id missing from it
// does nothing.
void CDlgHeizungAnbinden::takeDistance(int id)
{
    for (const connectDialogs::DistanceEdit& edit : distanceEdits())
        if (edit.id == id)
            connectDialogs::takeTypedDistance(*this, id, edit.field, edit.minimum, edit.highest, *edit.stored);
}

void CDlgHeizungAnbinden::onBypassKillFocus()
{
    takeDistance(kBypassDistance);
}

void CDlgHeizungAnbinden::onSideDistanceKillFocus()
{
    takeDistance(kSideDistanceValue);
}

void CDlgHeizungAnbinden::onUnderPlasterKillFocus()
{
    takeDistance(kUnderPlasterDepth);
}

void CDlgHeizungAnbinden::OnOK()
{
    // Enter can trigger OK while an edit field still has the focus, so the focus handlers alone
    // would not cover the last entry.
    if (!connectDialogs::takeTypedDistances(*this, distanceEdits())) return;
    CDialogExt::OnOK();
}

DlgTemplate radiatorConnectionDialogTemplate()
{
    using K = DlgItemKind;
    DlgTemplate t;
    t.id = CDlgHeizungAnbinden::kTemplateId;
    t.caption = L"Heizkörper anbinden";
    t.cx = 277;
    t.cy = 219;
    // The two edit fields flagged with a trailing true are the ones their check boxes switch
    // later, which fits the unticked start.
    t.items = {
        {kFlexible, K::CheckBox, 14, 14, 71, 10, L"Flexibel anbinden"},
        {kUnderPlaster, K::CheckBox, 14, 35, 111, 10, L"Unterputz Eindringtiefe"},
        {-1, K::Label, 7, 51, 43, 12, L"Tiefe:", SS_RIGHT},
        {kUnderPlasterDepth, K::Edit, 52, 49, 31, 14, L"", 0, false, true},
        {-1, K::Label, 88, 51, 12, 12, L"mm"},
        {kBypass, K::CheckBox, 14, 72, 112, 10, L"Umgehung darunter/dahinter"},
        {-1, K::Label, 7, 90, 43, 12, L"Abstand:", SS_RIGHT},
        {kBypassDistance, K::Edit, 52, 88, 31, 14},
        {-1, K::Label, 88, 90, 12, 12, L"mm"},
        {kSideDistance, K::CheckBox, 15, 113, 110, 10, L"Seitlicher Abstand"},
        {-1, K::Label, 7, 128, 43, 12, L"Abstand", SS_RIGHT},
        {kSideDistanceValue, K::Edit, 52, 126, 31, 14, L"", 0, false, true},
        {-1, K::Label, 88, 128, 12, 12, L"mm"},
        {-1, K::Label, 17, 154, 108, 10, L"bevorzugte Anschlußnennweite"},
        {kDns, K::DropDownList, 15, 167, 101, 17, L"", CBS_SORT},
        {kPicture, K::Picture, 130, 17, 131, 163},
        {IDOK, K::DefPushButton, 162, 197, 50, 14, L"OK"},
        {IDCANCEL, K::PushButton, 220, 197, 50, 14, L"Abbrechen"},
    };
    return t;
}
