/*
 * Wraps four system control classes in thin C++ calls: each method packs its arguments into window
 * messages and casts the reply to int, or to a CWnd for a buddy window. The objects keep no copy
 * of position or range; the window itself is the single source of both, so Create has to succeed
 * before the other calls have anything to act on. Setters go through the inherited SendMessage,
 * while const getters go through a local helper that removes the const.
 */
#include "RangeControls.h"

#include "CommCtrl.h"

namespace {

// SendMessage is called on a non-const CWnd, which const getters cannot offer, so the const is
// cast away here. Pass only messages that read state, as the callers below do, or a const method
// would start changing the control.
LRESULT send(const CWnd* w, UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
{
    return const_cast<CWnd*>(w)->SendMessage(message, wParam, lParam);
}

}  // namespace

BOOL CSliderCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create(TRACKBAR_CLASS, nullptr, style, rect, parent, id);
}
void CSliderCtrl::SetRange(int minimum, int maximum, BOOL redraw)
{
    // The minimum is sent with redraw off and the caller's flag goes with the maximum, so the
    // trackbar repaints at most once, when both ends are set.
    SendMessage(TBM_SETRANGEMIN, FALSE, minimum);
    SendMessage(TBM_SETRANGEMAX, static_cast<WPARAM>(redraw), maximum);
}
void CSliderCtrl::GetRange(int& minimum, int& maximum) const
{
    minimum = GetRangeMin();
    maximum = GetRangeMax();
}
int CSliderCtrl::GetRangeMin() const { return static_cast<int>(send(this, TBM_GETRANGEMIN)); }
int CSliderCtrl::GetRangeMax() const { return static_cast<int>(send(this, TBM_GETRANGEMAX)); }
void CSliderCtrl::SetPos(int pos) { SendMessage(TBM_SETPOS, TRUE, pos); }
int CSliderCtrl::GetPos() const { return static_cast<int>(send(this, TBM_GETPOS)); }
void CSliderCtrl::SetTicFreq(int frequency) { SendMessage(TBM_SETTICFREQ, static_cast<WPARAM>(frequency)); }
int CSliderCtrl::SetPageSize(int size) { return static_cast<int>(SendMessage(TBM_SETPAGESIZE, 0, size)); }
int CSliderCtrl::SetLineSize(int size) { return static_cast<int>(SendMessage(TBM_SETLINESIZE, 0, size)); }

BOOL CSpinButtonCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create(UPDOWN_CLASS, nullptr, style, rect, parent, id);
}
void CSpinButtonCtrl::SetRange32(int lower, int upper) { SendMessage(UDM_SETRANGE32, static_cast<WPARAM>(lower), upper); }
void CSpinButtonCtrl::GetRange32(int& lower, int& upper) const
{
    // The control writes both limits through these pointers while the message is being handled, so
    // references to locals are fine.
    send(this, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lower), reinterpret_cast<LPARAM>(&upper));
}
int CSpinButtonCtrl::SetPos32(int pos) { return static_cast<int>(SendMessage(UDM_SETPOS32, 0, pos)); }
// The up-down stores zero in *error when it could read a value and nonzero when it could not; a
// null pointer means the caller does not ask.
int CSpinButtonCtrl::GetPos32(BOOL* error) const { return static_cast<int>(send(this, UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(error))); }
CWnd* CSpinButtonCtrl::SetBuddy(CWnd* buddy)
{
    // A null buddy is sent as a null handle. The reply is the handle of the previous buddy, not of
    // the new one.
    return CWnd::FromHandle(reinterpret_cast<HWND>(SendMessage(UDM_SETBUDDY, reinterpret_cast<WPARAM>(buddy ? buddy->m_hWnd : nullptr))));
}
CWnd* CSpinButtonCtrl::GetBuddy() const { return CWnd::FromHandle(reinterpret_cast<HWND>(send(this, UDM_GETBUDDY))); }
int CSpinButtonCtrl::SetBase(int base) { return static_cast<int>(SendMessage(UDM_SETBASE, static_cast<WPARAM>(base))); }

BOOL CProgressCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create(PROGRESS_CLASS, nullptr, style, rect, parent, id);
}
void CProgressCtrl::SetRange32(int lower, int upper) { SendMessage(PBM_SETRANGE32, static_cast<WPARAM>(lower), upper); }
void CProgressCtrl::GetRange(int& lower, int& upper) const
{
    // For this message TRUE asks for the low limit and FALSE for the high one. With a range of 10
    // to 90, the first call gives 10 and the second 90.
    lower = static_cast<int>(send(this, PBM_GETRANGE, TRUE));
    upper = static_cast<int>(send(this, PBM_GETRANGE, FALSE));
}
int CProgressCtrl::SetPos(int pos) { return static_cast<int>(SendMessage(PBM_SETPOS, static_cast<WPARAM>(pos))); }
int CProgressCtrl::GetPos() const { return static_cast<int>(send(this, PBM_GETPOS)); }
int CProgressCtrl::OffsetPos(int delta) { return static_cast<int>(SendMessage(PBM_DELTAPOS, static_cast<WPARAM>(delta))); }
int CProgressCtrl::SetStep(int step) { return static_cast<int>(SendMessage(PBM_SETSTEP, static_cast<WPARAM>(step))); }
int CProgressCtrl::StepIt() { return static_cast<int>(SendMessage(PBM_STEPIT)); }

BOOL CScrollBar::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create(L"ScrollBar", nullptr, style, rect, parent, id);
}
void CScrollBar::SetScrollRange(int minimum, int maximum, BOOL) { SendMessage(SBM_SETRANGE, static_cast<WPARAM>(minimum), maximum); }
void CScrollBar::GetScrollRange(int* minimum, int* maximum) const
{
    send(this, SBM_GETRANGE, reinterpret_cast<WPARAM>(minimum), reinterpret_cast<LPARAM>(maximum));
}
int CScrollBar::SetScrollPos(int pos, BOOL) { return static_cast<int>(SendMessage(SBM_SETPOS, static_cast<WPARAM>(pos))); }
int CScrollBar::GetScrollPos() const { return static_cast<int>(send(this, SBM_GETPOS)); }
