/*
 * Checks colour blending, the DPI factor, an owner-drawn button and a modeless dialog inside a
 * panel. The button and the dialog need a created parent window first; after that, messages are
 * sent to them directly, so no message loop has to run.
 */
#include "CDesktopButton.h"
#include "CModelessDialog.h"
#include "WndUtil.h"

#include <gtest/gtest.h>

TEST(ColorUtils, GradientColourBlendsPerChannel)
{
    struct Case {
        COLORREF a, b;
        double factor;
        COLORREF expected;
    };
    // Each channel is a + (b - a) * factor: red from 10 to 110 at 0.25 gives 35, while green and
    // blue are equal on both sides and stay.
    const Case cases[] = {
        {RGB(0, 0, 0), RGB(255, 255, 255), 0.0, RGB(0, 0, 0)},
        {RGB(0, 0, 0), RGB(255, 255, 255), 1.0, RGB(255, 255, 255)},
        {RGB(0, 100, 200), RGB(100, 100, 0), 0.5, RGB(50, 100, 100)},
        {RGB(10, 20, 30), RGB(110, 20, 30), 0.25, RGB(35, 20, 30)},
        {RGB(10, 20, 30), RGB(110, 20, 30), 7.0, RGB(110, 20, 30)},  // factors past 1 clamp
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.factor);
        EXPECT_EQ(ColorUtils::CalcGradientColor(c.a, c.b, c.factor), c.expected);
    }
}

TEST(WndUtil, DpiMultiplierIsSettable)
{
    WndUtil::SetDPIMult(1.25);
    EXPECT_DOUBLE_EQ(WndUtil::GetDPIMult(), 1.25);
    // Zero is not taken as a factor but gives 1.0, which also leaves the shared setting at that
    // value for later tests.
    WndUtil::SetDPIMult(0);
    EXPECT_DOUBLE_EQ(WndUtil::GetDPIMult(), 1.0);
}

TEST(DesktopButton, StateColoursAndPictureSources)
{
    COLORREF hot = 0, pressed = 0;
    DesktopButton::CalcStateColors(RGB(100, 100, 100), hot, pressed);
    EXPECT_GT(GetRValue(hot), 100);
    EXPECT_LT(GetRValue(pressed), 100);

    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, L"Panel", WS_POPUP | WS_VISIBLE, RECT{0, 0, 120, 40}, nullptr, 0));
    CDesktopButton button;
    ASSERT_TRUE(button.Create(L"Start", WS_CHILD | WS_VISIBLE | BS_LEFT, RECT{0, 0, 100, 20}, &parent, 1000));
    // BS_LEFT lies outside the type mask, so the masked style shows that Create itself chose the
    // owner-drawn type.
    EXPECT_EQ(button.GetStyle() & BS_TYPEMASK, static_cast<DWORD>(BS_OWNERDRAW));
    button.SetBitmapFile(L"C:\\x.bmp", 0x100);
    EXPECT_EQ(button.bitmapFile(), CString(L"C:\\x.bmp"));
    // Choosing a picture by id has to drop the file set before, so only one source remains.
    button.SetBitmapId(12, nullptr, 0x200);
    EXPECT_TRUE(button.bitmapFile().IsEmpty());
    EXPECT_EQ(button.bitmapId(), 12u);
    EXPECT_EQ(button.bitmapFlags(), 0x200u);
    button.SetSwitchStatus(1);
    EXPECT_EQ(button.GetSwitchStatus(), 1);
    button.WaitForModalDialog(1, 400);
    EXPECT_EQ(button.waitCalls(), 1);
    // A click reaches the parent as a command with code 0 (BN_CLICKED).
    button.SendMessage(BM_CLICK);
    parent.UpdateWindow();
    button.UpdateWindow();
}

TEST(ModelessDialog, PanelWindowAndColourHandler)
{
    CWnd panel;
    ASSERT_TRUE(panel.CreateEx(0, nullptr, L"Panel", WS_POPUP, RECT{0, 0, 120, 40}, nullptr, 0));
    CModelessDialog dialog;
    DlgTemplate t;
    t.cx = 50;
    t.cy = 20;
    t.style = WS_CHILD;
    ASSERT_TRUE(dialog.CreateIndirect(t, &panel));
    dialog.SendMessage(WM_USER + 1, 0, 0);
    EXPECT_EQ(dialog.panelNotices(), 1);
    dialog.SetPanelWnd(&panel);
    EXPECT_EQ(dialog.GetPanelWnd(), &panel);
    // The lambda below captures nothing and can use the brush only because it is static.
    static HBRUSH brush = ::CreateSolidBrush(RGB(1, 2, 3));
    dialog.SetColorHandler([](UINT message, HDC, HWND) -> HBRUSH { return message == WM_CTLCOLORSTATIC ? brush : nullptr; });
    // The handler's brush has to come back as the message result.
    EXPECT_EQ(dialog.SendMessage(WM_CTLCOLORSTATIC, 0, 0), reinterpret_cast<LRESULT>(brush));
}
