/*
 * Runs two small modal prompts, one for a name and one for a unit of measure. DoDataExchange
 * carries the text between member and control: in when the dialog opens, back out on OK. The
 * caption and the unit list are set on WM_SHOWWINDOW, which comes after OnInitDialog.
 */
#include "CDlgRename.h"

#include "TagsmithModule.h"
#include "TagsmithResources.h"

BEGIN_MESSAGE_MAP(CDlgRename, CDialogExt)
    ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

CDlgRename::CDlgRename(CWnd* parent) : CDialogExt(static_cast<UINT>(IDD_RENAME), parent) {}

bool askUniqueName(CWnd* parent, const wchar_t* caption, const wchar_t* emptyMessage, const wchar_t* takenMessage,
                   const std::map<std::wstring, CProNodeBase*>& taken, CString& name)
{
    // One dialog object serves all rounds, so a refused text is offered again for correction.
    CDlgRename rename(parent);
    rename.m_caption = tagsmith::translate(caption);
    rename.m_text = name;
    for (;;) {
        if (rename.DoModal() != IDOK)
            return false;
        if (rename.m_text.IsEmpty()) {
            tagsmith::message(emptyMessage, MB_OK | MB_ICONEXCLAMATION);
            continue;
        }
        // Looks at keys only, so a name whose node is null still counts as taken. Case matters:
        // "Brief" and "brief" are different names.
        if (taken.count(rename.m_text.str())) {
            tagsmith::message(takenMessage, MB_OK | MB_ICONEXCLAMATION);
            continue;
        }
        name = rename.m_text;
        return true;
    }
}

BOOL CDlgRename::OnInitDialog()
{
    CDialogExt::OnInitDialog();
    DialogEx::OnInitDialog(this, HELP_RENAME, tagsmith::translator());
    return TRUE;
}

void CDlgRename::DoDataExchange(CDataExchange* exchange)
{
    DDX_Text(exchange, IDC_NAME, m_text);
}

void CDlgRename::OnShowWindow(BOOL show, UINT status)
{
    if (show)
        SetWindowText(m_caption);
}

BEGIN_MESSAGE_MAP(CDlgUnit, CDialogExt)
    ON_WM_SHOWWINDOW()
END_MESSAGE_MAP()

CDlgUnit::CDlgUnit(CWnd* parent) : CDialogExt(static_cast<UINT>(IDD_UNIT), parent) {}

BOOL CDlgUnit::OnInitDialog()
{
    CDialogExt::OnInitDialog();
    DialogEx::OnInitDialog(this, HELP_UNIT, tagsmith::translator());
    return TRUE;
}

void CDlgUnit::DoDataExchange(CDataExchange* exchange)
{
    DDX_LBString(exchange, IDC_UNIT_LIST, m_unit);
}

void CDlgUnit::OnShowWindow(BOOL show, UINT status)
{
    if (!show)
        return;
    auto* units = static_cast<CListBox*>(GetDlgItem(IDC_UNIT_LIST));
    // Emptied first, so that showing the dialog again does not double the entries.
    units->ResetContent();
    for (const wchar_t* unit : {L"mm", L"cm", L"inch"})
        units->AddString(unit);
    // Chosen by text because the template's LBS_SORT puts "mm" last, not first.
    units->SelectString(-1, L"mm");
}
