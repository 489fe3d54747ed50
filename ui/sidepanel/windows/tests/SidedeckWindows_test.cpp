/*
 * Tests the design's stored values, the choice and caching of pictures, and the layout and
 * scrolling of part windows. The design tests switch designs through the fixture's useDesign and
 * read back through the manager or the look functions. The part tests build a LoosePart, add
 * controls, call refresh so that windows exist and are placed, and then compare rectangles or
 * scroll offsets. Mouse input goes straight into PreTranslateMessage, with the cursor set
 * beforehand. The DPI multiplier, the registry file and the image-list cache outlive a single
 * test, so the tests that change them put them back or empty them.
 */
#include "WindowsFixture.h"

#include "CDesktopButton.h"
#include "CDesktopExpandWnd.h"
#include "CDesktopPartWnd.h"
#include "CDesktopTopContainer.h"
#include "CDesktopPageWnd.h"
#include "CDesktopTabCtrl.h"
#include "CDialog.h"
#include "SidedeckImages.h"
#include "SidedeckLook.h"
#include "SidedeckMessages.h"
#include "SidedeckText.h"
#include "WinError.h"
#include "WinRegistry.h"
#include "WinShellInput.h"
#include "CListCtrl.h"
#include "WinInput.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The result is relative to the window's parent: controls are measured within the part, row
// buttons within their row.
RECT rectIn(CWnd* w)
{
    return desktopRectInParent(w);
}

// A part window of its own, 200 pixels wide, with controls of the given heights (0: default).
struct LoosePart {
    // The part is constructed first because the window takes its address, and SetWnd then ties the
    // two together in the other direction.
    explicit LoosePart(CWnd* parent, int height = 100) : part(Sidedeck::ePartBody, CDesktopPart::kTop)
    {
        window = new CDesktopPartWnd(&part);
        window->Create(nullptr, L"DesktopPartWnd", WS_CHILD | WS_VISIBLE, RECT{0, 0, 200, height}, parent, 1);
        part.SetWnd(window, 1);
    }
    CDesktopControl* add(const wchar_t* name, int kind, int height = 0)
    {
        _PlacementInfo p;
        p.height = height;
        CDesktopCollectionItem* item = nullptr;
        // A row needs the factory so that the collection creates a CDesktopRow; the row test later
        // casts the returned control to that type.
        part.m_controls.Add(name, 1, p, kind == CDesktopControl::kRow ? DesktopItemFactory([] { return new CDesktopRow(); }) : nullptr, item);
        auto* c = static_cast<CDesktopControl*>(item);
        c->m_kind = kind;
        c->m_height = height;
        return c;
    }
    void refresh()
    {
        // The collection is marked as changed before the message is sent. Tests look at control
        // windows only after this call.
        part.m_controls.SetChanged(1);
        window->SendMessage(WM_DESKTOP_REFRESH, reinterpret_cast<WPARAM>(&part), 0);
    }
    CDesktopPart part;
    CDesktopPartWnd* window;
};

}  // namespace

using SidedeckDesignTest = WindowsFixture;

TEST_F(SidedeckDesignTest, ControlHeightIsStoredScaledByTheDpiMultiplier)
{
    struct Case {
        double dpi;
        int controlHeight;
        int rowHeight;
    };
    const Case cases[] = {{1.0, 16, 24}, {1.25, 20, 24}, {1.5, 24, 24}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dpi);
        // The multiplier must be set before the property, since scaling happens when the value is
        // stored: 16 * 1.25 = 20. The row height is stored as given.
        WndUtil::SetDPIMult(c.dpi);
        CDesktopDesignSimple design;
        design.SetPropertyInt(Design::ControlHeight, 16);
        design.SetPropertyInt(Design::RowHeight, 24);
        EXPECT_EQ(design.m_propertiesInt[Design::ControlHeight], c.controlHeight);
        EXPECT_EQ(design.m_propertiesInt[Design::RowHeight], c.rowHeight);
    }
    // The multiplier is shared, so one left at 1.5 would scale the control heights of later tests.
    WndUtil::SetDPIMult(1.0);
}

// The default heights and the spacing are added up by the part windows: a value that scaled
// leaves the range of a control's own height (0 to 10000 pixels), or that no number holds, is
// refused and the stored value kept.
TEST_F(SidedeckDesignTest, SizesOutOfRangeAreRefused)
{
    struct Case {
        const char* title;
        double dpi;
        Design::EPropertyInt index;
        std::int64_t value;
        std::int64_t stored;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // Scaled by 1.25 this leaves the 64-bit range, so the range check cannot rely on converting
    // the product back to an integer first.
    const std::int64_t huge = std::numeric_limits<std::int64_t>::max();
    // The upper limit is included: 10000 is stored, while 9000 * 1.25 = 11250 is refused and the
    // earlier 16 stays.
    const Case cases[] = {
        {"control height at the largest", 1.0, Design::ControlHeight, 10000, 10000},
        {"control height scaled beyond", 1.25, Design::ControlHeight, 9000, 16},
        {"control height of the largest number", 1.25, Design::ControlHeight, huge, 16},
        {"control height at an endless multiplier", inf, Design::ControlHeight, 16, 16},
        {"control height below zero", 1.0, Design::ControlHeight, -1, 16},
        {"row height beyond", 1.0, Design::RowHeight, 2000000000, 24},
        {"row height below zero", 1.0, Design::RowHeight, -24, 24},
        {"spacing beyond", 1.0, Design::ControlSpacing, 10001, 2},
        {"spacing zero", 1.0, Design::ControlSpacing, 0, 0},
        {"a colour is any value", 1.0, Design::ColorFrame, 0xFFFFFFFF, 0xFFFFFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // The starting values are stored at multiplier 1, so a refused change must leave exactly
        // 16, 24 or 2, whatever multiplier the case uses.
        WndUtil::SetDPIMult(1.0);
        CDesktopDesignSimple design;
        design.SetPropertyInt(Design::ControlHeight, 16);
        design.SetPropertyInt(Design::RowHeight, 24);
        design.SetPropertyInt(Design::ControlSpacing, 2);
        WndUtil::SetDPIMult(c.dpi);
        design.SetPropertyInt(c.index, c.value);
        EXPECT_EQ(design.m_propertiesInt[c.index], c.stored);
    }
    WndUtil::SetDPIMult(1.0);
}

// The user's navigation sound comes from the registry as the user's settings hold it: a value of
// another kind, or one that fills the whole read without an end, is no sound file.
TEST_F(SidedeckDesignTest, NavigationSoundIsReadOnlyFromAPlainText)
{
    const std::string home = std::string(NORVAK_BINARY_DIR) + "/testhome";
    const std::string registry = home + "/sidedeck_sound_registry.txt";
    const std::string sound = home + "/sidedeck_navigation.wav";
    std::remove(registry.c_str());
    // Loading drops a path that does not exist, so a file has to be there; its contents are not
    // looked at.
    std::ofstream(sound) << "RIFF";
    nvkRegistry::setFilePath(registry);
    // The first case keeps a pointer into this string, so it must live as long as the table.
    const std::wstring soundPath(sound.begin(), sound.end());
    struct Case {
        const char* title;
        DWORD type;
        std::vector<BYTE> data;
        const wchar_t* stored;
    };
    auto text = [](const std::wstring& t) {
        // The extra character stores the terminator along with the text.
        std::vector<BYTE> bytes((t.size() + 1) * sizeof(wchar_t));
        std::memcpy(bytes.data(), t.c_str(), bytes.size());
        return bytes;
    };
    // The last three cases are of a type other than text, which alone is enough to refuse them,
    // whatever their length.
    const Case cases[] = {
        {"the sound file", REG_SZ, text(soundPath), soundPath.c_str()},
        {"bytes that fill the read", REG_BINARY, std::vector<BYTE>(2048, 'A'), L""},
        {"bytes beyond the read", REG_BINARY, std::vector<BYTE>(4096, 'A'), L""},
        {"a number", REG_DWORD, std::vector<BYTE>{0x41, 0, 0x41, 0}, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"AppEvents\\Schemes\\Apps\\Explorer\\Navigating\\.Current", 0, nullptr,
                                  0, KEY_WRITE, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        // The null name writes the key's default value, the one LoadNavigationSound reads.
        ASSERT_EQ(RegSetValueExW(key, nullptr, 0, c.type, c.data.data(), static_cast<DWORD>(c.data.size())), ERROR_SUCCESS);
        RegCloseKey(key);
        // The design is set up again for each case, after the registry value is written, so that
        // no sound from the case before remains.
        useDesign(false);
        EXPECT_EQ(designStr(Design::NavigationSound), CString(c.stored));
    }
    nvkRegistry::setFilePath("");
    std::remove(registry.c_str());
    std::remove(sound.c_str());
}

TEST_F(SidedeckDesignTest, GetDesignAnswersByKind)
{
    useDesign(true, 0);
    CDesktopDesignManager* dm = CDesktopDesignManager::GetInstance();
    EXPECT_EQ(dm->GetDesign(0), nullptr);
    // A kind other than 0 or 1 is answered too while the complex design is current.
    EXPECT_NE(dm->GetDesign(5), nullptr);
    // -1 asks for the current design of whichever kind.
    EXPECT_EQ(dm->GetDesign(-1), dm->GetDesign(1));
    EXPECT_EQ(designInt(Design::ColorWindowBgr), 0x4B4B4B);
    EXPECT_EQ(designInt(Design::ColorContainerBgr), 0x4B4B4B);
    EXPECT_EQ(designStr(Design::FontFace), CString(L"Lucida Sans Unicode"));
    useDesign(false, 1);
    EXPECT_EQ(dm->GetDesign(1), nullptr);
    EXPECT_NE(dm->GetDesign(0), nullptr);
    EXPECT_EQ(designInt(Design::ColorContainerBgr), 0xBAB2B0);
    // The simple design has no bitmap folder here, so the caller's default comes back.
    EXPECT_STREQ(dm->GetDesign(-1)->GetPropertyStr(Design::BitmapFolder, L"none"), L"none");
}

TEST_F(SidedeckDesignTest, ColourSchemeSuffix)
{
    // Without a useDesign call the fixture's own design applies, and its colour scheme is 1.
    EXPECT_EQ(Sidedeck::AddColorSchemeSuffix(L"Leitungsversprung"), CString(L"Leitungsversprung_1"));
    useDesign(true, 0);
    EXPECT_EQ(Sidedeck::AddColorSchemeSuffix(L"Leitungsversprung"), CString(L"Leitungsversprung_0"));
}

TEST_F(SidedeckDesignTest, PictureChoiceOfButtons)
{
    CImageList list;
    // The list holds no pictures. The first case still expects it to be used, so the choice
    // depends on the list and the index, not on the picture count.
    list.Create(16, 16, ILC_COLOR32 | ILC_MASK, 0, 0);
    struct Case {
        const char* title;
        bool complex;
        bool withList;
        int index;
        const wchar_t* file;
        int xpLook;
        bool usesList;
        UINT resourceId;
    };
    // The list wins when it comes with an index of 0 or more; otherwise resource 7 is taken. An
    // expected id of 0 means that the button was given no resource.
    const Case cases[] = {
        {"list with an index", false, true, 0, L"", 2, true, 0},
        {"list without index falls back to the resource", false, true, -1, L"", 0, false, 7},
        {"simple design, no file: resource without XP look", false, false, -1, L"", 0, false, 7},
        {"complex design: XP look always", true, false, -1, L"", 2, false, 7},
        {"missing file: XP look, then the resource", false, false, -1, L"C:\\nowhere\\x.bmp", 2, false, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        useDesign(c.complex, 0);
        CDesktopButton button;
        Sidedeck::tImage image;
        image.imageList = c.withList ? &list : nullptr;
        image.imageIndex = c.index;
        image.file = c.file;
        image.resourceId = 7;
        Sidedeck::SetBitmap(&button, image);
        EXPECT_EQ(button.GetUseXPLook(), c.xpLook);
        EXPECT_EQ(button.bitmapImageList() != nullptr, c.usesList);
        EXPECT_EQ(button.bitmapId(), c.resourceId);
    }
}

TEST_F(SidedeckDesignTest, FailedImageListLoadsAreNotCached)
{
    const std::string path = std::string(NORVAK_BINARY_DIR) + "/testhome/sidedeck_strip.png";
    std::remove(path.c_str());
    const CFilePath file(std::wstring(path.begin(), path.end()));
    EXPECT_EQ(Sidedeck::LoadImageList(file, 16, 16), nullptr);
    // Asked twice while the file is missing: had the first miss been cached, the load after the
    // file is written would still return null.
    EXPECT_EQ(Sidedeck::LoadImageList(file, 16, 16), nullptr);
    // A 32 x 16 strip: two images.
    HDC dc = ::CreateCompatibleDC(nullptr);
    HBITMAP strip = ::CreateBitmap(32, 16, 1, 32, nullptr);
    HGDIOBJ old = ::SelectObject(dc, strip);
    ::gdiWritePng(dc, path.c_str());
    ::SelectObject(dc, old);
    ::DeleteObject(strip);
    ::DeleteDC(dc);
    CImageList* list = Sidedeck::LoadImageList(file, 16, 16);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetImageCount(), 2);
    // The same pointer shows that the second load came from the cache.
    EXPECT_EQ(Sidedeck::LoadImageList(file, 16, 16), list);
    // Emptied so that later tests do not find this list; the pointer is not used after this.
    Sidedeck::clearImageListCache();
}

// A FIFO named as a picture is no picture: the button takes its resource and the image list
// is refused at once instead of waiting for a writer.
TEST_F(SidedeckDesignTest, AFifoNamedAsAPictureIsNoPicture)
{
    const std::string path =
        std::string(NORVAK_BINARY_DIR) + "/testhome/sidedeck_fifo_" + std::to_string(::getpid()) + ".png";
    // mkfifo fails on an existing name, so a leftover from an earlier process with the same id is
    // removed first.
    std::remove(path.c_str());
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    const std::wstring wide(path.begin(), path.end());
    useDesign(false, 0);
    CDesktopButton button;
    Sidedeck::tImage image;
    image.file = wide.c_str();
    image.resourceId = 7;
    Sidedeck::SetBitmap(&button, image);
    EXPECT_EQ(button.bitmapId(), 7u);
    EXPECT_EQ(Sidedeck::LoadImageList(CFilePath(wide), 16, 16), nullptr);
    std::remove(path.c_str());
}

using SidedeckPartTest = WindowsFixture;

TEST_F(SidedeckPartTest, ControlsStackWithSpacingButNotAroundSeparators)
{
    LoosePart p(host.get(), 300);
    p.add(L"b1", CDesktopControl::kButton);
    p.add(L"b2", CDesktopControl::kButton);
    p.add(L"sep", CDesktopControl::kSeparator);
    p.add(L"b3", CDesktopControl::kButton);
    // The line break makes this a label of two lines.
    p.add(L"label", CDesktopControl::kLabel)->m_caption = L"eins\nzwei";
    p.refresh();
    const int line = panelLineHeight(p.window);
    CDesktopControls& c = p.part.m_controls;
    EXPECT_EQ(rectIn(c.GetAt(0)->GetWnd()).top, 0);
    EXPECT_EQ(rectIn(c.GetAt(0)->GetWnd()).left, 3);
    EXPECT_EQ(rectIn(c.GetAt(1)->GetWnd()).top, 16 + 2);
    // The second button ends at 18 + 16 = 34 and the separator starts right there. It is one text
    // line high, and the next button follows it without the 2 pixels of spacing.
    EXPECT_EQ(rectIn(c.GetAt(2)->GetWnd()).top, 18 + 16);
    EXPECT_EQ(rectIn(c.GetAt(3)->GetWnd()).top, 34 + line);
    const RECT label = rectIn(c.GetAt(4)->GetWnd());
    EXPECT_EQ(label.left, 4);
    // A label allows 2 pixels on top of the font's height for each of its lines.
    EXPECT_EQ(label.bottom - label.top, 2 * (line + 2));
}

TEST_F(SidedeckPartTest, ScrollModeStartsOnePixelPastTheClient)
{
    struct Case {
        int secondHeight;
        int scrollMode;
    };
    // Client 100: 50 + 2 + 50 ends at 102 (client + 2): no scrolling; one more pixel scrolls.
    const Case cases[] = {{50, 0}, {51, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.secondHeight);
        LoosePart p(host.get(), 100);
        p.add(L"a", CDesktopControl::kButton, 50);
        p.add(L"b", CDesktopControl::kButton, c.secondHeight);
        p.refresh();
        EXPECT_EQ(p.window->scrollMode(), c.scrollMode);
    }
}

TEST_F(SidedeckPartTest, WheelClampsAndIsAlwaysEaten)
{
    LoosePart p(host.get(), 100);
    p.add(L"a", CDesktopControl::kButton, 50);
    p.add(L"b", CDesktopControl::kButton, 51);
    p.refresh();
    ASSERT_EQ(p.window->scrollMode(), 1);
    MSG up;
    up.hwnd = p.window->m_hWnd;
    up.message = WM_MOUSEWHEEL;
    // The high word holds the wheel turn; a positive value scrolls up, which at offset 0 changes
    // nothing.
    up.wParam = MAKEWPARAM(0, 120);
    EXPECT_TRUE(p.window->PreTranslateMessage(&up));
    EXPECT_EQ(p.window->scrollOffset(), 0);
    MSG down = up;
    // The cast keeps the low 16 bits of -120, which the receiver reads as a signed number again.
    down.wParam = MAKEWPARAM(0, static_cast<WORD>(-120));
    EXPECT_TRUE(p.window->PreTranslateMessage(&down));
    EXPECT_EQ(p.window->scrollOffset(), -3);  // 103 of content in 100: three pixels to go
    // At the end of the content the message is still reported as handled, though the offset no
    // longer moves.
    EXPECT_TRUE(p.window->PreTranslateMessage(&down));
    EXPECT_EQ(p.window->scrollOffset(), -3);
}

TEST_F(SidedeckPartTest, DragJumpsOfMoreThanFiftyPixelsAreIgnored)
{
    LoosePart p(host.get(), 100);
    p.add(L"a", CDesktopControl::kButton, 150);
    p.add(L"b", CDesktopControl::kButton, 150);
    // The content is 150 + 2 + 150 = 302 pixels high in a client of 100, so the limit of the
    // scroll range is not reached in the steps below.
    p.refresh();
    ASSERT_EQ(p.window->scrollMode(), 1);
    MSG m;
    m.hwnd = p.window->m_hWnd;
    ::SetCursorPos(50, 200);
    m.message = WM_LBUTTONDOWN;
    p.window->PreTranslateMessage(&m);
    struct Step {
        int y;
        int offset;
    };
    // From the press at 200, a move to 149 is a jump of 51 and is ignored without becoming the new
    // reference point. The move to 150 is therefore still measured from 200 and gives -50, and the
    // one to 140 adds another -10.
    const Step steps[] = {{149, 0}, {150, -50}, {140, -60}};
    m.message = WM_MOUSEMOVE;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.y);
        ::SetCursorPos(50, s.y);
        p.window->PreTranslateMessage(&m);
        EXPECT_EQ(p.window->scrollOffset(), s.offset);
    }
    // The release ends the drag, which would otherwise carry over into other part windows.
    m.message = WM_LBUTTONUP;
    p.window->PreTranslateMessage(&m);
}

TEST_F(SidedeckPartTest, RowButtonsShareTheWidthByWeight)
{
    struct Case {
        double left, right;
        int secondLeft;
        int firstWidth;
    };
    // The row is 194 wide (200 less the insets of 3).
    const Case cases[] = {{0.5, 0.5, 97, 97}, {0.49, 0.49, 95 + 2, 95}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left);
        LoosePart p(host.get(), 100);
        auto* row = static_cast<CDesktopRow*>(p.add(L"row", CDesktopControl::kRow));
        CDesktopCollectionItem* item = nullptr;
        // Add hands back the new item through the last argument, so the weight is set before the
        // next Add overwrites the pointer.
        row->m_buttons.Add(L"l", 1, _PlacementInfo(), nullptr, item);
        static_cast<CDesktopRowButton*>(item)->m_weight = c.left;
        row->m_buttons.Add(L"r", 1, _PlacementInfo(), nullptr, item);
        static_cast<CDesktopRowButton*>(item)->m_weight = c.right;
        p.refresh();
        ASSERT_NE(row->GetWnd(), nullptr);
        // The part's refresh creates the row's window; the row's own refresh then places its
        // buttons.
        row->GetWnd()->SendMessage(WM_DESKTOP_REFRESH, 0, 0);
        const RECT l = rectIn(row->m_buttons.GetAt(0)->GetWnd());
        const RECT r = rectIn(row->m_buttons.GetAt(1)->GetWnd());
        EXPECT_EQ(l.right - l.left, c.firstWidth);
        EXPECT_EQ(r.left, c.secondLeft);
    }
}


// A press in a part whose content fits starts no drag: its release may come elsewhere, and a
// drag left pressed would scroll the next part the mouse merely crosses. Nor does the press
// take the keyboard focus away.
TEST_F(SidedeckPartTest, APressWhereNothingScrollsStartsNoDrag)
{
    LoosePart fits(host.get(), 100);
    fits.add(L"a", CDesktopControl::kButton, 20);
    fits.refresh();
    // Both preconditions matter: the first part must have nothing to scroll and the second must be
    // able to scroll, or the offsets below would prove nothing.
    ASSERT_EQ(fits.window->scrollMode(), 0);
    LoosePart tall(host.get(), 100);
    tall.add(L"b", CDesktopControl::kButton, 150);
    tall.add(L"c", CDesktopControl::kButton, 150);
    tall.refresh();
    ASSERT_EQ(tall.window->scrollMode(), 1);
    CWnd field;
    ASSERT_TRUE(field.CreateEx(0, nullptr, L"Field", WS_CHILD | WS_VISIBLE, RECT{0, 0, 10, 10}, host.get(), 7));
    // The focus is put on a window outside both parts, so that a press which takes it would show.
    field.SetFocus();

    MSG m{};
    m.hwnd = fits.window->m_hWnd;
    ::SetCursorPos(50, 200);
    m.message = WM_LBUTTONDOWN;
    fits.window->PreTranslateMessage(&m);
    EXPECT_EQ(CWnd::GetFocus(), &field);
    // The button goes up outside the panel; then the mouse crosses the tall part.
    m.hwnd = tall.window->m_hWnd;
    m.message = WM_MOUSEMOVE;
    // The steps stay within 50 pixels of the press at 200, so a drag still active would scroll
    // here and not be ignored as a jump.
    for (int y : {190, 180}) {
        SCOPED_TRACE(y);
        ::SetCursorPos(50, y);
        tall.window->PreTranslateMessage(&m);
        EXPECT_EQ(tall.window->scrollOffset(), 0);
    }
    // Ends a drag that a failing run might have left active, so that it does not reach later
    // tests.
    m.message = WM_LBUTTONUP;
    tall.window->PreTranslateMessage(&m);
}
