// CTitleWnd: the title band above and the footer band below the plot, each with a left,
// a centred and a right text.
#pragma once

#include "CChartWndBase.h"

class CTitleWnd : public CChartWndBase {
public:
    CTitleWnd();

    void setLeftText(const CString& text) { m_leftText = text; }
    void setCenterText(const CString& text) { m_centerText = text; }
    void setRightText(const CString& text) { m_rightText = text; }
    const CString& getLeftText() const { return m_leftText; }
    const CString& getCenterText() const { return m_centerText; }
    const CString& getRightText() const { return m_rightText; }

    void draw(CMemDC* dc) override;

protected:
    void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    CString m_leftText;
    CString m_centerText;
    CString m_rightText;
};
