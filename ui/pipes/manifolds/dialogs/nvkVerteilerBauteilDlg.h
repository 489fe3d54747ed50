// The installed-part dialog of a manifold nozzle level ("Bauteil - Daten"): category, pressure
// stage, size, maker and catalogue part, its rotation, extra space and a forced pass piece, with
// the part's installation measures and its picture or a 3D preview. It edits a working copy;
// OK stores it in the part and remembers it as the last accepted part, which an empty slot of
// the same size is then offered.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "CComboBox.h"
#include "CDesktopButton.h"
#include "CDialogExt.h"
#include "CGsPreviewCtrl.h"
#include "CnvkImageWnd.h"
#include "DialogTemplate.h"
#include "nvkVerteilerEinbauteil.h"

class nvkDbNetComponent;
class nvkVerteilerAufbau;
class nvkVerteilerBauteil;
class nvkVerteilerStutzen;

class nvkVerteilerBauteilDlg : public CDialogExt {
public:
    nvkVerteilerBauteilDlg(CWnd* parent, nvkVerteilerAufbau* setUp, nvkVerteilerStutzen* nozzle,
                           nvkVerteilerEinbauteil* part);
    ~nvkVerteilerBauteilDlg() override;

    // The part accepted last in any installed-part dialog (its type cleared when the main
    // dialog opens) and the display mode (0 picture, 1 preview); both live with the module.
    static nvkVerteilerEinbauteil& lastAccepted();
    static int& displayMode();
    // The place of a category in the category list (case ignored; 999 for other categories).
    static int categoryPlace(const std::wstring& category);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* exchange) override;
    void OnOK() override;
    BOOL PreTranslateMessage(MSG* message) override;

    const nvkVerteilerEinbauteil& working() const { return m_working; }
    const std::wstring& category() const { return m_category; }
    double stage() const { return m_stage; }
    double dn() const { return m_dn; }
    const std::wstring& maker() const { return m_maker; }
    const CnvkImageWnd& picture() const { return m_picture; }
    const CGsPreviewCtrl& preview() const { return m_preview; }
    const nvkDbNetComponent* previewComponent() const { return m_previewComponent.get(); }

    void refresh(int level);

    void onCategoryChanged();
    void onStageChanged();
    void onDnChanged();
    void onMakerChanged();
    void onPartChanged();
    void onRotationChanged();
    void onPicture();
    void onPreview();
    void onForceClicked();
    void onExtraSpaceKillFocus();

protected:
    DECLARE_MESSAGE_MAP()

private:
    bool isCatalogueCategory() const;
    bool inCategory(const nvkVerteilerBauteil& type) const;
    void fillCategories();
    void fillNumbers(CComboBox& combo, std::vector<double> values, const wchar_t* format, double& value);
    void fillMakers();
    void fillParts();
    void updateDisplay();
    void showBlank();
    std::wstring blankPicture() const;
    int rotationItem(double rotation) const;

    nvkVerteilerAufbau* m_setUp;
    nvkVerteilerStutzen* m_nozzle;
    nvkVerteilerEinbauteil* m_part;
    nvkVerteilerEinbauteil m_working;
    std::wstring m_category;
    std::wstring m_maker;
    double m_stage = 0.0;
    double m_dn = 0.0;
    std::vector<std::wstring> m_categories;
    std::unique_ptr<nvkDbNetComponent> m_previewComponent;
    // A stored turn that is none of the eight offered gets an item of its own, so the dialog
    // shows the turn OK keeps (-1: none).
    int m_oddRotationItem = -1;
    double m_oddRotation = 0.0;

    CComboBox m_categoryList;
    CComboBox m_stages;
    CComboBox m_dns;
    CComboBox m_makers;
    CListBox m_parts;
    CComboBox m_rotations;
    CDesktopButton m_pictureSwitch;
    CDesktopButton m_previewSwitch;
    CnvkImageWnd m_picture;
    CGsPreviewCtrl m_preview;
};

DlgTemplate manifoldPartDialogTemplate();
