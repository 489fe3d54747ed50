/*
 * Lets the user edit the label types of a producer file on a tree held in memory. Showing the
 * dialog reads the file at m_path into m_tree and fills the list and m_lookup, which leads from a
 * listed name to its node in that tree. Picking an entry unpacks its Dimensions record into the
 * number members and the edit fields, and applying packs them back into the node. The dialog
 * switches between choosing and editing, with one group of controls enabled at a time. m_path has
 * to be set before the dialog is shown, and the file is written only in OnOK.
 */
#include "CDlgEditLabel.h"

#include "CDlgRename.h"
#include "CProNodeBase.h"
#include "DialogAutomation.h"
#include "LabelGeometry.h"
#include "LabelLibrary.h"
#include "TagsmithModule.h"
#include "TagsmithResources.h"

namespace {

// The two id lists are opposites: setSelectionMode enables one and disables the other, so a
// control belongs in one of them at most.
const int kEditIds[] = {IDC_WIDTH, IDC_HEIGHT, IDC_HORIZONTAL_GAP, IDC_VERTICAL_GAP, IDC_SHEET_TOP, IDC_SHEET_BOTTOM,
                        IDC_SHEET_LEFT, IDC_SHEET_RIGHT, IDC_INNER_TOP, IDC_INNER_BOTTOM, IDC_INNER_LEFT,
                        IDC_INNER_RIGHT, IDC_APPLY, IDC_DISCARD};
// IDOK and IDCANCEL are in this group, so their buttons are disabled during an edit, which has to
// be applied or discarded first.
const int kSelectionIds[] = {IDC_LABEL_LIST, IDC_EDIT_ENTER, IDC_NEW_LABEL, IDC_COPY, IDC_DELETE, IDOK, IDCANCEL};

}  // namespace

BEGIN_MESSAGE_MAP(CDlgEditLabel, CDialogExt)
    ON_WM_SHOWWINDOW()
    ON_CBN_SELCHANGE(IDC_LABEL_LIST, OnLabelChanged)
    ON_BN_CLICKED(IDC_EDIT_ENTER, OnEnterEdit)
    ON_BN_CLICKED(IDC_APPLY, OnApply)
    ON_BN_CLICKED(IDC_DISCARD, OnDiscard)
    ON_BN_CLICKED(IDC_NEW_LABEL, OnNewLabel)
    ON_BN_CLICKED(IDC_COPY, OnCopyLabel)
    ON_BN_CLICKED(IDC_DELETE, OnDeleteLabel)
END_MESSAGE_MAP()

CDlgEditLabel::CDlgEditLabel(CWnd* parent) : CDialogExt(static_cast<UINT>(IDD_EDIT_LABEL), parent) {}

// Defaulted here and not in the header, because the unique_ptr needs the complete CProNodeBase to
// delete the tree.
CDlgEditLabel::~CDlgEditLabel() = default;

BOOL CDlgEditLabel::OnInitDialog()
{
    // The base class goes first. The file is not read here but in OnShowWindow.
    CDialogExt::OnInitDialog();
    DialogEx::OnInitDialog(this, HELP_EDIT_LABEL, tagsmith::translator());
    return TRUE;
}

// Runs in both directions: UpdateData(FALSE) fills the edit fields from the members,
// UpdateData(TRUE) reads them back. A refused field stops the exchange, and the fields before it
// in the table have already reached their members by then, which is why OnApply keeps a copy.
void CDlgEditLabel::DoDataExchange(CDataExchange* exchange)
{
    struct Field {
        int id;
        double* value;
    };
    const Field fields[] = {{IDC_WIDTH, &m_width},           {IDC_HEIGHT, &m_height},
                            {IDC_HORIZONTAL_GAP, &m_horizontalGap}, {IDC_VERTICAL_GAP, &m_verticalGap},
                            {IDC_SHEET_TOP, &m_sheetTop},     {IDC_SHEET_LEFT, &m_sheetLeft},
                            {IDC_SHEET_BOTTOM, &m_sheetBottom}, {IDC_SHEET_RIGHT, &m_sheetRight},
                            {IDC_INNER_TOP, &m_innerTop},     {IDC_INNER_LEFT, &m_innerLeft},
                            {IDC_INNER_BOTTOM, &m_innerBottom}, {IDC_INNER_RIGHT, &m_innerRight}};
    for (const Field& f : fields) {
        DDX_Text(exchange, f.id, *f.value);
        DDV_MinMaxDouble(exchange, *f.value, 0, kMaxLabelLength);
    }
}

void CDlgEditLabel::setSelectionMode(bool selection)
{
    for (int id : kEditIds)
        if (CWnd* w = GetDlgItem(id))
            w->EnableWindow(!selection);
    for (int id : kSelectionIds)
        if (CWnd* w = GetDlgItem(id))
            w->EnableWindow(selection);
}

// Rebuilds everything from the file each time the dialog is shown. The lookup is emptied before
// the tree is replaced, since its pointers lead into the old tree.
void CDlgEditLabel::OnShowWindow(BOOL show, UINT status)
{
    if (!show)
        return;
    auto* list = static_cast<CComboBox*>(GetDlgItem(IDC_LABEL_LIST));
    list->ResetContent();
    setSelectionMode(true);
    m_lookup.clear();
    m_tree.reset(readLabelTree(m_path));
    // Without a readable tree there is nothing to edit, so the dialog closes as if cancelled.
    if (!m_tree) {
        EndDialog(IDCANCEL);
        return;
    }
    for (int i = 0; i < m_tree->GetChildCount(); ++i) {
        CProNodeBase* child = m_tree->GetChildAt(i);
        const CProAttBase* name = child->findAttr(L"Name");
        // A child without a name cannot be listed or looked up. It is passed over here but stays
        // in the tree.
        if (!name)
            continue;
        m_lookup[name->GetValue()] = child;
        list->AddString(name->GetValue().c_str());
    }
    list->SetCurSel(0);
    showLabel();
}

// Null has two causes: the name is unknown, or its type was deleted. Using find and not the index
// operator keeps a mere query from adding a name to the lookup, which would then count as taken.
CProNodeBase* CDlgEditLabel::currentNode() const
{
    auto it = m_lookup.find(m_currentName.str());
    return it == m_lookup.end() ? nullptr : it->second;
}

// Loads the selected entry from the tree into members and fields. The data comes from the node and
// not from the controls, so calling this again after a change shows what was really stored.
void CDlgEditLabel::showLabel()
{
    auto* list = static_cast<CComboBox*>(GetDlgItem(IDC_LABEL_LIST));
    CString text;
    if (list->GetCurSel() >= 0)
        list->GetLBText(list->GetCurSel(), text);
    if (text.IsEmpty()) {
        // With nothing selected there is nothing to edit, copy or delete, but a new type can still
        // be created. The closing 0 ends the id list.
        EnableWindows(FALSE, IDC_EDIT_ENTER, IDC_COPY, IDC_DELETE, 0);
        return;
    }
    setSelectionMode(true);
    m_currentName = text;
    const CProNodeBase* node = currentNode();
    const CProAttBase* dimensions = node ? node->findAttr(L"Dimensions") : nullptr;
    const std::wstring value = dimensions ? dimensions->GetValue() : std::wstring();
    // This control is more than decoration: OnApply reads the unit back from it when it builds the
    // new record.
    SetDlgItemText(IDC_UNIT_TEXT, dimensionsUnitText(value).c_str());
    LabelGeometry g;
    readDimensions(value, g);
    m_width = g.width;
    m_height = g.height;
    m_horizontalGap = g.horizontalGap;
    m_verticalGap = g.verticalGap;
    m_sheetLeft = g.sheetLeft;
    m_sheetTop = g.sheetTop;
    m_sheetRight = g.sheetRight;
    m_sheetBottom = g.sheetBottom;
    m_innerLeft = g.innerLeft;
    m_innerTop = g.innerTop;
    m_innerRight = g.innerRight;
    m_innerBottom = g.innerBottom;
    UpdateData(FALSE);
}

void CDlgEditLabel::OnLabelChanged()
{
    showLabel();
}

void CDlgEditLabel::OnEnterEdit()
{
    // The fields must be enabled before the focus moves, because a disabled window cannot take it.
    // OnDiscard and OnApply keep the same order for the list.
    setSelectionMode(false);
    GetDlgItem(IDC_WIDTH)->SetFocus();
}

void CDlgEditLabel::OnDiscard()
{
    setSelectionMode(true);
    // The members still hold the values last loaded, as typing changes only the controls and
    // OnApply undoes a refused exchange. Writing them out again is therefore enough to drop the
    // input.
    UpdateData(FALSE);
    GetDlgItem(IDC_LABEL_LIST)->SetFocus();
}

void CDlgEditLabel::OnApply()
{
    // This order must match the members array below, because the values are restored by index. A
    // swap in one of them would put a width into a height, for instance.
    const double before[] = {m_width,     m_height,     m_horizontalGap, m_verticalGap, m_sheetTop,    m_sheetLeft,
                             m_sheetBottom, m_sheetRight, m_innerTop,      m_innerLeft,   m_innerBottom, m_innerRight};
    if (!UpdateData(TRUE)) {
        // Out of range: the framework said so and the editor stays in edit mode. The members keep
        // the last shown values, which "... verwerfen" brings back.
        double* members[] = {&m_width,       &m_height,     &m_horizontalGap, &m_verticalGap,
                             &m_sheetTop,    &m_sheetLeft,  &m_sheetBottom,   &m_sheetRight,
                             &m_innerTop,    &m_innerLeft,  &m_innerBottom,   &m_innerRight};
        for (int i = 0; i < 12; ++i)
            *members[i] = before[i];
        return;
    }
    setSelectionMode(true);
    // A deleted type keeps its name in the lookup but no node: nothing to write into.
    if (CProNodeBase* node = currentNode()) {
        CString unit;
        GetDlgItemText(IDC_UNIT_TEXT, unit);
        LabelGeometry g;
        g.width = m_width;
        g.height = m_height;
        g.horizontalGap = m_horizontalGap;
        g.verticalGap = m_verticalGap;
        g.sheetLeft = m_sheetLeft;
        g.sheetTop = m_sheetTop;
        g.sheetRight = m_sheetRight;
        g.sheetBottom = m_sheetBottom;
        g.innerLeft = m_innerLeft;
        g.innerTop = m_innerTop;
        g.innerRight = m_innerRight;
        g.innerBottom = m_innerBottom;
        // The record is rebuilt as a whole from the unit and all the measures, so a measure left
        // out above would be stored with the default of LabelGeometry.
        const std::wstring value = formatDimensions(unit.str(), g);
        if (CProAttBase* dimensions = node->findAttr(L"Dimensions"))
            dimensions->SetValue(value);
        else
            node->AddAttr(L"Dimensions", value);
    }
    GetDlgItem(IDC_LABEL_LIST)->SetFocus();
    // Reads the record just stored back into the fields.
    showLabel();
}

// Checks against m_lookup and not against the list, so the names of types deleted in this run are
// refused too.
bool CDlgEditLabel::askNewName(const wchar_t* caption, CString& name)
{
    return askUniqueName(this, caption, L"Bitte geben Sie einen Namen für das neue Etikett ein!",
                         L"Ein Etikett dieses Namens ist bereits vorhanden. Bitte wählen Sie einen eindeutigen Namen!", m_lookup, name);
}

void CDlgEditLabel::OnNewLabel()
{
    CString name;
    if (!askNewName(L"Name für neues Etikett", name))
        return;
    CString unit;
    for (;;) {
        // A fresh dialog for each try, repeated until a unit is confirmed, because the unit opens
        // the Dimensions record. Nothing has been added yet, so giving up leaves list and tree
        // unchanged.
        CDlgUnit unitDialog(this);
        if (unitDialog.DoModal() == IDOK) {
            unit = unitDialog.m_unit;
            break;
        }
        tagsmith::message(L"Bitte wählen Sie eine Einheit!", MB_OK | MB_ICONEXCLAMATION);
        // Headless, a dialog without answers is cancelled again and again: give up then.
        if (nvkDialogs::pendingActions() == 0)
            return;
    }
    // List, tree and lookup must gain the entry together. The new type is not selected here; the
    // user picks it to edit it.
    static_cast<CComboBox*>(GetDlgItem(IDC_LABEL_LIST))->AddString(name);
    CProNodeBase* node = m_tree->AddChild(L"Label");
    node->AddAttr(L"Name", name.str());
    // The unit is followed by twelve zeros, one for each measure the dialog edits: unit "mm" gives
    // "mm:0:0:" and so on.
    node->AddAttr(L"Dimensions", unit.str() + L":0:0:0:0:0:0:0:0:0:0:0:0");
    m_lookup[name.str()] = node;
}

// Copies the stored record of the selected type, not the contents of the edit fields. Only the
// name and Dimensions are set on the new node; a source without Dimensions gives an empty value.
void CDlgEditLabel::OnCopyLabel()
{
    auto* list = static_cast<CComboBox*>(GetDlgItem(IDC_LABEL_LIST));
    CString source;
    if (list->GetCurSel() >= 0)
        list->GetLBText(list->GetCurSel(), source);
    auto it = m_lookup.find(source.str());
    if (it == m_lookup.end() || !it->second)
        return;
    CString name = source;
    if (!askNewName(L"Name für Kopie des Etiketts", name))
        return;
    const CProAttBase* dimensions = it->second->findAttr(L"Dimensions");
    list->AddString(name);
    CProNodeBase* node = m_tree->AddChild(L"Label");
    node->AddAttr(L"Name", name.str());
    node->AddAttr(L"Dimensions", dimensions ? dimensions->GetValue() : std::wstring());
    m_lookup[name.str()] = node;
}

void CDlgEditLabel::OnDeleteLabel()
{
    auto* list = static_cast<CComboBox*>(GetDlgItem(IDC_LABEL_LIST));
    const int index = list->GetCurSel();
    if (index < 0)
        return;
    CString name;
    list->GetLBText(index, name);
    CString question;
    // The text is translated before the name is put in, so the translator sees the fixed wording
    // with its %s.
    question.Format(tagsmith::translate(L"Soll das Etikett %s wirklich gelöscht werden?"), name.GetString());
    if (tagsmith::messageText(question, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    auto it = m_lookup.find(name.str());
    if (it != m_lookup.end() && it->second) {
        m_tree->DeleteChild(it->second);
        // With a null pointer, currentNode and OnCopyLabel stop at this name and do not reach for
        // the removed node.
        it->second = nullptr;  // the name stays taken, but leads nowhere
    }
    list->DeleteString(index);
}

// Writes all changes of this run at once. After a failed write the tree is still in memory, so the
// user can try again; cancelling leaves the file as it was.
void CDlgEditLabel::OnOK()
{
    if (m_tree && !m_tree->WriteToFile(m_path.str(), false, true)) {
        CString text;
        text.Format(tagsmith::translate(L"Die Datei '%s' konnte nicht gespeichert werden!"), m_path.GetString());
        tagsmith::messageText(text, MB_OK | MB_ICONERROR);
        return;
    }
    CDialogExt::OnOK();
}
