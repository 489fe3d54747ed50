/*
 * Connects the offset panel's controls with the values that nvkVersprungValues keeps. createWnd
 * registers the template when it is not yet there and creates the dialog; OnInitDialog then fills
 * the angle list and shows what versprungInitPanel returns. From then on each handler passes its
 * control's value on and writes the result back, so parsing, limits and storing stay out of the
 * dialog. Handlers that write to the drawing's settings lock the document first and do nothing
 * when there are no settings.
 */
#include "nvkLeitungsversprungDlg.h"

#include "AcApDocManager.h"
#include "DialogTemplate.h"
#include "NORVAKVARS.h"
#include "SidedeckImages.h"
#include "nvkAppPaths.h"
#include "nvkTubeplanDialogTemplates.h"
#include "nvkTubeplanModule.h"
#include "nvkVersprungValues.h"

namespace {

// The panel's test looks up controls by the literal numbers 3165, 3168 and 3170, so a change here
// must be made there too.
constexpr int kHorizontal = 3165;
constexpr int kVertical = 3166;
constexpr int kAngle = 3168;
constexpr int kFittings = 3154;
constexpr int kPicture = 3170;

DlgTemplate versprungTemplate()
{
    using K = DlgItemKind;
    DlgTemplate t;
    t.id = kVersprungDlgTemplate;
    t.style = WS_CHILD;
    t.cx = 110;
    t.cy = 167;
    t.items.push_back(DlgItemTemplate(kPicture, K::Picture, 4, 4, 102, 70));
    t.items.push_back(DlgItemTemplate(2440, K::Label, 4, 78, 102, 8, L"Min. horizontaler Abstand"));
    t.items.push_back(DlgItemTemplate(2441, K::Label, 4, 90, 16, 8, L"x = "));
    t.items.push_back(DlgItemTemplate(kHorizontal, K::Edit, 22, 88, 50, 12));
    t.items.push_back(DlgItemTemplate(2442, K::Label, 76, 90, 20, 8, L"mm"));
    t.items.push_back(DlgItemTemplate(2443, K::Label, 4, 104, 102, 8, L"Min. vertikaler Abstand"));
    t.items.push_back(DlgItemTemplate(2444, K::Label, 4, 116, 16, 8, L"y = "));
    t.items.push_back(DlgItemTemplate(kVertical, K::Edit, 22, 114, 50, 12));
    t.items.push_back(DlgItemTemplate(2445, K::Label, 76, 116, 20, 8, L"mm"));
    t.items.push_back(DlgItemTemplate(2446, K::Label, 4, 132, 60, 8, L"Versprungbogen"));
    t.items.push_back(DlgItemTemplate(kAngle, K::DropDownList, 64, 130, 30, 60));
    t.items.push_back(DlgItemTemplate(2447, K::Label, 96, 132, 10, 8, L"°"));
    t.items.push_back(DlgItemTemplate(kFittings, K::CheckBox, 4, 148, 102, 16, L"Vorhandene Fittings nutzen wenn möglich"));
    return t;
}

NORVAKVARS* vars() { return nvkTubeplanVars(); }

}  // namespace

BEGIN_MESSAGE_MAP(nvkLeitungsversprungDlg, CModelessDialog)
ON_CBN_SELCHANGE(kAngle, OnWinkelSelChange)
ON_EN_KILLFOCUS(kHorizontal, OnKillFocusHorAbstand)
ON_EN_KILLFOCUS(kVertical, OnKillFocusVerAbstand)
ON_BN_CLICKED(kFittings, OnFittingsClicked)
END_MESSAGE_MAP()

nvkLeitungsversprungDlg::nvkLeitungsversprungDlg(CWnd* parent) : CModelessDialog(kVersprungDlgTemplate, parent) {}

// On failure the dialog is deleted here and window stays null; on success the caller receives it
// through window and has to destroy the window and delete the object.
int nvkLeitungsversprungDlg::createWnd(CWnd*& window, CWnd* parent)
{
    window = nullptr;
    if (!mfcFindDialogTemplate(kVersprungDlgTemplate))
        mfcRegisterDialogTemplate(versprungTemplate(), nvkTubeplanInstance());
    auto* dialog = new nvkLeitungsversprungDlg(nullptr);
    if (!dialog->Create(kVersprungDlgTemplate, parent)) {
        delete dialog;
        return 0;
    }
    window = dialog;
    return 1;
}

void nvkLeitungsversprungDlg::DoDataExchange(CDataExchange* exchange)
{
    CModelessDialog::DoDataExchange(exchange);
    // Attached once: the list's handle stands for both controls, so later exchanges move only the
    // texts and the check mark.
    if (!m_angles.GetSafeHwnd()) {
        DDX_Control(exchange, kAngle, m_angles);
        DDX_Control(exchange, kPicture, m_picture);
    }
    DDX_Text(exchange, kHorizontal, m_horizontal);
    DDX_Text(exchange, kVertical, m_vertical);
    DDX_Check(exchange, kFittings, m_useFittings);
}

BOOL nvkLeitungsversprungDlg::OnInitDialog()
{
    CModelessDialog::OnInitDialog();
    nvkTubeplanTranslateDialogTexts(*this);
    for (int i = 0; i < kVersprungAngleCount; ++i) m_angles.AddString(versprungAngleText(i));
    NORVAKVARS* settings = vars();
    if (settings) {
        // versprungInitPanel also writes the distances and the angle back to the drawing, hence
        // the lock around what looks like a read.
        AcAxDocLock lock;
        const VersprungPanelState state = versprungInitPanel(*settings);
        m_horizontal = state.horizontalText.c_str();
        m_vertical = state.verticalText.c_str();
        m_useFittings = state.useFittings;
        m_angles.SetCurSel(state.angleIndex);
    } else {
        // Index 1 is 45 degrees; nothing is stored or made current in this case.
        m_angles.SetCurSel(1);
    }
    // The picture is optional: one that cannot be loaded leaves the control empty.
    const std::wstring folder = getAppPathKind6();
    m_picture.loadImage(folder + Sidedeck::AddColorSchemeSuffix(L"Leitungsversprung").GetString() + L".png");
    UpdateData(FALSE);
    return TRUE;
}

void nvkLeitungsversprungDlg::OnWinkelSelChange()
{
    // Takes the typed distances into the members first; otherwise the UpdateData(FALSE) below
    // could put older texts back into the fields.
    UpdateData(TRUE);
    NORVAKVARS* settings = vars();
    if (!settings) return;
    AcAxDocLock lock;
    versprungAngleChosen(*settings, m_angles.GetCurSel());
    UpdateData(FALSE);
}

// The returned text replaces what was typed: "120 mm" comes back as "120", an empty field as "0",
// a refused number as the value kept so far.
void nvkLeitungsversprungDlg::OnKillFocusHorAbstand()
{
    NORVAKVARS* settings = vars();
    if (!settings) return;
    CString text;
    GetDlgItemText(kHorizontal, text);
    AcAxDocLock lock;
    std::wstring refusal;
    m_horizontal = versprungDistanceEntered(*settings, true, text.GetString(), &refusal).c_str();
    UpdateData(FALSE);
    // Comes last, so the field already shows the kept value while the message is open.
    if (!refusal.empty()) AfxMessageBox(refusal.c_str(), MB_OK | MB_ICONEXCLAMATION);
}

void nvkLeitungsversprungDlg::OnKillFocusVerAbstand()
{
    NORVAKVARS* settings = vars();
    if (!settings) return;
    CString text;
    GetDlgItemText(kVertical, text);
    AcAxDocLock lock;
    std::wstring refusal;
    m_vertical = versprungDistanceEntered(*settings, false, text.GetString(), &refusal).c_str();
    UpdateData(FALSE);
    if (!refusal.empty()) AfxMessageBox(refusal.c_str(), MB_OK | MB_ICONEXCLAMATION);
}

// Needs no lock, because only the process-wide value changes and not the drawing.
void nvkLeitungsversprungDlg::OnFittingsClicked()
{
    UpdateData(TRUE);
    versprungFittingsClicked(m_useFittings);
    UpdateData(FALSE);
}
