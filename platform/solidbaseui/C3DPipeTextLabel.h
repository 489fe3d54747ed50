// The pipe-label window of the UI base library: the side-panel window in which a planner picks
// the label template and starts labelling. The pipe UI module hands CreateWnd to the side
// panel as the window factory of its label entry.
#pragma once

class CWnd;

class C3DPipeTextLabel {
public:
    // Creates the window under parent: 1 and the window in the out pointer, else 0 and null.
    static int CreateWnd(CWnd*& window, CWnd* parent);
};
