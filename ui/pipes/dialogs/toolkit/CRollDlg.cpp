/*
 * Creates a roll-up pane as a hidden child dialog and adapts its keyboard handling to life inside
 * another dialog. createPane sets the owner and creates the window; initPaneDialog is meant for
 * the pane's own initialisation. Return and Escape are redirected so that they do not act on the
 * pane as on a separate dialog.
 */
#include "CRollDlg.h"

#include "CDialogExt.h"
#include "WinInput.h"
#include "CModuleResourceSwitch.h"
#include "nvkTubeplanModule.h"

CRollDlg::CRollDlg() = default;

CRollDlg::CRollDlg(LPCTSTR templateName, CWnd* parent, HINSTANCE resourceModule)
    : CDialog(templateName, parent), m_templateName(templateName), m_owner(parent), m_resourceModule(resourceModule)
{
}

CRollDlg::CRollDlg(UINT templateId, CWnd* parent, HINSTANCE resourceModule)
    : CDialog(templateId, parent), m_templateId(templateId), m_owner(parent), m_resourceModule(resourceModule)
{
}

int CRollDlg::isValid()
{
    // A pane that does not override this counts as incomplete.
    return 0;
}

CString CRollDlg::getErrorText()
{
    return CString();
}

void CRollDlg::storeSettings() {}

int CRollDlg::createPane(CWnd* owner)
{
    CModuleResourceSwitch resources;
    std::unique_ptr<CMfcResourceScope> own;
    // Declared after the module switch, so the pane's own resources take precedence and are
    // released first.
    if (m_resourceModule) own = std::make_unique<CMfcResourceScope>(m_resourceModule);
    m_owner = owner;
    BOOL created = m_templateName.IsEmpty() ? Create(m_templateId, owner) : Create(m_templateName, owner);
    // Hides the pane even if its initialisation made it visible.
    if (created && m_hWnd) ShowWindow(SW_HIDE);
    return created ? 1 : 0;
}

int CRollDlg::initPaneDialog(DWORD context)
{
    DialogEx::OnInitDialog(this, context, nvkTubeplanTranslation());
    if (CWnd* ok = GetDlgItem(IDOK)) ok->SetFocus();
    return 1;
}

BOOL CRollDlg::PreCreateWindow(CREATESTRUCT& cs)
{
    // Clears the visible style a template may carry, so the pane does not flash up before it is
    // hidden.
    cs.style &= ~static_cast<LONG>(WS_VISIBLE);
    return CDialog::PreCreateWindow(cs);
}

BOOL CRollDlg::PreTranslateMessage(MSG* message)
{
    if (message && message->message == WM_KEYDOWN && message->wParam == VK_RETURN) {
        CWnd* focus = CWnd::GetFocus();
        const bool multiLineEdit = focus && focus->windowClassName() == L"Edit" && (focus->GetStyle() & ES_MULTILINE);
        // Return moves on to the next control instead of pressing the default button; a multi-line
        // edit keeps it for line breaks. The message is changed before the base class sees it.
        if (!multiLineEdit) message->wParam = VK_TAB;
    }
    return CDialog::PreTranslateMessage(message);
}

void CRollDlg::OnCancel()
{
    // Escape in a pane cancels the hosting dialog, not the pane.
    if (m_owner) m_owner->PostMessage(WM_KEYDOWN, VK_ESCAPE, 0x00010001);
}
