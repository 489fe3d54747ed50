// A dialog's picture shows what its owner-drawn buttons draw (their pictures), not only the
// place the dialog template gives them.
#include <gtest/gtest.h>

#include <string>

#include "CDialog.h"
#include "WindowPicture.h"

namespace {

// Fills its whole item rectangle with one plain colour, so a single pixel is enough to prove that
// DrawItem ran.
class RedButton : public CButton {
public:
    void DrawItem(LPDRAWITEMSTRUCT item) override
    {
        CDC::FromHandle(item->hDC)->FillSolidRect(&item->rcItem, RGB(255, 0, 0));
    }
};

class ButtonDialog : public CDialog {
public:
    RedButton red;

protected:
    void DoDataExchange(CDataExchange* exchange) override
    {
        CDialog::DoDataExchange(exchange);
        // Binds the member to control 10 during the data exchange; this is what routes the
        // control's drawing to the override.
        DDX_Control(exchange, 10, red);
    }
};

}  // namespace

TEST(WindowPicture, OwnerDrawnDialogButtonsShowWhatTheyDraw)
{
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, nullptr, L"host", WS_POPUP | WS_VISIBLE, RECT{0, 0, 200, 120}, nullptr, 0));
    DlgTemplate t;
    t.style = WS_CHILD | WS_VISIBLE;
    t.cx = 100;
    t.cy = 50;
    t.items.push_back(DlgItemTemplate(10, DlgItemKind::OwnerDrawButton, 10, 10, 40, 20));
    ButtonDialog dialog;
    // The dialog is a child of host, so a picture of host has to include the dialog and its
    // button.
    ASSERT_TRUE(dialog.CreateIndirect(t, &host));
    const std::string path = std::string(NORVAK_BINARY_DIR) + "/testhome/owner-drawn.png";
    ASSERT_TRUE(mfcWriteWindowPicture(&host, path));

    RECT button;
    // The rectangle is in screen coordinates. The host sits at 0,0, so they can be used directly
    // as picture coordinates.
    dialog.red.GetWindowRect(&button);
    HBITMAP picture = gdiLoadImageFile(path.c_str());
    ASSERT_NE(picture, nullptr);
    HDC dc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, picture);
    // The centre is tested because it stays clear of the button's edges.
    EXPECT_EQ(::GetPixel(dc, (button.left + button.right) / 2, (button.top + button.bottom) / 2), RGB(255, 0, 0));
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    ::DeleteObject(picture);
    dialog.DestroyWindow();
}
