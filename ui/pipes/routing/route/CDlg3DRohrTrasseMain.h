// The route definition dialog: a grid of route lines (clear distance to the previous line,
// trade, medium, material) from which the route settings of the active trade are written.
//
// Stored form (drawing settings, the trade code appended to each key without a separator):
// "TRASSE_DEF" (and a copy under "TRASSE_DEF" + trade) holds one entry per line,
// "distance:trade:medium;", with the axis distance from the previous line; "TRASSE_DEF_DISP" +
// trade the same with the clear distance the user typed; the five "TRASSE_CURRENT_PARTS_..." +
// trade lists one value per line, each followed by ";". The first line is the reference line and
// always has distance 0.
//
// The working data of the dialog live at module level (nvkTrasseWorkingData): the start step of
// a route copies the record lists when the dialog ends with OK.
//
// Choices of this module:
// - Menu entries made from medium names are escaped (NKWM::MenuEntry): a "<", ">" or "|" in a
//   name cannot add, close or rename entries. Since every entry is well formed, the menu is not
//   patched afterwards ("||<" and ">>" repairs would break an escaped ">" at a name's end).
// - The axis distance is rounded up to the next multiple of 10 with a tolerance of 1e-9 mm, so
//   a sum that is a multiple of 10 but carries floating-point noise stays where it is. A pipe row
//   without an outer diameter counts as diameter 0, like a row that does not open.
// - Lines shown from the display form for which the per-line lists hold no values get null
//   records and "Rohrklasse wählen": OK then asks for their material instead of writing a
//   definition without it.
// - The grid: column 0 takes whole numbers, column 1 is a choice among the trades, columns 2
//   and 3 are actions; the first line's distance cell is fixed. It is bound to the placeholder
//   control 3164 by taking its place (a window of the grid's own class, which paints itself).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "AcDbObjectId.h"
#include "CDialogExt.h"
#include "CNvkGridCtrl.h"
#include "CWindowResizing.h"

struct nvkTrasseWorkingData {
    // Three strings per line: clear distance, trade code, medium code.
    std::vector<std::wstring> lineTable;
    AcDbObjectIdArray pipeRecords;  // per line its pipe row ("Rohre"), null until chosen
    AcDbObjectIdArray bendRecords;  // per line its 90-degree bend row ("Boegen")
    std::map<std::wstring, double> numbers;     // "DN-%d", "SYSPN-%d", "ISOST-%d"
    std::map<std::wstring, std::wstring> texts;  // "SET-%d", "ISOMAT-%d"

    int lineCount() const { return static_cast<int>(lineTable.size() / 3); }
    void clear();
};
nvkTrasseWorkingData& nvkTrasseData();

class CDlg3DRohrTrasseMain : public CDialogExt, public CWindowResizing {
public:
    static constexpr UINT kTemplateId = 3035;
    static constexpr int kGrid = 3164;
    static void registerTemplate(HINSTANCE module);

    explicit CDlg3DRohrTrasseMain(CWnd* parent = nullptr);
    ~CDlg3DRohrTrasseMain() override;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* exchange) override;
    void OnOK() override;

    CNvkGridCtrl& grid() { return m_grid; }

    // --- Auxiliary operations ---
    // "|" + layer code of every trade that has an active medium other than "$OHNE$".
    static std::wstring tradeChoiceList();
    // "|" + the names of the media active for the trade, sorted (empty text for none).
    static std::wstring mediumChoiceList(const std::wstring& tradeCode);
    // The code of the trade's alphabetically first medium (empty when it has none).
    static std::wstring firstMediumCode(const std::wstring& tradeCode);
    static std::wstring join(const std::vector<std::wstring>& parts, const std::wstring& separator);
    // Orders texts by what follows their first "|".
    static bool compareAfterBar(const std::wstring& a, const std::wstring& b);

protected:
    DECLARE_MESSAGE_MAP()
    void OnGridCellText(NMHDR* header, LRESULT* result);
    void OnGridCellEdited(NMHDR* header, LRESULT* result);
    void OnGridLineAppended(NMHDR* header, LRESULT* result);
    void OnGridLineDeleted(NMHDR* header, LRESULT* result);
    void OnGridCellAction(NMHDR* header, LRESULT* result);
    void OnSize(UINT type, int cx, int cy);

private:
    void loadFromSettings();
    void chooseMedium(int row);
    void chooseMaterial(int row);

    CNvkGridCtrl m_grid;
};

// Shows the dialog modally with the module's resources current; answers its result (IDOK ...).
int runTrasseDefinitionDialog();
// A new route's lines asked for in the dialog: true on OK, with one pipe row and one bend row
// per route line appended (the dialog has written "TRASSE_DEF" and the per-line lists).
bool nvkRunRouteDefinition(AcDbObjectIdArray& pipeRecords, AcDbObjectIdArray& bendRecords);
