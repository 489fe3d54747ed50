#include "CDlgStringSelect.h"

#include "CComboBox.h"
#include "DialogTemplate.h"

namespace {

const wchar_t* const kTemplateName = L"nvkDlgStringSelect";
constexpr int kIdList = 1001;

// Registered with the process, and again whenever it is missing: a template registered under
// the module whose resources happen to be current would leave with that module, and every
// later choice would fail to open.
const wchar_t* templateName()
{
    if (!mfcFindDialogTemplate(kTemplateName)) {
        DlgTemplate t;
        t.name = kTemplateName;
        t.caption = L"Auswahl";
        t.cx = 200;
        t.cy = 140;
        using K = DlgItemKind;
        t.items = {
            {kIdList, K::ListBox, 7, 7, 186, 104},
            {IDOK, K::DefPushButton, 82, 119, 50, 14, L"OK"},
            {IDCANCEL, K::PushButton, 143, 119, 50, 14, L"Abbrechen"},
        };
        mfcRegisterDialogTemplate(t, AfxGetInstanceHandle());
    }
    return kTemplateName;
}

}  // namespace

CDlgStringSelect::CDlgStringSelect(const std::vector<CString>& items, const CString& title, CWnd* parent)
    : CDialog(templateName(), parent), m_items(items), m_title(title)
{
}

BOOL CDlgStringSelect::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowText(m_title);
    if (auto* list = static_cast<CListBox*>(GetDlgItem(kIdList))) {
        for (const CString& item : m_items) list->AddString(item);
        if (!m_items.empty()) list->SetCurSel(0);
    }
    return TRUE;
}

void CDlgStringSelect::OnOK()
{
    auto* list = static_cast<CListBox*>(GetDlgItem(kIdList));
    const int index = list ? list->GetCurSel() : -1;
    if (index < 0 || index >= static_cast<int>(m_items.size())) return;  // nothing picked: the dialog stays
    m_selected = m_items[static_cast<std::size_t>(index)];
    EndDialog(IDOK);
}

bool CDlgStringSelect::ShowSelection(const std::vector<CString>& items, CString& selected, const CString& title,
                                     CWnd* parent)
{
    if (items.empty()) return false;
    CDlgStringSelect dialog(items, title, parent);
    if (dialog.DoModal() != IDOK) return false;
    selected = dialog.m_selected;
    return true;
}
