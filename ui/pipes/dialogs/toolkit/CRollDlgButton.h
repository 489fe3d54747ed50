// CRollDlgButton: the header of one roll-up pane. A click in the header row opens the pane
// below the header (the header window grows, the headers below move down, the expanding
// dialog grows) and a second click closes it again. The header owns its pane.
#pragma once

#include "CButton.h"

class CRollDlg;

class CRollDlgButton : public CButton {
public:
    CRollDlgButton() = default;
    ~CRollDlgButton() override;

    // Attaches the pane (owned from now on); refused (0) while the header is open.
    int attachPane(CRollDlg* pane);
    // Opens the pane: 0 when there is none, 1 when opened.
    int openPane();
    // Closes the pane; always 1.
    int closePane();

    CRollDlg* pane() const { return m_pane; }
    bool isOpen() const { return open != 0; }

    void DrawItem(LPDRAWITEMSTRUCT item) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL DestroyWindow() override;

    LRESULT OnRollOpen(WPARAM, LPARAM);
    LRESULT OnRollClose(WPARAM, LPARAM);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnPaint();

    int needsMeasure = 1;
    int headerHeightPending = 1;
    int pressed = 0;
    int headerClicked = 0;
    int open = 0;
    int headerHeight = 20;
    int openExtent = 0;
    int openAmount = 0;
    int soundEnabled = 0;

protected:
    DECLARE_MESSAGE_MAP()

private:
    void takeHeaderHeight();
    // The siblings after this header whose top is at or below y, in parent client coordinates.
    void moveFollowingSiblings(int y, int dy);
    void repaintFollowingSiblings();
    CRollDlg* m_pane = nullptr;
};
