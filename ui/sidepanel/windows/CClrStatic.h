// CClrStatic: the coloured static of labels and separators under the dark complex design, and
// the function that makes the static a label or separator gets.
#pragma once

#include "CButton.h"
#include "CGdiObject.h"

class CClrStatic : public CStatic {
public:
    COLORREF m_background;
    COLORREF m_text = 0;

    CClrStatic();
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

protected:
    DECLARE_MESSAGE_MAP()
    void OnPaint();

private:
    CBrush m_brush;
};

// A CClrStatic in the dark complex design's colours, otherwise a plain static drawn by the
// panel (text on the button face). The caller creates and owns the window.
CStatic* CreateLabelStatic();
