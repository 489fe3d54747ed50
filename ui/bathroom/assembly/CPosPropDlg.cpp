/*
 * Shows the settings of item numbers, their frames and their leader lines in a dialog and writes
 * them back to the NORVAKVARS store. OnInitDialog loads the stored values into the controls, the
 * click and focus handlers keep dependent controls in step, and OnOK reads the controls again,
 * checks them and stores them. A colour lives in its button, and the edit beside it shows that
 * colour's name or takes a typed one. The keys written here are read by the numbering and label
 * code, so key names, value types and defaults have to agree with it. registerPosPropDlgTemplate
 * supplies the layout under the template number that the constructor asks for.
 */
#include "CPosPropDlg.h"

#include <algorithm>
#include <cmath>

#include "AcApDocManager.h"
#include "CComboBox.h"
#include "ColorNames.h"
#include "DDX_TextEx.h"
#include "DataExchange.h"
#include "DialogTemplate.h"
#include "NORVAKVARS.h"
#include "NumberText.h"
#include "WashplanModule.h"
#include "nvkLineTypeUtil.h"
#include "sformat.h"

namespace {

constexpr UINT kHelpId = 917766144;

// Control ids tie the template, the lookups by GetDlgItem and the message map together. The
// message map repeats some of them as plain numbers, so a change here has to be made there too.
constexpr int kTextHeight = 1234;
constexpr int kTextColourName = 1233;
constexpr int kTextColour = 1240;
constexpr int kDigits = 1144;
constexpr int kAutomaticDigits = 1112;
constexpr int kPrefix = 1208;
constexpr int kPostfix = 1207;
constexpr int kCircle = 1165;
constexpr int kRectangle = 1214;
constexpr int kFactor = 1151;
constexpr int kComputeSize = 1113;
constexpr int kFrameWidth = 1124;
constexpr int kFrameHeight = 1155;
constexpr int kFrameColourName = 1211;
constexpr int kFrameColour = 1212;
constexpr int kFrameLineType = 1213;
constexpr int kLeaderColourName = 1181;
constexpr int kLeaderColour = 1182;
constexpr int kLeaderLineType = 1183;
constexpr int kAskNumber = 1111;
constexpr int kUseFreeNumbers = 1241;
constexpr int kJoinEqualParts = 1150;

// What a planner may enter. The text height is raised to 0.1 at least; more than ten digits
// exceed any item number; prefix and postfix stay short enough for a label. A frame factor
// of 100 already draws a frame a hundred times the text, and a frame of 10 m around a label
// covers a whole assembly plan: larger values are typing mistakes that would bury the plan.
constexpr double kMaxTextHeight = 1000.0;
constexpr int kMaxDigits = 10;
constexpr double kMaxFactor = 100.0;
constexpr double kMaxFrameSize = 10000.0;
// Applied twice: as a typing limit in OnInitDialog and as a length check in OnOK.
constexpr int kMaxAffixLength = 20;
// Put into the factor field when the compute box is ticked; equal to the default used when no
// factor is stored.
constexpr double kFactorWhenComputed = 1.3;
// Put into the digits field when the automatic box is cleared, since 0 there would mean automatic
// again.
constexpr int kDigitsWhenTyped = 3;

const wchar_t* const kLineTypeFile = L"acad.lin";

// May yield null; OnInitDialog and OnOK both test the result before using it.
NORVAKVARS* vars()
{
    return GetNorvakVarsPtr();
}

}  // namespace

// Both radio buttons share one handler because it reads the resulting state itself. The colour
// edits are handled when the focus leaves them, so a half-typed name is not judged at each
// keystroke.
BEGIN_MESSAGE_MAP(CPosPropDlg, CDialogExt)
ON_BN_CLICKED(1165, OnFrameKindClicked)
ON_BN_CLICKED(1214, OnFrameKindClicked)
ON_BN_CLICKED(1113, OnComputeSizeClicked)
ON_BN_CLICKED(1112, OnAutomaticDigitsClicked)
ON_BN_CLICKED(1240, OnTextColorChosen)
ON_BN_CLICKED(1212, OnFrameColorChosen)
ON_BN_CLICKED(1182, OnLeaderColorChosen)
ON_EN_KILLFOCUS(1233, OnTextColorLeft)
ON_EN_KILLFOCUS(1211, OnFrameColorLeft)
ON_EN_KILLFOCUS(1181, OnLeaderColorLeft)
END_MESSAGE_MAP()

CPosPropDlg::CPosPropDlg(CWnd* parent) : CDialogExt(kTemplate, parent) {}

CPosPropDlg::~CPosPropDlg() = default;

// Binds just the three colour buttons to their members. The other controls are read and written by
// id, so their range checks are in OnOK and not here.
void CPosPropDlg::DoDataExchange(CDataExchange* exchange)
{
    CDialogExt::DoDataExchange(exchange);
    DDX_Control(exchange, kTextColour, m_textColour);
    DDX_Control(exchange, kFrameColour, m_frameColour);
    DDX_Control(exchange, kLeaderColour, m_leaderColour);
}

// A control that does not exist counts as not checked.
bool CPosPropDlg::isChecked(int id) const
{
    auto* button = static_cast<CButton*>(GetDlgItem(id));
    return button && button->GetCheck() == BST_CHECKED;
}

// SetCheck sends no click notification, so the click handlers do not run from here. A caller that
// changes a box or radio button must update the dependent fields itself.
void CPosPropDlg::setChecked(int id, bool checked)
{
    if (auto* button = static_cast<CButton*>(GetDlgItem(id))) button->SetCheck(checked ? BST_CHECKED : BST_UNCHECKED);
}

void CPosPropDlg::setText(int id, const CString& text)
{
    if (CWnd* control = GetDlgItem(id)) control->SetWindowText(text);
}

CString CPosPropDlg::textOf(int id) const
{
    CString text;
    if (CWnd* control = GetDlgItem(id)) control->GetWindowText(text);
    return text;
}

// Writes the very name that takeTypedColour compares against, which is how an untouched edit is
// recognised later.
void CPosPropDlg::showColour(int editId, const CColorButton& button)
{
    setText(editId, CString(ColorUtils::GetColorName(button.GetColorIndex()).c_str()));
}

void CPosPropDlg::selectLineType(int comboId, const CString& name)
{
    auto* combo = static_cast<CComboBox*>(GetDlgItem(comboId));
    if (!combo) return;
    // The search covers the whole list and ignores case. An empty name that is not found is not
    // added either, and the index -1 then leaves the combo without a selection.
    int index = combo->FindStringExact(-1, name);
    // A line type the file does not offer stays what it is, rather than becoming none on OK.
    if (index < 0 && !name.IsEmpty()) index = combo->AddString(name);
    combo->SetCurSel(index);
}

BOOL CPosPropDlg::OnInitDialog()
{
    // Comes first because the data exchange has to bind the colour buttons before their colours
    // are set below.
    CDialogExt::OnInitDialog();
    DialogEx::OnInitDialog(this, kHelpId, washplanTranslation());
    // These heights are suggestions: the box is an editable drop-down, so OnOK reads its text and
    // not a list index.
    if (auto* heights = static_cast<CComboBox*>(GetDlgItem(kTextHeight)))
        for (const wchar_t* height : {L"1.8", L"2.5", L"3.5", L"5.0", L"7.0", L"10.0"}) heights->AddString(height);
    for (int combo : {kFrameLineType, kLeaderLineType})
        nvkLineTypeUtil::fillAllTypes(static_cast<CComboBox*>(GetDlgItem(combo)), kLineTypeFile, true);
    if (auto* prefix = static_cast<CEdit*>(GetDlgItem(kPrefix))) prefix->SetLimitText(kMaxAffixLength);
    if (auto* postfix = static_cast<CEdit*>(GetDlgItem(kPostfix))) postfix->SetLimitText(kMaxAffixLength);

    NORVAKVARS* store = vars();
    if (!store) return TRUE;
    // One decimal matches the way the list entries are written: a stored 5 appears as 5.0. The
    // defaults from here on repeat those in ProfileNumbering.cpp; if they differed, the dialog
    // would show something other than what unset labels use.
    setText(kTextHeight, CString(sformat(L"%.1f", store->getDouble(L"POS_TXT_HOEHE", 3.5, 2)).c_str()));
    m_textColour.SetColorIndex(store->getInt(L"POS_FARBE_NR", 1, 2));
    showColour(kTextColourName, m_textColour);
    const int digits = store->getInt(L"DIGITS_POSNR", 2, 2);
    setText(kDigits, CString(std::to_wstring(digits).c_str()));
    // Zero digits stands for automatic: formatItemNumber then pads nothing. With 3 digits item 7
    // becomes 007, with 0 it stays 7.
    setChecked(kAutomaticDigits, digits == 0);
    if (CWnd* field = GetDlgItem(kDigits)) field->EnableWindow(digits != 0);
    setText(kPrefix, CString(store->getString(L"POSNR_PREFIX", L"", 2).c_str()));
    setText(kPostfix, CString(store->getString(L"POSNR_POSTFIX", L"", 2).c_str()));
    // A value other than 1 shows as a circle, and OK then stores 0. Both radio buttons are set
    // explicitly because SetCheck on one does not clear the other.
    const bool rectangle = store->getInt(L"POSNR_RAHMEN", 0, 2) == 1;
    setChecked(kCircle, !rectangle);
    setChecked(kRectangle, rectangle);
    const double factor = store->getDouble(L"POSNR_RAHMEN_FAKTOR", 1.3, 2);
    setText(kFactor, CString(formatNumberTrimmed(factor).c_str()));
    // There is no separate setting for this box: a stored factor of 0 means a fixed frame size.
    // The small tolerance treats a factor that is zero but for rounding as 0.
    setChecked(kComputeSize, std::fabs(factor) > 1e-10);
    setText(kFrameWidth, CString(formatNumberTrimmed(store->getDouble(L"POSNR_RAHMEN_BREITE", 8.0, 2)).c_str()));
    setText(kFrameHeight, CString(formatNumberTrimmed(store->getDouble(L"POSNR_RAHMEN_HOEHE", 5.0, 2)).c_str()));
    m_frameColour.SetColorIndex(store->getInt(L"FARBE_POSRAHMEN", 253, 2));
    showColour(kFrameColourName, m_frameColour);
    selectLineType(kFrameLineType, CString(store->getString(L"LTYP_POSRAHMEN", L"Continuous", 2).c_str()));
    m_leaderColour.SetColorIndex(store->getInt(L"FARBE_POSLINIE", 7, 2));
    showColour(kLeaderColourName, m_leaderColour);
    selectLineType(kLeaderLineType, CString(store->getString(L"LTYP_POSLINIE", L"Continuous", 2).c_str()));
    setChecked(kAskNumber, store->getInt(L"ASK_POSNR", 0, 2) != 0);
    setChecked(kUseFreeNumbers, store->getInt(L"USE_FREE_POS", 1, 2) != 0);
    setChecked(kJoinEqualParts, store->getInt(L"POS_GLEICHE_BAUTEILE", 1, 2) != 0);
    // Has to follow the setting of the radio buttons and the compute box, whose states it reads.
    enableFrameFields();
    return TRUE;
}

// Opens the fields that matter for the chosen frame. Computed: the factor alone. Fixed circle: the
// width alone, which serves as the diameter. Fixed rectangle: width and height. Disabled fields
// keep their text, and OnOK still reads width and height from them.
void CPosPropDlg::enableFrameFields()
{
    const bool computed = isChecked(kComputeSize);
    const bool rectangle = isChecked(kRectangle);
    if (CWnd* field = GetDlgItem(kFactor)) field->EnableWindow(computed);
    if (CWnd* field = GetDlgItem(kFrameWidth)) field->EnableWindow(!computed);
    if (CWnd* field = GetDlgItem(kFrameHeight)) field->EnableWindow(rectangle && !computed);
}

void CPosPropDlg::OnFrameKindClicked()
{
    enableFrameFields();
}

// The box has already toggled itself when this runs, so isChecked gives the new state. Ticking
// replaces the factor with 1.3, clearing it shows 0, the value that OnOK stores for a fixed frame.
void CPosPropDlg::OnComputeSizeClicked()
{
    setText(kFactor, isChecked(kComputeSize) ? CString(formatNumberTrimmed(kFactorWhenComputed).c_str()) : CString(L"0"));
    enableFrameFields();
}

// Ticking shows 0 and locks the field; clearing puts 3 there, whatever number stood in it before.
void CPosPropDlg::OnAutomaticDigitsClicked()
{
    const bool automatic = isChecked(kAutomaticDigits);
    setText(kDigits, CString(std::to_wstring(automatic ? 0 : kDigitsWhenTyped).c_str()));
    if (CWnd* field = GetDlgItem(kDigits)) field->EnableWindow(!automatic);
}

// Brings the edit in line with its button, so that the next check of the edit finds the same name
// and changes nothing.
void CPosPropDlg::OnTextColorChosen()
{
    showColour(kTextColourName, m_textColour);
}

void CPosPropDlg::OnFrameColorChosen()
{
    showColour(kFrameColourName, m_frameColour);
}

void CPosPropDlg::OnLeaderColorChosen()
{
    showColour(kLeaderColourName, m_leaderColour);
}

bool CPosPropDlg::takeTypedColour(int editId, CColorButton& button)
{
    const CString typed = textOf(editId);
    // Text that still names the button's colour is accepted without being parsed, so leaving an
    // untouched edit never raises the message.
    if (typed.str() == ColorUtils::GetColorName(button.GetColorIndex())) return true;
    const int index = ColorUtils::GetColorIndex(typed.str());
    // The button has the last word: an index it refuses is treated like unknown text. On success
    // the edit is rewritten, so a typed number turns into the colour's name.
    if (index >= 0 && button.SetColorIndex(index)) {
        showColour(editId, button);
        return true;
    }
    AfxMessageBox(sformat(washplanText(L"\"%s\" ist keine Farbe. Bitte geben Sie einen Farbnamen oder eine Nummer von 0 "
                                       L"bis 256 ein.")
                              .c_str(),
                          typed.GetString())
                      .c_str(),
                  MB_ICONEXCLAMATION);
    // The button keeps its colour and the edit returns to it, so the next attempt passes with the
    // old colour unless something else is typed.
    showColour(editId, button);
    return false;
}

// The result can be ignored here: a refused entry has already been reported and put back. OnOK
// does use it, to stay open.
void CPosPropDlg::OnTextColorLeft()
{
    takeTypedColour(kTextColourName, m_textColour);
}

void CPosPropDlg::OnFrameColorLeft()
{
    takeTypedColour(kFrameColourName, m_frameColour);
}

void CPosPropDlg::OnLeaderColorLeft()
{
    takeTypedColour(kLeaderColourName, m_leaderColour);
}

bool CPosPropDlg::readField(int id, const wchar_t* label, double minimum, double maximum, double& value)
{
    double typed = 0.0;
    // Both limits are included. NaN fails these comparisons and is refused as well; value is left
    // untouched on a refusal.
    if (readTextExNumber(textOf(id), typed) && typed >= minimum && typed <= maximum) {
        value = typed;
        return true;
    }
    refuse(id, label, minimum, maximum);
    return false;
}

// Translates the label itself, so callers pass the untranslated German text. OnOK also calls it
// directly where a plain range check does not suffice. The focus is set after the message is
// closed, so the user lands in the field concerned.
void CPosPropDlg::refuse(int id, const wchar_t* label, double minimum, double maximum)
{
    AfxMessageBox(sformat(washplanText(L"%s: Bitte geben Sie einen Wert von %s bis %s ein.").c_str(),
                          washplanText(label).c_str(), formatNumberTrimmed(minimum).c_str(),
                          formatNumberTrimmed(maximum).c_str())
                      .c_str(),
                  MB_ICONEXCLAMATION);
    if (CWnd* field = GetDlgItem(id)) field->SetFocus();
}

// Pressing Enter triggers OK without taking the focus from an edit, so the typed colours are taken
// over here again.
void CPosPropDlg::OnOK()
{
    // Every field is checked before anything is written: a refusal keeps the dialog open and
    // the settings as they were.
    if (!takeTypedColour(kTextColourName, m_textColour) || !takeTypedColour(kFrameColourName, m_frameColour) ||
        !takeTypedColour(kLeaderColourName, m_leaderColour))
        return;
    double textHeight = 0.0;
    // Not read through readField because a low height is raised and not refused: -1 becomes 0.1,
    // while 1500 is rejected. The isfinite test is needed for NaN, which would pass both the
    // comparison with the maximum and std::max.
    if (!readTextExNumber(textOf(kTextHeight), textHeight) || !std::isfinite(textHeight) ||
        textHeight > kMaxTextHeight) {
        refuse(kTextHeight, L"Texthöhe", 0.1, kMaxTextHeight);
        return;
    }
    // A height of 0 or below still gives a readable label: the smallest height.
    textHeight = std::max(textHeight, 0.1);
    // Stays 0 when the automatic box is ticked, and 0 is what the store holds for automatic.
    double digits = 0.0;
    if (!isChecked(kAutomaticDigits)) {
        if (!readField(kDigits, L"Stellenanzahl", 0, kMaxDigits, digits)) return;
        // 2.5 lies within the range but is refused, as the cast to int below would silently cut it
        // to 2.
        if (digits != std::floor(digits)) {
            refuse(kDigits, L"Stellenanzahl", 0, kMaxDigits);
            return;
        }
    }
    const bool computed = isChecked(kComputeSize);
    const bool rectangle = isChecked(kRectangle);
    // The factor stays 0 for a fixed frame, and that 0 is what clears the compute box at the next
    // opening. The minimum of 0.1 for a computed frame keeps the two cases apart.
    double factor = 0.0, width = 0.0, height = 0.0;
    if (computed && !readField(kFactor, L"Faktor", 0.1, kMaxFactor, factor)) return;
    // A fixed frame needs its size; a computed one keeps the stored width and height.
    const double smallestSize = computed ? 0.0 : 0.1;
    if (!readField(kFrameWidth, L"Breite / Ø", smallestSize, kMaxFrameSize, width)) return;
    // The height counts only for a fixed rectangle, which needs at least 0.1. With a circle or a
    // computed frame 0 is accepted, so a field the user cannot edit does not block OK for being 0.
    if (!readField(kFrameHeight, L"Höhe", rectangle ? smallestSize : 0.0, kMaxFrameSize, height)) return;
    const CString prefix = textOf(kPrefix);
    const CString postfix = textOf(kPostfix);
    // The typing limit set in OnInitDialog does not apply to text placed by the program, so a
    // longer stored prefix or postfix can still arrive here. Each text travels with its control id
    // so that the focus goes to the one at fault.
    for (const auto& [id, text] : {std::pair<int, CString>{kPrefix, prefix}, std::pair<int, CString>{kPostfix, postfix}}) {
        if (text.GetLength() <= kMaxAffixLength) continue;
        AfxMessageBox(sformat(washplanText(L"Prefix und Postfix dürfen höchstens %d Zeichen lang sein.").c_str(),
                              kMaxAffixLength)
                          .c_str(),
                      MB_ICONEXCLAMATION);
        if (CWnd* field = GetDlgItem(id)) field->SetFocus();
        return;
    }

    NORVAKVARS* store = vars();
    if (store) {
        // The dialog may run outside a command; the drawing's values need its lock.
        AcAxDocLock lock;
        // The lock lasts until the end of this block, so the writes must stay inside it. Each
        // value is stored in the type its readers ask for; hence the cast of digits, which
        // formatItemNumber reads as an int.
        store->set(L"POS_TXT_HOEHE", textHeight, 2);
        store->set(L"POS_FARBE_NR", m_textColour.GetColorIndex(), 2);
        store->set(L"DIGITS_POSNR", static_cast<int>(digits), 2);
        store->set(L"POSNR_PREFIX", prefix.str(), 2);
        store->set(L"POSNR_POSTFIX", postfix.str(), 2);
        store->set(L"POSNR_RAHMEN", rectangle ? 1 : 0, 2);
        store->set(L"POSNR_RAHMEN_FAKTOR", factor, 2);
        store->set(L"POSNR_RAHMEN_BREITE", width, 2);
        store->set(L"POSNR_RAHMEN_HOEHE", height, 2);
        store->set(L"FARBE_POSRAHMEN", m_frameColour.GetColorIndex(), 2);
        store->set(L"LTYP_POSRAHMEN", textOf(kFrameLineType).str(), 2);
        store->set(L"FARBE_POSLINIE", m_leaderColour.GetColorIndex(), 2);
        store->set(L"LTYP_POSLINIE", textOf(kLeaderLineType).str(), 2);
        store->set(L"ASK_POSNR", isChecked(kAskNumber) ? 1 : 0, 2);
        store->set(L"USE_FREE_POS", isChecked(kUseFreeNumbers) ? 1 : 0, 2);
        store->set(L"POS_GLEICHE_BAUTEILE", isChecked(kJoinEqualParts) ? 1 : 0, 2);
    }
    EndDialog(IDOK);
}

// Builds the layout in code and registers it under kTemplate; this has to happen before the dialog
// is opened.
void registerPosPropDlgTemplate(HINSTANCE module)
{
    using K = DlgItemKind;
    DlgTemplate t;
    t.id = CPosPropDlg::kTemplate;
    t.caption = L"Einstellungen";
    // The size leaves a margin of 7 units around the content: the right-hand boxes end at 192 +
    // 178 = 370, the buttons at 205 + 14 = 219. Moving either edge means changing these figures
    // too.
    t.cx = 377;
    t.cy = 226;
    const DWORD right = SS_RIGHT;
    const DWORD field = WS_TABSTOP;
    // The automatic style makes a box toggle itself before it reports the click; the click
    // handlers rely on that.
    const DWORD check = BS_AUTOCHECKBOX | WS_TABSTOP;
    // The order of the items is also the tab order. The group flag on the circle button opens the
    // radio group and the one on the factor label closes it, so circle and rectangle exclude each
    // other. Items with id -1 are captions and boxes that the code does not look up.
    t.items = {
        DlgItemTemplate(-1, K::GroupBox, 7, 7, 178, 116, CString(L"Positionsnummer")),
        DlgItemTemplate(-1, K::Label, 13, 23, 58, 8, CString(L"Texthöhe:"), right),
        DlgItemTemplate(kTextHeight, K::DropDown, 75, 21, 60, 80, CString(), field | WS_GROUP),
        DlgItemTemplate(-1, K::Label, 13, 41, 58, 8, CString(L"Textfarbe:"), right),
        DlgItemTemplate(kTextColourName, K::Edit, 75, 39, 60, 12, CString(), field),
        DlgItemTemplate(kTextColour, K::OwnerDrawButton, 139, 39, 38, 12, CString(), field),
        DlgItemTemplate(-1, K::Label, 13, 59, 58, 8, CString(L"Stellenanzahl:"), right),
        DlgItemTemplate(kDigits, K::Edit, 75, 57, 30, 12, CString(), field),
        DlgItemTemplate(kAutomaticDigits, K::CheckBox, 111, 58, 68, 10, CString(L"automatisch"), check),
        DlgItemTemplate(-1, K::Label, 13, 77, 58, 8, CString(L"Prefix:"), right),
        DlgItemTemplate(kPrefix, K::Edit, 75, 75, 102, 12, CString(), field),
        DlgItemTemplate(-1, K::Label, 13, 95, 58, 8, CString(L"Postfix:"), right),
        DlgItemTemplate(kPostfix, K::Edit, 75, 93, 102, 12, CString(), field),

        DlgItemTemplate(-1, K::GroupBox, 192, 7, 178, 136, CString(L"Positionsrahmen")),
        DlgItemTemplate(kCircle, K::RadioButton, 200, 21, 60, 10, CString(L"Kreis"),
                        BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP),
        DlgItemTemplate(kRectangle, K::RadioButton, 266, 21, 70, 10, CString(L"Rechteck"), BS_AUTORADIOBUTTON),
        DlgItemTemplate(-1, K::Label, 198, 39, 48, 8, CString(L"Faktor:"), right | WS_GROUP),
        DlgItemTemplate(kFactor, K::Edit, 250, 37, 36, 12, CString(), field),
        DlgItemTemplate(kComputeSize, K::CheckBox, 290, 38, 78, 10, CString(L"Größe berechnen"), check),
        DlgItemTemplate(-1, K::Label, 198, 57, 48, 8, CString(L"Breite / Ø:"), right),
        DlgItemTemplate(kFrameWidth, K::Edit, 250, 55, 40, 12, CString(), field),
        DlgItemTemplate(-1, K::Label, 198, 75, 48, 8, CString(L"Höhe:"), right),
        DlgItemTemplate(kFrameHeight, K::Edit, 250, 73, 40, 12, CString(), field),
        DlgItemTemplate(-1, K::Label, 198, 93, 48, 8, CString(L"Farbe:"), right),
        DlgItemTemplate(kFrameColourName, K::Edit, 250, 91, 60, 12, CString(), field),
        DlgItemTemplate(kFrameColour, K::OwnerDrawButton, 314, 91, 38, 12, CString(), field),
        DlgItemTemplate(-1, K::Label, 198, 111, 48, 8, CString(L"Linientyp:"), right),
        DlgItemTemplate(kFrameLineType, K::DropDownList, 250, 109, 112, 80, CString(), field),

        DlgItemTemplate(-1, K::GroupBox, 7, 129, 178, 58, CString(L"Positionslinie")),
        DlgItemTemplate(-1, K::Label, 13, 145, 58, 8, CString(L"Farbe:"), right),
        DlgItemTemplate(kLeaderColourName, K::Edit, 75, 143, 60, 12, CString(), field),
        DlgItemTemplate(kLeaderColour, K::OwnerDrawButton, 139, 143, 38, 12, CString(), field),
        DlgItemTemplate(-1, K::Label, 13, 163, 58, 8, CString(L"Linientyp:"), right),
        DlgItemTemplate(kLeaderLineType, K::DropDownList, 75, 161, 102, 80, CString(), field),

        DlgItemTemplate(-1, K::GroupBox, 192, 149, 178, 50, CString(L"Verfahren"), 0, true),
        DlgItemTemplate(kAskNumber, K::CheckBox, 198, 161, 168, 10,
                        CString(L"beim Beschriften nach Positionsnummer fragen"), check, true),
        DlgItemTemplate(kUseFreeNumbers, K::CheckBox, 198, 173, 168, 10, CString(L"freie Positionsnummern verwenden"),
                        check, true),
        DlgItemTemplate(kJoinEqualParts, K::CheckBox, 198, 185, 168, 10, CString(L"gleiche Bauteile zusammenfassen"),
                        check, true),

        DlgItemTemplate(IDOK, K::DefPushButton, 259, 205, 54, 14, CString(L"OK"), WS_TABSTOP | WS_GROUP),
        DlgItemTemplate(IDCANCEL, K::PushButton, 316, 205, 54, 14, CString(L"Abbrechen"), WS_TABSTOP),
    };
    mfcRegisterDialogTemplate(t, module);
}
