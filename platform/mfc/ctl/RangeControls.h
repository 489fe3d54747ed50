// CSliderCtrl, CSpinButtonCtrl, CProgressCtrl and CScrollBar: controls that hold a position
// in a range (trackbar, up-down, progress bar and scroll-bar windows).
#pragma once

#include "CWnd.h"

class CSliderCtrl : public CWnd {
public:
    using CWnd::Create;
    // The using-declaration above keeps the base class overloads callable; without it this Create
    // would hide them. The same holds for the other classes here.
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    void SetRange(int minimum, int maximum, BOOL redraw = FALSE);
    void GetRange(int& minimum, int& maximum) const;
    int GetRangeMin() const;
    int GetRangeMax() const;
    void SetPos(int pos);
    int GetPos() const;
    void SetTicFreq(int frequency);
    int SetPageSize(int size);
    int SetLineSize(int size);
};

// The shorter names forward to the 32-bit calls, so both spellings reach the same message and give
// the same result.
class CSpinButtonCtrl : public CWnd {
public:
    using CWnd::Create;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // The shorts widen to int with their sign, so -5 to 5 arrives as -5 to 5.
    void SetRange(short lower, short upper) { SetRange32(lower, upper); }
    void SetRange32(int lower, int upper);
    void GetRange32(int& lower, int& upper) const;
    int SetPos(int pos) { return SetPos32(pos); }
    int SetPos32(int pos);
    int GetPos() const { return GetPos32(); }
    int GetPos32(BOOL* error = nullptr) const;
    CWnd* SetBuddy(CWnd* buddy);
    CWnd* GetBuddy() const;
    int SetBase(int base);
};

class CProgressCtrl : public CWnd {
public:
    using CWnd::Create;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    void SetRange(short lower, short upper) { SetRange32(lower, upper); }
    void SetRange32(int lower, int upper);
    void GetRange(int& lower, int& upper) const;
    int SetPos(int pos);
    int GetPos() const;
    // Moves relative to the current position and returns the position before the move: from 30, a
    // delta of 5 returns 30 and leaves 35.
    int OffsetPos(int delta);
    int SetStep(int step);
    // Advances by the amount last given to SetStep and returns the position before the step.
    int StepIt();
};

class CScrollBar : public CWnd {
public:
    using CWnd::Create;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    void SetScrollRange(int minimum, int maximum, BOOL redraw = TRUE);
    void GetScrollRange(int* minimum, int* maximum) const;
    int SetScrollPos(int pos, BOOL redraw = TRUE);
    int GetScrollPos() const;
};
