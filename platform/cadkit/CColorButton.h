// CColorButton: a button that shows and holds an index colour (1 to 255, 0 by block, 256 by
// layer). Bound to an owner-drawn button of a dialog (DDX_Control), it paints its colour as a
// swatch. A click opens the colour choice (template "nvkColorSelect": the edit 1001 takes a
// colour name or number, OK / Abbrechen); a colour chosen there is kept and the parent hears
// BN_CLICKED, as it does from a colour button after a choice. Cancel leaves the colour and
// says nothing to the parent.
#pragma once

#include "CButton.h"

class CColorButton : public CButton {
public:
    CColorButton() = default;
    ~CColorButton() override = default;

    // Out-of-range indexes are refused (false) and the colour stays.
    bool SetColorIndex(int colorIndex);
    int GetColorIndex() const { return m_colorIndex; }

    void DrawItem(LPDRAWITEMSTRUCT item) override;
    void OnLButtonUp(UINT flags, CPoint point);
    void OnPaint();

    // The colour choice on its own: true with the chosen index on OK.
    static bool chooseColor(int& colorIndex, CWnd* parent);

protected:
    DECLARE_MESSAGE_MAP()

private:
    int m_colorIndex = 7;
};
