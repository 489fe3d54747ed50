// CCfgTabFrambox: the bathroom module's page in the host's options: the installation-wall
// rules (cladding thickness, pre-assembly limits, distances), the board type and the output
// of the parts and saw lists; it opens the item-number settings. One page while the module is
// loaded, freed when it unloads.
#pragma once

#include "CButton.h"
#include "CHelpPropertyPage.h"

class CCfgTabFrambox : public CHelpPropertyPage {
public:
    CCfgTabFrambox();
    ~CCfgTabFrambox() override;

    BOOL OnInitDialog() override;
    BOOL OnApply() override;
    // Leaving the page (OK, Apply, another tab) checks every field; a field out of range is
    // named in a message and the page stays, with the values it held before.
    BOOL OnKillActive() override;
    const CString& pageTitle() const { return m_title; }

    // The double fields in the order of the members: cladding + tile thickness, bar length,
    // net length, net width, weight, distances to the building, the floor and each other.
    static constexpr int kDoubleFieldCount = 8;

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    void OnSettingChanged();
    void OnPosPropButton();
    DECLARE_MESSAGE_MAP()

private:
    struct Values;
    Values values() const;
    void restore(const Values& kept);

    CString m_title;
    bool m_quiet = false;  // the exchange of a change notification: no messages

    CEdit m_lengthEdit;
    CEdit m_widthEdit;
    CEdit m_weightEdit;
    int m_vormontage = 0;
    double m_fields[kDoubleFieldCount] = {};
    int m_longText = 0;
    int m_wholeWalls = 0;
    int m_boardType = 0;
    int m_railMode = 0;
    int m_connectorMode = 0;
    int m_boardMode = 0;
    int m_fillerMode = 0;
};

void registerCfgTabFramboxTemplate(HINSTANCE module);
// The module's factory of its options page: the same page on every request while the module is
// loaded.
CCfgTabFrambox* createCfgTabFrambox();
// The module leaves: the page goes out of any sheet and is freed; the next request makes a new one.
void freeCfgTabFrambox();
