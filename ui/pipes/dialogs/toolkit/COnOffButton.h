// COnOffButton: an owner-drawn two-state toggle. A press turns an off button on at once; the
// release after a press on an on button turns it off; the parent hears BN_CLICKED after every
// release and reads the on member.
#pragma once

#include "CButton.h"

class COnOffButton : public CButton {
public:
    COnOffButton() = default;
    ~COnOffButton() override = default;

    void setBitmapId(UINT id);
    void setOn(int on);
    void DrawItem(LPDRAWITEMSTRUCT item) override;

    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnPaint();

    int pressed = 0;
    int on = 0;
    int releaseTurnsOff = 0;
    int soundEnabled = 0;
    COLORREF onColour = 0x00FFAAAA;
    UINT itemState = 0;
    UINT bitmapId = 0;

protected:
    DECLARE_MESSAGE_MAP()
};
