/*
 * Checks window creation, message routing, child order, painting and posted messages of CWnd.
 * RecordingWnd notes what its message map routes to it, and the tests compare its lists and
 * counters with what they sent. Painting and posted messages wait until a test calls
 * mfcPaintPendingWindows, UpdateWindow or mfcProcessPostedMessages.
 */
#include "CWnd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records what reaches it and paints itself red.
class RecordingWnd : public CWnd {
public:
    std::vector<UINT> seen;
    std::vector<CPoint> clicks;
    int paints = 0;
    bool refuseCreate = false;

protected:
    int OnCreate(LPCREATESTRUCT cs)
    {
        seen.push_back(WM_CREATE);
        // -1 from OnCreate makes the creation fail; WM_CREATE has been recorded by then.
        if (refuseCreate)
            return -1;
        return CWnd::OnCreate(cs);
    }
    void OnSize(UINT, int, int) { seen.push_back(WM_SIZE); }
    void OnPaint()
    {
        // CPaintDC validates the update region, so the window is not painted again until something
        // invalidates it.
        CPaintDC dc(this);
        CRect r;
        GetClientRect(&r);
        dc.FillSolidRect(&r, RGB(255, 0, 0));
        ++paints;
    }
    void OnLButtonDblClk(UINT, CPoint p) { clicks.push_back(p); }
    // The sum shows that both parameters arrive and that the result gets back to the sender.
    LRESULT OnPrivate(WPARAM w, LPARAM l) { return static_cast<LRESULT>(w + l); }
    DECLARE_MESSAGE_MAP()
};

// Messages reach the handlers through these entries; WM_USER + 8 has none, which the routing test
// uses.
BEGIN_MESSAGE_MAP(RecordingWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_PAINT()
    ON_WM_LBUTTONDBLCLK()
    ON_MESSAGE(WM_USER + 7, OnPrivate)
END_MESSAGE_MAP()

TEST(CWnd, CreateSendsCreateThenSizeAndRoutesThroughTheMap)
{
    RecordingWnd top;
    ASSERT_TRUE(top.CreateEx(0, nullptr, L"Host", WS_VISIBLE, CRect(0, 0, 200, 100), nullptr, 0));
    ASSERT_EQ(top.seen.size(), 2u);
    EXPECT_EQ(top.seen[0], static_cast<UINT>(WM_CREATE));
    EXPECT_EQ(top.seen[1], static_cast<UINT>(WM_SIZE));
    EXPECT_EQ(top.SendMessage(WM_USER + 7, 3, 4), 7);
    // The global function must end up in the same map as the member function.
    EXPECT_EQ(::SendMessage(top.m_hWnd, WM_USER + 7, 1, 1), 2);
    EXPECT_EQ(top.SendMessage(WM_USER + 8, 3, 4), 0);  // unmapped: default handling
    top.SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(12, 34));
    ASSERT_EQ(top.clicks.size(), 1u);
    EXPECT_EQ(top.clicks[0], CPoint(12, 34));
    CString text;
    top.GetWindowText(text);
    EXPECT_EQ(text, L"Host");
}

TEST(CWnd, RefusedCreationLeavesNoWindow)
{
    RecordingWnd w;
    w.refuseCreate = true;
    EXPECT_FALSE(w.Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 10, 10), nullptr, 1));
    // The object outlives the failed creation, with no handle left in it.
    EXPECT_EQ(w.GetSafeHwnd(), nullptr);
}

TEST(CWnd, ChildrenHaveIdsZOrderAndCoordinates)
{
    CWnd top;
    ASSERT_TRUE(top.CreateEx(0, nullptr, nullptr, WS_VISIBLE, CRect(100, 50, 500, 350), nullptr, 0));
    CWnd a, b;
    ASSERT_TRUE(a.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(10, 20, 110, 120), &top, 101));
    ASSERT_TRUE(b.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), &top, 102));
    EXPECT_EQ(top.GetDlgItem(101), &a);
    EXPECT_EQ(top.GetTopWindow(), &b);  // the newest child is on top
    // SWP_NOMOVE and SWP_NOSIZE make the four zeros ignored, so only the order changes.
    a.SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_EQ(top.GetTopWindow(), &a);
    EXPECT_EQ(a.GetWindow(GW_HWNDNEXT), &b);

    CPoint p(5, 5);
    a.ClientToScreen(&p);
    // The origins add up: 100 + 10 + 5 = 115 and 50 + 20 + 5 = 75. Back in top's coordinates that
    // is 15 and 25.
    EXPECT_EQ(p, CPoint(115, 75));
    top.ScreenToClient(&p);
    EXPECT_EQ(p, CPoint(15, 25));

    // Without those two flags the position and the 30 by 40 size are applied, although the same
    // call hides the window.
    b.SetWindowPos(&CWnd::wndTop, 1, 2, 30, 40, SWP_HIDEWINDOW);
    EXPECT_FALSE(b.IsWindowVisible());
    CRect r;
    b.GetClientRect(&r);
    EXPECT_EQ(r, CRect(0, 0, 30, 40));
    top.ShowWindow(SW_HIDE);
    EXPECT_FALSE(a.IsWindowVisible());  // hidden with its parent

    // Destroying the parent destroys both child windows, while the objects a and b live on until
    // the test ends.
    top.DestroyWindow();
    EXPECT_FALSE(a.IsWindow());
    EXPECT_FALSE(::IsWindow(b.m_hWnd));
}

TEST(CWnd, InvalidationIsPaintedOnceAndDrawsPixels)
{
    RecordingWnd w;
    ASSERT_TRUE(w.CreateEx(0, nullptr, nullptr, WS_VISIBLE, CRect(0, 0, 40, 30), nullptr, 0));
    EXPECT_EQ(w.paints, 0);
    EXPECT_EQ(mfcPaintPendingWindows(), 1);  // new visible windows are invalid
    EXPECT_EQ(w.paints, 1);
    EXPECT_EQ(mfcPaintPendingWindows(), 0);
    w.UpdateWindow();
    EXPECT_EQ(w.paints, 1);  // nothing pending
    w.InvalidateRect(CRect(5, 5, 10, 10));
    // Read before UpdateWindow, which paints the pending rectangle and so uses it up.
    RECT pending = w.pendingUpdate();
    EXPECT_EQ(pending.left, 5);
    w.UpdateWindow();
    EXPECT_EQ(w.paints, 2);
    CClientDC dc(&w);
    // (20, 20) lies outside the rectangle invalidated last, so red is expected here even if the
    // second paint is clipped to that rectangle.
    EXPECT_EQ(dc.GetPixel(20, 20), RGB(255, 0, 0));
}

TEST(CWnd, PostedMessagesArriveInOrder)
{
    RecordingWnd w;
    ASSERT_TRUE(w.CreateEx(0, nullptr, nullptr, 0, CRect(0, 0, 10, 10), nullptr, 0));
    w.PostMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(1, 1));
    w.PostMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(2, 2));
    // PostMessage only queues, so no click is recorded until the queue is processed.
    EXPECT_TRUE(w.clicks.empty());
    EXPECT_EQ(mfcProcessPostedMessages(), 2);
    ASSERT_EQ(w.clicks.size(), 2u);
    EXPECT_EQ(w.clicks[1], CPoint(2, 2));
}

}  // namespace
