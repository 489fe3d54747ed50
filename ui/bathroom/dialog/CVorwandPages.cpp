/*
 * Moves values between the controls of five dialog pages and the numeric fields owned by
 * CVorwandDlg. A table per page says which control feeds which field; DoDataExchange picks the
 * table by template id, and a typed number outside its range breaks off the exchange. OnInitDialog
 * sets up the picture and then has the owner fill the presets. The notification handlers keep
 * dependent dimensions in step, either by copying one control to another or by reading the page
 * into the fields, changing a field and writing the page back.
 */
#include "CVorwandPages.h"

#include <cmath>
#include <string>

#include "CDialogExt.h"
#include "CVorwandDlg.h"
#include "DimensionWords.h"
#include "DDX_CBNumiString.h"
#include "WashplanModule.h"
#include "sformat.h"

namespace {

// The fixed data a page class hands to the CVorwandPage constructor. The picture is a bare file
// name; OnInitDialog puts the folder in front of it.
struct PageKind {
    UINT templateId;
    const wchar_t* picture;
    UINT helpTopic;
};

constexpr PageKind kForm1{2013, L"vwForm1.bmp", 0x36B90000};
constexpr PageKind kEcke1{2010, L"vwEcke1.bmp", 0x36BC0000};
constexpr PageKind kEcke2{2011, L"vwEcke2.bmp", 0x36BD0000};
constexpr PageKind kForm2{2014, L"vwForm2.bmp", 0x36BA0000};
constexpr PageKind kForm3{2015, L"vwForm3.bmp", 0x36BB0000};

// Drop-down (control, field, decimal) exchanges per page.
struct Exchange {
    int control;
    int field;
    bool decimal;
};

// Table order is exchange order: with several bad values on a page, the one listed first is
// reported and the later entries are not read.
const Exchange kForm1Fields[] = {{1157, 1, false}, {1158, 2, false}, {1167, 5, false}, {1235, 9, true}};
const Exchange kEcke1Fields[] = {{1157, 1, false}, {1132, 10, false}, {1134, 11, false}, {1136, 12, false}};
// Fields 10 to 12 are the ones kEcke1Fields fills, reached here through other control ids: 1132
// and 1133 both feed field 10.
const Exchange kEcke2Fields[] = {{1157, 1, false}, {1133, 10, false}, {1135, 11, false}, {1137, 12, false},
                                 {1147, 13, false}};
const Exchange kForm2Fields[] = {{1157, 1, false}, {1158, 2, false}, {1159, 3, false}, {1167, 5, false},
                                 {1168, 6, false}, {1235, 9, true}};
const Exchange kForm3Fields[] = {{1157, 1, false}, {1158, 2, false}, {1159, 3, false}, {1160, 4, false},
                                 {1167, 5, false}, {1168, 6, false}, {1169, 7, false}, {1235, 9, true}};

// The largest value a field takes: no dimension of the system comes near 100 m, the apex angle
// of a triangle stays below 180 degrees and an inclination at 90 degrees stands upright.
double largestValueOf(int field)
{
    // The limit itself is still accepted by refuseOutOfRange: an inclination of 90 passes, 91 is
    // refused.
    if (field == CVorwandDlg::kGamma) return 180.0;
    if (field == CVorwandDlg::kInclination) return 90.0;
    return 100000.0;
}

// A typed number the walls could never be built from (below zero, absurdly large, no finite
// number) is refused where it is typed: the field keeps its value and nothing is remembered.
// The words pass; what they mean is the walls' business. A word is told by its text, not by
// the number it travels as: a typed -3 is a negative number, not "min".
void refuseOutOfRange(CDataExchange* exchange, int control, CVwNumString& field, int index,
                      const std::wstring& previous)
{
    const double value = field.value();
    const bool word = field.holdsWord();
    const double largest = largestValueOf(index);
    // Written as the accepted range on purpose: both comparisons are false for NaN, so NaN falls
    // through to the refusal just as 1e300 does.
    if (word || (value >= 0.0 && value <= largest)) return;
    // Taken before the field is restored, because the message quotes what was typed.
    const std::wstring typed = field.GetText();
    field.SetText(previous);
    AfxMessageBox(sformat(washplanText(L"\"%ls\": Der Wert muss zwischen 0 und %.0f liegen.").c_str(), typed.c_str(),
                          largest)
                      .c_str(),
                  MB_ICONEXCLAMATION);
    // PrepareCtrl names the control that Fail returns the focus to. Fail throws, so nothing behind
    // it in the exchange runs and UpdateData returns FALSE.
    exchange->PrepareCtrl(control);
    exchange->Fail();
}

// N is deduced from the table, so tables of different length need no separate count.
template <std::size_t N>
void exchangeFields(CDataExchange* exchange, CVorwandDlg* owner, const Exchange (&fields)[N])
{
    for (const Exchange& e : fields) {
        CVwNumString& field = owner->field(e.field);
        // The DDX call overwrites the field's text, so the old one has to be kept here for a
        // refusal to put back.
        const std::wstring previous = field.GetText();
        if (e.decimal)
            DDX_CBNumfString(exchange, e.control, field);
        else
            DDX_CBNumiString(exchange, e.control, field);
        if (exchange->m_bSaveAndValidate) refuseOutOfRange(exchange, e.control, field, e.field, previous);
    }
}

// Null when the page has no such control. Handlers shared by the pages rely on this: 1160, for
// example, exists on template 2015 only.
CComboBox* comboOf(CWnd* page, int id)
{
    return static_cast<CComboBox*>(page->GetDlgItem(id));
}

}  // namespace

// One map serves all five pages. A handler meant for a single form therefore tests m_templateId
// itself, or checks that the control it writes to exists.
BEGIN_MESSAGE_MAP(CVorwandPage, CModelessDialog)
ON_CBN_SELENDOK(1157, onHeight1Confirmed)
ON_CBN_EDITCHANGE(1157, onHeight1Edited)
ON_CBN_SELENDOK(1159, onHeight3Confirmed)
ON_CBN_EDITCHANGE(1159, onHeight3Edited)
ON_CBN_KILLFOCUS(1158, onHeight2Left)
ON_BN_CLICKED(1145, onPartitionClicked)
ON_CBN_KILLFOCUS(1132, onCornerSideLeft)
ON_CBN_KILLFOCUS(1134, onCornerSideLeft)
ON_CBN_KILLFOCUS(1136, onCornerSideLeft)
ON_CBN_KILLFOCUS(1147, onAngleLeft)
END_MESSAGE_MAP()

CVorwandPage::CVorwandPage(UINT templateId, CVorwandDlg* owner, const wchar_t* picture, UINT helpTopic)
    : CModelessDialog(templateId, owner), m_owner(owner), m_templateId(templateId), m_picture(picture),
      m_helpTopic(helpTopic)
{
}

CVorwandPage::~CVorwandPage()
{
    if (m_image.GetSafeHwnd()) m_image.DestroyWindow();
}

void CVorwandPage::DoDataExchange(CDataExchange* exchange)
{
    CModelessDialog::DoDataExchange(exchange);
    // A page made through CreateObject has no owner and so no fields to exchange.
    if (!m_owner) return;
    // This runs again with each UpdateData, but a control can be attached only once, hence the
    // test for an existing window.
    if (!m_image.GetSafeHwnd() && GetDlgItem(1154)) DDX_Control(exchange, 1154, m_image);
    switch (m_templateId) {
    case 2013:
        // The numbers go before the check boxes: a refused number throws, and the owner's flags
        // then keep their old state.
        exchangeFields(exchange, m_owner, kForm1Fields);
        exchangeInclination(exchange);
        DDX_Check(exchange, 1109, m_owner->m_showStart);
        DDX_Check(exchange, 1140, m_owner->m_showEnd);
        DDX_Check(exchange, 1145, m_owner->m_partition);
        DDX_Check(exchange, 1247, m_owner->m_preAssembly);
        break;
    case 2010:
        exchangeFields(exchange, m_owner, kEcke1Fields);
        DDX_Check(exchange, 1247, m_owner->m_preAssembly);
        break;
    case 2011: exchangeFields(exchange, m_owner, kEcke2Fields); break;
    case 2014:
    case 2015:
        if (m_templateId == 2014)
            exchangeFields(exchange, m_owner, kForm2Fields);
        else
            exchangeFields(exchange, m_owner, kForm3Fields);
        DDX_Check(exchange, 1109, m_owner->m_showStart);
        DDX_Check(exchange, 1140, m_owner->m_showEnd);
        DDX_Check(exchange, 1145, m_owner->m_partition);
        break;
    default: break;
    }
}

void CVorwandPage::exchangeInclination(CDataExchange* exchange)
{
    // The inclination edit is hidden and empty until the program writes it (nothing
    // remembered): empty means an upright front, not a typing error.
    CString text;
    if (CWnd* edit = GetDlgItem(1203)) edit->GetWindowText(text);
    if (exchange->m_bSaveAndValidate && text.IsEmpty()) {
        m_owner->field(CVorwandDlg::kInclination) = std::wstring(L"0");
        return;
    }
    const std::wstring previous = m_owner->field(CVorwandDlg::kInclination).GetText();
    // Control 1203 is a plain edit in the template, so it cannot go through the drop-down exchange
    // of the field tables.
    DDX_NumiString(exchange, 1203, m_owner->field(CVorwandDlg::kInclination));
    if (exchange->m_bSaveAndValidate)
        refuseOutOfRange(exchange, 1203, m_owner->field(CVorwandDlg::kInclination), CVorwandDlg::kInclination, previous);
}

BOOL CVorwandPage::OnInitDialog()
{
    // The base call runs the first data exchange, which attaches m_image; the picture settings
    // below have to come after it.
    CModelessDialog::OnInitDialog();
    DialogEx::OnInitDialog(this, m_helpTopic, washplanTranslation());
    if (m_image.GetSafeHwnd()) {
        m_image.setAlignment(8);
        m_image.setStretch(true);
        m_image.setColorMap(RGB(0xC0, 0xC0, 0xC0), RGB(0xC0, 0xC0, 0xC0));
        m_image.setEraseMode(2);
        m_image.setFrame(false);
        // Folder and name are joined without a separator, so the folder text must already end in
        // one.
        m_image.loadImage(getAppDataFolder() + m_picture);
    }
    if (m_owner) m_owner->fillPresets(this);
    return TRUE;
}

void CVorwandPage::onHeight1Confirmed()
{
    // The list index is copied, not the text, so both lists must hold the same entries in the same
    // order. Templates 2010 and 2011 have no 1158 and are left alone.
    if (CComboBox* next = comboOf(this, 1158)) next->SetCurSel(comboOf(this, 1157)->GetCurSel());
}

void CVorwandPage::onHeight1Edited()
{
    CString text;
    GetDlgItem(1157)->GetWindowText(text);
    // Copying goes one way only: typing in 1158 leaves 1157 as it is, which is how the two heights
    // can be made to differ.
    if (CWnd* next = GetDlgItem(1158)) next->SetWindowText(text);
}

void CVorwandPage::onHeight3Confirmed()
{
    if (CComboBox* next = comboOf(this, 1160)) next->SetCurSel(comboOf(this, 1159)->GetCurSel());
}

void CVorwandPage::onHeight3Edited()
{
    CString text;
    GetDlgItem(1159)->GetWindowText(text);
    if (CWnd* next = GetDlgItem(1160)) next->SetWindowText(text);
}

void CVorwandPage::onHeight2Left()
{
    // After a refused value the page is left as typed; writing the fields back would wipe out the
    // text the planner has to correct.
    if (m_templateId != 2013 || !UpdateData(TRUE)) return;
    // Different heights make the wall a sloped top; its front stands upright then.
    const double first = m_owner->field(CVorwandDlg::kHeight1).value();
    const double second = m_owner->field(CVorwandDlg::kHeight2).value();
    // Heights 1150 and 1300 reset the inclination, 1150 and 1150 keep it. A word counts with its
    // number, so 1150 against the show word (-1) differs as well.
    if (std::fabs(first - second) > 1e-10) m_owner->field(CVorwandDlg::kInclination) = std::wstring(L"0");
    UpdateData(FALSE);
}

void CVorwandPage::onPartitionClicked()
{
    if (m_templateId != 2013) return;
    auto* box = static_cast<CButton*>(GetDlgItem(1145));
    // The edit is set before UpdateData(TRUE) so that the exchange carries the 0 into the
    // inclination field.
    if (box && box->GetCheck() == BST_CHECKED) GetDlgItem(1203)->SetWindowText(L"0");
    UpdateData(TRUE);
    m_owner->saveLastValues(this);
    m_owner->fillPresets(this);
}

void CVorwandPage::onCornerSideLeft()
{
    if (m_templateId == 2010) OnModified();
}

void CVorwandPage::onAngleLeft()
{
    if (m_templateId != 2011 || !UpdateData(TRUE)) return;
    // With the angle open, three given sides are a valid triangle and stay untouched.
    if (m_owner->field(CVorwandDlg::kGamma).value() == DimensionWord::kAuto) return;
    // Three sides and the angle over-determine the triangle: the front gives way.
    bool allSides = true;
    // Only "auto" counts as open. Sides of 900, 900 and 1000 with an angle of 90 turn the last
    // side into "auto"; a side holding the show word counts as given.
    for (int f : {CVorwandDlg::kSideA, CVorwandDlg::kSideB, CVorwandDlg::kSideC})
        allSides = allSides && m_owner->field(f).value() != DimensionWord::kAuto;
    if (allSides) m_owner->field(CVorwandDlg::kSideC) = washplanText(L"auto");
    UpdateData(FALSE);
}

// Defines what VORWAND_PAGE and its DECLARE_DYNCREATE declare. CreateObject uses the constructor
// without an owner; the dialog's pages come from createVorwandPage with one.
#define VORWAND_PAGE_IMPL(cls, kind)                                                            \
    cls::cls() : CVorwandPage(kind.templateId, nullptr, kind.picture, kind.helpTopic) {}        \
    cls::cls(CVorwandDlg* owner) : CVorwandPage(kind.templateId, owner, kind.picture, kind.helpTopic) {} \
    CCmdTarget* cls::CreateObject() { return new cls; }                                         \
    const CRuntimeClass cls::runtimeClass_##cls = {#cls, &cls::CreateObject, nullptr};
VORWAND_PAGE_IMPL(CvWForm1Dlg, kForm1)
VORWAND_PAGE_IMPL(CvWEcke1Dlg, kEcke1)
VORWAND_PAGE_IMPL(CvWEcke2Dlg, kEcke2)
VORWAND_PAGE_IMPL(CvWForm2Dlg, kForm2)
VORWAND_PAGE_IMPL(CvWForm3Dlg, kForm3)
#undef VORWAND_PAGE_IMPL

CDialog* createVorwandPage(UINT templateId, CVorwandDlg* owner)
{
    // A further page needs a case here and in DoDataExchange, a PageKind, a class pair from the
    // two macros and a registered template.
    switch (templateId) {
    case 2010: return new CvWEcke1Dlg(owner);
    case 2011: return new CvWEcke2Dlg(owner);
    case 2013: return new CvWForm1Dlg(owner);
    case 2014: return new CvWForm2Dlg(owner);
    case 2015: return new CvWForm3Dlg(owner);
    default: return nullptr;
    }
}
