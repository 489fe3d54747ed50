/*
 * Runs the dialog that picks a manufacturer and one of its insulation systems from the catalogue
 * store. Opening it fills the manufacturer list; each choice then cascades down, from manufacturer
 * to systems to picture and description. The choice lives in the module-wide strings
 * equInsuCurrentManufacturer and equInsuCurrentSystem, so it outlasts the dialog object and is
 * preselected next time. The two action buttons do no work on the drawing themselves: they end the
 * dialog and hand a command list to the application manager, whose last entry shows the dialog
 * again.
 */
#include "CEquInsuDlg.h"

#include "CModuleResourceSwitch.h"
#include "DialogTemplate.h"
#include "NORVAKVARS.h"
#include "WinMessageBox.h"
#include "nvkApplicationManager.h"
#include "nvkEquInsuCommands.h"
#include "nvkEquInsuStore.h"
#include "nvkTubeplanDialogTemplates.h"
#include "nvkTubeplanModule.h"

namespace {

constexpr int kManufacturerList = 3002;
constexpr int kSystemList = 1052;
constexpr int kPicture = 1030;
constexpr int kHiddenPicture = 1029;
constexpr int kDescription = 3140;
constexpr int kInsulate = 1195;
constexpr int kRemove = 1196;

// Builds the layout in code. The control ids must agree with those in the message map and in
// DoDataExchange, otherwise a control stays without its handler or its member.
DlgTemplate equInsuTemplate()
{
    using K = DlgItemKind;
    DlgTemplate t;
    t.id = kEquInsuDlgTemplate;
    t.caption = L"Bauteil Dämmsysteme";
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    t.cx = 375;
    t.cy = 230;
    t.items.push_back(DlgItemTemplate(2430, K::Label, 7, 9, 50, 8, L"Hersteller"));
    t.items.push_back(DlgItemTemplate(kManufacturerList, K::DropDownList, 60, 7, 150, 120));
    t.items.push_back(DlgItemTemplate(2431, K::Label, 7, 27, 50, 8, L"System"));
    t.items.push_back(DlgItemTemplate(kSystemList, K::DropDownList, 60, 25, 150, 120));
    t.items.push_back(DlgItemTemplate(kPicture, K::Picture, 7, 45, 203, 150));
    t.items.push_back(DlgItemTemplate(kDescription, K::Label, 218, 45, 150, 150));
    t.items.push_back(DlgItemTemplate(kHiddenPicture, K::Picture, 218, 7, 150, 30));
    t.items.push_back(DlgItemTemplate(kInsulate, K::PushButton, 7, 205, 70, 16, L"Ausführen"));
    t.items.push_back(DlgItemTemplate(kRemove, K::PushButton, 82, 205, 70, 16, L"Löschen"));
    t.items.push_back(DlgItemTemplate(IDOK, K::DefPushButton, 298, 205, 70, 16, L"Beenden"));
    return t;
}

// Selects the entry with that text, else the first; false when the list is empty.
bool selectTextOrFirst(CComboBox& list, const std::wstring& text)
{
    // An empty list is reported instead of selected, which lets the callers tell "no catalogue
    // data" from "the remembered name is gone"; in the second case entry 0 is taken.
    if (list.GetCount() == 0) return false;
    const int index = list.FindStringExact(-1, text.c_str());
    list.SetCurSel(index >= 0 ? index : 0);
    return true;
}

std::wstring selectedText(const CComboBox& list)
{
    const int index = list.GetCurSel();
    // No selection gives a negative index, which must not reach GetLBText.
    if (index < 0) return std::wstring();
    CString text;
    list.GetLBText(index, text);
    return text.GetString();
}

}  // namespace

BEGIN_MESSAGE_MAP(CEquInsuDlg, CDialogExt)
ON_CBN_SELCHANGE(kManufacturerList, OnManufacturerChanged)
ON_CBN_SELCHANGE(kSystemList, OnSystemChanged)
ON_BN_CLICKED(kInsulate, OnInsulate)
ON_BN_CLICKED(kRemove, OnRemove)
END_MESSAGE_MAP()

CEquInsuDlg::CEquInsuDlg(CWnd* parent) : CDialogExt(kEquInsuDlgTemplate, parent) {}

void CEquInsuDlg::registerTemplate()
{
    // Registering only when the template is not found makes repeated calls harmless; the command
    // calls this before every showing.
    if (!mfcFindDialogTemplate(kEquInsuDlgTemplate)) mfcRegisterDialogTemplate(equInsuTemplate(), nvkTubeplanInstance());
}

void CEquInsuDlg::DoDataExchange(CDataExchange* exchange)
{
    CDialogExt::DoDataExchange(exchange);
    // The exchange runs again with every UpdateData, but a control may be attached to its member
    // only once. The first list's window handle stands for all four controls.
    if (!m_manufacturers.GetSafeHwnd()) {
        DDX_Control(exchange, kManufacturerList, m_manufacturers);
        DDX_Control(exchange, kSystemList, m_systems);
        DDX_Control(exchange, kPicture, m_picture);
        DDX_Control(exchange, kHiddenPicture, m_hiddenPicture);
    }
}

BOOL CEquInsuDlg::OnInitDialog()
{
    // Must come first: the base class runs the data exchange that attaches the members, and
    // everything below works on those controls.
    CDialogExt::OnInitDialog();
    nvkTubeplanTranslateDialogTexts(*this);
    for (CnvkImageWnd* picture : {&m_picture, &m_hiddenPicture}) {
        picture->setAlignment(8);
        picture->setStretch(false);
        picture->setEraseMode(3);
    }
    m_hiddenPicture.ShowWindow(SW_HIDE);
    for (const std::wstring& name : getEquInsuManufacturers()) m_manufacturers.AddString(name.c_str());
    // Without a manufacturer there is nothing to choose, so the user gets a message and the dialog
    // ends before it can be used.
    if (!selectTextOrFirst(m_manufacturers, equInsuCurrentManufacturer())) {
        MessageBoxW(nullptr, nvkTubeplanText(L"Es sind keine passenden Produktdaten installiert.").c_str(), nullptr,
                    MB_OK);
        EndDialog(IDCANCEL);
        return TRUE;
    }
    // Setting a selection in code sends no change notification, so the handler is called directly
    // to fill the systems, the picture and the text.
    OnManufacturerChanged();
    return TRUE;
}

void CEquInsuDlg::OnManufacturerChanged()
{
    m_systems.ResetContent();
    if (m_manufacturers.GetCurSel() < 0) return;
    equInsuCurrentManufacturer() = selectedText(m_manufacturers);
    for (const std::wstring& name : getEquInsuSystems(equInsuCurrentManufacturer())) m_systems.AddString(name.c_str());
    // A system name remembered from another manufacturer is kept if this one offers it too;
    // otherwise its first system is chosen and becomes the current one.
    if (selectTextOrFirst(m_systems, equInsuCurrentSystem())) OnSystemChanged();
}

void CEquInsuDlg::OnSystemChanged()
{
    if (m_systems.GetCurSel() < 0) return;
    equInsuCurrentSystem() = selectedText(m_systems);
    const std::wstring& manufacturer = equInsuCurrentManufacturer();
    m_picture.loadImage(getEquInsuSystemPicture(manufacturer, equInsuCurrentSystem()));
    SetDlgItemText(kDescription, CString(getEquInsuSystemText(manufacturer, equInsuCurrentSystem()).c_str()));
}

void CEquInsuDlg::OnInsulate()
{
    // EndDialog only marks the modal loop as finished, so the rest of the handler still runs.
    EndDialog(IDOK);
    // The choice goes into the settings before the commands are handed over, because
    // cmdMakeEquipmentInsulations reads it from there and not from the dialog. The keys are made
    // first so that the following set finds them declared.
    if (NORVAKVARS* vars = nvkTubeplanVars()) {
        vars->make(L"EQUINSU_MANU", std::wstring(), VST_DIALOG);
        vars->make(L"EQUINSU_GRP", std::wstring(), VST_DIALOG);
        vars->set(L"EQUINSU_MANU", equInsuCurrentManufacturer(), VST_DECLARED);
        vars->set(L"EQUINSU_GRP", equInsuCurrentSystem(), VST_DECLARED);
    }
    nvkApplicationManager::instance()->runCmdList({L"makeEquipmentInsulations", L"showEquipmentInsulationDlg"});
}

void CEquInsuDlg::OnRemove()
{
    nvkApplicationManager::instance()->runCmdList({L"removeEquipmentInsulations", L"showEquipmentInsulationDlg"});
    EndDialog(IDOK);
}
