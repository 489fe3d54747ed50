// CDC: a device context with the drawing operations of GDI; CPaintDC, CClientDC and
// CWindowDC bind one to a window for painting or drawing outside a paint.
#pragma once

#include "CGdiObject.h"

class CString;
class CWnd;

// Holds at most one DC in m_hDC and does the drawing through it; the classes below add only how
// the DC is obtained from a window and given back.
class CDC {
public:
    CDC() = default;
    // Copying is deleted because two wrappers with the same handle could each try to free or
    // release it.
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;
    // Virtual, because the window DCs override it: deleting one through a CDC pointer must run
    // their own clean-up.
    virtual ~CDC();

    HDC m_hDC = nullptr;
    // CFont::CreatePointFontIndirect reads the resolution from this handle, while
    // CBitmap::CreateCompatibleBitmap uses m_hDC, so a CDC passed to them needs the matching field
    // set.
    HDC m_hAttribDC = nullptr;

    HDC GetSafeHdc() const { return m_hDC; }
    operator HDC() const { return m_hDC; }
    BOOL Attach(HDC dc);
    // CWnd::ReleaseDC takes the handle out through here before it destroys the wrapper, so the
    // handle is given back once.
    HDC Detach();
    BOOL CreateCompatibleDC(CDC* reference);
    BOOL DeleteDC();
    static CDC* FromHandle(HDC dc);

    // Keep the returned previous object and select it back when done: GDI objects must not be
    // deleted while a DC still has them selected.
    CPen* SelectObject(CPen* pen);
    CBrush* SelectObject(CBrush* brush);
    CFont* SelectObject(CFont* font);
    CBitmap* SelectObject(CBitmap* bitmap);
    // Gives an int, not a previous object: GDI copies the region into the clip and reports how
    // complex the clip became.
    int SelectObject(CRgn* region);
    CGdiObject* SelectObject(CGdiObject* object);
    HGDIOBJ SelectObject(HGDIOBJ object);
    CGdiObject* SelectStockObject(int which);
    CPalette* SelectPalette(CPalette* palette, BOOL forceBackground);
    UINT RealizePalette();
    CPen* GetCurrentPen() const;
    CBrush* GetCurrentBrush() const;
    CFont* GetCurrentFont() const;
    CBitmap* GetCurrentBitmap() const;

    COLORREF SetTextColor(COLORREF color);
    COLORREF GetTextColor() const;
    COLORREF SetBkColor(COLORREF color);
    COLORREF GetBkColor() const;
    int SetBkMode(int mode);
    int GetBkMode() const;
    int SetPolyFillMode(int mode);
    int GetDeviceCaps(int index) const;
    int SaveDC();
    // Takes the number SaveDC returned, or a negative count relative to now: -1 restores the most
    // recent save.
    BOOL RestoreDC(int savedState);

    int SelectClipRgn(CRgn* region);
    int IntersectClipRect(int left, int top, int right, int bottom);
    int IntersectClipRect(LPCRECT rect);
    int GetClipBox(LPRECT box) const;

    CPoint MoveTo(int x, int y);
    CPoint MoveTo(POINT p) { return MoveTo(p.x, p.y); }
    BOOL LineTo(int x, int y);
    BOOL LineTo(POINT p) { return LineTo(p.x, p.y); }
    BOOL Polyline(const POINT* points, int count);
    BOOL Polygon(const POINT* points, int count);
    BOOL Rectangle(int left, int top, int right, int bottom);
    BOOL Rectangle(LPCRECT rect);
    BOOL Ellipse(int left, int top, int right, int bottom);
    BOOL Ellipse(LPCRECT rect);
    BOOL Pie(int left, int top, int right, int bottom, int x1, int y1, int x2, int y2);
    BOOL Pie(LPCRECT rect, POINT start, POINT end);
    void FillRect(LPCRECT rect, CBrush* brush);
    void FrameRect(LPCRECT rect, CBrush* brush);
    // Sets the background colour and leaves it set, as the real operation does.
    void FillSolidRect(LPCRECT rect, COLORREF color);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF color);
    void Draw3dRect(LPCRECT rect, COLORREF topLeft, COLORREF bottomRight);
    // The rectangle is not const because BF_ADJUST in the flags shrinks it to the area inside the
    // edge.
    BOOL DrawEdge(LPRECT rect, UINT edge, UINT flags);
    BOOL FillRgn(CRgn* region, CBrush* brush);
    COLORREF SetPixel(int x, int y, COLORREF color);
    COLORREF GetPixel(int x, int y) const;
    BOOL DrawIcon(int x, int y, HICON icon);
    BOOL DrawIcon(POINT p, HICON icon) { return DrawIcon(p.x, p.y, icon); }

    // A length of -1 means the text ends at its null character. With DT_CALCRECT nothing is drawn
    // and the rectangle is resized to fit the text.
    int DrawText(LPCTSTR text, int length, LPRECT rect, UINT format);
    int DrawText(const CString& text, LPRECT rect, UINT format);
    BOOL TextOut(int x, int y, LPCTSTR text, int length);
    BOOL TextOut(int x, int y, const CString& text);
    BOOL ExtTextOut(int x, int y, UINT options, LPCRECT rect, LPCTSTR text, UINT length, const INT* dx);
    CSize GetTextExtent(LPCTSTR text, int length) const;
    CSize GetTextExtent(const CString& text) const;
    BOOL GetTextMetrics(TEXTMETRIC* metrics) const;

    BOOL BitBlt(int x, int y, int width, int height, CDC* source, int xSource, int ySource, DWORD rop);
    BOOL StretchBlt(int x, int y, int width, int height, CDC* source, int xSource, int ySource, int sourceWidth,
                    int sourceHeight, DWORD rop);
    int SetStretchBltMode(int mode);

private:
    bool m_ownsDc = false;  // created by CreateCompatibleDC, so DeleteDC frees it
};

class CPaintDC : public CDC {
public:
    explicit CPaintDC(CWnd* window);
    ~CPaintDC() override;
    // BeginPaint fills this, and EndPaint takes the DC to release from its hdc field, so leave it
    // unchanged until the paint is over.
    PAINTSTRUCT m_ps;

protected:
    HWND m_hWnd = nullptr;
};

class CClientDC : public CDC {
public:
    explicit CClientDC(CWnd* window);
    ~CClientDC() override;

protected:
    // Releasing a DC takes the window handle as well as the DC, so it is kept next to m_hDC.
    HWND m_hWnd = nullptr;
};

class CWindowDC : public CDC {
public:
    explicit CWindowDC(CWnd* window);
    ~CWindowDC() override;

protected:
    HWND m_hWnd = nullptr;
};
