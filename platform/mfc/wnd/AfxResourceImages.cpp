/*
 * Keeps a process-wide registry of pictures, keyed by module and by number or name. A registered
 * bitmap belongs to the registry, which deletes it on replacement or unregistering, while loading
 * hands out a fresh copy that the caller owns. Cursors are plain shared handles that are never
 * copied or destroyed here. The current cursor is only a remembered value.
 */
#include "AfxResourceImages.h"

#include "DialogTemplate.h"

#include <map>
#include <string>
#include <tuple>

namespace {

using Key = std::tuple<HINSTANCE, UINT, std::wstring>;

// A key holds either a number with an empty name, or 0 with a name. The map is built on first use,
// so registering during static initialisation works.
std::map<Key, HBITMAP>& bitmaps()
{
    static std::map<Key, HBITMAP> map;
    return map;
}

std::map<std::pair<HINSTANCE, std::wstring>, HCURSOR>& cursors()
{
    static std::map<std::pair<HINSTANCE, std::wstring>, HCURSOR> map;
    return map;
}

HCURSOR g_cursor = nullptr;

// Deletes the bitmap previously held under the key; a null bitmap therefore just removes the
// entry.
void store(const Key& key, HBITMAP bitmap)
{
    auto& map = bitmaps();
    auto it = map.find(key);
    if (it != map.end()) {
        ::DeleteObject(it->second);
        map.erase(it);
    }
    if (bitmap)
        map[key] = bitmap;
}

// Draws the source into a new 32-bit bitmap, whatever the source's own depth. Returns null if the
// source is null or is not a bitmap that GetObject can describe.
HBITMAP copyOf(HBITMAP source)
{
    BITMAP info{};
    if (!source || !::GetObjectW(source, sizeof(info), &info))
        return nullptr;
    HDC from = ::CreateCompatibleDC(nullptr);
    HDC to = ::CreateCompatibleDC(nullptr);
    HBITMAP copy = ::CreateBitmap(info.bmWidth, info.bmHeight, 1, 32, nullptr);
    // Both bitmaps are deselected again before the DCs go, since a bitmap can be selected into
    // only one DC at a time.
    HGDIOBJ oldFrom = ::SelectObject(from, source);
    HGDIOBJ oldTo = ::SelectObject(to, copy);
    ::BitBlt(to, 0, 0, info.bmWidth, info.bmHeight, from, 0, 0, SRCCOPY);
    ::SelectObject(from, oldFrom);
    ::SelectObject(to, oldTo);
    ::DeleteDC(from);
    ::DeleteDC(to);
    return copy;
}

HBITMAP find(HINSTANCE module, UINT id, const std::wstring& name)
{
    auto& map = bitmaps();
    // A null module is resolved here, at lookup; registering stores the module exactly as given.
    auto it = map.find(Key(module ? module : AfxGetResourceHandle(), id, name));
    return it == map.end() ? nullptr : copyOf(it->second);
}

}  // namespace

void mfcRegisterBitmapResource(HINSTANCE module, UINT id, HBITMAP bitmap)
{
    store(Key(module, id, std::wstring()), bitmap);
}

void mfcRegisterBitmapResource(HINSTANCE module, const wchar_t* name, HBITMAP bitmap)
{
    store(Key(module, 0, name ? name : L""), bitmap);
}

// Replacing an entry leaves the old cursor alive, as the registry does not own it.
void mfcRegisterCursorResource(HINSTANCE module, const wchar_t* name, HCURSOR cursor)
{
    cursors()[{module, name ? name : L""}] = cursor;
}

void mfcUnregisterResources(HINSTANCE module)
{
    auto& map = bitmaps();
    for (auto it = map.begin(); it != map.end();) {
        if (std::get<0>(it->first) == module) {
            ::DeleteObject(it->second);
            // erase returns the following entry; advancing the erased iterator would be invalid.
            it = map.erase(it);
        } else {
            ++it;
        }
    }
    auto& c = cursors();
    for (auto it = c.begin(); it != c.end();)
        it = it->first.first == module ? c.erase(it) : std::next(it);
}

HBITMAP mfcLoadBitmapResource(HINSTANCE module, UINT id)
{
    return find(module, id, std::wstring());
}

HBITMAP mfcLoadBitmapResource(HINSTANCE module, const wchar_t* name)
{
    // A null pointer must not reach find, whose std::wstring parameter cannot be built from it.
    return name ? find(module, 0, name) : nullptr;
}

BOOL LoadBitmapResource(CBitmap& bitmap, UINT id)
{
    // The copy passes to the CBitmap through Attach, which from then on answers for deleting it.
    HBITMAP loaded = mfcLoadBitmapResource(nullptr, id);
    return loaded ? bitmap.Attach(loaded) : FALSE;
}

BOOL LoadBitmapResource(CBitmap& bitmap, const wchar_t* name)
{
    HBITMAP loaded = mfcLoadBitmapResource(nullptr, name);
    return loaded ? bitmap.Attach(loaded) : FALSE;
}

HCURSOR LoadCursorW(HINSTANCE module, const wchar_t* name)
{
    auto it = cursors().find({module ? module : AfxGetResourceHandle(), name ? name : L""});
    return it == cursors().end() ? nullptr : it->second;
}

HCURSOR SetCursor(HCURSOR cursor)
{
    HCURSOR old = g_cursor;
    g_cursor = cursor;
    return old;
}

HCURSOR GetCursor()
{
    return g_cursor;
}

// Recolours a private copy, so the registered picture keeps its colours; the flags are ignored.
// The caller deletes the result.
HBITMAP CreateMappedBitmap(HINSTANCE module, UINT_PTR id, UINT, const COLORMAP* maps, int mapCount)
{
    HBITMAP bitmap = find(module, static_cast<UINT>(id), std::wstring());
    if (!bitmap || !maps || mapCount <= 0)
        return bitmap;
    BITMAP info{};
    ::GetObjectW(bitmap, sizeof(info), &info);
    HDC dc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    for (int y = 0; y < info.bmHeight; ++y)
        for (int x = 0; x < info.bmWidth; ++x) {
            // The colour is read once per pixel, so mappings do not chain: with A to B and B to C,
            // a pixel of colour A ends as B. The first matching entry wins.
            const COLORREF c = ::GetPixel(dc, x, y);
            for (int m = 0; m < mapCount; ++m)
                if (c == (maps[m].from & 0xFFFFFF)) {
                    ::SetPixel(dc, x, y, maps[m].to);
                    break;
                }
        }
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    return bitmap;
}
