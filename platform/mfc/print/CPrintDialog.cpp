/*
 * Chooses a printer by name and opens a DC on it. The constructor registers the set-up template
 * and starts from the default printer's name; DoModal then either shows the list or, under
 * PD_RETURNDEFAULT, answers at once through GetDefaults. Both ways leave their result in
 * m_deviceName, which CreatePrinterDC reads.
 */
#include "CPrintDialog.h"

#include "DialogTemplate.h"
#include "PrinterDC.h"

void CPrintDialog::registerTemplate()
{
    // The static's initialiser runs once, so later dialogs skip the registration.
    static const bool registered = [] {
        DlgTemplate setup;
        setup.id = IDD_PRINTSETUP;
        setup.caption = L"Drucker einrichten";
        setup.cx = 240;
        setup.cy = 64;
        setup.items = {
            {-1, DlgItemKind::Label, 7, 9, 40, 9, L"Name:"},
            {IDC_PRINTER_NAME, DlgItemKind::DropDownList, 50, 7, 183, 80},
            {IDOK, DlgItemKind::DefPushButton, 129, 43, 50, 14, L"OK"},
            {IDCANCEL, DlgItemKind::PushButton, 183, 43, 50, 14, L"Abbrechen"},
        };
        mfcRegisterDialogTemplate(setup);
        return true;
    }();
    (void)registered;
}

CPrintDialog::CPrintDialog(BOOL printSetupOnly, DWORD flags, CWnd* parent)
    : CDialog(IDD_PRINTSETUP, parent), m_setupOnly(printSetupOnly)
{
    registerTemplate();
    m_pd.Flags = flags | (printSetupOnly ? PD_PRINTSETUP : 0);
    m_deviceName = nvkPrinters::defaultPrinter();
}

BOOL CPrintDialog::GetDefaults()
{
    // The flag stays set, so a later DoModal also answers without showing the dialog.
    m_pd.Flags |= PD_RETURNDEFAULT;
    nvkPrinters::PrinterModel model;
    if (!nvkPrinters::findPrinter(nvkPrinters::defaultPrinter(), model))
        return FALSE;
    m_deviceName = model.name;
    return TRUE;
}

INT_PTR CPrintDialog::DoModal()
{
    if (m_pd.Flags & PD_RETURNDEFAULT)
        return GetDefaults() ? IDOK : IDCANCEL;
    return CDialog::DoModal();
}

BOOL CPrintDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    auto* names = static_cast<CComboBox*>(GetDlgItem(IDC_PRINTER_NAME));
    if (names) {
        for (const nvkPrinters::PrinterModel& p : nvkPrinters::printers())
            names->AddString(p.name.c_str());
        // -1 searches from the top; without a match nothing is selected and OnOK keeps the old
        // name.
        names->SelectString(-1, m_deviceName);
    }
    return TRUE;
}

void CPrintDialog::OnOK()
{
    // The choice is read before CDialog::OnOK, which ends the dialog.
    if (auto* names = static_cast<CComboBox*>(GetDlgItem(IDC_PRINTER_NAME)); names && names->GetCurSel() >= 0)
        names->GetLBText(names->GetCurSel(), m_deviceName);
    CDialog::OnOK();
}

HDC CPrintDialog::CreatePrinterDC()
{
    m_pd.hDC = CreateDCW(L"WINSPOOL", m_deviceName, nullptr, nullptr);
    return m_pd.hDC;
}
