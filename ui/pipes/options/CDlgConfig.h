// The pipe UI module's page in the application manager's options: the weld gap (a whole
// number of millimetres) and which new parts are labelled automatically. One page while the
// module is loaded, made on the first request and freed when the module unloads.
#pragma once

#include "CHelpPropertyPage.h"

struct DlgTemplate;

constexpr UINT kConfigPageTemplate = 3007;
// The options page's template (registered by the side-panel set-up under the module's instance).
DlgTemplate tubeplanOptionsPageTemplate();

class CDlgConfig : public CHelpPropertyPage {
public:
    CDlgConfig();

    BOOL OnInitDialog() override;
    BOOL OnApply() override;
    // The page's title: the translation of its options-page name.
    const CString& pageTitle() const { return m_title; }

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    void OnChanged();
    // A weld gap out of range is refused with a message; the field shows the stored one again.
    void refuseWeldGapOutOfRange();
    DECLARE_MESSAGE_MAP()

private:
    CString m_title;
    int m_weldGap = 0;
    int m_labelPipes = 0;
    int m_labelValves = 0;
    int m_labelFittings = 0;
    int m_labelTiny = 0;
};
