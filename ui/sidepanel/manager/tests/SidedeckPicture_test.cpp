/*
 * Renders a filled panel to a PNG under both designs and has a separate Python process judge the
 * result, then checks which picture sizes the image list loader accepts. A tab strip is drawn to a
 * file, loaded as an image list and put on the pages by fillPanel; show() makes the windows and
 * the top window is written out as a picture. Loaded lists sit in a cache that outlives the panel,
 * so the tests clear it themselves, after the panel that uses the list is gone.
 */
#include "PanelFixture.h"

#include "CDesktopExpandWnd.h"
#include "CDesktopTopContainer.h"
#include "CDialog.h"
#include "CListCtrl.h"
#include "SidedeckImages.h"
#include "SidedeckMessages.h"
#include "WindowPicture.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Client factory shared by both expanding panels. The check box and the edit field give the open
// panel something to draw; their positions are in dialog units.
int makeOptions(CWnd*& window, CWnd* parent)
{
    auto* dialog = new CDialog();
    DlgTemplate t;
    t.cx = 110;
    t.cy = 40;
    t.style = WS_CHILD;
    t.items.push_back(DlgItemTemplate(10, DlgItemKind::CheckBox, 4, 4, 90, 10, L"Mit Dämmung"));
    t.items.push_back(DlgItemTemplate(11, DlgItemKind::Edit, 4, 18, 60, 12, L"25"));
    dialog->CreateIndirect(t, parent);
    window = dialog;
    return 1;
}

// Does nothing, but being non-null it keeps "start" and "route" from counting as buttons without a
// function, as "help" does.
void click(const CString&) {}

// Two 16 x 16 tab pictures on magenta: a blue square and a green disc.
std::string writeTabStrip(const std::string& folder)
{
    const std::string path = folder + "/sidedeck_tabs.png";
    HDC dc = ::CreateCompatibleDC(nullptr);
    // A new memory DC holds a 1 x 1 monochrome bitmap, so nothing useful can be drawn until this
    // one is selected into it.
    HBITMAP strip = ::CreateBitmap(32, 16, 1, 32, nullptr);
    HGDIOBJ old = ::SelectObject(dc, strip);
    RECT all{0, 0, 32, 16};
    // A COLORREF holds blue in the high byte and red in the low one; magenta reads the same either
    // way round.
    HBRUSH magenta = ::CreateSolidBrush(0xFF00FF);
    ::FillRect(dc, &all, magenta);
    // Right and bottom are exclusive, so the square covers 12 x 12 pixels with a margin of 2 in
    // its cell. The disc uses the same box moved 16 to the right, into the second cell.
    RECT square{2, 2, 14, 14};
    HBRUSH blue = ::CreateSolidBrush(RGB(30, 80, 200));
    ::FillRect(dc, &square, blue);
    HBRUSH green = ::CreateSolidBrush(RGB(40, 160, 60));
    HGDIOBJ oldBrush = ::SelectObject(dc, green);
    ::Ellipse(dc, 18, 2, 30, 14);
    ::SelectObject(dc, oldBrush);
    ::gdiWritePng(dc, path.c_str());
    ::SelectObject(dc, old);
    // GDI does not delete an object that is still selected into a DC, which is why the old brush
    // and bitmap were put back first.
    for (HGDIOBJ o : {strip, magenta, blue, green})
        ::DeleteObject(o);
    ::DeleteDC(dc);
    return path;
}

void fillPanel(CDesktopManager* m, CImageList* tabs)
{
    _PlacementInfo body;
    Sidedeck::tImage pipes;
    pipes.imageList = tabs;
    // Index 0 is the left cell of the strip with the blue square, and index 1 the green disc.
    pipes.imageIndex = 0;
    Sidedeck::tImage bath = pipes;
    bath.imageIndex = 1;
    m->AddPage(L"Rohr", L"Rohrleitungen", pipes, nullptr);
    m->AddSubpage(L"Bauen", L"Rohr", L"Bauen", Sidedeck::tImage(), nullptr);
    m->AddSubpage(L"Ändern", L"Rohr", L"Ändern", Sidedeck::tImage(), nullptr);
    m->AddPage(L"Bad", L"Vorwand", bath, nullptr);
    m->AddLabel(L"title", L"Rohr\\Bauen", body, L"Rohrleitung zeichnen");
    m->AddButton(L"start", L"Rohr\\Bauen", body, L"Rohrleitung starten", L"startPiping", &click);
    m->AddButton(L"route", L"Rohr\\Bauen", body, L"Trasse", L"", &click);
    m->AddSeparator(L"sep", L"Rohr\\Bauen", body);
    m->AddRow(L"row", L"Rohr\\Bauen", body);
    // The last argument is the initial state: "opts" starts open with 1 and "more" closed with 0,
    // so the picture shows both forms.
    m->AddExpandWnd(L"opts", L"Rohr\\Bauen", body, L"Optionen", L"Einstellungen", nullptr, &makeOptions, 1);
    m->AddExpandWnd(L"more", L"Rohr\\Bauen", body, L"Weitere Einstellungen", L"", nullptr, &makeOptions, 0);
    m->AddButton(L"help", L"_Sidedeck_root_%&", body, L"Hilfe", L"", nullptr);
    // Rows get their buttons from the model (CopyControl carries them between parts).
    auto* row = dynamic_cast<CDesktopRow*>(m->impl()->collectionOf(L"Rohr\\Bauen", 1)->FindItem(L"row"));
    CDesktopCollectionItem* item = nullptr;
    for (const wchar_t* name : {L"DN", L"PN"}) {
        // Add hands the new entry back through item. Its kind, caption and weight are then filled
        // in by hand, as no manager call does it here.
        row->m_buttons.Add(name, 1, _PlacementInfo(), nullptr, item);
        auto* b = static_cast<CDesktopRowButton*>(item);
        b->m_kind = CDesktopControl::kRowButton;
        b->m_caption = name;
        // The weights of the two buttons add up to 1.
        b->m_weight = 0.5;
    }
}

}  // namespace

using SidedeckPictureTest = PanelFixture;

TEST_F(SidedeckPictureTest, PanelPicturesOpenInAnOutsideReader)
{
    const std::string folder = std::string(NORVAK_BINARY_DIR) + "/testhome";
    const std::string strip = writeTabStrip(folder);
    struct Case {
        const char* name;
        bool complex;
        const char* colour;  // a colour the picture must hold, as "r,g,b"
    };
    const Case cases[] = {{"simple", false, "104,104,104"}, {"complex", true, "75,75,75"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m = CDesktopManager::GetDesktopManager();
        useDesign(c.complex, 0);
        // Widening turns each byte of the path into one character, so the build folder needs a
        // plain ASCII path.
        CImageList* tabs = Sidedeck::LoadImageList(CFilePath(std::wstring(strip.begin(), strip.end())), 16, 16);
        ASSERT_NE(tabs, nullptr);
        fillPanel(m, tabs);
        show();
        CWnd* top = m->impl()->top();
        ASSERT_TRUE(top->IsWindowVisible());
        auto* open = dynamic_cast<CDesktopExpandWnd*>(m->GetControlWindow(L"opts"));
        auto* closed = dynamic_cast<CDesktopExpandWnd*>(m->GetControlWindow(L"more"));
        ASSERT_NE(open, nullptr);
        ASSERT_NE(closed, nullptr);
        EXPECT_EQ(open->isOpen(), 1);
        EXPECT_EQ(closed->isOpen(), 0);
        const std::string path = folder + "/sidedeck-" + c.name + ".png";
        // An old picture from an earlier run must not pass for the new one.
        std::remove(path.c_str());
        ASSERT_TRUE(mfcWriteWindowPicture(top, path));
        // The script exits with 0 if the picture has the host's size of 240 x 480, holds more than
        // 8 colours, which rules out a blank window, and contains the colour expected for the
        // design. The "r,g,b" text is pasted between brackets and so becomes a Python tuple.
        const std::string check = "/usr/bin/python3 -c \"import sys; from PIL import Image; im = Image.open('" + path +
                                  "').convert('RGB'); w, h = im.size; colours = set(im.getdata()); "
                                  "sys.exit(0 if (w, h) == (240, 480) and len(colours) > 8 and (" + c.colour +
                                  ") in colours else 1)\"";
        // A missing interpreter or imaging module also gives a non-zero result and fails the test.
        EXPECT_EQ(std::system(check.c_str()), 0) << path;
        CDesktopManager::Release();
        // The pages hold plain pointers to the list, so the panel is released before the cache is
        // emptied.
        Sidedeck::clearImageListCache();
    }
    m = CDesktopManager::GetDesktopManager();
}

// A picture size of zero, below zero or beyond any screen makes no list (and no cache entry);
// a sound size for the same file afterwards still loads it.
TEST_F(SidedeckPictureTest, ImageListOfAnImpossiblePictureSizeIsRefused)
{
    const std::string folder = std::string(NORVAK_BINARY_DIR) + "/testhome";
    const std::string strip = writeTabStrip(folder);
    const CFilePath file(std::wstring(strip.begin(), strip.end()));
    // Each side is tried at zero and below zero. 1 << 30 squared is 2 to the power of 60, so a
    // 32-bit product of the sides would overflow.
    const std::pair<int, int> sizes[] = {{0, 16}, {16, 0}, {-16, 16}, {16, -16}, {4097, 16}, {1 << 30, 1 << 30}, {INT32_MAX, 16}};
    // Starts without the list that another test may have loaded from the same file.
    Sidedeck::clearImageListCache();
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.first) + " x " + std::to_string(size.second));
        EXPECT_EQ(Sidedeck::LoadImageList(file, size.first, size.second), nullptr);
    }
    CImageList* list = Sidedeck::LoadImageList(file, 16, 16);
    ASSERT_NE(list, nullptr);
    EXPECT_GT(list->GetImageCount(), 0);
    Sidedeck::clearImageListCache();
}
