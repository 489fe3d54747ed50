// CGdiObject and its kinds (CPen, CBrush, CFont, CBitmap, CRgn, CPalette): owners of one GDI
// handle each, deleted with the wrapper unless detached.
#pragma once

#include "CRect.h"

// Pointers are enough here, and CDC.h includes this header, so including it back would make a
// cycle.
class CDC;

class CGdiObject {
public:
    CGdiObject() = default;
    // Copying is deleted because both destructors would delete the same handle.
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;
    // Virtual for two uses: temporary wrappers are deleted through a CGdiObject pointer, and the
    // dynamic_cast that finds a wrapper's kind needs a polymorphic class.
    virtual ~CGdiObject();

    // Writing this directly skips the owner map, which is what temporary wrappers do; use Attach
    // for a handle the object should own.
    HGDIOBJ m_hObject = nullptr;

    HGDIOBJ GetSafeHandle() const { return m_hObject; }
    operator HGDIOBJ() const { return m_hObject; }
    BOOL Attach(HGDIOBJ object);
    HGDIOBJ Detach();
    BOOL DeleteObject();
    int GetObject(int size, void* out) const;
    // Attaches a handle that GDI shares between all users, such as a stock font or brush.
    BOOL CreateStockObject(int which);

    // A wrapper for a handle: the owning wrapper when one exists, else a temporary one of the
    // handle's kind that lives as long as the process (as MFC's temporary map, never freed here).
    static CGdiObject* FromHandle(HGDIOBJ object);
};

class CPen : public CGdiObject {
public:
    CPen() = default;
    // A constructor cannot return the result of the creation: when it fails, m_hObject stays null.
    CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }
    BOOL CreatePen(int style, int width, COLORREF color);
    BOOL CreatePen(int style, int width, const LOGBRUSH* brush, int styleCount = 0, const DWORD* styles = nullptr);
    BOOL CreatePenIndirect(const LOGPEN* pen);
    operator HPEN() const { return m_hObject; }
    // Null gives null. The cast is not checked, here or in the other kinds, so pass only a handle
    // of the matching kind.
    static CPen* FromHandle(HPEN pen) { return static_cast<CPen*>(CGdiObject::FromHandle(pen)); }
};

class CBrush : public CGdiObject {
public:
    CBrush() = default;
    // Explicit because COLORREF is a plain integer: otherwise a number could turn into a temporary
    // brush unnoticed.
    explicit CBrush(COLORREF color) { CreateSolidBrush(color); }
    BOOL CreateSolidBrush(COLORREF color);
    BOOL CreateSysColorBrush(int index);
    operator HBRUSH() const { return m_hObject; }
    static CBrush* FromHandle(HBRUSH brush) { return static_cast<CBrush*>(CGdiObject::FromHandle(brush)); }
};

class CFont : public CGdiObject {
public:
    // A negative lfHeight asks for a character height in logical units, a positive one for the
    // height of the character cell.
    BOOL CreateFontIndirect(const LOGFONT* font);
    BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                    BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                    BYTE pitchAndFamily, LPCTSTR faceName);
    // Heights in tenths of a point, turned into logical units of the DC (the screen without one).
    BOOL CreatePointFont(int pointSize, LPCTSTR faceName, CDC* dc = nullptr);
    // Here lfHeight is read as tenths of a point; the other fields are passed on unchanged.
    BOOL CreatePointFontIndirect(const LOGFONT* font, CDC* dc = nullptr);
    int GetLogFont(LOGFONT* font) const;
    operator HFONT() const { return m_hObject; }
    static CFont* FromHandle(HFONT font) { return static_cast<CFont*>(CGdiObject::FromHandle(font)); }
};

class CBitmap : public CGdiObject {
public:
    BOOL CreateCompatibleBitmap(CDC* dc, int width, int height);
    BOOL CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
    // Returns the number of bytes filled in, so 0 means there was no bitmap to describe.
    int GetBitmap(BITMAP* bitmap) const;
    CSize GetBitmapDimension() const;
    operator HBITMAP() const { return m_hObject; }
    static CBitmap* FromHandle(HBITMAP bitmap) { return static_cast<CBitmap*>(CGdiObject::FromHandle(bitmap)); }
};

// Rectangular regions leave out their right and bottom edges, as RECT does: one from 0 to 10 holds
// columns 0 to 9.
class CRgn : public CGdiObject {
public:
    BOOL CreateRectRgn(int left, int top, int right, int bottom);
    BOOL CreateRectRgnIndirect(LPCRECT rect);
    BOOL CreatePolygonRgn(const POINT* points, int count, int fillMode);
    BOOL CreateEllipticRgn(int left, int top, int right, int bottom);
    int CombineRgn(const CRgn* a, const CRgn* b, int mode);
    int CopyRgn(const CRgn* source);
    // Moves the region in place by the given distance, so calling it twice moves it twice.
    int OffsetRgn(int dx, int dy);
    int OffsetRgn(POINT p) { return OffsetRgn(p.x, p.y); }
    BOOL PtInRegion(int x, int y) const;
    BOOL PtInRegion(POINT p) const { return PtInRegion(p.x, p.y); }
    BOOL RectInRegion(LPCRECT rect) const;
    int GetRgnBox(LPRECT box) const;
    operator HRGN() const { return m_hObject; }
    static CRgn* FromHandle(HRGN region) { return static_cast<CRgn*>(CGdiObject::FromHandle(region)); }
};

class CPalette : public CGdiObject {
public:
    BOOL CreatePalette(const LOGPALETTE* palette);
    operator HPALETTE() const { return m_hObject; }
    // Follows the same path as the other kinds; a palette handle without an owner gets a temporary
    // CPalette.
    static CPalette* FromHandle(HPALETTE palette) { return static_cast<CPalette*>(CGdiObject::FromHandle(palette)); }
};
