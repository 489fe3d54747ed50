/*
 * Checks that child controls follow their parent's size by alignment flags. AttachResizing comes
 * first, then SetAligning for each control id, then ResizeControls with the new client size; the
 * results are read back in client coordinates.
 */
#include <gtest/gtest.h>

#include "CWindowResizing.h"
#include "CWnd.h"

namespace {

RECT placeOf(CWnd& parent, int id)
{
    RECT r;
    parent.GetDlgItem(id)->GetWindowRect(&r);
    // GetWindowRect answers in screen coordinates, while the expected places are relative to the
    // parent's client area.
    parent.ScreenToClient(&r);
    return r;
}

}  // namespace

TEST(CWindowResizing, AnchoredControlsFollowTheEdgesByTheirFlags)
{
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, L"Static", L"", WS_POPUP, 0, 0, 300, 200, nullptr, 0));
    // Every control starts at 10, 10, 60, 40. Moving right by 100 shifts both edges to 110 and
    // 160; growing keeps left at 10 and moves only the right edge to 160.
    struct Case {
        int id;
        int alignment;
        RECT expected;  // after the client grew by 100 x 50
    } cases[] = {
        {11, 0, {10, 10, 60, 40}},
        {12, CWindowResizing::kMoveRight, {110, 10, 160, 40}},
        {13, CWindowResizing::kMoveDown | CWindowResizing::kGrowWidth, {10, 60, 160, 90}},
        {14, CWindowResizing::kFill, {10, 10, 160, 90}},
    };
    CWnd controls[4];
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(controls[i].Create(L"Static", L"", WS_CHILD, RECT{10, 10, 60, 40}, &parent, static_cast<UINT>(cases[i].id)));
    RECT client;
    parent.GetClientRect(&client);

    CWindowResizing resizing;
    resizing.EnableResizing();
    resizing.AttachResizing(&parent);
    for (const Case& c : cases) EXPECT_TRUE(resizing.SetAligning(c.id, c.alignment));
    EXPECT_FALSE(resizing.SetAligning(99, CWindowResizing::kFill)) << "no such control";
    resizing.ResizeControls(client.right + 100, client.bottom + 50);
    for (const Case& c : cases) {
        const RECT r = placeOf(parent, c.id);
        EXPECT_EQ(r.left, c.expected.left) << c.id;
        EXPECT_EQ(r.top, c.expected.top) << c.id;
        EXPECT_EQ(r.right, c.expected.right) << c.id;
        EXPECT_EQ(r.bottom, c.expected.bottom) << c.id;
    }
    // Shrinking far below the reference never gives a negative size.
    resizing.ResizeControls(0, 0);
    // Following a shrink of 300 would turn the width of 50 into -250, so sizes have to stop at 0.
    const RECT filled = placeOf(parent, 14);
    EXPECT_EQ(filled.right - filled.left, 0);
    EXPECT_EQ(filled.bottom - filled.top, 0);
}
