// CDblComboBox: a combo box whose items hold several lines ("Kupferrohr\nEN 1057"), drawn line
// under line; the selection field can be made as high as a multi-line item. The control is
// owner-drawn with variable item heights; items measure line count x font height.
#pragma once

#include "CComboBox.h"

class CDblComboBox : public CComboBox {
public:
    CDblComboBox() = default;

    // How many text lines an item shows (1 to 4).
    void setLineCount(int lines);
    int lineCount() const { return m_lineCount; }
    // The height of an item holding that text (measured by adding it and deleting it again).
    int measureItemHeight(const CString& text);
    // The height of the selection field (the edit part above the list).
    void setSelectionFieldHeight(int height);

    void DrawItem(LPDRAWITEMSTRUCT item) override;
    void MeasureItem(LPMEASUREITEMSTRUCT item) override;

private:
    int m_lineCount = 1;
};
