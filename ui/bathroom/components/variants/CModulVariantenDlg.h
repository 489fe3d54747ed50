// The choice of a module variant (dialog 2003, "Variante wählen"): the offered variants' names
// in a list, the first selected; OK or a double click takes the selected one.
#pragma once

#include <vector>

#include "CDblListBox.h"
#include "CDialogExt.h"
#include "WinTypes.h"

class CInstWandModulVariante;

class CModulVariantenDlg : public CDialogExt {
public:
    explicit CModulVariantenDlg(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;

    CDblListBox m_list;                               // 1184
    std::vector<CInstWandModulVariante*> m_variants;  // offered, not owned
    int m_selected = -1;

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    void onDoubleClick();
    DECLARE_MESSAGE_MAP()
};

// The dialog's template, registered under the module while it is loaded.
void registerModulVariantenDlgTemplate(HINSTANCE module);
