// CNvkGridCtrl: a grid of titled columns and rows whose cell texts its parent gives on request
// (the parent keeps the data; the grid keeps only what it shows).
//
// Notifications reach the parent as WM_NOTIFY with an NVKGRID_NOTIFY: the column and row of the
// cell (0-based), a "handled" flag the parent sets to 1, and a value slot - a whole number or a
// text. A text the parent hands back is a new copy (new[]) that the grid takes over and frees.
// Codes: -900 the text of a cell is wanted, -901 a cell was edited, -904 a line was appended,
// -911 a line was deleted, -918 an action on a cell.
//
// Headless choices: RedrawAllCells asks the parent for every cell at once and keeps the answers
// (GetCellText reads them) and repaints at once; a cell the parent does not handle shows
// nothing. Marked cells are
// drawn on a light yellow ground. Row height is given in text lines (1 or 2), for the whole
// grid or per row; columns keep the width they were inserted with (pixels); the row titles take
// the width set with SetRowTitleWidth (60 pixels unless set).
//
// Editing (unless the plain look is on): a column has a kind. Whole-number columns take typed
// digits (an optional leading "-"); choice columns hold "current|choice|choice..." and take only
// one of their choices (the cell shows the current value); action columns send -918; text
// columns are read-only. What a user does reaches the grid as calls (EditCell, AppendLine,
// DeleteLine, InvokeCellAction) or as keys at the focused grid: arrows move the current cell,
// typed characters collect the new value and RETURN hands it in (RETURN without typing, F2 or
// SPACE invoke the cell's action), INSERT appends a line, DELETE deletes the current row,
// ESCAPE drops typed characters. A line the parent accepted (-904 / -911 handled) is added or
// removed by the grid, which then asks for every cell again.
#pragma once

#include <string>
#include <vector>

#include "CWnd.h"

constexpr UINT NVKGRID_GETCELLTEXT = static_cast<UINT>(-900);
constexpr UINT NVKGRID_CELLEDITED = static_cast<UINT>(-901);
constexpr UINT NVKGRID_LINEAPPENDED = static_cast<UINT>(-904);
constexpr UINT NVKGRID_LINEDELETED = static_cast<UINT>(-911);
constexpr UINT NVKGRID_CELLACTION = static_cast<UINT>(-918);

struct NVKGRID_NOTIFY {
    NMHDR hdr;
    int column = 0;
    int row = 0;
    int handled = 0;
    int intValue = 0;
    wchar_t* text = nullptr;  // given by the parent with new[]; the grid frees it
};

class CNvkGridCtrl : public CWnd {
public:
    CNvkGridCtrl();
    ~CNvkGridCtrl() override;

    // Made in a dialog at a rectangle, or in the place of a placeholder control (which goes).
    BOOL Create(const RECT& rect, CWnd* parent, UINT id, DWORD style = WS_CHILD | WS_VISIBLE | WS_BORDER);
    BOOL CreateFromPlaceholder(CWnd* parent, UINT placeholderId, UINT id = 0);

    // Removes every column, row and shown text.
    void Clear();
    // Appends a column; answers its index. format is kept (the DT_ alignment of its cells).
    int InsertColumn(const CString& title, int width, UINT format = 0);
    int GetColumnCount() const { return static_cast<int>(m_columns.size()); }
    CString GetColumnTitle(int column) const;
    // Sets the number of rows (new rows have empty titles).
    void SetRowCount(int rows);
    int GetRowCount() const { return static_cast<int>(m_rows.size()); }
    void SetRowTitle(int row, const CString& title);
    CString GetRowTitle(int row) const;
    void SetRowTitleWidth(int width) { m_rowTitleWidth = width; }

    // Asks the parent for the text of every cell and repaints.
    void RedrawAllCells();
    // The text shown in a cell (empty outside the grid).
    CString GetCellText(int column, int row) const;
    // Marks a cell (mark non-zero) or clears its mark.
    void MarkCell(int column, int row, int mark);
    bool IsCellMarked(int column, int row) const;
    // A fixed cell is drawn like a title and takes no edits.
    void SetCellFixed(int column, int row, bool fixed);
    bool IsCellFixed(int column, int row) const;

    void DisableVScroolbar() { m_verticalScrollBar = false; }
    bool hasVerticalScrollBar() const { return m_verticalScrollBar; }
    // Switches on the grid's plain look (no selection, no editing).
    void SetOptions() { m_plain = true; }
    // The editing options: each non-zero argument switches a part off (cell editing, appending
    // and deleting lines, cell actions); all zero allow everything.
    void SetOptions(int noEditing, int noLines, int noActions)
    {
        m_plain = false;
        m_noEditing = noEditing != 0;
        m_noLines = noLines != 0;
        m_noActions = noActions != 0;
    }
    void SetFixedCellStyle(UINT style) { m_fixedCellStyle = style; }
    void SetRowHeightLines(int lines) { m_rowLines = clampLines(lines); }
    int rowHeightLines() const { return m_rowLines; }
    // One row's height (the grid's height until set; reset by SetRowHeightLines).
    void SetRowHeightLines(int row, int lines);
    int rowHeightLines(int row) const;

    enum ColumnKind { kColumnText = 0, kColumnInt = 1, kColumnChoice = 2, kColumnAction = 3 };
    void SetColumnKind(int column, ColumnKind kind);
    ColumnKind GetColumnKind(int column) const;
    // A choice cell's current value and its choices (empty for other cells).
    CString GetCellValue(int column, int row) const;
    std::vector<CString> GetCellChoices(int column, int row) const;

    // --- What a user does (false when the grid or the parent refused it) ---
    // Hands a new value of a cell to the parent (-901) and asks for the cell's text again.
    bool EditCell(int column, int row, const CString& value);
    bool AppendLine();
    bool DeleteLine(int row);
    bool InvokeCellAction(int column, int row);
    // Asks the parent for one cell's text again.
    void RedrawCell(int column, int row);
    void SetCurrentCell(int column, int row);
    int currentColumn() const { return m_curColumn; }
    int currentRow() const { return m_curRow; }

    // Sends a notification about a cell to the parent; answers whether it was handled (and
    // the text the parent gave, when it gave one).
    bool notifyParent(UINT code, int column, int row, CString* text = nullptr, int* value = nullptr);

protected:
    DECLARE_MESSAGE_MAP()
    void OnPaint();
    void OnKeyDown(UINT key, UINT repeat, UINT flags);
    void OnChar(UINT ch, UINT repeat, UINT flags);
    UINT OnGetDlgCode();

private:
    struct Column {
        CString title;
        int width = 0;
        UINT format = 0;
        ColumnKind kind = kColumnText;
    };
    struct Cell {
        CString text;
        bool marked = false;
        bool fixed = false;
    };
    Cell* cell(int column, int row);
    const Cell* cell(int column, int row) const;
    void resizeCells();
    void repaint();
    static int clampLines(int lines) { return lines < 1 ? 1 : (lines > 2 ? 2 : lines); }
    bool editable() const { return !m_plain && !m_noEditing; }

    std::vector<Column> m_columns;
    std::vector<CString> m_rows;
    std::vector<int> m_rowHeights;  // per row; 0: the grid's height
    std::vector<Cell> m_cells;  // row by row
    int m_rowTitleWidth = 60;
    int m_rowLines = 1;
    UINT m_fixedCellStyle = 0;
    bool m_verticalScrollBar = true;
    bool m_plain = false;
    bool m_noEditing = false;
    bool m_noLines = false;
    bool m_noActions = false;
    int m_curColumn = 0;
    int m_curRow = 0;
    CString m_typed;  // characters typed into the current cell, not yet handed in
};
