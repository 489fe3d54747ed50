/*
 * Builds a dialog window and its controls from a template and drives it with queued actions
 * instead of a user. The modal, modeless and indirect entry points choose a template, then share
 * createFromTemplate, which resets the run state, creates the window and registers the dialog as
 * open. WM_INITDIALOG is sent next, and queued actions run after it. EndDialog records a result
 * and a flag, and the modal path destroys the window afterwards. Control objects belong to the
 * dialog but are released through mfcDeleteLater, because one of their handlers may still be
 * running.
 */
#include "CDialog.h"

#include "CommCtrl.h"
#include "DialogAutomation.h"

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_MESSAGE(WM_INITDIALOG, HandleInitDialog)
    ON_COMMAND(IDOK, OnOK)
    ON_COMMAND(IDCANCEL, OnCancel)
    ON_WM_CLOSE()
END_MESSAGE_MAP()

namespace {

// Picks the wrapper class for a template item; the window class and style are chosen separately
// when the control is created. Kinds that share a window class share a wrapper, so a group box is
// a CButton. A value outside the listed kinds gets a plain CWnd.
std::unique_ptr<CWnd> makeControl(DlgItemKind kind)
{
    switch (kind) {
    case DlgItemKind::PushButton:
    case DlgItemKind::DefPushButton:
    case DlgItemKind::OwnerDrawButton:
    case DlgItemKind::CheckBox:
    case DlgItemKind::RadioButton:
    case DlgItemKind::GroupBox: return std::make_unique<CButton>();
    case DlgItemKind::Edit: return std::make_unique<CEdit>();
    case DlgItemKind::Label:
    case DlgItemKind::Picture: return std::make_unique<CStatic>();
    case DlgItemKind::DropDown:
    case DlgItemKind::DropDownList:
    case DlgItemKind::SimpleCombo: return std::make_unique<CComboBox>();
    case DlgItemKind::ListBox: return std::make_unique<CListBox>();
    case DlgItemKind::CheckListBox: return std::make_unique<CCheckListBox>();
    case DlgItemKind::ListControl: return std::make_unique<CListCtrl>();
    case DlgItemKind::TreeControl: return std::make_unique<CTreeCtrl>();
    case DlgItemKind::TabControl: return std::make_unique<CTabCtrl>();
    case DlgItemKind::Slider: return std::make_unique<CSliderCtrl>();
    case DlgItemKind::Spin: return std::make_unique<CSpinButtonCtrl>();
    case DlgItemKind::Progress: return std::make_unique<CProgressCtrl>();
    case DlgItemKind::ScrollBar: return std::make_unique<CScrollBar>();
    case DlgItemKind::Custom: return std::make_unique<CWnd>();
    }
    return std::make_unique<CWnd>();
}

}  // namespace

CDialog::CDialog() = default;

CDialog::CDialog(UINT templateId, CWnd* parent) : m_pParentWnd(parent), m_templateId(templateId)
{
    m_nIDHelp = templateId;
}

CDialog::CDialog(LPCTSTR templateName, CWnd* parent) : m_pParentWnd(parent), m_templateName(templateName)
{
    m_lpszTemplateName = m_templateName.GetString();
}

CDialog::~CDialog()
{
    nvkDialogs::unregisterOpen(this);
    // The qualified call makes it plain that an override in a derived class is not reached from a
    // destructor. DestroyWindow empties m_controls, so the loop below has work only when the
    // window was already gone.
    if (m_hWnd)
        CDialog::DestroyWindow();
    for (std::unique_ptr<CWnd>& control : m_controls)
        mfcDeleteLater(std::move(control));
}

const DlgTemplate* CDialog::dialogTemplate() const
{
    // While the window exists the answer is the template it was built from, even if the id or name
    // changes later. Before that, a template given in code wins over an id, and an id over a name.
    if (m_hWnd)
        return &m_used;
    if (m_indirect)
        return m_indirect.get();
    if (m_templateId)
        return mfcFindDialogTemplate(m_templateId);
    if (!m_templateName.IsEmpty())
        return mfcFindDialogTemplate(m_templateName.GetString());
    return nullptr;
}

bool CDialog::answersTo(const std::wstring& key) const
{
    const DlgTemplate* t = dialogTemplate();
    return t && t->key().CompareNoCase(key.c_str()) == 0;
}

CWnd* CDialog::automationControl(int id)
{
    return GetDlgItem(id);
}

bool CDialog::createFromTemplate(bool modal)
{
    const DlgTemplate* found = dialogTemplate();
    if (!found || m_hWnd)
        return false;
    // This copy is what dialogTemplate returns once the window exists, so it must be filled before
    // CreateEx.
    m_used = *found;
    const DlgTemplate& t = m_used;
    m_modal = modal;
    // Clears what an earlier run left behind, so the same object can be shown again. The result
    // stays -1 until EndDialog sets another.
    m_ended = false;
    m_nModalResult = -1;
    m_defId = IDOK;
    const RECT size = dlgUnitsToPixels(t, 0, 0, t.cx, t.cy);
    DWORD style = t.style;
    if (modal)
        style &= ~static_cast<DWORD>(WS_VISIBLE);  // shown once initialised
    CWnd* parent = m_pParentWnd;
    // A parent object without a live window counts as no parent. A popup can go on without one,
    // but a child style cannot, hence the check that follows.
    if (parent && !parent->IsWindow())
        parent = nullptr;
    if ((style & WS_CHILD) && !parent)
        return false;
    // L"#32770" is the system's window class for dialogs. WS_EX_CONTROLPARENT lets Tab navigation
    // go into the dialog's child controls.
    if (!CreateEx(t.exStyle | WS_EX_CONTROLPARENT, L"#32770", t.caption, style, 0, 0, size.right, size.bottom,
                  parent ? parent->m_hWnd : nullptr, nullptr))
        return false;
    if (parent && !(style & WS_CHILD))
        SetOwner(parent);
    CWnd* previous = nullptr;
    for (const DlgItemTemplate& item : t.items) {
        std::unique_ptr<CWnd> control = makeControl(item.kind);
        const RECT r = dlgUnitsToPixels(t, item.x, item.y, item.cx, item.cy);
        // A control that cannot be created is skipped and the rest of the dialog is still built,
        // so GetDlgItem may later find nothing for its id. The id is cut to 16 bits: -1 becomes
        // 65535.
        if (!control->CreateEx(0, dlgItemClass(item), item.text, dlgItemStyle(item), r.left, r.top, r.right - r.left,
                               r.bottom - r.top, m_hWnd,
                               reinterpret_cast<HGDIOBJ>(static_cast<UINT_PTR>(static_cast<UINT>(item.id) & 0xFFFF))))
            continue;
        // Template order is tab order: each control goes below the ones before it.
        control->SetWindowPos(&CWnd::wndBottom, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOREDRAW);
        // Overrides the IDOK set above; with several default buttons in the template, the last one
        // created wins.
        if (item.kind == DlgItemKind::DefPushButton)
            m_defId = static_cast<UINT>(item.id);
        // The buddy is the control created just before the spin, so an edit field must come
        // directly ahead of its spin in the template. previous is updated after this test, or the
        // spin would become its own buddy.
        if (item.kind == DlgItemKind::Spin && (dlgItemStyle(item) & UDS_AUTOBUDDY) && previous)
            control->SendMessage(UDM_SETBUDDY, reinterpret_cast<WPARAM>(previous->m_hWnd));
        previous = control.get();
        m_controls.push_back(std::move(control));
    }
    // Registration comes last, when the controls are in place for actions to find.
    nvkDialogs::registerOpen(this);
    return true;
}

INT_PTR CDialog::DoModal()
{
    const DlgTemplate* t = dialogTemplate();
    if (!t) {
        CString what = m_templateId ? CString() : m_templateName;
        if (m_templateId)
            what.Format(L"%u", m_templateId);
        nvkDialogs::log(L"Dialog " + what.str() + L" could not be shown: no such dialog template.");
        return 0;
    }
    // Kept as a string of its own, since the log lines below need it after handlers have run.
    const std::wstring key = t->key().str();
    if (!createFromTemplate(true)) {
        nvkDialogs::log(L"Dialog " + key + L" could not be shown.");
        return 0;
    }
    // TRUE from the init handler asks for focus on the first tab stop; a handler that has set the
    // focus itself returns FALSE.
    const BOOL setFocus = static_cast<BOOL>(SendMessage(WM_INITDIALOG, 0, 0));
    // The init handler may already have ended or destroyed the dialog. In that case it is not
    // shown and takes no actions.
    if (m_hWnd && !m_ended) {
        if (setFocus)
            if (CWnd* first = GetNextDlgTabItem(nullptr))
                first->SetFocus();
        ShowWindow(SW_SHOW);
        mfcProcessPostedMessages();
        const int ran = nvkDialogs::runQueuedActions(*this);
        if (m_hWnd && !m_ended) {
            if (ran == 0)
                nvkDialogs::log(L"[dialog " + key + L"] " + L"no queued actions: cancelled.");
            else
                nvkDialogs::logError(L"[dialog " + key + L"] " + L"still open after its queued actions: cancelled.");
            // Cancel goes through WM_COMMAND so that an OnCancel override runs as it would for a
            // click. If the override keeps the dialog open, EndDialog is called directly, so
            // DoModal cannot hang.
            SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            if (m_hWnd && !m_ended)
                EndDialog(IDCANCEL);
        }
    }
    // Taken before the window is destroyed. It is still -1 if a handler destroyed the window
    // without calling EndDialog.
    const int result = m_nModalResult;
    nvkDialogs::unregisterOpen(this);
    if (m_hWnd)
        DestroyWindow();
    m_modal = false;
    return result;
}

BOOL CDialog::Create(UINT templateId, CWnd* parent)
{
    m_templateId = templateId;
    // The id and the name exclude each other: each Create overload clears the other one, so a
    // reused object does not keep both.
    m_templateName.Empty();
    m_pParentWnd = parent;
    if (!createFromTemplate(false))
        return FALSE;
    const BOOL setFocus = static_cast<BOOL>(SendMessage(WM_INITDIALOG, 0, 0));
    // An init handler may destroy the window, and the caller must then hear that there is no
    // dialog.
    if (!m_hWnd)
        return FALSE;
    if (setFocus && IsWindowVisible())
        if (CWnd* first = GetNextDlgTabItem(nullptr))
            first->SetFocus();
    // Actions are not started from here when insideModalRun answers true for this dialog.
    if (!nvkDialogs::insideModalRun(*this))
        nvkDialogs::runQueuedActions(*this);
    return TRUE;
}

BOOL CDialog::Create(LPCTSTR templateName, CWnd* parent)
{
    // A null name becomes empty, which dialogTemplate treats as no name at all.
    m_templateName = templateName ? templateName : L"";
    m_templateId = 0;
    m_pParentWnd = parent;
    if (!createFromTemplate(false))
        return FALSE;
    const BOOL setFocus = static_cast<BOOL>(SendMessage(WM_INITDIALOG, 0, 0));
    if (!m_hWnd)
        return FALSE;
    if (setFocus && IsWindowVisible())
        if (CWnd* first = GetNextDlgTabItem(nullptr))
            first->SetFocus();
    if (!nvkDialogs::insideModalRun(*this))
        nvkDialogs::runQueuedActions(*this);
    return TRUE;
}

BOOL CDialog::InitModalIndirect(const DlgTemplate& dialog, CWnd* parent)
{
    // The dialog keeps its own copy, so the caller's template may be a local variable. The window
    // is made later, by DoModal or createFromTemplate.
    m_indirect = std::make_unique<DlgTemplate>(dialog);
    m_pParentWnd = parent;
    return TRUE;
}

BOOL CDialog::CreateIndirect(const DlgTemplate& dialog, CWnd* parent)
{
    m_indirect = std::make_unique<DlgTemplate>(dialog);
    m_pParentWnd = parent;
    if (!createFromTemplate(false))
        return FALSE;
    // Unlike the two Create overloads, this path ignores the handler's answer and leaves the focus
    // where it is.
    SendMessage(WM_INITDIALOG, 0, 0);
    if (!m_hWnd)
        return FALSE;
    if (!nvkDialogs::insideModalRun(*this))
        nvkDialogs::runQueuedActions(*this);
    return TRUE;
}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM)
{
    return OnInitDialog();
}

BOOL CDialog::OnInitDialog()
{
    // If the first transfer to the controls fails, the dialog ends with -1, which a caller can
    // tell apart from IDOK and IDCANCEL.
    if (!UpdateData(FALSE)) {
        EndDialog(-1);
        return FALSE;
    }
    return TRUE;
}

void CDialog::OnOK()
{
    // When a field does not pass the data exchange, the dialog stays open and no result is
    // recorded.
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

void CDialog::OnClose()
{
    SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

void CDialog::EndDialog(int result)
{
    // Nothing is destroyed here, so handlers may go on using the controls after this call. A modal
    // window is taken down by DoModal once it sees m_ended; a modeless one is hidden and still
    // exists.
    m_nModalResult = result;
    m_ended = true;
    if (!m_modal && m_hWnd)
        ShowWindow(SW_HIDE);
}

BOOL CDialog::DestroyWindow()
{
    nvkDialogs::unregisterOpen(this);
    // A handler of one of these controls may be what destroys the dialog: free them later. And
    // PostNcDestroy may delete this dialog: nothing of it is touched after CWnd::DestroyWindow.
    std::vector<std::unique_ptr<CWnd>> controls;
    // After the swap m_controls is empty, so a destructor that runs inside CWnd::DestroyWindow
    // finds nothing to free a second time.
    controls.swap(m_controls);
    const BOOL destroyed = CWnd::DestroyWindow();
    for (std::unique_ptr<CWnd>& control : controls)
        mfcDeleteLater(std::move(control));
    return destroyed;
}

BOOL CDialog::PreTranslateMessage(MSG* message)
{
    if (message && message->message >= WM_KEYFIRST && message->message <= WM_KEYLAST)
        return IsDialogMessage(message);
    return FALSE;
}

BOOL CDialog::IsDialogMessage(LPMSG message)
{
    // Only key-down messages are handled; key-up and character messages are left to normal
    // dispatch.
    if (!message || message->message != WM_KEYDOWN || !m_hWnd)
        return FALSE;
    CWnd* target = CWnd::FromHandle(message->hwnd);
    if (!target || (target != this && !IsChild(target)))
        return FALSE;
    // Asks the focused control which keys it wants for itself. The dialog window is not asked and
    // counts as wanting none.
    const UINT code = target == this ? 0 : static_cast<UINT>(target->SendMessage(WM_GETDLGCODE, message->wParam, reinterpret_cast<LPARAM>(message)));
    if (code & DLGC_WANTALLKEYS)
        return FALSE;
    switch (message->wParam) {
    case 0x0D: {  // Enter: the focused push button, else the default button
        if (target != this && (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) {
            target->SendMessage(BM_CLICK);
            return TRUE;
        }
        // The high word of GetDefID is a marker, so only the low word is the button id. A disabled
        // default button swallows Enter; an id with no button still sends its command, with a null
        // handle.
        const UINT id = LOWORD(GetDefID());
        CWnd* button = GetDlgItem(static_cast<int>(id));
        if (button && !button->IsWindowEnabled())
            return TRUE;
        SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), button ? reinterpret_cast<LPARAM>(button->m_hWnd) : 0);
        return TRUE;
    }
    case 0x1B: {  // Escape
        // Escape works without a Cancel button too, but a disabled one swallows the key.
        CWnd* button = GetDlgItem(IDCANCEL);
        if (button && !button->IsWindowEnabled())
            return TRUE;
        SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), button ? reinterpret_cast<LPARAM>(button->m_hWnd) : 0);
        return TRUE;
    }
    case 0x09:  // Tab
        if (code & DLGC_WANTTAB)
            return FALSE;
        NextDlgCtrl();
        return TRUE;
    default: return FALSE;
    }
}

void CDialog::NextDlgCtrl() const
{
    if (CWnd* next = GetNextDlgTabItem(CWnd::GetFocus()))
        next->SetFocus();
}

void CDialog::PrevDlgCtrl() const
{
    if (CWnd* previous = GetNextDlgTabItem(CWnd::GetFocus(), TRUE))
        previous->SetFocus();
}

void CDialog::GotoDlgCtrl(CWnd* control)
{
    if (control)
        control->SetFocus();
}

void CDialog::SetDefID(UINT id)
{
    m_defId = id;
}

DWORD CDialog::GetDefID() const
{
    // Packs the id and the marker the way a DM_GETDEFID reply does: for IDOK, which is 1, the low
    // word is 1 and the high word is DC_HASDEFID.
    return MAKELONG(m_defId, DC_HASDEFID);
}

void CDialog::MapDialogRect(LPRECT rect) const
{
    if (!rect)
        return;
    // Without a template the conversion uses a default DlgTemplate and font size 8, so it also
    // works before the dialog has one.
    const DlgTemplate* t = dialogTemplate();
    DlgTemplate fallback;
    const RECT r = dlgUnitsToPixels(t ? *t : fallback, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
    const SIZE units = dlgBaseUnits(t ? t->fontSize : 8);
    rect->left = r.left;
    rect->top = r.top;
    // Horizontal units are quarters of the base width and vertical ones eighths of the base
    // height, rounded to nearest. With a base of 6 by 13, a right of 50 becomes 75 and a bottom of
    // 14 becomes 23.
    rect->right = MulDiv(rect->right, units.cx, 4);
    rect->bottom = MulDiv(rect->bottom, units.cy, 8);
}

void CDialogEx::SetBackgroundColor(COLORREF color, BOOL repaint)
{
    m_background = color;
    if (repaint)
        Invalidate();
}

namespace {
std::wstring& appName()
{
    // A function-local static is built on first use, so the name can be set during start-up
    // whatever the order of initialisation.
    static std::wstring name;
    return name;
}
}  // namespace

void AfxSetAppName(const wchar_t* name)
{
    appName() = name ? name : L"";
}

const wchar_t* AfxGetAppName()
{
    // The pointer refers to the stored string and may dangle after the next AfxSetAppName.
    return appName().c_str();
}

int AfxMessageBox(LPCTSTR text, UINT type, UINT)
{
    CWnd* focus = CWnd::GetFocus();
    CWnd* owner = focus ? focus->GetTopLevelParent() : nullptr;
    // With no name set, a null caption makes the system use its own default title. With no focus
    // window the box has no owner.
    return ::MessageBoxW(owner ? owner->m_hWnd : nullptr, text, appName().empty() ? nullptr : appName().c_str(), type);
}

BOOL EndDialog(HWND dialog, INT_PTR result)
{
    // The handle may belong to a window that is not a CDialog, or to none; the cast then gives
    // null and the call answers FALSE.
    auto* d = dynamic_cast<CDialog*>(CWnd::FromHandle(dialog));
    if (!d)
        return FALSE;
    d->EndDialog(static_cast<int>(result));
    return TRUE;
}
