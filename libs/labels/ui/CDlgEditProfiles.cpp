/*
 * Lets the user edit the style profiles of a file: three fonts with colours and an alignment for
 * each profile. Showing the dialog reads the file at m_path into m_tree and links listed names to
 * nodes through m_lookup. Picking a profile parses its records into m_fonts, from which the
 * samples are drawn. Choosing a font changes only m_fonts; applying writes the records into the
 * node, and discarding parses them from the node again. The file itself is written in OnOK, so
 * m_path has to be set before the dialog is shown.
 */
#include "CDlgEditProfiles.h"

#include "CDlgRename.h"
#include "CProNodeBase.h"
#include "ChooseFont.h"
#include "LabelLibrary.h"
#include "TagsmithModule.h"
#include "TagsmithResources.h"

namespace {

// The index ties three things together: entry i names the attribute in the tree, the sample
// control in kSampleIds and the font in m_fonts. The names also serve as the sample texts. Both
// arrays have to keep the same order.
const wchar_t* const kStyleNames[] = {L"Text", L"Highlight", L"Header"};
const int kSampleIds[] = {IDC_SAMPLE_TEXT, IDC_SAMPLE_HIGHLIGHT, IDC_SAMPLE_HEADER};
const int kEditIds[] = {IDC_FONT_TEXT, IDC_FONT_HIGHLIGHT, IDC_FONT_HEADER, IDC_ALIGN_LEFT, IDC_ALIGN_CENTRE,
                        IDC_ALIGN_RIGHT, IDC_APPLY, IDC_DISCARD};
// IDOK and IDCANCEL belong to this group, so their buttons are disabled until an edit is applied
// or discarded.
const int kSelectionIds[] = {IDC_PROFILE_LIST, IDC_EDIT_ENTER, IDC_NEW_PROFILE, IDC_COPY, IDC_DELETE, IDOK, IDCANCEL};

}  // namespace

BEGIN_MESSAGE_MAP(CDlgEditProfiles, CDialogExt)
    ON_WM_SHOWWINDOW()
    ON_WM_PAINT()
    ON_CBN_SELCHANGE(IDC_PROFILE_LIST, OnProfileChanged)
    ON_BN_CLICKED(IDC_EDIT_ENTER, OnEnterEdit)
    ON_BN_CLICKED(IDC_APPLY, OnApply)
    ON_BN_CLICKED(IDC_DISCARD, OnDiscard)
    ON_BN_CLICKED(IDC_NEW_PROFILE, OnNewProfile)
    ON_BN_CLICKED(IDC_COPY, OnCopyProfile)
    ON_BN_CLICKED(IDC_DELETE, OnDeleteProfile)
    ON_BN_CLICKED(IDC_FONT_TEXT, OnFontText)
    ON_BN_CLICKED(IDC_FONT_HIGHLIGHT, OnFontHighlight)
    ON_BN_CLICKED(IDC_FONT_HEADER, OnFontHeader)
END_MESSAGE_MAP()

CDlgEditProfiles::CDlgEditProfiles(CWnd* parent) : CDialogExt(static_cast<UINT>(IDD_EDIT_PROFILES), parent)
{
    // Created once and kept for the life of the dialog, since drawSamples needs it for each sample
    // it clears.
    m_white.CreateSolidBrush(RGB(255, 255, 255));
}

CDlgEditProfiles::~CDlgEditProfiles() = default;

BOOL CDlgEditProfiles::OnInitDialog()
{
    // The base class goes first. The profiles are loaded later, in OnShowWindow.
    CDialogExt::OnInitDialog();
    DialogEx::OnInitDialog(this, HELP_EDIT_PROFILES, tagsmith::translator());
    return TRUE;
}

// Exactly one of the two groups is enabled afterwards. Callers that move the focus do so after
// this call, because a disabled window cannot take it.
void CDlgEditProfiles::setSelectionMode(bool selection)
{
    for (int id : kEditIds)
        if (CWnd* w = GetDlgItem(id))
            w->EnableWindow(!selection);
    for (int id : kSelectionIds)
        if (CWnd* w = GetDlgItem(id))
            w->EnableWindow(selection);
}

// Gives an empty text when nothing is selected, since GetLBText needs a valid index.
CString CDlgEditProfiles::listText() const
{
    auto* list = static_cast<CComboBox*>(GetDlgItem(IDC_PROFILE_LIST));
    CString text;
    if (list->GetCurSel() >= 0)
        list->GetLBText(list->GetCurSel(), text);
    return text;
}

// Goes by m_currentName, which showProfile sets, and not by the current list selection. Null means
// an unknown name or a profile deleted in this run.
CProNodeBase* CDlgEditProfiles::currentNode() const
{
    auto it = m_lookup.find(m_currentName.str());
    return it == m_lookup.end() ? nullptr : it->second;
}

void CDlgEditProfiles::OnShowWindow(BOOL show, UINT status)
{
    if (!show)
        return;
    for (int id : kSampleIds) {
        CClientDC sample(GetDlgItem(id));
        sample.SetBkMode(TRANSPARENT);
    }
    auto* list = static_cast<CComboBox*>(GetDlgItem(IDC_PROFILE_LIST));
    list->ResetContent();
    setSelectionMode(true);
    // The pointers in the lookup lead into the old tree, so they go before the tree is replaced.
    m_lookup.clear();
    m_tree.reset(readLabelTree(m_path));
    if (!m_tree) {
        EndDialog(IDCANCEL);
        return;
    }
    for (int i = 0; i < m_tree->GetChildCount(); ++i) {
        CProNodeBase* child = m_tree->GetChildAt(i);
        // Children without a name are not listed, but they stay in the tree.
        if (const CProAttBase* name = child->findAttr(L"Name")) {
            m_lookup[name->GetValue()] = child;
            list->AddString(name->GetValue().c_str());
        }
    }
    list->SetCurSel(0);
    // This message arrives before the window is visible, so what showProfile draws now is lost
    // when the window is first painted. The flag makes OnPaint draw the samples once more.
    m_drawSamplesOnPaint = true;
    showProfile();
}

// Loads the selected profile from the tree into m_fonts and the alignment buttons. Font choices
// that were not applied are overwritten, which OnDiscard relies on.
void CDlgEditProfiles::showProfile()
{
    m_currentName = listText();
    const CProNodeBase* node = currentNode();
    if (!node)
        return;  // nothing listed, or a profile deleted in this run
    for (int i = 0; i < 3; ++i) {
        const CProAttBase* record = node->findAttr(kStyleNames[i]);
        m_fonts[i] = parseStyleFont(record ? record->GetValue() : std::wstring());
    }
    const CProAttBase* alignment = node->findAttr(L"Alignment");
    // Only the first character counts: c, l or r. For an empty, missing or different value the
    // buttons are left alone.
    const wchar_t letter = alignment && !alignment->GetValue().empty() ? alignment->GetValue()[0] : L'\0';
    const int checked = letter == L'c' ? IDC_ALIGN_CENTRE : letter == L'l' ? IDC_ALIGN_LEFT : letter == L'r' ? IDC_ALIGN_RIGHT : 0;
    // The call clears the buttons from the first id to the last and checks one, so the id of the
    // left button has to lie between the other two.
    if (checked)
        CheckRadioButton(IDC_ALIGN_CENTRE, IDC_ALIGN_RIGHT, checked);
    drawSamples();
}

void CDlgEditProfiles::drawSamples()
{
    CClientDC screen(this);
    const int pixelsPerInch = screen.GetDeviceCaps(LOGPIXELSY);
    for (int i = 0; i < 3; ++i) {
        CWnd* sample = GetDlgItem(kSampleIds[i]);
        if (!sample)
            continue;
        LOGFONTW lf = m_fonts[i].logFont;
        // Heights are kept in tenths of a point, and an inch has 720 of them. A 12 point font is
        // stored as 120, which at 96 pixels per inch gives 120 * 96 / 720 = 16, passed as -16. The
        // minus sign asks for the character height without the internal leading.
        lf.lfHeight = -MulDiv(lf.lfHeight, pixelsPerInch, 720);
        CFont font;
        font.CreateFontIndirect(&lf);
        CClientDC dc(sample);
        dc.SetTextColor(m_fonts[i].colour);
        CFont* previous = dc.SelectObject(&font);
        CRect client;
        sample->GetClientRect(&client);
        // Clears the old text first, as a shorter or smaller sample would not cover it.
        dc.FillRect(&client, &m_white);
        const CString name = kStyleNames[i];
        // Measured after the font is selected, because the extent depends on it. Half the
        // remaining space goes on each side: a text 60 wide in a control 200 wide starts at 70.
        const CSize extent = dc.GetTextExtent(name);
        dc.TextOut((client.Width() - extent.cx) / 2, (client.Height() - extent.cy) / 2, name);
        // The font must be out of the device context before it is destroyed at the end of this
        // pass.
        dc.SelectObject(previous);
    }
}

void CDlgEditProfiles::OnPaint()
{
    // The default painting comes first, so that it cannot cover the samples. Clearing the flag
    // limits the extra drawing to one paint after each showing.
    Default();
    if (m_drawSamplesOnPaint) {
        m_drawSamplesOnPaint = false;
        drawSamples();
    }
}

void CDlgEditProfiles::OnProfileChanged()
{
    showProfile();
}

void CDlgEditProfiles::OnEnterEdit()
{
    setSelectionMode(false);
    GetDlgItem(IDC_FONT_TEXT)->SetFocus();
}

// Lets the user choose one of the three fonts; index is the position in kStyleNames. The change
// stays in m_fonts until OnApply stores it.
void CDlgEditProfiles::chooseFont(int index)
{
    CClientDC screen(this);
    const int pixelsPerInch = screen.GetDeviceCaps(LOGPIXELSY);
    StyleFont& style = m_fonts[index];
    const StyleFont before = style;
    // The font dialog works with device heights, so the stored tenths of a point are converted for
    // the call and back afterwards. At 96 pixels per inch 120 becomes -16, and -16 becomes 120
    // again. Both steps are needed, or drawSamples and formatStyleFont would get a height in the
    // wrong unit.
    style.logFont.lfHeight = -MulDiv(style.logFont.lfHeight, pixelsPerInch, 720);
    CHOOSEFONTW choice;
    choice.hwndOwner = m_hWnd;
    choice.lpLogFont = &style.logFont;
    // The flags make the dialog start with the font passed in and offer the effects, among them
    // the colour, which travels separately in rgbColors.
    choice.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_EFFECTS;
    choice.rgbColors = style.colour;
    ChooseFontW(&choice);
    style.colour = choice.rgbColors;
    style.logFont.lfHeight = -MulDiv(style.logFont.lfHeight, 720, pixelsPerInch);
    if (!styleFontHeightIsSound(style)) {
        // Printing would refuse the profile: the font stays as it was.
        style = before;
        tagsmith::message(L"Diese Schriftgröße ist zu groß. Bitte wählen Sie höchstens 1638 Punkt!",
                          MB_OK | MB_ICONEXCLAMATION);
    }
    drawSamples();
}

// Stores buttons and fonts in the node of m_currentName. If that profile was deleted, there is no
// node and nothing is stored. The file is not touched yet.
void CDlgEditProfiles::OnApply()
{
    setSelectionMode(true);
    if (CProNodeBase* node = currentNode()) {
        const UINT checked = IsDlgButtonChecked(IDC_ALIGN_CENTRE) ? IDC_ALIGN_CENTRE
                             : IsDlgButtonChecked(IDC_ALIGN_LEFT) ? IDC_ALIGN_LEFT
                             : IsDlgButtonChecked(IDC_ALIGN_RIGHT) ? IDC_ALIGN_RIGHT
                                                                   : 0;
        // With no button checked the profile keeps its alignment.
        if (checked) {
            // These letters must stay the ones showProfile understands.
            const wchar_t* letter = checked == IDC_ALIGN_CENTRE ? L"c" : checked == IDC_ALIGN_LEFT ? L"l" : L"r";
            if (CProAttBase* alignment = node->findAttr(L"Alignment"))
                alignment->SetValue(letter);
            else
                node->AddAttr(L"Alignment", letter);
        }
        // All three records are written, changed or not, so a profile that lacked one has a
        // complete set afterwards.
        for (int i = 0; i < 3; ++i) {
            const std::wstring record = formatStyleFont(m_fonts[i]);
            if (CProAttBase* attribute = node->findAttr(kStyleNames[i]))
                attribute->SetValue(record);
            else
                node->AddAttr(kStyleNames[i], record);
        }
    }
    GetDlgItem(IDC_PROFILE_LIST)->SetFocus();
    drawSamples();
}

void CDlgEditProfiles::OnDiscard()
{
    // The node still holds the last applied records, so parsing them again undoes the fonts chosen
    // since then.
    showProfile();
    setSelectionMode(true);
    GetDlgItem(IDC_PROFILE_LIST)->SetFocus();
}

// Names of profiles deleted in this run are still in m_lookup and therefore stay taken.
bool CDlgEditProfiles::askNewName(const wchar_t* caption, CString& name)
{
    return askUniqueName(this, caption, L"Bitte geben Sie einen Namen für den neuen Stil ein!",
                         L"Ein Stil dieses Namens ist bereits vorhanden. Bitte wählen Sie einen eindeutigen Namen!", m_lookup, name);
}

void CDlgEditProfiles::OnNewProfile()
{
    CString name;
    if (!askNewName(L"Name für neuen Schriftstil", name))
        return;
    // The profile starts with default content, and the tree, list and lookup gain it together. The
    // selection is not moved to it here.
    CProNodeBase* node = addDefaultProfile(*m_tree, name.str());
    static_cast<CComboBox*>(GetDlgItem(IDC_PROFILE_LIST))->AddString(name);
    m_lookup[name.str()] = node;
}

void CDlgEditProfiles::OnCopyProfile()
{
    const CString source = listText();
    auto it = m_lookup.find(source.str());
    if (it == m_lookup.end() || !it->second)
        return;
    CString name = source;
    if (!askNewName(L"Name für Kopie des Stils", name))
        return;
    const CProNodeBase* from = m_lookup[source.str()];
    CProNodeBase* node = m_tree->AddChild(L"Profile");
    node->AddAttr(L"Name", name.str());
    // Copies what is stored in the tree, so attributes the source lacks are missing in the copy
    // too. An attribute not named here is not carried over; a new one has to be added to this
    // list.
    for (const wchar_t* attribute : {L"Alignment", L"Text", L"Highlight", L"Header"})
        if (const CProAttBase* value = from ? from->findAttr(attribute) : nullptr)
            node->AddAttr(attribute, value->GetValue());
    static_cast<CComboBox*>(GetDlgItem(IDC_PROFILE_LIST))->AddString(name);
    m_lookup[name.str()] = node;
}

void CDlgEditProfiles::OnDeleteProfile()
{
    auto* list = static_cast<CComboBox*>(GetDlgItem(IDC_PROFILE_LIST));
    const int index = list->GetCurSel();
    if (index < 0)
        return;
    CString name;
    list->GetLBText(index, name);
    // At least one profile has to remain. The list is counted and not m_lookup, because the lookup
    // keeps deleted names: with two profiles, deleting one leaves a list of one but a lookup of
    // two.
    if (list->GetCount() <= 1) {
        tagsmith::message(L"Dieser Stil ist der einzige, daher kann er nicht gelöscht werden!", MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    CString question;
    question.Format(tagsmith::translate(L"Soll der Stil %s wirklich gelöscht werden?"), name.GetString());
    if (tagsmith::messageText(question, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    auto it = m_lookup.find(name.str());
    if (it != m_lookup.end() && it->second) {
        m_tree->DeleteChild(it->second);
        // The name stays taken, while the null pointer keeps OnCopyProfile and currentNode away
        // from the removed node.
        it->second = nullptr;
    }
    list->DeleteString(index);
}

void CDlgEditProfiles::OnOK()
{
    // On failure the dialog stays open with the tree intact, so no edits are lost and saving can
    // be tried again. Without a tree there is nothing to write and the dialog simply closes.
    if (m_tree && !m_tree->WriteToFile(m_path.str(), false, true)) {
        CString text;
        text.Format(tagsmith::translate(L"Die Datei '%s' konnte nicht gespeichert werden!"), m_path.GetString());
        tagsmith::messageText(text, MB_OK | MB_ICONERROR);
        return;
    }
    CDialogExt::OnOK();
}
