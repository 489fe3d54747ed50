// CMemDC: the off-screen drawing surface every drawing of the chart goes through; it restores
// the colours and objects it found when it is destroyed.
#pragma once

#include "ChartTypes.h"
#include "CDC.h"

class CString;

class CMemDC : public CDC {
public:
    // A memory DC compatible with the reference; with a rectangle and a bitmap object, a
    // compatible bitmap of the rectangle's size is created in that object and selected. A
    // bitmap the object already holds at that size and depth is kept and painted black, as a
    // new one starts (repeated drawings then reuse their memory).
    explicit CMemDC(CDC* reference, const RECT* rect = nullptr, CBitmap* bitmap = nullptr);
    ~CMemDC() override;

    void moveTo(int x, int y);
    void lineTo(int x, int y);
    void polygon(const POINT* points, int count);
    void polyline(const POINT* points, int count);
    void ellipse(int left, int top, int right, int bottom);
    void pie(const RECT& rect, POINT start, POINT end);
    void fillRgn(CRgn* region, CBrush* brush);
    void fillRect(const RECT& rect, COLORREF color);
    int drawText(const CString& text, RECT* rect, UINT format);
    void textOut(int x, int y, const CString& text);
    void drawIcon(int x, int y, HICON icon);
    void bitBlt(const RECT& destination, CDC* source, POINT sourcePoint, DWORD rop);

private:
    CPoint m_origin;  // added to every coordinate; the library leaves it at (0, 0)
    COLORREF m_oldBkColor = 0;
    COLORREF m_oldTextColor = 0;
    HGDIOBJ m_oldPen = nullptr;
    HGDIOBJ m_oldBrush = nullptr;
    HGDIOBJ m_oldFont = nullptr;
    HGDIOBJ m_oldBitmap = nullptr;
};
