// CXScrollBar: a bitmap scroll bar made from a placeholder static control. It paints its
// channel and thumb from the five bitmaps it is given (thumb colour over a missing thumb
// bitmap) and tells its parent WM_VSCROLL on line and thumb requests.
#pragma once

#include "CButton.h"

class CXScrollBar : public CStatic {
public:
    ~CXScrollBar() override;
    // Takes the placeholder's place and rectangle (the placeholder is destroyed).
    BOOL CreateFromStatic(DWORD style, CWnd* parent, UINT placeholderId, UINT id = 0);
    // Bitmaps by handle: thumb, up arrow, down arrow, channel, thumb without colour; null ones
    // are skipped when painting. The bar takes ownership.
    void SetBitmaps(HBITMAP thumb, HBITMAP upArrow, HBITMAP downArrow, HBITMAP channel, HBITMAP thumbNoColor);
    void SetThumbColor(COLORREF color) { m_thumbColor = color; }
    COLORREF GetThumbColor() const { return m_thumbColor; }
    void SetScrollRange(int minimum, int maximum, BOOL redraw = TRUE);
    void GetScrollRange(int* minimum, int* maximum) const;
    int SetScrollPos(int position, BOOL redraw = TRUE);
    int GetScrollPos() const { return m_position; }
    void SetScrollPage(int page) { m_page = page; }
    int GetScrollPage() const { return m_page; }

    // As a click or drag would: SB_LINEUP, SB_LINEDOWN, or SB_THUMBTRACK to a position.
    void requestLine(bool up);
    void requestThumbTrack(int position);

protected:
    DECLARE_MESSAGE_MAP()
    void OnPaint();

private:
    void notify(UINT code, int position);
    HBITMAP m_bitmaps[5] = {};
    COLORREF m_thumbColor = 0x808080;
    int m_minimum = 0;
    int m_maximum = 0;
    int m_position = 0;
    int m_page = 0;
};
