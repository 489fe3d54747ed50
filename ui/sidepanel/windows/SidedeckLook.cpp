/*
 * Supplies the panel windows with colours, sizes, fonts, pictures and the navigation sound.
 * Property reads go through current() to the design manager, and fixed values answer while no
 * design is there. The font functions build on those reads: CreatePanelFont makes a font from the
 * design's face and size, panelFont keeps one per slot, and panelLineHeight and fitCaption work
 * with the kept ones. Pictures and cursor are drawn in memory and registered under the library's
 * module before a lookup can find them, so both lookup functions call sidedeckEnsureResources
 * first.
 */
#include "SidedeckLook.h"

#include "AfxResourceImages.h"
#include "CDirPath.h"
#include "CWnd.h"
#include "TextCodec.h"
#include "WinError.h"
#include "WinFiles.h"
#include "WinModules.h"
#include "WinRegistry.h"
#include "WinShellInput.h"
#include "SidedeckText.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace {

// The simple design's values, used while no design is current.
std::int64_t fallbackInt(Design::EPropertyInt index)
{
    switch (index) {
    case Design::ColorWindowBgr:
    case Design::ColorFrame: return ::GetSysColor(COLOR_BTNFACE);
    case Design::ColorContainerBgr: return 0x686868;
    case Design::ControlHeight: return 16;
    case Design::RowHeight: return 24;
    case Design::GradientFill: return 1;
    case Design::ControlSpacing:
    case Design::ButtonRowSpacing:
    case Design::TextBorderDist:
    case Design::BitmapBorderDist: return 2;
    default: return 0;
    }
}

CDesktopDesignBase* current()
{
    return CDesktopDesignManager::GetInstance()->GetDesign(-1);
}

// Draws a 32-bit picture pixel by pixel, ink where the test for the shape holds and fill
// elsewhere. The bitmap is selected out of the DC before the DC goes, and the caller receives the
// handle.
HBITMAP makeBitmap(int width, int height, COLORREF fill, COLORREF ink, int shape)
{
    HDC dc = ::CreateCompatibleDC(nullptr);
    HBITMAP b = ::CreateBitmap(width, height, 1, 32, nullptr);
    HGDIOBJ old = ::SelectObject(dc, b);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            bool on = false;
            switch (shape) {
            case 0: on = x > 1 && x < width - 2 && y > 0 && y < height - 1; break;        // thumb
            // At 9 by 18 this inks rows 7 to 10, widening from the single pixel x = 4 to x = 1 to
            // 7.
            case 1: on = y >= height / 2 - 2 && y - (height / 2 - 2) >= std::abs(x - width / 2) && y < height / 2 + 2; break;  // up
            case 2: on = y <= height / 2 + 1 && (height / 2 + 1) - y >= std::abs(x - width / 2) && y > height / 2 - 3; break;  // down
            case 3: on = x == width / 2; break;                                            // channel
            case 4: on = y - 0 >= std::abs(x - width / 2) - 0 && y < height; break;        // small arrow down (7 x 4)
            case 5: on = (height - 1 - y) >= std::abs(x - width / 2); break;              // small arrow up
            }
            ::SetPixel(dc, x, y, on ? ink : fill);
        }
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    return b;
}

std::map<int, std::unique_ptr<CFont>>& fonts()
{
    static std::map<int, std::unique_ptr<CFont>> map;
    return map;
}

}  // namespace

int designInt(Design::EPropertyInt index)
{
    CDesktopDesignBase* design = current();
    const std::int64_t value = design ? design->m_propertiesInt[index] : fallbackInt(index);
    // Going through the unsigned type keeps the bit pattern: a stored 0xFFFFFFFF comes back as -1,
    // and a cast to COLORREF restores it.
    return static_cast<int>(static_cast<std::uint32_t>(value & 0xFFFFFFFF));
}

CString designStr(Design::EPropertyStr index)
{
    CDesktopDesignBase* design = current();
    if (!design)
        return index == Design::RootName ? CString(L"_Sidedeck_root_%&") : CString();
    return design->m_propertiesStr[index];
}

bool isComplexDesign()
{
    return CDesktopDesignManager::GetInstance()->GetDesign(1) != nullptr;
}

bool isDarkComplexDesign()
{
    // The kind is asked first because the fallback for ColorScheme is 0 as well; without that
    // test, having no design would count as dark.
    return isComplexDesign() && designInt(Design::ColorScheme) == 0;
}

COLORREF panelBackground()
{
    return isDarkComplexDesign() ? static_cast<COLORREF>(designInt(Design::ColorWindowBgr)) : ::GetSysColor(COLOR_BTNFACE);
}

BOOL CreatePanelFont(CFont& font, CWnd* window, int width)
{
    const CString face = designStr(Design::FontFace);
    if (face.IsEmpty())
        return font.Attach(::GetStockObject(DEFAULT_GUI_FONT));
    LOGFONT lf{};
    // At most 31 characters are copied into the zeroed 32-character field, so a long face name is
    // cut but still terminated.
    wcsncpy(lf.lfFaceName, face.GetString(), 31);
    int dpi = 96;
    if (window && window->GetSafeHwnd()) {
        CClientDC dc(window);
        dpi = dc.GetDeviceCaps(LOGPIXELSY);
    }
    // A negative height asks for character height instead of cell height. A size of 9 at 96 dpi
    // gives -(9 * 96 / 72) = -12.
    lf.lfHeight = -MulDiv(designInt(Design::FontSize), dpi, 72);
    lf.lfWeight = 400;
    lf.lfWidth = width;
    return font.CreateFontIndirect(&lf);
}

CFont* panelFont(PanelFontSlot slot, CWnd* window)
{
    auto& font = fonts()[static_cast<int>(slot)];
    // The window matters only on the first call for a slot, when its dpi sets the size; later
    // callers share that font.
    if (!font) {
        font = std::make_unique<CFont>();
        CreatePanelFont(*font, window, slot == PanelFontSlot::Narrow ? 5 : 0);
    }
    // A font that could not be made stays in the map as an empty object, so later calls return
    // null without trying again.
    return font->m_hObject ? font.get() : nullptr;
}

int panelLineHeight(CWnd* window)
{
    CFont* font = panelFont(PanelFontSlot::Part, window);
    const int height = desktopFontHeight(font);
    if (height != 0 && height != -1)
        return std::abs(height);
    // The stock font answers its cell height.
    HDC dc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = font ? ::SelectObject(dc, font->m_hObject) : nullptr;
    TEXTMETRIC tm;
    ::GetTextMetricsW(dc, &tm);
    if (old)
        ::SelectObject(dc, old);
    ::DeleteDC(dc);
    return tm.tmHeight > 0 ? tm.tmHeight : 13;
}

void fitCaption(CWnd* window, const RECT& rect)
{
    if (!window || !window->GetSafeHwnd())
        return;
    CString text;
    window->GetWindowText(text);
    // The search starts at index 1, so a line feed in first place does not keep the text from
    // being measured.
    if (text.Find(L'\n', 1) >= 0)
        return;
    HDC dc = ::CreateCompatibleDC(nullptr);
    CFont* font = window->GetFont();
    HGDIOBJ old = font ? ::SelectObject(dc, font->m_hObject) : nullptr;
    SIZE size{};
    ::GetTextExtentPoint32W(dc, text, text.GetLength(), &size);
    if (old)
        ::SelectObject(dc, old);
    ::DeleteDC(dc);
    // A text exactly as wide as the rectangle keeps its font. A failed measurement leaves the
    // width at 0 and changes nothing either.
    if (size.cx > rect.right - rect.left)
        if (CFont* narrow = panelFont(PanelFontSlot::Narrow, window))
            window->SetFont(narrow, TRUE);
}

BOOL PlayNavigationSound()
{
    return PlaySoundW(designStr(Design::NavigationSound), nullptr, SND_FILENAME | SND_ASYNC);
}

void LoadNavigationSound()
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, L"AppEvents\\Schemes\\Apps\\Explorer\\Navigating\\.Current", 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
        return;
    // One place more than the read may fill: a value stored without its end is ended here.
    wchar_t value[1025] = {};
    // The size is counted in bytes. A value longer than this makes the query fail, and the
    // function then leaves the design untouched.
    DWORD size = sizeof(value) - sizeof(wchar_t);
    DWORD type = 0;
    const LONG read = RegQueryValueExW(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
    RegCloseKey(key);
    if (read != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ) || !value[0])
        return;
    // The returned size may or may not include a terminator: two characters stored without one
    // give index 2, right behind the text.
    value[std::min<DWORD>(size / sizeof(wchar_t), 1024)] = 0;
    CString path = value;
    // A bare file name is looked up in the system's media folder.
    if (!CDirPath(path.str()).IsAbsolute())
        path = desktopExpandEnvironment((CDirPath(L"%SystemRoot%\\media\\") ^ path.str()).str());
    // Mode 0 tests for existence only, not for readable sound data.
    if (_waccess(path, 0) != 0)
        return;
    if (CDesktopDesignBase* design = current())
        design->SetPropertyStr(Design::NavigationSound, path);
}

HINSTANCE sidedeckInstance()
{
    // Looking up the function's own address yields the module that contains this code, which need
    // not be the program's executable.
    static HINSTANCE instance = nvkWinModules::moduleOfAddress(reinterpret_cast<const void*>(&sidedeckInstance));
    return instance;
}

void sidedeckEnsureResources()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    HINSTANCE self = sidedeckInstance();
    struct Piece {
        const wchar_t* name;
        int width;
        int height;
        int shape;
    };
    const Piece pieces[] = {
        {L"IDB_VERTICAL_SCROLLBAR_THUMB", 12, 25, 0},      {L"IDB_VERTICAL_SCROLLBAR_UPARROW", 9, 18, 1},
        {L"IDB_VERTICAL_SCROLLBAR_DOWNARROW", 9, 18, 2},   {L"IDB_VERTICAL_SCROLLBAR_CHANNEL", 12, 1, 3},
        {L"IDB_VERTICAL_SCROLLBAR_THUMB_NO_COLOR", 12, 25, 0},
    };
    // Scheme 0 is dark, scheme 1 light.
    const COLORREF fill[2] = {0x4B4B4B, 0xF0F0F0};
    // The three bytes of these greys are equal, so the order of red and blue does not matter.
    const COLORREF ink[2] = {0x8C8C8C, 0x707070};
    // The scheme number becomes part of the name, as in IDB_VERTICAL_SCROLLBAR_THUMB_0, so a
    // lookup has to pass the suffixed name.
    for (int scheme = 0; scheme < 2; ++scheme)
        for (const Piece& p : pieces)
            mfcRegisterBitmapResource(self, (std::wstring(p.name) + L"_" + std::to_wstring(scheme)).c_str(),
                                      makeBitmap(p.width, p.height, fill[scheme], ink[scheme], p.shape));
    mfcRegisterBitmapResource(self, L"IDB_EXPAND_ARROWDOWN", makeBitmap(7, 4, 0xFF00FF, 0x000000, 4));
    mfcRegisterBitmapResource(self, L"IDB_EXPAND_ARROWUP", makeBitmap(7, 4, 0xFF00FF, 0x000000, 5));
    ICONINFO icon;
    // FALSE makes CreateIconIndirect build a cursor, for which the hotspot counts.
    icon.fIcon = FALSE;
    icon.xHotspot = 15;
    icon.yHotspot = 15;
    icon.hbmColor = makeBitmap(32, 32, 0xFF00FF, 0x000000, 0);
    icon.hbmMask = ::CreateBitmap(32, 32, 1, 1, nullptr);
    // CreateIconIndirect copies both bitmaps, so the originals are deleted afterwards.
    mfcRegisterCursorResource(self, L"IDC_DESKTOP_HAND", ::CreateIconIndirect(&icon));
    ::DeleteObject(icon.hbmColor);
    ::DeleteObject(icon.hbmMask);
}

HBITMAP sidedeckBitmap(const wchar_t* name)
{
    sidedeckEnsureResources();
    return mfcLoadBitmapResource(sidedeckInstance(), name);
}

HCURSOR sidedeckHandCursor()
{
    sidedeckEnsureResources();
    // The static is filled once, on the first call. Loading before the registration above would
    // keep a failed result for the rest of the process.
    static HCURSOR cursor = LoadCursorW(sidedeckInstance(), L"IDC_DESKTOP_HAND");
    return cursor;
}
