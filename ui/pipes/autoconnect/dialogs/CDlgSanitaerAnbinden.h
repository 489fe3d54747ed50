// The options dialog of the sanitary connection ("Sanitärobjekte anbinden"): flexible
// connection, bypass side and depth, wall discs with loop-through per system type, and the
// preferred connection DN, with an illustration that follows the choices.
#pragma once

#include "CComboBox.h"
#include "CDialogExt.h"
#include "CnvkImageWnd.h"
#include "DialogTemplate.h"

class CDlgSanitaerAnbinden : public CDialogExt {
public:
    static constexpr UINT kTemplateId = 30047;
    // The deepest bypass below or behind a crossing pipe taken, in millimetres.
    static constexpr int kMaxBypass = 1000;
    explicit CDlgSanitaerAnbinden(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* exchange) override;
    void OnOK() override;

    void onWallDiscsClicked();
    void onLoopThroughClicked();
    void onBypassClicked();
    void onSystemTypeChanged();
    void onDnChanged();
    void onDepthKillFocus();

    // The illustration shown last (its file stays known after the dialog closed).
    const CnvkImageWnd& picture() const { return m_picture; }

    // Read by the generator after OK.
    int checkBypass = 0;
    int checkFlexible = 0;
    int checkWallDiscs = 0;
    int checkLoopThrough = 0;
    int systemTypeIndex = 0;  // 0 "Alle", 1 "Kaltwasser", 2 "Warmwasser"
    int dnValue = 15;
    CString depthText = L"5";

protected:
    DECLARE_MESSAGE_MAP()

private:
    void showChosenPicture();
    void rebuildDnList();

    CComboBox m_systemTypes;
    CComboBox m_dns;
    CnvkImageWnd m_picture;
};

DlgTemplate sanitaryConnectionDialogTemplate();
