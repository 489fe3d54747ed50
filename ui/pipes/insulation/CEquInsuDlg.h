// "Bauteil Dämmsysteme": manufacturer and insulation system of the equipment insulation, with
// the system's picture and description. "Ausführen" stores the choice and insulates, "Löschen"
// removes insulation; both open the dialog again afterwards through the command list.
#pragma once

#include "CComboBox.h"
#include "CDialogExt.h"
#include "CnvkImageWnd.h"

constexpr UINT kEquInsuDlgTemplate = 30043;

class CEquInsuDlg : public CDialogExt {
public:
    explicit CEquInsuDlg(CWnd* parent = nullptr);
    BOOL OnInitDialog() override;

    // The template, registered under the module while none is (the dialog's own resources).
    static void registerTemplate();

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    void OnManufacturerChanged();
    void OnSystemChanged();
    void OnInsulate();
    void OnRemove();
    DECLARE_MESSAGE_MAP()

private:
    CComboBox m_manufacturers;
    CComboBox m_systems;
    CnvkImageWnd m_picture;
    CnvkImageWnd m_hiddenPicture;
};
