/*
 * Measures and paints combo box items whose text is split into lines at '\n'. MeasureItem and
 * DrawItem share lineHeight and the cap m_lineCount, so the room reserved for an item matches the
 * lines painted in it.
 */
#include "CDblComboBox.h"

#include <algorithm>

#include "CDC.h"
#include "WinGdi.h"

namespace {
int lineHeight(CWnd* window)
{
    CClientDC dc(window);
    CFont* font = window->GetFont();
    // A new DC does not carry the window's font, so it is selected for measuring and the old one
    // put back before the DC goes.
    CFont* old = font ? dc.SelectObject(font) : nullptr;
    const int h = std::max(1, static_cast<int>(dc.GetTextExtent(CString(L"Xg")).cy));
    if (old) dc.SelectObject(old);
    return h;
}

int linesIn(const CString& text)
{
    int lines = 1;
    for (int i = 0; i < text.GetLength(); ++i)
        if (text[i] == L'\n') ++lines;
    return lines;
}
}  // namespace

void CDblComboBox::setLineCount(int lines)
{
    m_lineCount = std::clamp(lines, 1, 4);
}

int CDblComboBox::measureItemHeight(const CString& text)
{
    if (!m_hWnd) return 0;
    const int index = AddString(text);
    // All lines of the text count here, even beyond m_lineCount; the 2 extra pixels match
    // MeasureItem.
    const int height = std::max(GetItemHeight(index), linesIn(text) * lineHeight(this) + 2);
    DeleteString(static_cast<UINT>(index));
    return height;
}

void CDblComboBox::setSelectionFieldHeight(int height)
{
    if (m_hWnd && height > 0) SetItemHeight(-1, static_cast<UINT>(height));
}

void CDblComboBox::MeasureItem(LPMEASUREITEMSTRUCT item)
{
    if (!item) return;
    CString text;
    // An itemID outside the list leaves the text empty, which measures as one line.
    if (static_cast<int>(item->itemID) >= 0 && static_cast<int>(item->itemID) < GetCount())
        GetLBText(static_cast<int>(item->itemID), text);
    item->itemHeight = static_cast<UINT>(std::min(linesIn(text), m_lineCount) * lineHeight(this) + 2);
}

void CDblComboBox::DrawItem(LPDRAWITEMSTRUCT item)
{
    if (!item || static_cast<int>(item->itemID) < 0) return;
    CDC* dc = CDC::FromHandle(item->hDC);
    if (!dc) return;
    CString text;
    GetLBText(static_cast<int>(item->itemID), text);
    const bool selected = (item->itemState & ODS_SELECTED) != 0;
    CRect r(item->rcItem);
    dc->FillSolidRect(&r, ::GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(::GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    const int h = lineHeight(this);
    int line = 0;
    int start = 0;
    // The loop runs one step past the last character so that the final line, which has no '\n'
    // after it, is drawn too. With two lines allowed, "Kupferrohr\nEN 1057" gives Mid(0, 10) at i
    // = 10 and Mid(11, 7) at i = 18.
    for (int i = 0; i <= text.GetLength() && line < m_lineCount; ++i) {
        if (i == text.GetLength() || text[i] == L'\n') {
            dc->TextOut(r.left + 2, r.top + 1 + line * h, text.Mid(start, i - start));
            ++line;
            start = i + 1;
        }
    }
}
