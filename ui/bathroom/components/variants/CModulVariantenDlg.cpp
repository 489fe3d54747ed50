/*
 * Shows the names of the offered variants and hands back the index of the chosen one. The caller
 * fills m_variants before DoModal and reads m_selected after IDOK; the template must have been
 * registered by then.
 */
#include "CModulVariantenDlg.h"

#include "CInstWandModulVariante.h"
#include "DialogTemplate.h"
#include "WashplanModule.h"

namespace {
constexpr UINT kTemplate = 2003;
constexpr int kList = 1184;
}  // namespace

BEGIN_MESSAGE_MAP(CModulVariantenDlg, CDialogExt)
ON_LBN_DBLCLK(1184, onDoubleClick)
END_MESSAGE_MAP()

CModulVariantenDlg::CModulVariantenDlg(CWnd* parent) : CDialogExt(kTemplate, parent) {}

void CModulVariantenDlg::DoDataExchange(CDataExchange* exchange)
{
    CDialogExt::DoDataExchange(exchange);
    DDX_Control(exchange, kList, m_list);
    // On OK this stores the list index, which serves as an index into m_variants because the names
    // are added in that order.
    DDX_LBIndex(exchange, kList, m_selected);
}

BOOL CModulVariantenDlg::OnInitDialog()
{
    // The base call runs the first data exchange, which attaches m_list; adding names before it
    // would have no window to go to.
    CDialogExt::OnInitDialog();
    DialogEx::OnInitDialog(this, kTemplate, washplanTranslation());
    for (const CInstWandModulVariante* variant : m_variants) m_list.AddString(variant->name.c_str());
    m_list.SetCurSel(0);
    return TRUE;
}

void CModulVariantenDlg::onDoubleClick()
{
    OnOK();
}

void registerModulVariantenDlgTemplate(HINSTANCE module)
{
    using K = DlgItemKind;
    DlgTemplate t;
    t.id = kTemplate;
    t.caption = L"Variante wählen";
    t.cx = 205;
    t.cy = 132;
    // Without LBS_SORT the list keeps the order of adding, and LBS_NOTIFY is what makes it report
    // double clicks.
    t.items = {
        DlgItemTemplate(1, K::DefPushButton, 93, 111, 50, 14, CString(L"OK"), WS_TABSTOP),
        DlgItemTemplate(2, K::PushButton, 148, 111, 50, 14, CString(L"Abbrechen"), WS_TABSTOP),
        DlgItemTemplate(kList, K::ListBox, 7, 7, 191, 100, CString(),
                        LBS_NOTIFY | LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT | WS_VSCROLL |
                            WS_TABSTOP),
    };
    mfcRegisterDialogTemplate(t, module);
}
