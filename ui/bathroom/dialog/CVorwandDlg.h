// CVorwandDlg: the modeless pre-wall dialog "Vorwandtechnik". The user picks a wall form on one
// of five tabs, enters its dimensions and draws a new wall, fetches a wall from the drawing,
// changes the fetched one or deletes it. The dialog never interprets a dimension itself: it
// hands its fields as a plain form to the wall commands (WallCommands.h) and shows what they
// write back. One dialog object exists per loaded module; closing hides it.
#pragma once

#include <vector>

#include "AcDbObjectId.h"
#include "CListCtrl.h"
#include "CModelessDialog.h"
#include "CVwNumString.h"
#include "WallForm.h"

class CVorwandDlg : public CModelessDialog {
public:
    enum { IDD = 2009 };
    // Tabs, in their order, and the field indices (0 is bound to no control): the form's.
    enum Tab {
        kTabVorwand = WallForm::kTabVorwand, kTabEcke1 = WallForm::kTabEcke1, kTabEcke2 = WallForm::kTabEcke2,
        kTabDach1 = WallForm::kTabDach1, kTabDach2 = WallForm::kTabDach2, kTabCount = WallForm::kTabCount
    };
    enum Field {
        kHeight1 = WallForm::kHeight1, kHeight2 = WallForm::kHeight2, kHeight3 = WallForm::kHeight3,
        kHeight4 = WallForm::kHeight4, kLength1 = WallForm::kLength1, kLength2 = WallForm::kLength2,
        kLength3 = WallForm::kLength3, kInclination = WallForm::kInclination, kDepth = WallForm::kDepth,
        kSideA = WallForm::kSideA, kSideB = WallForm::kSideB, kSideC = WallForm::kSideC, kGamma = WallForm::kGamma,
        kFieldCount = WallForm::kFieldCount
    };

    explicit CVorwandDlg(CWnd* parent = nullptr);
    ~CVorwandDlg() override;

    // --- The fields ---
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
    // The fields, switches and wall as a plain form (heights above the raw floor).
    WallForm form();
    // Shows what a wall command wrote back into the form: its tab, the fields it wrote (heights
    // above the raw floor, a worked-out value as the word "auto"), switches and wall.
    void showForm(const WallForm& form);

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
    void OnShowWindow(BOOL show, UINT status);
    void OnMouseMove(UINT flags, CPoint point);
    DECLARE_MESSAGE_MAP()

private:
    void switchToPage(int index);
    void leavePage();
    // Draws or redraws the wall of the current tab from the fields; the id the command answers.
    AcDbObjectId drawWall(AcDbObjectId wall);

    CVwNumString m_fields[kFieldCount];
    CTabCtrl m_tabs;
    std::vector<CDialog*> m_pages;
    std::vector<unsigned int> m_pageIds;
    CDialog* m_leaving = nullptr;
};

// The command BP_InstallWall and the dialog's end.
void cmdInstallWall();
void destroyVorwandDlg();
// The one dialog object (null before the first BP_InstallWall).
CVorwandDlg* vorwandDlg();
