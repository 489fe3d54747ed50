// The options dialog of the radiator connection ("Heizkörper anbinden"): flexible connection,
// under-plaster depth, bypass side and distance, lateral distance and the preferred connection
// DN, with an illustration that follows the choices.
#pragma once

#include "CComboBox.h"
#include "CDialogExt.h"
#include "CnvkImageWnd.h"
#include "DialogTemplate.h"
#include "nvkConnectDialogSupport.h"

class CDlgHeizungAnbinden : public CDialogExt {
public:
    static constexpr UINT kTemplateId = 30048;
    // The least under-plaster depth and lateral distance in millimetres.
    static constexpr int kMinUnderPlaster = 60;
    static constexpr int kMinSideDistance = 50;
    // The deepest under-plaster depth taken: no wall is thicker.
    static constexpr int kMaxUnderPlaster = 1000;
    // The farthest bypass below or behind a crossing pipe and the farthest lateral distance.
    static constexpr int kMaxBypass = 1000;
    static constexpr int kMaxSideDistance = 5000;
    explicit CDlgHeizungAnbinden(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* exchange) override;
    void OnOK() override;

    void onBypassClicked();
    void onUnderPlasterClicked();
    void onSideDistanceClicked();
    void onDnChanged();
    void onBypassKillFocus();
    void onSideDistanceKillFocus();
    void onUnderPlasterKillFocus();

    // The illustration shown last (its file stays known after the dialog closed).
    const CnvkImageWnd& picture() const { return m_picture; }

    // Read by the generator after OK.
    int checkBypass = 0;
    int checkUnderPlaster = 0;
    int checkFlexible = 0;
    int checkSideDistance = 0;
    int dnValue = 15;
    CString bypassText = L"5";
    CString sideDistanceText = L"50";
    CString underPlasterText = L"80";

protected:
    DECLARE_MESSAGE_MAP()

private:
    void showChosenPicture();
    std::vector<connectDialogs::DistanceEdit> distanceEdits();
    void takeDistance(int id);

    CComboBox m_dns;
    CnvkImageWnd m_picture;
};

DlgTemplate radiatorConnectionDialogTemplate();
