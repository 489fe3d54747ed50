// The fitting selection dialog ("Bauteil - Auswahl"): the fittings of the pipe catalogues'
// fitting indexes narrowed by component type, minimum pressure stage, nominal size and
// maker, with a picture of the highlighted one. After OK the chosen fitting and the install
// direction are in the module-wide values (lastCatalog, lastProduct, einbaurichtung).
#pragma once

#include <cfloat>
#include <memory>
#include <string>
#include <vector>

#include "CDblListBox.h"
#include "CDesktopButton.h"
#include "CDialogExt.h"
#include "CGsPreviewCtrl.h"
#include "CnvkImageWnd.h"
#include "DialogTemplate.h"

struct nvkArmaturAuswahlBauteil {
    std::wstring displayKey;  // product text
    std::wstring catalogue;
    std::wstring product;
    std::wstring type;
    std::wstring manufacturer;  // the catalogue's display name
    double minPn = DBL_MAX;
    double pn = 0.0;
    double dn = -1.0;
};

class nvkArmaturAuswahlDlg : public CDialogExt {
public:
    // The presets are read at construction; 0 or less: none.
    nvkArmaturAuswahlDlg(CWnd* parent, const double* presetPn, const double* presetDn);
    ~nvkArmaturAuswahlDlg() override;

    static std::wstring lastCatalog;
    static std::wstring lastProduct;
    static int einbaurichtung;
    static int previewMode;

    // The sort key of a component type (999 for a type outside the table).
    static int typeKey(const std::wstring& type);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* exchange) override;
    void OnOK() override;

    // Reads every pipe catalogue's fitting index into the fitting list.
    void scanCatalogues();
    // Runs the filter chain from a level: 0 types, 1 pressures, 2 sizes, 3 makers, 4 fittings,
    // 5 picture.
    void runChain(int level);

    void onTypeChanged();
    void onPressureChanged();
    void onSizeChanged();
    void onMakerChanged();
    void onFittingChanged();
    void onPicture();
    void onPreview();

    std::vector<std::unique_ptr<nvkArmaturAuswahlBauteil>> fittings;
    nvkArmaturAuswahlBauteil* current = nullptr;
    double presetPn = 0.0;
    double presetDn = 0.0;
    std::wstring currentType;
    std::wstring currentMaker;
    double currentPn = 0.0;
    double currentDn = 0.0;
    std::vector<std::wstring> typeList;  // type combo item data = index here

    CComboBox m_types;
    CComboBox m_pressures;
    CComboBox m_sizes;
    CComboBox m_makers;
    CDesktopButton m_pictureSwitch;
    CDesktopButton m_previewSwitch;
    CnvkImageWnd m_picture;
    CGsPreviewCtrl m_preview;  // 3D preview of a component made for the fitting
    CDblListBox m_list;

protected:
    DECLARE_MESSAGE_MAP()

private:
    bool isPipeElement() const;
    void fillTypes();
    void fillValues(CComboBox& list, const std::vector<double>& values, const wchar_t* format, double& value);
    void fillMakers();
    void fillFittings();
    void showPicture();
    std::wstring blankPicture() const;
};

DlgTemplate fittingDialogTemplate();
