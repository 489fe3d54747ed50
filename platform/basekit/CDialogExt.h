// CDialogExt and DialogEx::OnInitDialog: the dialog base of the maker's dialogs. The common
// initialisation translates the caption and every control text through the module's
// translation book and keeps the context number as the help id; EnableWindows and ShowWindows
// switch groups of controls given as ids ending with 0.
//
// Header only: it sits on the MFC stand-in, which only the dialog code of a module links.
#pragma once

#include "CDialog.h"
#include "CTranslationModule.h"

#include <cstdarg>

namespace DialogEx {

inline BOOL OnInitDialog(CDialog* dialog, UINT context, CTranslationModule* module)
{
    if (!dialog)
        return FALSE;
    dialog->SetWindowContextHelpId(context);
    if (!module)
        return TRUE;
    auto translate = [module](CWnd* window) {
        CString text;
        window->GetWindowText(text);
        if (!text.IsEmpty())
            window->SetWindowText(module->TranslateText(text.str()).c_str());
    };
    translate(dialog);
    for (CWnd* child : dialog->children()) {
        const CString& kind = child->windowClassName();
        // Lists and edits hold data, not texts of the template.
        if (kind.CompareNoCase(L"ComboBox") == 0 || kind.CompareNoCase(L"ListBox") == 0 ||
            kind.CompareNoCase(L"Edit") == 0)
            continue;
        translate(child);
    }
    return TRUE;
}

}  // namespace DialogEx

class CDialogExt : public CDialog {
public:
    using CDialog::CDialog;

    // Enables (or disables) the controls named by the ids that follow, up to a 0.
    void EnableWindows(BOOL enable, int firstId, ...)
    {
        va_list ids;
        va_start(ids, firstId);
        for (int id = firstId; id != 0; id = va_arg(ids, int))
            if (CWnd* control = GetDlgItem(id))
                control->EnableWindow(enable);
        va_end(ids);
    }
    void ShowWindows(BOOL show, int firstId, ...)
    {
        va_list ids;
        va_start(ids, firstId);
        for (int id = firstId; id != 0; id = va_arg(ids, int))
            if (CWnd* control = GetDlgItem(id))
                control->ShowWindow(show ? SW_SHOW : SW_HIDE);
        va_end(ids);
    }
};
