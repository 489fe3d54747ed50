/*
 * Runs one modeless catalogue window over the manager's catalogues and publishes the chosen entry
 * to the rest of the library. Filling builds the list rows and a parallel vector of item pointers
 * in the same order, so a row number is enough to find its item. A selection goes from the list
 * box through selectIndex to the dialog's own current item, the process-wide one and then the
 * attached panel. The command class reads and writes the process-wide item without needing a
 * dialog.
 */
#include "nvkCatalogDlg.h"

#include "DialogTemplate.h"
#include "nvkCatalogCmds.h"
#include "nvkCatalogManager.h"

namespace {

constexpr int kList = 1001;
nvkCatalogDlg* g_dialog = nullptr;
nvkCatalogItem* g_currentItem = nullptr;
int g_quickLayerBarUpdates = 0;

// Registered with the process, and again whenever it is missing: a template registered under
// the module whose resources happen to be current would leave with that module.
void registerTemplate()
{
    if (mfcFindDialogTemplate(L"nvkCatalogDlg")) return;
    using K = DlgItemKind;
    DlgTemplate t;
    t.name = L"nvkCatalogDlg";
    t.caption = L"Katalog";
    t.cx = 220;
    t.cy = 230;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT;
    // The list box style leaves out LBS_SORT on purpose of the row lookup: sorted rows would no
    // longer match the order of m_items.
    t.items = {
        DlgItemTemplate(kList, K::ListBox, 4, 4, 212, 150, CString(), LBS_NOTIFY | WS_VSCROLL | WS_TABSTOP),
        DlgItemTemplate(2317, K::DropDownList, 4, 158, 100, 60, CString(), WS_TABSTOP),
        DlgItemTemplate(2165, K::PushButton, 166, 158, 50, 14, CString(L"Einfügen"), WS_TABSTOP),
    };
    mfcRegisterDialogTemplate(t, AfxGetInstanceHandle());
}

}  // namespace

BEGIN_MESSAGE_MAP(nvkCatalogDlg, CDialog)
ON_LBN_SELCHANGE(1001, onSelectionChanged)
END_MESSAGE_MAP()

nvkCatalogDlg::nvkCatalogDlg() : CDialog(L"nvkCatalogDlg") {}

nvkCatalogDlg* nvkCatalogDlg::instance()
{
    registerTemplate();
    if (!g_dialog) g_dialog = new nvkCatalogDlg();
    return g_dialog;
}

void nvkCatalogDlg::reset()
{
    if (g_dialog) {
        // The window has to go before the C++ object that handles its messages is deleted.
        if (g_dialog->GetSafeHwnd()) g_dialog->DestroyWindow();
        delete g_dialog;
        g_dialog = nullptr;
    }
    // Cleared even without a dialog, since setCurCatalogItem can set it on its own.
    g_currentItem = nullptr;
}

void nvkCatalogDlg::attachSubdialog(CDialog* subdialog)
{
    m_subdialog = subdialog;
    // Reparenting needs both windows to exist; when one is still missing, showWithSubdialog does
    // it later.
    if (m_subdialog && GetSafeHwnd() && m_subdialog->GetSafeHwnd()) m_subdialog->SetParent(this);
}

BOOL nvkCatalogDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    fill();
    return TRUE;
}

// Each AddString is paired with one push_back. A catalogue with two products followed by a second
// catalogue gives rows 0 to 3, with the second catalogue at m_items[3].
void nvkCatalogDlg::fill()
{
    m_items.clear();
    auto* list = static_cast<CListBox*>(GetDlgItem(kList));
    if (list) list->ResetContent();
    nvkCatalogManager* manager = nvkCatalogManager::getInstance();
    std::vector<nvkCatalogInfo*> infos;
    manager->getCatalogList(infos, nullptr, L"");
    for (nvkCatalogInfo* info : infos) {
        nvkCatalogRoot* root = manager->findCatalog(info->getStrID());
        if (!root) continue;
        m_items.push_back(root);
        if (list) list->AddString(root->getArtNr().c_str());
        for (nvkCatalogProduct* product : root->products()) {
            m_items.push_back(product);
            if (list) list->AddString((root->getArtNr() + L"\\" + product->getArtNr()).c_str());
        }
    }
}

void nvkCatalogDlg::showWithSubdialog()
{
    // Create runs OnInitDialog, which already fills the list, so only an existing window is
    // refilled here.
    if (!GetSafeHwnd()) Create(L"nvkCatalogDlg", nullptr);
    else fill();
    if (m_subdialog && m_subdialog->GetSafeHwnd()) {
        m_subdialog->SetParent(this);
        // Below the list and the buttons.
        RECT area = {4, 176, 216, 226};
        // The area is in dialog units and becomes pixels here. The button ends at 158 + 14 = 172,
        // so 176 leaves a gap of 4. Only left and top are used, as SWP_NOSIZE keeps the panel's
        // own size.
        MapDialogRect(&area);
        m_subdialog->SetWindowPos(nullptr, area.left, area.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        m_subdialog->ShowWindow(SW_SHOW);
    }
    ShowWindow(SW_SHOW);
}

void nvkCatalogDlg::selectIndex(int index)
{
    // An index outside the list, such as the -1 of an empty selection, clears the current item,
    // and the panel is told so with a null wParam.
    m_current = index >= 0 && index < static_cast<int>(m_items.size()) ? m_items[static_cast<std::size_t>(index)] : nullptr;
    g_currentItem = m_current;
    if (m_subdialog && m_subdialog->GetSafeHwnd())
        m_subdialog->SendMessage(kCatalogSelectionMessage, reinterpret_cast<WPARAM>(m_current), 0);
}

void nvkCatalogDlg::onSelectionChanged()
{
    auto* list = static_cast<CListBox*>(GetDlgItem(kList));
    selectIndex(list ? list->GetCurSel() : -1);
}

nvkCatalogProduct* nvkCatalogCmds::getCurCatalogProduct()
{
    // The cast gives null both for no item and for an item that is not a product.
    return dynamic_cast<nvkCatalogProduct*>(g_currentItem);
}

void nvkCatalogCmds::setCurCatalogItem(nvkCatalogItem* item)
{
    // Changes only the process-wide item: the dialog's own m_current stays and the panel gets no
    // message.
    g_currentItem = item;
}

void updateQuickLayerBar()
{
    ++g_quickLayerBarUpdates;
}

int quickLayerBarUpdates()
{
    return g_quickLayerBarUpdates;
}
