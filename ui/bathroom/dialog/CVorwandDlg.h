// CVorwandDlg: the modeless pre-wall dialog "Vorwandtechnik". The user picks a wall form on one
// of five tabs, enters its dimensions and draws a new wall, fetches a wall from the drawing,
// changes the fetched one or deletes it. The dialog never interprets a dimension itself: the
// wall objects read its fields (fromDialog) and write them back (toDialog). One dialog object
// exists per loaded module; closing hides it.
#pragma once

#include <vector>

#include "AcDbObjectId.h"
#include "CListCtrl.h"
#include "CModelessDialog.h"
#include "CVwNumString.h"

class CVorwandDlg : public CModelessDialog {
public:
    enum { IDD = 2009 };
    // Tabs, in their order.
    enum Tab { kTabVorwand = 0, kTabEcke1 = 1, kTabEcke2 = 2, kTabDach1 = 3, kTabDach2 = 4, kTabCount = 5 };
    // Field indices (0 is bound to no control).
    enum Field {
        kHeight1 = 1, kHeight2 = 2, kHeight3 = 3, kHeight4 = 4, kLength1 = 5, kLength2 = 6, kLength3 = 7,
        kInclination = 8, kDepth = 9, kSideA = 10, kSideB = 11, kSideC = 12, kGamma = 13, kFieldCount = 14
    };

    explicit CVorwandDlg(CWnd* parent = nullptr);
    ~CVorwandDlg() override;

    // --- What the wall objects use ---
    CVwNumString& field(int index) { return m_fields[index]; }
    // The height above the raw floor from field i (1 to 4): the finished-floor offset is added
    // to positive values that are not the room-height word when the heights are measured from
    // the finished floor.
    double getHeightValue(int index);
    void setHeightValue(int index, double height);
    int currentTab() const;
    // Selects the tab without a tab-change notification (the page shown follows).
    void selectTab(int tab);
    int m_showStart = 0;     // "neu zeigen" 1
    int m_showEnd = 0;       // "neu zeigen" 2
    int m_partition = 0;     // "als Trennwand"
    int m_preAssembly = 0;   // "für Vormontage"
    AcDbObjectId m_currentWall;
    int m_heightReference = 1;  // 0 raw floor, 1 finished floor
    double m_floorOffset = 0.0;

    // --- Operations ---
    int updateAllData(int save);
    void enableWallButtons(int enable);
    int addPage(const wchar_t* title, int templateId);
    int createPage(int index);
    CDialog* page(int index) const;
    void fillPresets(CWnd* page);
    void saveLastValues(CWnd* page);
    int checkDimensionCount();

    // The button actions (also called by the tests).
    void onZeichnen();
    void onHolen();
    void onAendern();
    void onLoeschen();

protected:
    void DoDataExchange(CDataExchange* exchange) override;
    BOOL OnInitDialog() override;
    void OnCancel() override;

    void onHilfe();
    void onHeightReference();
    void onTabChanging(NMHDR* header, LRESULT* result);
    void onTabChanged(NMHDR* header, LRESULT* result);
    LRESULT onCursorInside(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

private:
    void switchToPage(int index);
    void leavePage();
    // Draws or redraws through the wall road of the current tab; the id it answers.
    AcDbObjectId runWallRoad(AcDbObjectId wall);

    CVwNumString m_fields[kFieldCount];
    CTabCtrl m_tabs;
    std::vector<CDialog*> m_pages;
    std::vector<unsigned int> m_pageIds;
    CDialog* m_leaving = nullptr;
};

// --- Wall roads: how a tab's wall is drawn from the dialog. The wall kinds fill them at load;
// an empty road says the form is not available yet. Given the dialog and the wall to change
// (null for a new one), a road answers the wall's body id, or the id it was given when it
// failed or was cancelled.
using VorwandWallRoad = AcDbObjectId (*)(CVorwandDlg* dialog, AcDbObjectId wall);
void setVorwandWallRoad(int tab, VorwandWallRoad road);
VorwandWallRoad vorwandWallRoad(int tab);

// The command BP_InstallWall and the dialog's end.
void cmdInstallWall();
void destroyVorwandDlg();
// The one dialog object (null before the first BP_InstallWall).
CVorwandDlg* vorwandDlg();
