/*
 * Builds a dialog template in memory, a label above a drop-down list, and creates a child window
 * from it.
 */
#include "C3DPipeTextLabel.h"

#include "CModelessDialog.h"
#include "DialogTemplate.h"

int C3DPipeTextLabel::CreateWnd(CWnd*& window, CWnd* parent)
{
    window = nullptr;
    DlgTemplate t;
    t.cx = 120;
    t.cy = 34;
    t.style = WS_CHILD;
    t.items.push_back(DlgItemTemplate(2001, DlgItemKind::Label, 4, 4, 112, 10, L"Beschriftungsvorlage"));
    t.items.push_back(DlgItemTemplate(2002, DlgItemKind::DropDownList, 4, 16, 112, 60));
    auto* dialog = new CModelessDialog();
    if (!dialog->CreateIndirect(t, parent)) {
        // Deleted here because the caller receives the pointer only after success.
        delete dialog;
        return 0;
    }
    window = dialog;
    return 1;
}
