// CPrintDialog: the printer choice. Headless, the printers are the stand-in's PDF writers
// (PrinterDC.h); DoModal shows the print set-up dialog, template 1539 ("Drucker einrichten":
// drop-down list 1139 of the printers, OK, Abbrechen), answered from the automation queue.
#pragma once

#include "CDialog.h"

#define PD_ALLPAGES 0x00000000
#define PD_SELECTION 0x00000001
#define PD_PAGENUMS 0x00000002
#define PD_NOSELECTION 0x00000004
#define PD_NOPAGENUMS 0x00000008
#define PD_COLLATE 0x00000010
#define PD_PRINTTOFILE 0x00000020
#define PD_PRINTSETUP 0x00000040
#define PD_RETURNDC 0x00000100
#define PD_RETURNDEFAULT 0x00000400
#define PD_USEDEVMODECOPIES 0x00040000
#define PD_HIDEPRINTTOFILE 0x00100000

#define IDD_PRINTSETUP 1539
#define IDC_PRINTER_NAME 1139

struct PRINTDLGW {
    DWORD lStructSize = sizeof(PRINTDLGW);
    HWND hwndOwner = nullptr;
    HDC hDC = nullptr;
    DWORD Flags = 0;
    WORD nFromPage = 1;
    WORD nToPage = 1;
    WORD nMinPage = 1;
    WORD nMaxPage = 0xFFFF;
    WORD nCopies = 1;
};

class CPrintDialog : public CDialog {
public:
    explicit CPrintDialog(BOOL printSetupOnly, DWORD flags = PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS |
                                                             PD_HIDEPRINTTOFILE | PD_NOSELECTION,
                          CWnd* parent = nullptr);

    // Takes the default printer without showing anything; FALSE when there is none.
    BOOL GetDefaults();
    INT_PTR DoModal() override;
    // A new DC of the chosen printer, also kept in m_pd.hDC; the caller deletes it.
    HDC CreatePrinterDC();
    CString GetDeviceName() const { return m_deviceName; }
    BOOL PrintSetupOnly() const { return m_setupOnly; }

    PRINTDLGW m_pd;

    // The set-up dialog's template (registered on first use).
    static void registerTemplate();

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    CString m_deviceName;
    BOOL m_setupOnly;
};
