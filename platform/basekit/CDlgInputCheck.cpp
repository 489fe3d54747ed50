/*
 * Builds a dialog template from the caller's texts and opens the dialog from that template
 * directly, without registering it. DoDataExchange then carries the number and the box state
 * between the controls and the members, in both directions.
 */
#include "CDlgInputCheck.h"

#include "DataExchange.h"

CDlgInputCheck::CDlgInputCheck(const CString& title, const CString& unit, const CString& thirdText,
                               const CString& prompt, const CString& checkText, double value, BOOL checked,
                               CWnd* parent)
    : m_value(value), m_checked(checked)
{
    DlgTemplate dialog;
    dialog.name = L"DlgInputCheck";
    dialog.caption = title;
    dialog.cx = 200;
    dialog.cy = 78;
    dialog.items = {
        {kPromptId, DlgItemKind::Label, 7, 7, 186, 9, prompt},
        {kValueId, DlgItemKind::Edit, 7, 20, 90, 12},
        {kUnitId, DlgItemKind::Label, 102, 22, 40, 9, unit},
        {kThirdTextId, DlgItemKind::Label, 146, 22, 47, 9, thirdText},
        {kCheckId, DlgItemKind::CheckBox, 7, 38, 186, 10, checkText},
        {IDOK, DlgItemKind::DefPushButton, 89, 57, 50, 14, L"OK"},
        {IDCANCEL, DlgItemKind::PushButton, 143, 57, 50, 14, L"Abbrechen"},
    };
    InitModalIndirect(dialog, parent);
}

void CDlgInputCheck::DoDataExchange(CDataExchange* exchange)
{
    DDX_Text(exchange, kValueId, m_value);
    // The box state passes through a local int, which serves both directions: it starts from
    // m_checked when the dialog is filled, and holds the control's state when it is read.
    int checked = m_checked ? 1 : 0;
    DDX_Check(exchange, kCheckId, checked);
    m_checked = checked ? TRUE : FALSE;
}
