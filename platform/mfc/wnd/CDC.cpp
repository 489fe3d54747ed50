/*
 * Wraps device context handles in CDC objects and forwards drawing to GDI. Two maps link handles
 * to objects: one for CDCs that attached a handle, one for temporary wrappers that FromHandle
 * makes for handles nobody attached. Attach and Detach keep the first map in step with m_hDC, and
 * m_ownsDc decides whether destruction also deletes the DC. Drawing goes to m_hDC, while text
 * measurement and device capabilities are asked of m_hAttribDC. The window-bound classes at the
 * end obtain their DC in the constructor and give it back in the destructor.
 */
#include "CDC.h"

#include "CString.h"
#include "CWnd.h"

#include <memory>
#include <unordered_map>

namespace {

// Records which object a handle is attached to, not who must delete it; that is m_ownsDc. A later
// Attach of the same handle takes over the entry.
std::unordered_map<HDC, CDC*>& owners()
{
    static std::unordered_map<HDC, CDC*> map;
    return map;
}

// Temporary wrappers only show a handle; freeing one leaves the DC alone.
struct ReleaseWithoutDeleting {
    // Clearing the handles first leaves the destructor with nothing to delete or unregister.
    void operator()(CDC* dc) const
    {
        dc->m_hDC = nullptr;
        dc->m_hAttribDC = nullptr;
        delete dc;
    }
};

// An entry lives until Attach takes over its handle, so FromHandle gives the same wrapper for
// repeated calls with one handle.
std::unordered_map<HDC, std::unique_ptr<CDC, ReleaseWithoutDeleting>>& temporaries()
{
    static std::unordered_map<HDC, std::unique_ptr<CDC, ReleaseWithoutDeleting>> map;
    return map;
}

}  // namespace

// Only a DC made by CreateCompatibleDC is deleted here; an attached one is merely let go. Derived
// classes that borrow a window's DC have already detached it when this runs.
CDC::~CDC()
{
    if (m_ownsDc)
        DeleteDC();
    else
        Detach();
}

// Leaves m_ownsDc alone, so attaching by itself does not make the object delete the DC later. A
// null handle is refused and changes nothing.
BOOL CDC::Attach(HDC dc)
{
    if (!dc)
        return FALSE;
    m_hDC = dc;
    m_hAttribDC = dc;
    owners()[dc] = this;
    // The temporary wrapper is destroyed here, so a pointer that FromHandle returned earlier for
    // this handle is no longer valid.
    temporaries().erase(dc);
    return TRUE;
}

// Gives the handle back together with the duty to free it, as m_ownsDc is cleared too. Returns
// null if nothing was attached.
HDC CDC::Detach()
{
    HDC dc = m_hDC;
    if (dc) {
        auto it = owners().find(dc);
        // Another CDC may have attached the same handle since; its entry must survive.
        if (it != owners().end() && it->second == this)
            owners().erase(it);
    }
    m_hDC = nullptr;
    m_hAttribDC = nullptr;
    m_ownsDc = false;
    return dc;
}

BOOL CDC::CreateCompatibleDC(CDC* reference)
{
    // Without a reference, GDI makes a memory DC compatible with the screen.
    HDC dc = ::CreateCompatibleDC(reference ? reference->m_hDC : nullptr);
    if (!Attach(dc))
        return FALSE;
    // Set only after Attach succeeded, so a failed creation leaves nothing to delete.
    m_ownsDc = true;
    return TRUE;
}

BOOL CDC::DeleteDC()
{
    if (!m_hDC)
        return FALSE;
    // Detach runs first, so the map holds no dead handle that GDI could later reuse for another
    // DC. This deletes the DC whatever m_ownsDc says.
    return ::DeleteDC(Detach());
}

// Prefers the object that attached the handle and falls back to a temporary wrapper. The caller
// must not delete either one.
CDC* CDC::FromHandle(HDC dc)
{
    if (!dc)
        return nullptr;
    auto it = owners().find(dc);
    if (it != owners().end())
        return it->second;
    auto& temps = temporaries();
    auto& slot = temps[dc];
    if (!slot) {
        // The handles are set directly because Attach would register the wrapper as the handle's
        // owner and erase the very slot being filled.
        slot.reset(new CDC);
        slot->m_hDC = dc;
        slot->m_hAttribDC = dc;
    }
    return slot.get();
}

// Returns the pen that was selected before, so that the caller can put it back. The cast holds
// because GDI answers with the previous object of the same kind; the brush, font and bitmap
// overloads rely on this too.
CPen* CDC::SelectObject(CPen* pen)
{
    return static_cast<CPen*>(CGdiObject::FromHandle(::SelectObject(m_hDC, pen ? pen->m_hObject : nullptr)));
}

CBrush* CDC::SelectObject(CBrush* brush)
{
    return static_cast<CBrush*>(CGdiObject::FromHandle(::SelectObject(m_hDC, brush ? brush->m_hObject : nullptr)));
}

CFont* CDC::SelectObject(CFont* font)
{
    return static_cast<CFont*>(CGdiObject::FromHandle(::SelectObject(m_hDC, font ? font->m_hObject : nullptr)));
}

CBitmap* CDC::SelectObject(CBitmap* bitmap)
{
    return static_cast<CBitmap*>(CGdiObject::FromHandle(::SelectObject(m_hDC, bitmap ? bitmap->m_hObject : nullptr)));
}

// Regions differ from the other objects: the result is a region type code, not the previous
// region, and null removes the clipping.
int CDC::SelectObject(CRgn* region)
{
    return ::SelectClipRgn(m_hDC, region ? region->m_hObject : nullptr);
}

CGdiObject* CDC::SelectObject(CGdiObject* object)
{
    return CGdiObject::FromHandle(::SelectObject(m_hDC, object ? object->m_hObject : nullptr));
}

HGDIOBJ CDC::SelectObject(HGDIOBJ object)
{
    return ::SelectObject(m_hDC, object);
}

// Stock objects belong to the system, so the selected one needs no deleting afterwards.
CGdiObject* CDC::SelectStockObject(int which)
{
    return CGdiObject::FromHandle(::SelectObject(m_hDC, ::GetStockObject(which)));
}

// Palettes need a call of their own because GDI's SelectObject does not accept them.
CPalette* CDC::SelectPalette(CPalette* palette, BOOL forceBackground)
{
    return static_cast<CPalette*>(
        CGdiObject::FromHandle(::SelectPalette(m_hDC, palette ? palette->m_hObject : nullptr, forceBackground)));
}

UINT CDC::RealizePalette()
{
    return ::RealizePalette(m_hDC);
}

// Asking for one object type is what makes the cast valid here and in the three getters below.
CPen* CDC::GetCurrentPen() const
{
    return static_cast<CPen*>(CGdiObject::FromHandle(::GetCurrentObject(m_hDC, OBJ_PEN)));
}

CBrush* CDC::GetCurrentBrush() const
{
    return static_cast<CBrush*>(CGdiObject::FromHandle(::GetCurrentObject(m_hDC, OBJ_BRUSH)));
}

CFont* CDC::GetCurrentFont() const
{
    return static_cast<CFont*>(CGdiObject::FromHandle(::GetCurrentObject(m_hDC, OBJ_FONT)));
}

CBitmap* CDC::GetCurrentBitmap() const
{
    return static_cast<CBitmap*>(CGdiObject::FromHandle(::GetCurrentObject(m_hDC, OBJ_BITMAP)));
}

COLORREF CDC::SetTextColor(COLORREF color) { return ::SetTextColor(m_hDC, color); }
COLORREF CDC::GetTextColor() const { return ::GetTextColor(m_hDC); }
COLORREF CDC::SetBkColor(COLORREF color) { return ::SetBkColor(m_hDC, color); }
COLORREF CDC::GetBkColor() const { return ::GetBkColor(m_hDC); }
int CDC::SetBkMode(int mode) { return ::SetBkMode(m_hDC, mode); }
int CDC::GetBkMode() const { return ::GetBkMode(m_hDC); }
int CDC::SetPolyFillMode(int mode) { return ::SetPolyFillMode(m_hDC, mode); }
int CDC::GetDeviceCaps(int index) const { return ::GetDeviceCaps(m_hAttribDC, index); }
int CDC::SaveDC() { return ::SaveDC(m_hDC); }
// Takes the number SaveDC returned, or a negative one counted back from the latest state, so -1
// undoes the last SaveDC.
BOOL CDC::RestoreDC(int savedState) { return ::RestoreDC(m_hDC, savedState); }

int CDC::SelectClipRgn(CRgn* region)
{
    return ::SelectClipRgn(m_hDC, region ? region->m_hObject : nullptr);
}

// Can only narrow the clip area; SelectClipRgn with null widens it again.
int CDC::IntersectClipRect(int left, int top, int right, int bottom)
{
    return ::IntersectClipRect(m_hDC, left, top, right, bottom);
}

int CDC::IntersectClipRect(LPCRECT rect)
{
    return ::IntersectClipRect(m_hDC, rect->left, rect->top, rect->right, rect->bottom);
}

int CDC::GetClipBox(LPRECT box) const
{
    return ::GetClipBox(m_hDC, box);
}

// Sets the point from which LineTo draws next and returns the one it replaces.
CPoint CDC::MoveTo(int x, int y)
{
    POINT previous;
    ::MoveToEx(m_hDC, x, y, &previous);
    return CPoint(previous);
}

BOOL CDC::LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
BOOL CDC::Polyline(const POINT* points, int count) { return ::Polyline(m_hDC, points, count); }
BOOL CDC::Polygon(const POINT* points, int count) { return ::Polygon(m_hDC, points, count); }
BOOL CDC::Rectangle(int left, int top, int right, int bottom) { return ::Rectangle(m_hDC, left, top, right, bottom); }
BOOL CDC::Rectangle(LPCRECT r) { return ::Rectangle(m_hDC, r->left, r->top, r->right, r->bottom); }
BOOL CDC::Ellipse(int left, int top, int right, int bottom) { return ::Ellipse(m_hDC, left, top, right, bottom); }
BOOL CDC::Ellipse(LPCRECT r) { return ::Ellipse(m_hDC, r->left, r->top, r->right, r->bottom); }

BOOL CDC::Pie(int left, int top, int right, int bottom, int x1, int y1, int x2, int y2)
{
    return ::Pie(m_hDC, left, top, right, bottom, x1, y1, x2, y2);
}

BOOL CDC::Pie(LPCRECT r, POINT start, POINT end)
{
    return ::Pie(m_hDC, r->left, r->top, r->right, r->bottom, start.x, start.y, end.x, end.y);
}

void CDC::FillRect(LPCRECT rect, CBrush* brush)
{
    ::FillRect(m_hDC, rect, brush ? brush->m_hObject : nullptr);
}

void CDC::FrameRect(LPCRECT rect, CBrush* brush)
{
    ::FrameRect(m_hDC, rect, brush ? brush->m_hObject : nullptr);
}

// Fills by drawing opaque text of length zero, which paints just the background and needs no
// brush. The DC's background colour stays changed afterwards.
void CDC::FillSolidRect(LPCRECT rect, COLORREF color)
{
    ::SetBkColor(m_hDC, color);
    ::ExtTextOutW(m_hDC, 0, 0, ETO_OPAQUE, rect, nullptr, 0, nullptr);
}

// Takes a size rather than edges; a negative cx or cy gives a rectangle with swapped edges, which
// Draw3dRect uses.
void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color)
{
    CRect r(x, y, x + cx, y + cy);
    FillSolidRect(&r, color);
}

// Draws a frame one pixel wide inside the rectangle. For (10, 20, 50, 40), cx is 40 and cy is 20:
// the top strip covers x 10 to 48 and the left strip y 20 to 38. Both stop one pixel short, so the
// top right and bottom left corners take the bottomRight colour.
void CDC::Draw3dRect(LPCRECT rect, COLORREF topLeft, COLORREF bottomRight)
{
    const int x = rect->left, y = rect->top, cx = rect->right - rect->left, cy = rect->bottom - rect->top;
    FillSolidRect(x, y, cx - 1, 1, topLeft);
    FillSolidRect(x, y, 1, cy - 1, topLeft);
    // Width -1 from x = 50 names column 49 with its edges swapped. The last two fills name the
    // same column and row with edges in normal order, so they do not depend on how swapped edges
    // are treated.
    FillSolidRect(x + cx, y, -1, cy, bottomRight);
    FillSolidRect(x, y + cy, cx, -1, bottomRight);
    FillSolidRect(x + cx - 1, y, 1, cy, bottomRight);
    FillSolidRect(x, y + cy - 1, cx, 1, bottomRight);
}

BOOL CDC::DrawEdge(LPRECT rect, UINT edge, UINT flags) { return ::DrawEdge(m_hDC, rect, edge, flags); }

BOOL CDC::FillRgn(CRgn* region, CBrush* brush)
{
    return ::FillRgn(m_hDC, region ? region->m_hObject : nullptr, brush ? brush->m_hObject : nullptr);
}

COLORREF CDC::SetPixel(int x, int y, COLORREF color) { return ::SetPixel(m_hDC, x, y, color); }
COLORREF CDC::GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
BOOL CDC::DrawIcon(int x, int y, HICON icon) { return ::DrawIcon(m_hDC, x, y, icon); }

int CDC::DrawText(LPCTSTR text, int length, LPRECT rect, UINT format)
{
    return ::DrawTextW(m_hDC, text, length, rect, format);
}

// Passes the stored length, so GDI need not search for a terminator.
int CDC::DrawText(const CString& text, LPRECT rect, UINT format)
{
    return ::DrawTextW(m_hDC, text.GetString(), text.GetLength(), rect, format);
}

BOOL CDC::TextOut(int x, int y, LPCTSTR text, int length) { return ::TextOutW(m_hDC, x, y, text, length); }

BOOL CDC::TextOut(int x, int y, const CString& text)
{
    return ::TextOutW(m_hDC, x, y, text.GetString(), text.GetLength());
}

BOOL CDC::ExtTextOut(int x, int y, UINT options, LPCRECT rect, LPCTSTR text, UINT length, const INT* dx)
{
    return ::ExtTextOutW(m_hDC, x, y, options, rect, text, length, dx);
}

CSize CDC::GetTextExtent(LPCTSTR text, int length) const
{
    SIZE size;
    ::GetTextExtentPoint32W(m_hAttribDC, text, length, &size);
    return CSize(size);
}

CSize CDC::GetTextExtent(const CString& text) const
{
    return GetTextExtent(text.GetString(), text.GetLength());
}

BOOL CDC::GetTextMetrics(TEXTMETRIC* metrics) const { return ::GetTextMetricsW(m_hAttribDC, metrics); }

// A null source is passed on as a null DC, which suits raster operations that read no source, such
// as PATCOPY.
BOOL CDC::BitBlt(int x, int y, int width, int height, CDC* source, int xSource, int ySource, DWORD rop)
{
    return ::BitBlt(m_hDC, x, y, width, height, source ? source->m_hDC : nullptr, xSource, ySource, rop);
}

BOOL CDC::StretchBlt(int x, int y, int width, int height, CDC* source, int xSource, int ySource, int sourceWidth,
                     int sourceHeight, DWORD rop)
{
    return ::StretchBlt(m_hDC, x, y, width, height, source ? source->m_hDC : nullptr, xSource, ySource, sourceWidth,
                        sourceHeight, rop);
}

// The mode governs how later StretchBlt calls combine pixels when they shrink a picture.
int CDC::SetStretchBltMode(int mode) { return ::SetStretchBltMode(m_hDC, mode); }

// BeginPaint fills m_ps, which the destructor must hand to EndPaint, so both have to live as long
// as the object.
CPaintDC::CPaintDC(CWnd* window) : m_hWnd(window ? window->GetSafeHwnd() : nullptr)
{
    Attach(::BeginPaint(m_hWnd, &m_ps));
}

CPaintDC::~CPaintDC()
{
    // Detaching first keeps the base destructor from seeing a handle that EndPaint has already
    // released.
    Detach();
    ::EndPaint(m_hWnd, &m_ps);  // releases the DC
}

// A null window gives a null handle, for which GetDC returns the DC of the whole screen.
CClientDC::CClientDC(CWnd* window) : m_hWnd(window ? window->GetSafeHwnd() : nullptr)
{
    Attach(::GetDC(m_hWnd));
}

CClientDC::~CClientDC()
{
    // Detach clears the member, so the handle is kept in a local for ReleaseDC, which also needs
    // the window it was obtained from.
    HDC dc = Detach();
    ::ReleaseDC(m_hWnd, dc);
}

// Unlike CClientDC, this DC covers the whole window, including title bar and borders, with its
// origin at the window's top left corner.
CWindowDC::CWindowDC(CWnd* window) : m_hWnd(window ? window->GetSafeHwnd() : nullptr)
{
    Attach(::GetWindowDC(m_hWnd));
}

CWindowDC::~CWindowDC()
{
    // A window DC is released, not deleted; m_ownsDc was never set, so the base destructor will
    // not delete it either.
    HDC dc = Detach();
    ::ReleaseDC(m_hWnd, dc);
}
