// The bathroom module's panel inside the catalogue dialog (dialog 2017): whether the next
// component is mounted on a wall (BP_WANDMONTAGE) and its mounting height (BP_MHEIGHT, mm),
// which follows the product selected in the catalogue.
#pragma once

#include "CModelessDialog.h"

class CDlgCatalogOptions : public CModelessDialog {
public:
    CDlgCatalogOptions();

    BOOL OnInitDialog() override;
    // The catalogue's selection (wParam: the item): a bathroom product shows its height (read
    // from its drawing once for scanned folders), anything else disables the field with "0".
    LRESULT OnProductSelected(WPARAM item, LPARAM);

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    void onHeightLeft();
    void onWallMountingClicked();
    DECLARE_MESSAGE_MAP()
};

// Makes the panel's window (template 2017) with the parent; true when it exists.
bool createCatalogOptionsDialog(CDlgCatalogOptions*& dialog, CWnd* parent);
// The module's one panel (null until BP_ShowCatalog made it) and its end at module unload.
CDlgCatalogOptions* catalogOptionsDialog();
void destroyCatalogOptionsDialog();

// BP_ShowCatalog: the catalogue dialog with the panel.
void cmdShowCatalog();
// BP_Label: the drawing text of a picked product placed as a label beside it.
void cmdLabelProduct();
// Breaks an article text for lists: at each '|' (with the blanks after it), else into lines of
// at most maxLength at the last blank (or hard at maxLength). Separator "\n" or "\r\n".
void wrapArticleText(std::wstring& text, int maxLength, bool lineFeedOnly);
// The label text of a product: "||" after the first blank (not at the start) of a one-line text.
std::wstring labelWithBreak(const std::wstring& text);

// The templates of the panel, registered under the module while it is loaded.
void registerCatalogOptionsTemplate(HINSTANCE module);
