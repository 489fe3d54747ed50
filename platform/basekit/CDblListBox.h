// CDblListBox: a list box whose items hold several lines, drawn line under line (owner-drawn
// with variable heights; items measure their line count x font height).
#pragma once

#include "CComboBox.h"

class CDblListBox : public CListBox {
public:
    CDblListBox() = default;
    void setLineCount(int lines);
    int lineCount() const { return m_lineCount; }
    void DrawItem(LPDRAWITEMSTRUCT item) override;
    void MeasureItem(LPMEASUREITEMSTRUCT item) override;

private:
    int m_lineCount = 2;
};
