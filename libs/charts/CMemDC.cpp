/*
 * Wraps a memory DC so that callers draw off screen and copy the finished picture in one step. The
 * constructor notes the colours and objects it finds and may select a bitmap, the drawing methods
 * add m_origin to the coordinates before calling GDI, and the destructor puts the noted state
 * back. The caller owns the bitmap, which must outlive this object.
 */
#include "CMemDC.h"

#include "CString.h"

#include <vector>

CMemDC::CMemDC(CDC* reference, const RECT* rect, CBitmap* bitmap)
{
    CreateCompatibleDC(reference);
    // The state is read before any bitmap is selected, so the destructor can return to what the
    // new DC came with.
    m_oldBkColor = GetBkColor();
    m_oldTextColor = GetTextColor();
    m_oldPen = ::GetCurrentObject(m_hDC, OBJ_PEN);
    m_oldBrush = ::GetCurrentObject(m_hDC, OBJ_BRUSH);
    m_oldFont = ::GetCurrentObject(m_hDC, OBJ_FONT);
    m_oldBitmap = ::GetCurrentObject(m_hDC, OBJ_BITMAP);
    if (rect && bitmap && reference) {
        const int width = rect->right - rect->left;
        const int height = rect->bottom - rect->top;
        BITMAP held;
        if (width > 0 && height > 0 && bitmap->m_hObject && bitmap->GetBitmap(&held) && held.bmWidth == width &&
            held.bmHeight == height && held.bmBitsPixel == reference->GetDeviceCaps(BITSPIXEL)) {
            // The bitmap of the last drawing of this size: black again, as a new one starts.
            SelectObject(bitmap);
            FillSolidRect(0, 0, width, height, RGB(0, 0, 0));
        } else {
            // The old handle must go before the object can take a new one. The bitmap is made from
            // the reference because a new memory DC holds a monochrome bitmap and would yield
            // another of that kind.
            bitmap->DeleteObject();
            if (bitmap->CreateCompatibleBitmap(reference, width, height))
                SelectObject(bitmap);
        }
    }
}

CMemDC::~CMemDC()
{
    if (!m_hDC)
        return;
    // Selecting the old objects back frees the caller's pen, brush, font and bitmap from this DC,
    // so that they can be deleted afterwards.
    SetBkColor(m_oldBkColor);
    SetTextColor(m_oldTextColor);
    ::SelectObject(m_hDC, m_oldPen);
    ::SelectObject(m_hDC, m_oldBrush);
    ::SelectObject(m_hDC, m_oldFont);
    ::SelectObject(m_hDC, m_oldBitmap);
    DeleteDC();
}

void CMemDC::moveTo(int x, int y)
{
    MoveTo(x + m_origin.x, y + m_origin.y);
}

void CMemDC::lineTo(int x, int y)
{
    LineTo(x + m_origin.x, y + m_origin.y);
}

namespace {

// Returns a shifted copy and leaves the caller's points alone: origin (3, 4) turns (10, 10) into
// (13, 14). Null points or a count of 0 or less give an empty list.
std::vector<POINT> moved(const POINT* points, int count, POINT origin)
{
    std::vector<POINT> out;
    for (int i = 0; points && i < count; ++i) {
        POINT p = points[i];
        p.x += origin.x;
        p.y += origin.y;
        out.push_back(p);
    }
    return out;
}

}  // namespace

void CMemDC::polygon(const POINT* points, int count)
{
    const std::vector<POINT> p = moved(points, count, m_origin);
    Polygon(p.data(), static_cast<int>(p.size()));
}

void CMemDC::polyline(const POINT* points, int count)
{
    const std::vector<POINT> p = moved(points, count, m_origin);
    Polyline(p.data(), static_cast<int>(p.size()));
}

void CMemDC::ellipse(int left, int top, int right, int bottom)
{
    Ellipse(left + m_origin.x, top + m_origin.y, right + m_origin.x, bottom + m_origin.y);
}

void CMemDC::pie(const RECT& rect, POINT start, POINT end)
{
    CRect r(rect);
    r.OffsetRect(m_origin);
    Pie(&r, CPoint(start) + m_origin, CPoint(end) + m_origin);
}

void CMemDC::fillRgn(CRgn* region, CBrush* brush)
{
    if (!region)
        return;
    // The region itself is shifted, not a copy, so it has to be moved back after filling or each
    // call would leave it further away.
    region->OffsetRgn(m_origin);
    FillRgn(region, brush);
    region->OffsetRgn(-m_origin.x, -m_origin.y);
}

void CMemDC::fillRect(const RECT& rect, COLORREF color)
{
    CRect r(rect);
    r.OffsetRect(m_origin);
    FillSolidRect(&r, color);
}

int CMemDC::drawText(const CString& text, RECT* rect, UINT format)
{
    if (!rect)
        return 0;
    // Measuring answers in the caller's coordinates.
    if (format & DT_CALCRECT)
        return DrawText(text, rect, format);
    CRect r(rect);
    // A copy is shifted, so the caller's rectangle stays as it was when text is really drawn.
    r.OffsetRect(m_origin);
    return DrawText(text, &r, format);
}

void CMemDC::textOut(int x, int y, const CString& text)
{
    TextOut(x + m_origin.x, y + m_origin.y, text);
}

void CMemDC::drawIcon(int x, int y, HICON icon)
{
    DrawIcon(x + m_origin.x, y + m_origin.y, icon);
}

void CMemDC::bitBlt(const RECT& destination, CDC* source, POINT sourcePoint, DWORD rop)
{
    // Only the destination is shifted; the source point is used as given. The size comes from the
    // destination, so pixels are copied one to one.
    BitBlt(destination.left + m_origin.x, destination.top + m_origin.y, destination.right - destination.left,
           destination.bottom - destination.top, source, sourcePoint.x, sourcePoint.y, rop);
}
