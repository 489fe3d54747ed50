/*
 * Tests image lists, bitmaps registered as module resources, and the scroll bar control, mostly by
 * reading back single pixels. A shared helper paints a strip of three coloured squares, which one
 * test cuts into images and another registers under a name and a number. The scroll bar test uses
 * a parent window that records the scroll messages it receives, so the bar's requests can be
 * compared in order.
 */
#include "AfxResourceImages.h"
#include "CListCtrl.h"
#include "CXScrollBar.h"
#include "WindowPicture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// A strip of three 4 x 4 images: red, magenta (the mask colour), blue.
HBITMAP strip()
{
    HDC dc = ::CreateCompatibleDC(nullptr);
    HBITMAP b = ::CreateBitmap(12, 4, 1, 32, nullptr);
    HGDIOBJ old = ::SelectObject(dc, b);
    const COLORREF colours[3] = {RGB(255, 0, 0), 0xFF00FF, RGB(0, 0, 255)};
    for (int i = 0; i < 3; ++i) {
        // The right edge is exclusive: image 1 covers x 4 to 7.
        RECT r{4 * i, 0, 4 * i + 4, 4};
        HBRUSH brush = ::CreateSolidBrush(colours[i]);
        ::FillRect(dc, &r, brush);
        ::DeleteObject(brush);
    }
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    // The bitmap has been taken out of the DC and now belongs to the caller.
    return b;
}

}  // namespace

TEST(ImageList, StripsAreCutIntoImagesAndTheMaskStaysTransparent)
{
    CImageList list;
    ASSERT_TRUE(list.Create(4, 4, ILC_COLOR32 | ILC_MASK, 0, 0));
    HBITMAP bitmap = strip();
    // The result is the index of the first image added; a 12 pixel strip cut at width 4 gives
    // three.
    EXPECT_EQ(ImageList_AddMasked(&list, bitmap, 0xFF00FF), 0);
    EXPECT_EQ(list.GetImageCount(), 3);
    EXPECT_EQ(list.pixel(0, 1, 1), RGB(255, 0, 0));
    EXPECT_EQ(list.pixel(2, 1, 1), RGB(0, 0, 255));
    EXPECT_TRUE(list.isTransparent(1, 0, 0));
    EXPECT_EQ(list.pixel(3, 0, 0), CLR_INVALID);

    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap target;
    target.CreateBitmap(8, 4, 1, 32, nullptr);
    CBitmap* old = dc.SelectObject(&target);
    RECT all{0, 0, 8, 4};
    // A background that occurs in none of the images shows whether a pixel was drawn or left
    // alone.
    dc.FillSolidRect(&all, RGB(9, 9, 9));
    EXPECT_TRUE(list.Draw(&dc, 1, POINT{0, 0}, ILD_TRANSPARENT));
    EXPECT_TRUE(list.Draw(&dc, 2, POINT{4, 0}, ILD_TRANSPARENT));
    // Image 1 was drawn over x 0 to 3 and is wholly mask colour, so the background remains; x 5
    // lies in image 2.
    EXPECT_EQ(dc.GetPixel(1, 1), RGB(9, 9, 9));
    EXPECT_EQ(dc.GetPixel(5, 1), RGB(0, 0, 255));
    EXPECT_FALSE(list.Draw(&dc, 3, POINT{0, 0}, 0));
    // target is declared after dc and so destroyed before it; it must not still be selected then.
    dc.SelectObject(old);
    ::DeleteObject(bitmap);
}

TEST(ResourceImages, BitmapsAndCursorsByModuleAndName)
{
    // No module is loaded behind this handle; here it is a key for registering and looking up.
    auto* module = reinterpret_cast<HINSTANCE>(0x4242);
    mfcRegisterBitmapResource(module, L"IDB_TEST", strip());
    mfcRegisterBitmapResource(module, 77u, strip());
    HBITMAP byName = mfcLoadBitmapResource(module, L"IDB_TEST");
    HBITMAP byId = mfcLoadBitmapResource(module, 77u);
    ASSERT_NE(byName, nullptr);
    ASSERT_NE(byId, nullptr);
    EXPECT_EQ(mfcLoadBitmapResource(module, L"IDB_OTHER"), nullptr);
    EXPECT_EQ(mfcLoadBitmapResource(reinterpret_cast<HINSTANCE>(0x4343), L"IDB_TEST"), nullptr);
    ::DeleteObject(byName);
    ::DeleteObject(byId);
    // Each entry gives the colour to replace and its replacement, so the red first image turns
    // green.
    COLORMAP map{RGB(255, 0, 0), RGB(0, 255, 0)};
    HBITMAP mapped = CreateMappedBitmap(module, 77, 0, &map, 1);
    HDC dc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, mapped);
    EXPECT_EQ(::GetPixel(dc, 1, 1), RGB(0, 255, 0));
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    ::DeleteObject(mapped);
    mfcUnregisterResources(module);
    EXPECT_EQ(mfcLoadBitmapResource(module, 77u), nullptr);
}

TEST(XScrollBar, RangePositionAndRequestsToTheParent)
{
    struct Parent : CWnd {
        std::vector<std::pair<UINT, UINT>> requests;
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
        {
            // The low word of wParam holds the scroll code and the high word the position.
            if (message == WM_VSCROLL)
                requests.push_back({LOWORD(wParam), HIWORD(wParam)});
            return CWnd::WindowProc(message, wParam, lParam);
        }
    } parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, L"P", WS_POPUP | WS_VISIBLE, RECT{0, 0, 50, 100}, nullptr, 0));
    CStatic placeholder;
    // The placeholder marks the place and id; CreateFromStatic takes over its rectangle and
    // destroys it.
    ASSERT_TRUE(placeholder.Create(L"", WS_CHILD | WS_VISIBLE, RECT{40, 0, 49, 100}, &parent, 5));
    CXScrollBar bar;
    ASSERT_TRUE(bar.CreateFromStatic(WS_CHILD | WS_VISIBLE, &parent, 5, 6));
    EXPECT_FALSE(placeholder.GetSafeHwnd());
    RECT r;
    bar.GetWindowRect(&r);
    EXPECT_EQ(r.left, 40);
    EXPECT_EQ(r.bottom, 100);
    bar.SetScrollRange(0, 40);
    // SetScrollPos returns the previous position, 0, and limits 55 to the range's end, 40.
    EXPECT_EQ(bar.SetScrollPos(55), 0);
    EXPECT_EQ(bar.GetScrollPos(), 40);
    bar.requestLine(true);
    bar.requestThumbTrack(12);
    // The line request carries the current position, 40, while the thumb request carries the
    // position asked for, 12.
    EXPECT_EQ(parent.requests, (std::vector<std::pair<UINT, UINT>>{{SB_LINEUP, 40}, {SB_THUMBTRACK, 12}}));
    const std::string path = std::string(NORVAK_BINARY_DIR) + "/testhome/scrollbar.png";
    EXPECT_TRUE(mfcWriteWindowPicture(&parent, path));
    std::remove(path.c_str());
}
