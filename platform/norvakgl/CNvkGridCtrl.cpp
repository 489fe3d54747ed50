#include "CNvkGridCtrl.h"

#include <cwchar>

#include "CDC.h"

namespace {

constexpr COLORREF kFixedColor = 0xE0E0E0;
constexpr COLORREF kCellColor = 0xFFFFFF;
constexpr COLORREF kMarkColor = 0xC0FFFF;  // light yellow (COLORREF is 0x00BBGGRR)
constexpr COLORREF kLineColor = 0xA0A0A0;
constexpr int kLineHeight = 16;  // pixels per text line

}  // namespace

BEGIN_MESSAGE_MAP(CNvkGridCtrl, CWnd)
ON_WM_PAINT()
END_MESSAGE_MAP()

CNvkGridCtrl::CNvkGridCtrl() = default;

CNvkGridCtrl::~CNvkGridCtrl() = default;

BOOL CNvkGridCtrl::Create(const RECT& rect, CWnd* parent, UINT id, DWORD style)
{
    return CWnd::Create(L"NvkGridCtrl", L"", style, rect, parent, id);
}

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

void CNvkGridCtrl::Clear()
{
    m_columns.clear();
    m_rows.clear();
    m_cells.clear();
    repaint();
}

int CNvkGridCtrl::InsertColumn(const CString& title, int width, UINT format)
{
    // Cells are kept row by row: copy them over to the wider layout.
    const int oldColumns = GetColumnCount();
    std::vector<Cell> cells(static_cast<std::size_t>((oldColumns + 1) * GetRowCount()));
    for (int r = 0; r < GetRowCount(); ++r) {
        for (int c = 0; c < oldColumns; ++c) {
            cells[static_cast<std::size_t>(r * (oldColumns + 1) + c)] = m_cells[static_cast<std::size_t>(r * oldColumns + c)];
        }
    }
    m_cells.swap(cells);
    m_columns.push_back(Column{title, width, format});
    return oldColumns;
}

CString CNvkGridCtrl::GetColumnTitle(int column) const
{
    return column >= 0 && column < GetColumnCount() ? m_columns[static_cast<std::size_t>(column)].title : CString();
}

void CNvkGridCtrl::SetRowCount(int rows)
{
    if (rows < 0) rows = 0;
    m_rows.resize(static_cast<std::size_t>(rows));
    resizeCells();
}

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
    parent->SendMessage(WM_NOTIFY, static_cast<WPARAM>(GetDlgCtrlID()), reinterpret_cast<LPARAM>(&notify));
    if (notify.text) {
        if (text) *text = notify.text;
        delete[] notify.text;
    }
    if (value) *value = notify.intValue;
    return notify.handled != 0;
}

void CNvkGridCtrl::RedrawAllCells()
{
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

void CNvkGridCtrl::MarkCell(int column, int row, int mark)
{
    if (Cell* found = cell(column, row)) found->marked = mark != 0;
}

bool CNvkGridCtrl::IsCellMarked(int column, int row) const
{
    const Cell* found = cell(column, row);
    return found && found->marked;
}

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
    const int rowHeight = kLineHeight * m_rowLines;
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
    for (int r = 0; r < GetRowCount(); ++r) {
        const int y = headerHeight + r * rowHeight;
        if (y > client.bottom) break;
        RECT title = {0, y, m_rowTitleWidth, y + rowHeight};
        dc.FillSolidRect(&title, kFixedColor);
        dc.DrawText(m_rows[static_cast<std::size_t>(r)], &title, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        int cx = m_rowTitleWidth;
        for (int c = 0; c < GetColumnCount(); ++c) {
            const Column& column = m_columns[static_cast<std::size_t>(c)];
            RECT box = {cx, y, cx + column.width, y + rowHeight};
            const Cell* shown = cell(c, r);
            if (shown->marked) dc.FillSolidRect(&box, kMarkColor);
            RECT text = {box.left + 2, box.top, box.right - 2, box.bottom};
            dc.DrawText(shown->text, &text,
                        (column.format ? column.format : DT_RIGHT) | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
            cx += column.width;
        }
    }
    // Grid lines.
    for (int r = 0; r <= GetRowCount(); ++r) {
        const int y = headerHeight + r * rowHeight;
        if (y > client.bottom) break;
        dc.FillSolidRect(0, y, client.right, 1, kLineColor);
    }
    x = m_rowTitleWidth;
    dc.FillSolidRect(x, 0, 1, client.bottom, kLineColor);
    for (const Column& column : m_columns) {
        x += column.width;
        if (x > client.right) break;
        dc.FillSolidRect(x, 0, 1, client.bottom, kLineColor);
    }
}
