// The catalogue dialog of the UI base library (template "nvkCatalogDlg"), headless: a modeless
// window with the list of the installation's catalogues and their products (1001; a catalogue
// reads "<key>", a product "<key>\<article>"), the insert button 2165, the view choice 2317 and
// room for one sub-dialog of a module below the list. Selecting an entry (a script says
// "nvkCatalogDlg select 1001 "KORL_KWIX\100"") makes it the current item and sends
// WM_USER + 123 with the item (wParam) to the attached sub-dialog.
#pragma once

#include <vector>

#include "CDialog.h"
#include "CComboBox.h"

class nvkCatalogItem;

constexpr UINT kCatalogSelectionMessage = WM_USER + 123;

class nvkCatalogDlg : public CDialog {
public:
    // The one dialog object (made at the first call; its window when first shown).
    static nvkCatalogDlg* instance();
    // Closes and forgets the window and the sub-dialog (a module unloading, tests).
    static void reset();

    // The module's panel shown inside the dialog; null detaches it.
    void attachSubdialog(CDialog* subdialog);
    CDialog* subdialog() const { return m_subdialog; }
    // Makes the window when needed, fills the list and shows it with the sub-dialog.
    void showWithSubdialog();
    // The current entry (null when none) and choosing one by its list index.
    nvkCatalogItem* currentItem() const { return m_current; }
    void selectIndex(int index);

    BOOL OnInitDialog() override;

protected:
    void onSelectionChanged();
    DECLARE_MESSAGE_MAP()

private:
    nvkCatalogDlg();
    void fill();
    CDialog* m_subdialog = nullptr;
    nvkCatalogItem* m_current = nullptr;
    std::vector<nvkCatalogItem*> m_items;
};

// Hides and shows the quick-layer bar's state again after layer changes (no bar here: it
// counts the refreshes).
void updateQuickLayerBar();
int quickLayerBarUpdates();
