// The manifold editor "Verteiler-Aufbau" (command "startVerteiler"): one set-up shown as a grid
// of 8 nozzle columns by 8 levels of installed parts, the nozzle distances along the top, the
// spindle height of every level on the right, the beam and head nozzle buttons below; the
// buttons on the right edit nozzles, keep the set-up in ".manifold" files and draw it, change
// a drawn manifold or read one back ("Holen <"). The set-up belongs to the dialog; nothing is
// saved or drawn on closing.
#pragma once

#include <memory>
#include <string>

#include "AcDbObjectId.h"
#include "CButton.h"
#include "CDesktopButton.h"
#include "CDialogExt.h"
#include "CToolTipCtrl.h"
#include "DialogTemplate.h"

class CFont;
class CScrollBar;
class nvkVerteilerAufbau;
class nvkVerteilerStutzen;

namespace verteilerDlg {

constexpr int kColumns = 8, kLevels = 8;
// The last first-visible nozzle the scroll bar reaches, and the one the arrows reach.
constexpr int kScrollEnd = 32, kArrowEnd = 24;

constexpr int kBeam = 5010, kHeadStart = 5011, kHeadEnd = 5012, kScroll = 5013, kNew = 5020, kLoad = 5021,
              kSave = 5022, kSaveAs = 5023, kDelete = 5024, kCopy = 5025, kMove = 5026, kInsert = 5027, kPick = 5028,
              kChange = 5029, kDraw = 5030, kConfiguration = 5031, kLeft = 5032, kFirst = 5033, kRight = 5034,
              kEnd = 5035, kReference = 5036;
// Header of column c, cell of column c and level j, its marker, distance box i (0 left end,
// 8 right end), spindle height box of level j.
constexpr int header(int c) { return 5100 + c; }
constexpr int cell(int c, int j) { return 5200 + c * kLevels + j; }
constexpr int marker(int c, int j) { return 5300 + c * kLevels + j; }
constexpr int distance(int i) { return 5400 + i; }
constexpr int height(int j) { return 5500 + j; }

// A label centred in 8 characters: ceil((8 - length) / 2) blanks in front.
std::wstring centred(const std::wstring& text);
// The dimension text of a nozzle by its connection kind ("50/16", "1 1/2\"AG", "28").
std::wstring dimensionText(const nvkVerteilerStutzen& nozzle);

}  // namespace verteilerDlg

class nvkVerteilerDlg : public CDialogExt {
public:
    explicit nvkVerteilerDlg(CWnd* parent);
    ~nvkVerteilerDlg() override;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* exchange) override;
    // "Beenden" and Enter close the dialog as OK; nothing is saved or drawn.
    void OnOK() override;

    void updateDialog();
    void updateStutzenKoepfe();
    void versetzeSpalten();

    nvkVerteilerAufbau& setUp() { return *m_setUp; }
    AcDbObjectId currentManifold() const { return m_current; }
    int firstVisible() const { return m_first; }
    const std::wstring& filePath() const { return m_path; }
    // The picture a cell shows and whether a box shows the user-edit font (tests, pictures).
    UINT cellPictureId(int column, int level) const;
    bool showsUserFont(int id) const;
    std::wstring tipText(int id) const;
    // The highest level a cell may be clicked on.
    int highestUsableLevel();

    void onHeader(UINT id);
    void onCell(UINT id);
    void onDistanceKillFocus(UINT id);
    void onHeightKillFocus(UINT id);
    void OnHScroll(UINT code, UINT position, CScrollBar* bar);
    void onArrow(UINT id);
    void onHeadStart();
    void onHeadEnd();
    void onBeam();
    void onNew();
    void onLoad();
    void onSave();
    void onSaveAs();
    void onDraw();
    void onChange();
    void onPick();
    void onDelete();
    void onCopy();
    void onMove();
    void onInsert();

protected:
    DECLARE_MESSAGE_MAP()

private:
    void updateCells();
    void updateDistances();
    void updateHeights();
    void setBoxFont(int id, bool user);
    void tip(CWnd& window, const std::wstring& text);
    void editHeadNozzle(int index);
    void scrollTo(int first);
    // Ctrl+1: the evenly repeated curve drawn; Ctrl+2: its cross-section check.
    void drawVariant(bool check);
    void waitForKey();
    bool saveTo(const std::wstring& path);

    std::unique_ptr<nvkVerteilerAufbau> m_setUp;
    AcDbObjectId m_current;
    int m_first = 0;
    std::wstring m_path;
    CDesktopButton m_headers[verteilerDlg::kColumns];
    CDesktopButton m_cells[verteilerDlg::kColumns * verteilerDlg::kLevels];
    CDesktopButton m_beam;
    CDesktopButton m_head[2];
    mutable CToolTipCtrl m_tips;
    CBitmap m_markerBitmap;
};

DlgTemplate manifoldMainDialogTemplate();

// The command "startVerteiler": the editor, run modally inside the module's resources.
void cmdStartVerteiler();
