// CLegendText: one legend entry, a marker and a text in a small child window.
#pragma once

#include "CChartWndBase.h"
#include "CShape.h"

class CLegendText : public CChartWndBase {
public:
    CLegendText();
    ~CLegendText() override;

    // Entries are made through createItem; the plain window creation does nothing.
    BOOL Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                void* context = nullptr) override;
    virtual BOOL createItem(const CString& text, DWORD style, const RECT& rect, CWnd* parent, UINT id);

    int setFont(int size, const CString& faceName, unsigned char style) override;
    COLORREF setBkColor(COLORREF color) override;
    COLORREF setTextColor(COLORREF color) override;
    void setExternalDC(CMemDC* dc) override;
    void draw(CMemDC* dc) override;

    COLORREF setMarkerColor(COLORREF color);
    COLORREF setMarkerPenColor(COLORREF color);
    COLORREF getMarkerColor() const { return m_markerColor; }
    void setText(const CString& text) { m_text = text; }
    const CString& getText() const { return m_text; }
    // Fits m_textRect to the text in the entry font and adds room for the marker.
    void measure(const CString& text);
    const RECT& textRect() const { return m_textRect; }
    CShape& marker() { return m_marker; }

protected:
    void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    int gap(int height) const;

    CString m_text;
    CShape m_marker;
    CMemDC* m_entrySurface = nullptr;
    RECT m_textRect;
    COLORREF m_markerColor = 0;
    COLORREF m_markerPenColor = 0;
    COLORREF m_entryTextColor = 0;
    COLORREF m_entryBkColor;
    CFont* m_entryFont = nullptr;
};
