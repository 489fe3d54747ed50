// CWindowResizing: keeps controls of a resizable window anchored to its edges. A window that
// holds one enables resizing in its constructor, names its anchored controls with SetAligning
// once its controls exist (the control's place at that moment and the window's client size are
// the reference), and hands every new client size to ResizeControls (from its WM_SIZE).
//
// Alignment flags (may be combined):
//   1  the control moves with the right edge        2  the control moves with the bottom edge
//   4  the control's width follows the window       8  the control's height follows the window
//  16  the control fills: width and height follow (the same as 4 | 8)
// A control without flags keeps its place and size. Sizes never shrink below 0.
#pragma once

#include <vector>

class CWnd;

class CWindowResizing {
public:
    enum Alignment : int { kMoveRight = 1, kMoveDown = 2, kGrowWidth = 4, kGrowHeight = 8, kFill = 16 };

    // Switches resizing on or off (on: the window is given a sizing frame when it is attached).
    void EnableResizing(bool enable = true) { m_enabled = enable; }
    bool isResizingEnabled() const { return m_enabled; }
    // The window whose controls are anchored; its client size now is the reference size.
    void AttachResizing(CWnd* window);
    // Anchors the control of that id (false without an attached window or control).
    bool SetAligning(int controlId, int alignment);
    // Places the anchored controls for the new client size (nothing while resizing is off).
    void ResizeControls(int clientWidth, int clientHeight);

private:
    struct Anchor {
        int id = 0;
        int alignment = 0;
        int left = 0, top = 0, right = 0, bottom = 0;  // client coordinates at the reference size
    };
    CWnd* m_window = nullptr;
    bool m_enabled = false;
    int m_width = 0;
    int m_height = 0;
    std::vector<Anchor> m_anchors;
};
