/*
 * Shows a grid whose cell texts are fetched from the parent window by synchronous WM_NOTIFY
 * messages and kept in one flat vector, row by row. Columns and rows are set up first, then
 * RedrawAllCells fills and paints them; painting reads the stored texts and sends nothing to the
 * parent. Keys and direct calls meet in the same methods, which check the request, ask the parent,
 * and change or refetch cells afterwards. The cell vector must hold columns times rows entries at
 * all times, because every lookup computes its index from the current column count.
 */
#include "CNvkGridCtrl.h"

#include <cwchar>
#include <cwctype>

#include "CDC.h"

namespace {

constexpr COLORREF kFixedColor = 0xE0E0E0;
constexpr COLORREF kCellColor = 0xFFFFFF;
constexpr COLORREF kMarkColor = 0xC0FFFF;  // light yellow (COLORREF is 0x00BBGGRR)
constexpr COLORREF kLineColor = 0xA0A0A0;
constexpr int kLineHeight = 16;  // pixels per text line

// Virtual-key codes the grid answers.
constexpr UINT kKeyReturn = 0x0D, kKeyEscape = 0x1B, kKeySpace = 0x20, kKeyLeft = 0x25, kKeyUp = 0x26,
               kKeyRight = 0x27, kKeyDown = 0x28, kKeyInsert = 0x2D, kKeyDelete = 0x2E, kKeyF2 = 0x71;

}  // namespace

BEGIN_MESSAGE_MAP(CNvkGridCtrl, CWnd)
ON_WM_PAINT()
ON_WM_KEYDOWN()
ON_WM_CHAR()
ON_WM_GETDLGCODE()
END_MESSAGE_MAP()

CNvkGridCtrl::CNvkGridCtrl() = default;

CNvkGridCtrl::~CNvkGridCtrl() = default;

BOOL CNvkGridCtrl::Create(const RECT& rect, CWnd* parent, UINT id, DWORD style)
{
    return CWnd::Create(L"NvkGridCtrl", L"", style, rect, parent, id);
}

// The rectangle has to be read before the placeholder is destroyed, and it is converted because
// child windows are placed in the parent's client coordinates. With id 0 the grid takes over the
// placeholder's id, so GetDlgItem finds the grid under it from then on.
BOOL CNvkGridCtrl::CreateFromPlaceholder(CWnd* parent, UINT placeholderId, UINT id)
{
    CWnd* placeholder = parent ? parent->GetDlgItem(static_cast<int>(placeholderId)) : nullptr;
    if (!placeholder) return FALSE;
    RECT r;
    placeholder->GetWindowRect(&r);
    parent->ScreenToClient(&r);
    placeholder->DestroyWindow();
    return Create(r, parent, id ? id : placeholderId);
}

// Columns, rows, heights and cells are emptied together to keep their sizes in step. Options, the
// row title width and the grid's line height survive.
void CNvkGridCtrl::Clear()
{
    m_columns.clear();
    m_rows.clear();
    m_rowHeights.clear();
    m_cells.clear();
    m_curColumn = 0;
    m_curRow = 0;
    m_typed.Empty();
    repaint();
}

int CNvkGridCtrl::InsertColumn(const CString& title, int width, UINT format)
{
    // Cells are kept row by row: copy them over to the wider layout.
    const int oldColumns = GetColumnCount();
    // A wider row shifts every later index: with two columns growing to three, the cell at column
    // 1, row 1 moves from index 3 to 4. Cells of the new column start empty, unmarked and not
    // fixed.
    std::vector<Cell> cells(static_cast<std::size_t>((oldColumns + 1) * GetRowCount()));
    for (int r = 0; r < GetRowCount(); ++r) {
        for (int c = 0; c < oldColumns; ++c) {
            cells[static_cast<std::size_t>(r * (oldColumns + 1) + c)] = m_cells[static_cast<std::size_t>(r * oldColumns + c)];
        }
    }
    m_cells.swap(cells);
    // The column is added last, because GetColumnCount reads this vector and the copy above works
    // with the old count.
    m_columns.push_back(Column{title, width, format});
    return oldColumns;
}

CString CNvkGridCtrl::GetColumnTitle(int column) const
{
    return column >= 0 && column < GetColumnCount() ? m_columns[static_cast<std::size_t>(column)].title : CString();
}

// A negative count is treated as 0. New rows get height 0, which means they follow the grid's own
// height.
void CNvkGridCtrl::SetRowCount(int rows)
{
    if (rows < 0) rows = 0;
    m_rows.resize(static_cast<std::size_t>(rows));
    m_rowHeights.resize(static_cast<std::size_t>(rows), 0);
    resizeCells();
}

// Resizing at the end keeps the existing cells in place only while the column count is unchanged;
// InsertColumn therefore rebuilds the vector itself.
void CNvkGridCtrl::resizeCells()
{
    m_cells.resize(static_cast<std::size_t>(GetColumnCount() * GetRowCount()));
}

void CNvkGridCtrl::SetRowTitle(int row, const CString& title)
{
    if (row >= 0 && row < GetRowCount()) m_rows[static_cast<std::size_t>(row)] = title;
}

CString CNvkGridCtrl::GetRowTitle(int row) const
{
    return row >= 0 && row < GetRowCount() ? m_rows[static_cast<std::size_t>(row)] : CString();
}

// Answers null outside the grid. The pointer goes stale as soon as the cell vector is resized, so
// look the cell up again after any call that lets the parent run.
CNvkGridCtrl::Cell* CNvkGridCtrl::cell(int column, int row)
{
    if (column < 0 || row < 0 || column >= GetColumnCount() || row >= GetRowCount()) return nullptr;
    return &m_cells[static_cast<std::size_t>(row * GetColumnCount() + column)];
}

const CNvkGridCtrl::Cell* CNvkGridCtrl::cell(int column, int row) const
{
    return const_cast<CNvkGridCtrl*>(this)->cell(column, row);
}

bool CNvkGridCtrl::notifyParent(UINT code, int column, int row, CString* text, int* value)
{
    CWnd* parent = GetParent();
    if (!parent) return false;
    NVKGRID_NOTIFY notify;
    notify.hdr.hwndFrom = m_hWnd;
    notify.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
    notify.hdr.code = code;
    notify.column = column;
    notify.row = row;
    // SendMessage returns only after the parent has answered, so the structure can live on the
    // stack and its fields hold the answer afterwards.
    parent->SendMessage(WM_NOTIFY, static_cast<WPARAM>(GetDlgCtrlID()), reinterpret_cast<LPARAM>(&notify));
    // A returned text is freed even when the caller did not ask for it or the parent left the
    // handled flag at 0. Without a returned text, the caller's string stays as it was.
    if (notify.text) {
        if (text) *text = notify.text;
        delete[] notify.text;
    }
    if (value) *value = notify.intValue;
    return notify.handled != 0;
}

void CNvkGridCtrl::RedrawAllCells()
{
    // One message goes out per cell, so 3 columns and 10 rows make 30 round trips, followed by a
    // single repaint.
    for (int r = 0; r < GetRowCount(); ++r) {
        for (int c = 0; c < GetColumnCount(); ++c) {
            CString text;
            int value = 0;
            const bool handled = notifyParent(NVKGRID_GETCELLTEXT, c, r, &text, &value);
            // The parent may mark the cell while it answers: keep the mark, replace the text.
            cell(c, r)->text = handled ? text : CString();
        }
    }
    repaint();
}

CString CNvkGridCtrl::GetCellText(int column, int row) const
{
    const Cell* found = cell(column, row);
    return found ? found->text : CString();
}

// Takes effect on screen with the next repaint, so a parent can call it while answering for a
// cell. Positions outside the grid are ignored.
void CNvkGridCtrl::MarkCell(int column, int row, int mark)
{
    if (Cell* found = cell(column, row)) found->marked = mark != 0;
}

bool CNvkGridCtrl::IsCellMarked(int column, int row) const
{
    const Cell* found = cell(column, row);
    return found && found->marked;
}

void CNvkGridCtrl::SetCellFixed(int column, int row, bool fixed)
{
    if (Cell* found = cell(column, row)) found->fixed = fixed;
}

bool CNvkGridCtrl::IsCellFixed(int column, int row) const
{
    const Cell* found = cell(column, row);
    return found && found->fixed;
}

// Does nothing before the window exists. UpdateWindow makes the painting happen now instead of
// when the message queue runs empty.
void CNvkGridCtrl::repaint()
{
    if (!m_hWnd) return;
    Invalidate();
    UpdateWindow();
}

void CNvkGridCtrl::OnPaint()
{
    CPaintDC dc(this);
    RECT client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, kCellColor);
    dc.SetBkMode(TRANSPARENT);
    int rowHeight = kLineHeight * m_rowLines;
    const int headerHeight = kLineHeight * 2;  // column titles may hold a line break
    int x = m_rowTitleWidth;
    RECT corner = {0, 0, m_rowTitleWidth, headerHeight};
    dc.FillSolidRect(&corner, kFixedColor);
    for (const Column& column : m_columns) {
        RECT title = {x, 0, x + column.width, headerHeight};
        dc.FillSolidRect(&title, kFixedColor);
        dc.DrawText(column.title, &title, DT_CENTER | DT_NOPREFIX | DT_WORDBREAK);
        x += column.width;
    }
    int y = headerHeight;
    for (int r = 0; r < GetRowCount(); ++r, y += rowHeight) {
        // Set at the start of each pass, so the loop's step adds the height of the row just drawn.
        // A two-line row 0 starts at y 32, below the header, and puts row 1 at y 64.
        rowHeight = kLineHeight * rowHeightLines(r);
        if (y > client.bottom) break;
        RECT title = {0, y, m_rowTitleWidth, y + rowHeight};
        dc.FillSolidRect(&title, kFixedColor);
        dc.DrawText(m_rows[static_cast<std::size_t>(r)], &title, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        int cx = m_rowTitleWidth;
        for (int c = 0; c < GetColumnCount(); ++c) {
            const Column& column = m_columns[static_cast<std::size_t>(c)];
            RECT box = {cx, y, cx + column.width, y + rowHeight};
            const Cell* shown = cell(c, r);
            // Fixed wins over marked; other cells keep the ground painted over the whole client
            // area at the start.
            if (shown->marked || shown->fixed) dc.FillSolidRect(&box, shown->fixed ? kFixedColor : kMarkColor);
            RECT text = {box.left + 2, box.top, box.right - 2, box.bottom};
            const CString value = column.kind == kColumnChoice ? GetCellValue(c, r) : shown->text;
            // DT_VCENTER works only together with DT_SINGLELINE, so a text with a line break is
            // drawn from the top of the cell instead.
            const UINT lines = value.Find(L"\r\n") >= 0 ? DT_WORDBREAK : (DT_VCENTER | DT_SINGLELINE);
            dc.DrawText(value, &text, (column.format ? column.format : DT_RIGHT) | lines | DT_NOPREFIX);
            cx += column.width;
        }
    }
    // Grid lines.
    y = headerHeight;
    // Runs once more than there are rows to draw the closing line under the last one. The lines
    // come after the cells because the cell fills would cover them.
    for (int r = 0; r <= GetRowCount(); ++r) {
        if (y > client.bottom) break;
        dc.FillSolidRect(0, y, client.right, 1, kLineColor);
        if (r < GetRowCount()) y += kLineHeight * rowHeightLines(r);
    }
    x = m_rowTitleWidth;
    dc.FillSolidRect(x, 0, 1, client.bottom, kLineColor);
    for (const Column& column : m_columns) {
        x += column.width;
        if (x > client.right) break;
        dc.FillSolidRect(x, 0, 1, client.bottom, kLineColor);
    }
}

// The value is clamped to 1 or 2, so 0 is stored as 1 and 5 as 2.
void CNvkGridCtrl::SetRowHeightLines(int row, int lines)
{
    if (row >= 0 && row < GetRowCount()) m_rowHeights[static_cast<std::size_t>(row)] = clampLines(lines);
}

int CNvkGridCtrl::rowHeightLines(int row) const
{
    if (row < 0 || row >= GetRowCount()) return m_rowLines;
    const int own = m_rowHeights[static_cast<std::size_t>(row)];
    return own > 0 ? own : m_rowLines;
}

void CNvkGridCtrl::SetColumnKind(int column, ColumnKind kind)
{
    if (column >= 0 && column < GetColumnCount()) m_columns[static_cast<std::size_t>(column)].kind = kind;
}

CNvkGridCtrl::ColumnKind CNvkGridCtrl::GetColumnKind(int column) const
{
    return column >= 0 && column < GetColumnCount() ? m_columns[static_cast<std::size_t>(column)].kind : kColumnText;
}

// In a choice column the part before the first bar is the current value: "2|1|2" gives "2". A text
// without a bar is returned whole.
CString CNvkGridCtrl::GetCellValue(int column, int row) const
{
    const CString text = GetCellText(column, row);
    if (GetColumnKind(column) != kColumnChoice) return text;
    const int bar = text.Find(L'|');
    return bar < 0 ? text : text.Left(bar);
}

std::vector<CString> CNvkGridCtrl::GetCellChoices(int column, int row) const
{
    std::vector<CString> choices;
    if (GetColumnKind(column) != kColumnChoice) return choices;
    const std::wstring text = GetCellText(column, row).str();
    std::size_t at = text.find(L'|');
    // Each pass takes the piece between one bar and the next, or the end of the text. Empty pieces
    // are dropped, so "2|1||2" yields 1 and 2.
    while (at != std::wstring::npos) {
        const std::size_t next = text.find(L'|', at + 1);
        const std::wstring choice = text.substr(at + 1, next == std::wstring::npos ? std::wstring::npos : next - at - 1);
        if (!choice.empty()) choices.emplace_back(choice);
        at = next;
    }
    return choices;
}

void CNvkGridCtrl::RedrawCell(int column, int row)
{
    Cell* found = cell(column, row);
    if (!found) return;
    CString text;
    const bool handled = notifyParent(NVKGRID_GETCELLTEXT, column, row, &text);
    found = cell(column, row);  // the parent may have changed the grid while it answered
    if (found) found->text = handled ? text : CString();
    repaint();
}

bool CNvkGridCtrl::EditCell(int column, int row, const CString& value)
{
    if (!editable() || !cell(column, row) || cell(column, row)->fixed) return false;
    const ColumnKind kind = GetColumnKind(column);
    int number = 0;
    if (kind == kColumnInt) {
        const std::wstring& digits = value.str();
        std::size_t first = !digits.empty() && digits[0] == L'-' ? 1 : 0;
        // Refuses an empty value and a lone minus sign. At most nine digits are let through, which
        // keeps std::stoi below within the range of a 32-bit int.
        if (digits.size() <= first || digits.size() > first + 9) return false;
        for (std::size_t i = first; i < digits.size(); ++i)
            if (!std::iswdigit(digits[i])) return false;
        number = std::stoi(digits);
    } else if (kind == kColumnChoice) {
        bool offered = false;
        // Only the pieces after the first bar count as offered; the current value is accepted only
        // if it is listed there too.
        for (const CString& choice : GetCellChoices(column, row)) offered = offered || choice == value;
        if (!offered) return false;
    } else {
        return false;
    }
    CWnd* parent = GetParent();
    if (!parent) return false;
    // Built here rather than through notifyParent, because this message also carries a value to
    // the parent. Choice columns send intValue 0, so their value is in the text.
    NVKGRID_NOTIFY notify;
    notify.hdr.hwndFrom = m_hWnd;
    notify.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
    notify.hdr.code = NVKGRID_CELLEDITED;
    notify.column = column;
    notify.row = row;
    notify.intValue = number;
    // The typed value goes out as a copy the grid owns for the time of the call.
    std::wstring text = value.str();
    notify.text = text.data();
    parent->SendMessage(WM_NOTIFY, static_cast<WPARAM>(GetDlgCtrlID()), reinterpret_cast<LPARAM>(&notify));
    const bool handled = notify.handled != 0;
    // The pointer comparison tells the grid's own buffer, which must not be deleted, from a new
    // text. That text is freed unread, since RedrawCell fetches what the cell is to show.
    if (notify.text != text.data()) delete[] notify.text;  // the parent answered with a new text
    // Runs after a refusal as well, so the cell shows the parent's data either way.
    RedrawCell(column, row);
    return handled;
}

bool CNvkGridCtrl::AppendLine()
{
    if (!editable() || m_noLines) return false;
    const int row = GetRowCount();
    // The parent is asked before the row exists and gets the index it will have: 3 with three rows
    // present. A refusal leaves the grid unchanged.
    if (!notifyParent(NVKGRID_LINEAPPENDED, 0, row)) return false;
    SetRowCount(row + 1);
    RedrawAllCells();
    return true;
}

bool CNvkGridCtrl::DeleteLine(int row)
{
    if (!editable() || m_noLines || row < 0 || row >= GetRowCount()) return false;
    if (!notifyParent(NVKGRID_LINEDELETED, 0, row)) return false;
    // Checked again because the parent may have shrunk the grid while it answered.
    if (row < GetRowCount()) {
        const auto columns = static_cast<std::ptrdiff_t>(GetColumnCount());
        // With three columns, deleting row 1 erases indices 3 to 5. Marks and fixed flags of later
        // rows move up with their cells, and titles and heights are erased alike to stay aligned.
        m_cells.erase(m_cells.begin() + row * columns, m_cells.begin() + (row + 1) * columns);
        m_rows.erase(m_rows.begin() + row);
        m_rowHeights.erase(m_rowHeights.begin() + row);
    }
    if (m_curRow >= GetRowCount()) m_curRow = GetRowCount() > 0 ? GetRowCount() - 1 : 0;
    RedrawAllCells();
    return true;
}

// Column kind and the fixed flag are not looked at, so the parent decides which cells have an
// action. Switching off cell editing alone does not block this.
bool CNvkGridCtrl::InvokeCellAction(int column, int row)
{
    if (m_plain || m_noActions || !cell(column, row)) return false;
    return notifyParent(NVKGRID_CELLACTION, column, row);
}

// Each coordinate is taken on its own and ignored when out of range, which lets the arrow keys
// pass -1 or the count at an edge. Typed characters are dropped even if the cell stays the same.
void CNvkGridCtrl::SetCurrentCell(int column, int row)
{
    if (column >= 0 && column < GetColumnCount()) m_curColumn = column;
    if (row >= 0 && row < GetRowCount()) m_curRow = row;
    m_typed.Empty();
}

// Without these flags a dialog would use the arrows, RETURN and ESCAPE for its own navigation and
// buttons.
UINT CNvkGridCtrl::OnGetDlgCode() { return DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_WANTALLKEYS; }

void CNvkGridCtrl::OnKeyDown(UINT key, UINT, UINT)
{
    switch (key) {
    case kKeyLeft: SetCurrentCell(m_curColumn - 1, m_curRow); break;
    case kKeyRight: SetCurrentCell(m_curColumn + 1, m_curRow); break;
    case kKeyUp: SetCurrentCell(m_curColumn, m_curRow - 1); break;
    case kKeyDown: SetCurrentCell(m_curColumn, m_curRow + 1); break;
    case kKeyInsert: AppendLine(); break;
    case kKeyDelete: DeleteLine(m_curRow); break;
    case kKeyEscape: m_typed.Empty(); break;
    case kKeyF2:
    case kKeySpace: InvokeCellAction(m_curColumn, m_curRow); break;
    case kKeyReturn:
        if (m_typed.IsEmpty()) {
            InvokeCellAction(m_curColumn, m_curRow);
        } else {
            // The typed text is copied and cleared before EditCell lets the parent run, so a
            // refused value is not kept for another try.
            const CString typed = m_typed;
            m_typed.Empty();
            EditCell(m_curColumn, m_curRow, typed);
        }
        break;
    default: break;
    }
}

void CNvkGridCtrl::OnChar(UINT ch, UINT, UINT)
{
    if (ch == 0x08) {
        if (!m_typed.IsEmpty()) m_typed = m_typed.Left(m_typed.GetLength() - 1);
        return;
    }
    // Control characters are left out, so the RETURN and ESCAPE handled in OnKeyDown do not end up
    // in the typed text. Whether the characters suit the column is checked later, in EditCell.
    if (ch >= 0x20 && ch != 0x7F) m_typed += static_cast<wchar_t>(ch);
}
