/*
 * Ties GDI handles to wrapper objects and finds the wrapper for a handle again. The Create methods
 * pass the new handle to Attach, which enters it in owners(), so FromHandle later returns that
 * same object. A handle without an owner gets a temporary wrapper, kept in temporaries() and
 * reused while the handle still names an object of the same kind. DeleteObject clears the entries
 * before GDI frees the handle, since GDI may give the same value to a new object.
 */
#include "CGdiObject.h"

#include "CDC.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <unordered_map>

namespace {

// Built on first use, so a wrapper created during the static initialisation of another source file
// finds the map ready.
std::unordered_map<HGDIOBJ, CGdiObject*>& owners()
{
    static std::unordered_map<HGDIOBJ, CGdiObject*> map;
    return map;
}

// Temporary wrappers only show a handle; freeing one must not delete the GDI object.
struct ReleaseWithoutDeleting {
    void operator()(CGdiObject* o) const
    {
        // The destructor calls DeleteObject, which does nothing on a null handle, so clearing the
        // field first leaves the GDI object alone.
        o->m_hObject = nullptr;
        delete o;
    }
};
using TemporaryWrapper = std::unique_ptr<CGdiObject, ReleaseWithoutDeleting>;

std::unordered_map<HGDIOBJ, TemporaryWrapper>& temporaries()
{
    static std::unordered_map<HGDIOBJ, TemporaryWrapper> map;
    return map;
}

// Gives the GDI type number that matches the wrapper's C++ class, or 0 for a plain CGdiObject, so
// FromHandle can compare it with GetObjectType.
DWORD kindOf(const CGdiObject* o)
{
    if (dynamic_cast<const CPen*>(o)) return OBJ_PEN;
    if (dynamic_cast<const CBrush*>(o)) return OBJ_BRUSH;
    if (dynamic_cast<const CFont*>(o)) return OBJ_FONT;
    if (dynamic_cast<const CBitmap*>(o)) return OBJ_BITMAP;
    if (dynamic_cast<const CRgn*>(o)) return OBJ_REGION;
    if (dynamic_cast<const CPalette*>(o)) return OBJ_PAL;
    return 0;
}

}  // namespace

CGdiObject::~CGdiObject()
{
    // Done in the base class, so the derived kinds need no destructor of their own.
    DeleteObject();
}

BOOL CGdiObject::Attach(HGDIOBJ object)
{
    // A failed GDI create ends here: the null handle changes nothing and the Create method returns
    // FALSE.
    if (!object)
        return FALSE;
    // A handle held before is not freed here, so delete or detach it before using the wrapper
    // again.
    m_hObject = object;
    owners()[object] = this;
    return TRUE;
}

HGDIOBJ CGdiObject::Detach()
{
    HGDIOBJ object = m_hObject;
    if (object) {
        auto it = owners().find(object);
        // Only this wrapper's own entry goes. A temporary wrapper, or one replaced by a later
        // Attach of the same handle, must not remove the real owner.
        if (it != owners().end() && it->second == this)
            owners().erase(it);
    }
    m_hObject = nullptr;
    return object;
}

BOOL CGdiObject::DeleteObject()
{
    if (!m_hObject)
        return FALSE;
    // Detach empties the field and the owner entry first, so nothing here refers to the handle
    // once GDI has freed it.
    HGDIOBJ object = Detach();
    auto temp = temporaries().find(object);
    // When this object is itself the temporary wrapper, erasing the entry would delete it in the
    // middle of its own method.
    if (temp != temporaries().end() && temp->second.get() != this)
        temporaries().erase(temp);  // that wrapper would show a dead handle
    return ::DeleteObject(object);
}

int CGdiObject::GetObject(int size, void* out) const
{
    return m_hObject ? ::GetObjectW(m_hObject, size, out) : 0;
}

BOOL CGdiObject::CreateStockObject(int which)
{
    // Stock handles are shared: if several wrappers attach the same one, FromHandle returns the
    // last that did.
    return Attach(::GetStockObject(which));
}

CGdiObject* CGdiObject::FromHandle(HGDIOBJ object)
{
    if (!object)
        return nullptr;
    // Owners come first, so callers get back the object they created and not a second wrapper for
    // its handle.
    auto owner = owners().find(object);
    if (owner != owners().end())
        return owner->second;
    auto& temps = temporaries();
    const DWORD kind = ::GetObjectType(object);
    auto temp = temps.find(object);
    // A handle value can come back for a new object of another kind after a delete.
    if (temp != temps.end() && kindOf(temp->second.get()) == kind)
        return temp->second.get();
    // The class must fit the handle, because the typed FromHandle methods cast the result without
    // a check.
    TemporaryWrapper wrapper;
    switch (kind) {
    case OBJ_PEN: wrapper.reset(new CPen); break;
    case OBJ_BRUSH: wrapper.reset(new CBrush); break;
    case OBJ_FONT: wrapper.reset(new CFont); break;
    case OBJ_BITMAP: wrapper.reset(new CBitmap); break;
    case OBJ_REGION: wrapper.reset(new CRgn); break;
    case OBJ_PAL: wrapper.reset(new CPalette); break;
    default: wrapper.reset(new CGdiObject); break;
    }
    // A temporary wrapper never deletes the handle it shows.
    wrapper->m_hObject = object;
    CGdiObject* raw = wrapper.get();
    // Replaces a wrapper of the wrong kind left under a reused handle value; its deleter frees the
    // wrapper alone, and pointers to it end here.
    temps[object] = std::move(wrapper);
    return raw;
}

BOOL CPen::CreatePen(int style, int width, COLORREF color)
{
    return Attach(::CreatePen(style, width, color));
}

BOOL CPen::CreatePen(int style, int width, const LOGBRUSH* brush, int styleCount, const DWORD* styles)
{
    return Attach(::ExtCreatePen(static_cast<DWORD>(style), static_cast<DWORD>(width), brush,
                                 static_cast<DWORD>(styleCount), styles));
}

BOOL CPen::CreatePenIndirect(const LOGPEN* pen)
{
    return Attach(::CreatePenIndirect(pen));
}

BOOL CBrush::CreateSolidBrush(COLORREF color)
{
    return Attach(::CreateSolidBrush(color));
}

BOOL CBrush::CreateSysColorBrush(int index)
{
    // Makes a new brush in the colour as it is now, so the wrapper can own it; a later change of
    // the system colour does not reach it.
    return Attach(::CreateSolidBrush(::GetSysColor(index)));
}

BOOL CFont::CreateFontIndirect(const LOGFONT* font)
{
    return Attach(::CreateFontIndirectW(font));
}

BOOL CFont::CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                       BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                       BYTE pitchAndFamily, LPCTSTR faceName)
{
    return Attach(::CreateFontW(height, width, escapement, orientation, weight, italic, underline, strikeOut, charSet,
                                outPrecision, clipPrecision, quality, pitchAndFamily, faceName));
}

BOOL CFont::CreatePointFont(int pointSize, LPCTSTR faceName, CDC* dc)
{
    LOGFONT lf;
    lf.lfCharSet = DEFAULT_CHARSET;
    // Still in tenths of a point, 120 for 12 points; CreatePointFontIndirect turns it into pixels.
    lf.lfHeight = pointSize;
    if (faceName)
        std::wcsncpy(lf.lfFaceName, faceName, LF_FACESIZE - 1);
    return CreatePointFontIndirect(&lf, dc);
}

BOOL CFont::CreatePointFontIndirect(const LOGFONT* font, CDC* dc)
{
    if (!font)
        return FALSE;
    // Without a DC the screen's is borrowed, and it has to be released below once the resolution
    // is read.
    HDC reference = dc ? dc->m_hAttribDC : ::GetDC(nullptr);
    // Works on a copy, so the caller's structure keeps its height in tenths of a point.
    LOGFONT lf = *font;
    // Tenths of a point to pixels at the DC's resolution; a negative height asks for the
    // character height, as the point size means.
    const int pixels = ::MulDiv(::GetDeviceCaps(reference, LOGPIXELSY), lf.lfHeight, 720);
    // At 96 pixels per inch, 90 tenths give 96 * 90 / 720 = 12, stored as -12. The absolute value
    // makes a negative input height give the same font.
    lf.lfHeight = -std::abs(pixels);
    if (!dc)
        ::ReleaseDC(nullptr, reference);
    return CreateFontIndirect(&lf);
}

int CFont::GetLogFont(LOGFONT* font) const
{
    return GetObject(sizeof(LOGFONT), font);
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height)
{
    if (!dc)
        return FALSE;
    // The bitmap takes its colour format from this DC. A new memory DC holds a monochrome bitmap,
    // so pass the window's DC to get colour.
    return Attach(::CreateCompatibleBitmap(dc->m_hDC, width, height));
}

BOOL CBitmap::CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits)
{
    return Attach(::CreateBitmap(width, height, planes, bitsPerPixel, bits));
}

int CBitmap::GetBitmap(BITMAP* bitmap) const
{
    return GetObject(sizeof(BITMAP), bitmap);
}

CSize CBitmap::GetBitmapDimension() const
{
    BITMAP bm;
    // Without a bitmap to describe, the size is 0 by 0.
    if (!GetBitmap(&bm))
        return CSize();
    return CSize(bm.bmWidth, bm.bmHeight);
}

BOOL CRgn::CreateRectRgn(int left, int top, int right, int bottom)
{
    return Attach(::CreateRectRgn(left, top, right, bottom));
}

BOOL CRgn::CreateRectRgnIndirect(LPCRECT rect)
{
    return Attach(::CreateRectRgnIndirect(rect));
}

BOOL CRgn::CreatePolygonRgn(const POINT* points, int count, int fillMode)
{
    return Attach(::CreatePolygonRgn(points, count, fillMode));
}

BOOL CRgn::CreateEllipticRgn(int left, int top, int right, int bottom)
{
    return Attach(::CreateEllipticRgn(left, top, right, bottom));
}

int CRgn::CombineRgn(const CRgn* a, const CRgn* b, int mode)
{
    // GDI writes into an existing region, so this object must already hold one; it may also be one
    // of the sources.
    return ::CombineRgn(m_hObject, a ? a->m_hObject : nullptr, b ? b->m_hObject : nullptr, mode);
}

int CRgn::CopyRgn(const CRgn* source)
{
    // RGN_COPY reads only the first source. The shape is copied into this object's own region, so
    // both wrappers keep separate handles.
    return ::CombineRgn(m_hObject, source ? source->m_hObject : nullptr, nullptr, RGN_COPY);
}

int CRgn::OffsetRgn(int dx, int dy)
{
    return ::OffsetRgn(m_hObject, dx, dy);
}

BOOL CRgn::PtInRegion(int x, int y) const
{
    return ::PtInRegion(m_hObject, x, y);
}

BOOL CRgn::RectInRegion(LPCRECT rect) const
{
    return ::RectInRegion(m_hObject, rect);
}

int CRgn::GetRgnBox(LPRECT box) const
{
    // Returns the kind of region, not a plain success flag: NULLREGION means empty, and 0 means an
    // error.
    return ::GetRgnBox(m_hObject, box);
}

BOOL CPalette::CreatePalette(const LOGPALETTE* palette)
{
    return Attach(::CreatePalette(palette));
}
