// CDlgStringSelect: lets the user pick one text of a list (a template layout, a profile, ...).
// The template "nvkDlgStringSelect" holds the list 1001 and OK / Cancel; the caption is the
// caller's title. The first entry is selected when the dialog opens.
#pragma once

#include <vector>

#include "CDialog.h"

class CDlgStringSelect : public CDialog {
public:
    CDlgStringSelect(const std::vector<CString>& items, const CString& title, CWnd* parent = nullptr);

    // True with the picked text in selected on OK; false on Cancel or for an empty list (no
    // dialog then), selected unchanged.
    static bool ShowSelection(const std::vector<CString>& items, CString& selected, const CString& title,
                              CWnd* parent = nullptr);

    std::vector<CString> m_items;
    CString m_title;
    CString m_selected;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
};
