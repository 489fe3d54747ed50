/*
 * Keeps two lists of legend entries, one for points and one for series, and works out how much
 * room the shown list needs and where each entry goes. calcSize answers for the outer rectangle
 * and draw places the entries in the client area. Both measure the entries afresh and run through
 * the same trial row or column counts, so a change to the trial formula in one must be made in the
 * other. Fonts, background and the external surface go to both lists, shown or not, so switching
 * lists needs no restyling. The lists hold plain pointers that this class deletes.
 */
#include "CLegendWnd.h"

#include "CLegendText.h"
#include "CMemDC.h"

#include <algorithm>
#include <memory>

BEGIN_MESSAGE_MAP(CLegendWnd, CChartWndBase)
    ON_WM_PAINT()
END_MESSAGE_MAP()

CLegendWnd::CLegendWnd() = default;

CLegendWnd::~CLegendWnd()
{
    purge();
}

void CLegendWnd::setAutoHide(unsigned char widthPercent, unsigned char heightPercent)
{
    // The comparison is made in int, so 150 is stored as 100 and the limits calcSize applies stay
    // within 0 to 100.
    m_maxWidthPercent = std::min<int>(widthPercent, 100);
    m_maxHeightPercent = std::min<int>(heightPercent, 100);
}

CLegendText* CLegendWnd::createEntry(const CString& text, COLORREF color)
{
    auto entry = std::make_unique<CLegendText>();
    // The window starts with an empty rectangle, and draw moves it once the layout is known. Every
    // entry gets the same id, so a lookup by id cannot tell them apart.
    entry->createItem(text, WS_CHILD | WS_VISIBLE | SS_CENTER, CRect(0, 0, 0, 0), this, 0xFFFF);
    entry->setText(text);
    entry->measure(L"Afghjpqy");
    entry->measure(text);
    entry->setFont(m_itemFontSize, m_itemFontName, 0);
    entry->setBkColor(m_bkColor);
    entry->setMarkerPenColor(m_textColor);
    entry->setTextColor(m_textColor);
    entry->setMarkerColor(color);
    entry->marker().m_kind = 0;
    // setExternalDC reaches only the entries that exist when it is called, so a later one picks
    // the surface up here.
    if (m_externalDC)
        entry->setExternalDC(m_externalDC);
    // Until this point the unique_ptr frees the entry if a step throws. Now the caller must put it
    // into one of the two lists, where removePointItem or purge deletes it.
    return entry.release();
}

void CLegendWnd::addSeriesItem(CString& text, unsigned long color)
{
    m_seriesItems.Add(createEntry(text, static_cast<COLORREF>(color)));
}

void CLegendWnd::addPointItem(const CString& text, COLORREF color)
{
    m_pointItems.Add(createEntry(text, color));
}

void CLegendWnd::removePointItem(int index)
{
    // GetAt comes first because it raises for a bad index before anything has changed. The pointer
    // leaves the list before the delete, and the entries behind it move down: after removing index
    // 1, the old index 3 is found at 2.
    CLegendText* entry = m_pointItems.GetAt(index);
    m_pointItems.RemoveAt(index);
    delete entry;
}

void CLegendWnd::purge()
{
    for (std::intptr_t i = 0; i < m_pointItems.GetSize(); ++i)
        delete m_pointItems[i];
    for (std::intptr_t i = 0; i < m_seriesItems.GetSize(); ++i)
        delete m_seriesItems[i];
    // The pointers are dead after the loops, so both lists are emptied at once. A second purge,
    // such as the one in the destructor, then finds nothing to delete.
    m_pointItems.RemoveAll();
    m_seriesItems.RemoveAll();
}

// Yields one cell size for the whole layout: the width of the widest entry and the height of the
// first, which stands for every row. It also refreshes each textRect, which draw reads afterwards.
// Without entries both results are 0.
void CLegendWnd::measureItems(int& widest, int& firstHeight)
{
    widest = 0;
    firstHeight = 0;
    const CArray<CLegendText*>& items = shownItems();
    for (std::intptr_t i = 0; i < items.GetSize(); ++i) {
        CLegendText* entry = items[i];
        entry->measure(entry->getText());
        const RECT& r = entry->textRect();
        widest = std::max<int>(widest, r.right - r.left);
        if (i == 0)
            firstHeight = r.bottom - r.top;
    }
}

void CLegendWnd::calcSize(RECT& size)
{
    size = RECT();
    const int n = static_cast<int>(shownItems().GetSize());
    if (n == 0 || ::IsRectEmpty(&m_rect))
        return;
    int a = 0, b = 0;
    measureItems(a, b);
    const int availableWidth = m_rect.right - m_rect.left;
    const int availableHeight = m_rect.bottom - m_rect.top;
    int e = 0, d = 0;
    bool shown = false;
    if (m_position == CHART_POSITION_LEFT || m_position == CHART_POSITION_RIGHT) {
        bool found = false;
        // Trial i allows f entries in a column; five entries give 5, 3, 3, 2, 1. The first height
        // below the available one wins: with b = 10 and 28 available, 5 needs 70, 3 needs 40 and 2
        // needs 25, so f = 2 and k = 3 columns.
        for (int i = 1; i <= n; ++i) {
            const int f = n / i + n % i;
            d = b * f + (b / 2) * (f - 1);
            if (d < availableHeight) {
                const int k = n / f + (n % f > 0 ? 1 : 0);
                e = a * k + (a / 2) * (k - 1);
                found = true;
                break;
            }
        }
        // When even one entry is too high, the width 0 passes the test below and the result has no
        // width, which counts as an empty rectangle.
        if (!found)
            e = 0;
        // Whole-number arithmetic: 25 percent of 410 is 102, and a legend exactly that wide is
        // still shown.
        shown = e <= availableWidth * m_maxWidthPercent / 100;
    } else {
        bool found = false;
        // The same trials with the roles swapped: f entries share a row, the width must fit, and
        // the height is held against its percentage.
        for (int i = 1; i <= n; ++i) {
            const int f = n / i + n % i;
            e = a * f + (a / 2) * (f - 1);
            if (e < availableWidth) {
                const int k = n / f + (n % f > 0 ? 1 : 0);
                d = b * k + (b / 2) * (k - 1);
                found = true;
                break;
            }
        }
        if (!found)
            d = 0;
        shown = d <= availableHeight * m_maxHeightPercent / 100;
    }
    if (shown)
        size = CRect(0, 0, e, d);
}

int CLegendWnd::setFont(int size, const CString& faceName, unsigned char style)
{
    // Kept for createEntry, so that entries added later take the same size and face.
    m_itemFontSize = static_cast<unsigned char>(size);
    m_itemFontName = faceName;
    for (std::intptr_t i = 0; i < m_pointItems.GetSize(); ++i)
        m_pointItems[i]->setFont(size, faceName, style);
    for (std::intptr_t i = 0; i < m_seriesItems.GetSize(); ++i)
        m_seriesItems[i]->setFont(size, faceName, style);
    return CChartWndBase::setFont(size, faceName, style);
}

COLORREF CLegendWnd::setBkColor(COLORREF color)
{
    CChartWndBase::setBkColor(color);
    for (std::intptr_t i = 0; i < m_pointItems.GetSize(); ++i)
        m_pointItems[i]->setBkColor(color);
    for (std::intptr_t i = 0; i < m_seriesItems.GetSize(); ++i)
        m_seriesItems[i]->setBkColor(color);
    return color;
}

void CLegendWnd::setExternalDC(CMemDC* dc)
{
    CChartWndBase::setExternalDC(dc);
    for (std::intptr_t i = 0; i < m_pointItems.GetSize(); ++i)
        m_pointItems[i]->setExternalDC(dc);
    for (std::intptr_t i = 0; i < m_seriesItems.GetSize(); ++i)
        m_seriesItems[i]->setExternalDC(dc);
}

void CLegendWnd::setItemsTextColor(COLORREF color)
{
    setTextColor(color);
    for (std::intptr_t i = 0; i < m_pointItems.GetSize(); ++i)
        m_pointItems[i]->setTextColor(color);
    for (std::intptr_t i = 0; i < m_seriesItems.GetSize(); ++i)
        m_seriesItems[i]->setTextColor(color);
}

int CLegendWnd::setSeriesMarkerColor(COLORREF color, int index)
{
    // A bad index changes no colour and comes back plus one: 7 with three entries returns 8, and
    // -1 returns 0.
    if (index < 0 || index >= m_seriesItems.GetSize())
        return index + 1;
    return static_cast<int>(m_seriesItems[index]->setMarkerColor(color));
}

COLORREF CLegendWnd::getSeriesMarkerColor(int index)
{
    // The 0 for a bad index is also the value of black, so the result alone does not show that the
    // entry exists.
    if (index < 0 || index >= m_seriesItems.GetSize())
        return 0;
    return m_seriesItems[index]->getMarkerColor();
}

int CLegendWnd::setPointMarkerColor(COLORREF color, int index)
{
    if (index < 0 || index >= m_pointItems.GetSize())
        return index + 1;
    return static_cast<int>(m_pointItems[index]->setMarkerColor(color));
}

COLORREF CLegendWnd::getPointMarkerColor(int index)
{
    if (index < 0 || index >= m_pointItems.GetSize())
        return 0;
    return m_pointItems[index]->getMarkerColor();
}

void CLegendWnd::draw(CMemDC* dc)
{
    if (!dc)
        return;
    CRect client;
    GetClientRect(&client);
    // Painted before the entries are counted, so a legend without entries still clears its area.
    dc->fillRect(client, m_bkColor);
    const CArray<CLegendText*>& items = shownItems();
    const int n = static_cast<int>(items.GetSize());
    if (n == 0)
        return;
    int a = 0, b = 0;
    measureItems(a, b);
    const int width = client.Width();
    const int height = client.Height();
    std::vector<CPoint> cells(static_cast<std::size_t>(n));
    if (m_position == CHART_POSITION_LEFT || m_position == CHART_POSITION_RIGHT) {
        const int c = b / 2;
        int perColumn = n;
        int columns = 1;
        // These are the trials of calcSize against the real client height. The loop ends at one
        // entry per column at the latest, even if that is too high, because n / n + n % n is 1.
        while (c * (perColumn - 1) + b * perColumn >= height && columns < n) {
            ++columns;
            perColumn = n / columns + n % columns;
        }
        // The last trials may ask for more columns than the entries fill (five entries two to
        // a column after four trials fill three); the block is the columns used, which is the
        // width calcSize gave the legend.
        const int used = n / perColumn + (n % perColumn > 0 ? 1 : 0);
        const int blockWidth = a * used + (a / 2) * (used - 1);
        const int x0 = (width - blockWidth) / 2;
        for (int i = 0; i < n; ++i) {
            const int column = i / perColumn;
            const int row = i % perColumn;
            // The last column may be shorter and is centred by its own height. Five entries, two
            // to a column, with b = 10 and a height of 40, start the full columns at y = 7 and the
            // last one at 15.
            const int inColumn = std::min(perColumn, n - column * perColumn);
            const int columnHeight = b * inColumn + c * (inColumn - 1);
            cells[static_cast<std::size_t>(i)] =
                CPoint(x0 + column * (a + a / 2), (height - columnHeight) / 2 + row * (b + c));
        }
    } else {
        int perRow = 1;
        for (int i = 1; i <= n; ++i) {
            perRow = n / i + n % i;
            if ((a / 2) * (perRow - 1) + a * perRow < width)
                break;
        }
        const int rows = n / perRow + (n % perRow > 0 ? 1 : 0);
        const int blockWidth = a * perRow + (a / 2) * (perRow - 1);
        const int blockHeight = b * rows + (b / 2) * (rows - 1);
        // The rows are centred as one block, so a short last row begins at the block's left edge,
        // unlike a short last column.
        const int x0 = (width - blockWidth) / 2;
        const int y0 = (height - blockHeight) / 2;
        for (int i = 0; i < n; ++i)
            cells[static_cast<std::size_t>(i)] = CPoint(x0 + (i % perRow) * (a + a / 2), y0 + (i / perRow) * (b + b / 2));
    }
    for (int i = 0; i < n; ++i) {
        CLegendText* entry = items[i];
        const RECT& r = entry->textRect();
        const CPoint cell = cells[static_cast<std::size_t>(i)];
        const CRect area(0, 0, r.right - r.left, r.bottom - r.top);
        if (area.IsRectEmpty())
            continue;
        // FALSE keeps the move from triggering a repaint, since the entry's picture is copied to
        // its place just below.
        if (entry->GetSafeHwnd())
            entry->MoveWindow(cell.x, cell.y, area.Width(), area.Height(), FALSE);
        // The bitmap is declared before the surface so that the surface is destroyed first and
        // lets go of it; GDI does not delete a bitmap that is still selected.
        CBitmap bitmap;
        CMemDC surface(dc, &area, &bitmap);
        entry->draw(&surface);
        dc->bitBlt(CRect(cell, area.Size()), &surface, CPoint(0, 0), SRCCOPY);
    }
}

void CLegendWnd::OnPaint()
{
    // Constructed before the early returns because it validates the update region; without that
    // Windows would keep sending WM_PAINT.
    CPaintDC paint(this);
    if (m_externalDC)
        return;
    CRect client;
    GetClientRect(&client);
    if (client.IsRectEmpty())
        return;
    CBitmap bitmap;
    CMemDC surface(&paint, &client, &bitmap);
    // The pointer refers to a local surface, so it is set only while draw runs and cleared before
    // the surface goes away.
    m_paintDC = &surface;
    draw(&surface);
    m_paintDC = nullptr;
    paint.BitBlt(0, 0, client.Width(), client.Height(), &surface, 0, 0, SRCCOPY);
}
