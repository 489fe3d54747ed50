/*
 * Keeps the device contexts behind HDC handles and the bitmaps they draw on. A handle is the
 * address of a context, and the set of live contexts decides whether it still counts. A context
 * finds its pixels by type: window contexts share one surface per HWND, screen contexts share a
 * single bitmap, and memory contexts use the bitmap selected into them. Drawing code brackets its
 * work with beginDraw and endDraw, which apply the clip and move pixels between bitmap and cairo
 * surface. Pens, brushes, fonts and palettes carry a selection count that must stay balanced
 * through select, save, restore and destroy.
 */
#include "GdiInternal.h"
#include "ReplacingFile.h"

#include <cairo.h>

#include <unordered_map>
#include <unordered_set>

namespace gdi_detail {

namespace {

// Depth reported for window and screen contexts and used for new window surfaces. The setter
// limits it to 8, 16, 24 or 32.
int g_displayBits = 32;

std::unordered_set<DeviceContext*>& liveDcs()
{
    static std::unordered_set<DeviceContext*> dcs;
    return dcs;
}

// Surfaces belong to the window and not to a context, so pixels drawn through one GetDC survive
// its ReleaseDC and are there for the next. An entry is freed by gdiReleaseWindowSurface or
// replaced on a resize.
std::unordered_map<HWND, Bitmap*>& windowSurfaces()
{
    static std::unordered_map<HWND, Bitmap*> surfaces;
    return surfaces;
}

Bitmap* screenBitmap()
{
    static Bitmap* screen = [] {
        Bitmap* b = newBitmap(1, 1, 32);
        b->stock = true;
        return b;
    }();
    return screen;
}

// Creates a 1 x 1 surface on first use, so a window can be drawn to before its size has been set;
// gdiSetWindowSurfaceSize then swaps in the real one.
Bitmap* windowBitmap(HWND window)
{
    auto& surfaces = windowSurfaces();
    auto it = surfaces.find(window);
    if (it != surfaces.end())
        return it->second;
    Bitmap* b = newBitmap(1, 1, g_displayBits);
    b->stock = true;
    surfaces[window] = b;
    return b;
}

void retain(GdiObject* o)
{
    if (o)
        ++o->selectedCount;
}

// The count stops at zero, so a surplus release cannot push it negative.
void release(GdiObject* o)
{
    if (o && o->selectedCount > 0)
        --o->selectedCount;
}

// The bitmap is left out on purpose: it is tracked by its selectedInto handle, since it may be in
// one context at a time, while a pen or brush may be in several.
void retainState(DcState& s)
{
    retain(s.pen); retain(s.brush); retain(s.font); retain(s.palette);
}

void releaseState(DcState& s)
{
    release(s.pen); release(s.brush); release(s.font); release(s.palette);
}

// Starts with stock objects in each counted slot and counts them at once, so the first
// SelectObject has something to release and to return. The bitmap slot is left for
// CreateCompatibleDC to fill.
DeviceContext* newDc(DcType type, HWND window)
{
    auto* d = new DeviceContext;
    d->type = type;
    d->window = window;
    d->state.pen = static_cast<Pen*>(object(GetStockObject(BLACK_PEN)));
    d->state.brush = static_cast<Brush*>(object(GetStockObject(WHITE_BRUSH)));
    d->state.font = defaultFont();
    d->state.palette = static_cast<Palette*>(object(GetStockObject(DEFAULT_PALETTE)));
    retainState(d->state);
    liveDcs().insert(d);
    return d;
}

}  // namespace

// Looks the address up before anything reads through it, so a null or already destroyed handle
// yields nullptr instead of a read of freed memory.
DeviceContext* dc(HDC handle)
{
    auto* d = reinterpret_cast<DeviceContext*>(handle);
    return liveDcs().count(d) ? d : nullptr;
}

Bitmap* targetBitmap(DeviceContext* d)
{
    switch (d->type) {
    case DcType::Window: return windowBitmap(d->window);
    case DcType::Screen: return screenBitmap();
    case DcType::Memory: break;
    }
    return d->state.bitmap;
}

// For a memory context the depth follows the selected bitmap, so the same context can report 1 at
// first and 32 after another bitmap is selected.
int dcBitsPixel(DeviceContext* d)
{
    if (d->type != DcType::Memory)
        return g_displayBits;
    return d->state.bitmap ? d->state.bitmap->bitsPixel : 1;
}

void setColor(cairo_t* cr, COLORREF color)
{
    cairo_set_source_rgb(cr, GetRValue(color) / 255.0, GetGValue(color) / 255.0, GetBValue(color) / 255.0);
}

// Returns nullptr when the context has no target bitmap. Otherwise the cairo context must go back
// through endDraw, which destroys it and stores the pixels. The bits are loaded first so that
// drawing lands on the bitmap's present contents.
cairo_t* beginDraw(DeviceContext* d)
{
    Bitmap* target = targetBitmap(d);
    if (!target)
        return nullptr;
    target->loadFromBits();
    cairo_t* cr = cairo_create(target->surface);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    if (d->state.clip) {
        for (const RECT& r : d->state.clip->rects())
            cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
        // An empty region adds no rectangles, so a zero-size one stands in for it: the clip then
        // covers no pixels and nothing is drawn, unlike an unset clip, which lets drawing reach
        // the whole bitmap.
        if (d->state.clip->isEmpty())
            cairo_rectangle(cr, 0, 0, 0, 0);
        // cairo_clip also clears the current path, so the caller's first shape does not include
        // the clip rectangles.
        cairo_clip(cr);
    }
    return cr;
}

// The order matters: the cairo context is finished and the surface flushed before storeToBits
// reads the pixels.
void endDraw(DeviceContext* d, cairo_t* cr)
{
    if (!cr)
        return;
    cairo_destroy(cr);
    Bitmap* target = targetBitmap(d);
    cairo_surface_flush(target->surface);
    target->storeToBits();
}

}  // namespace gdi_detail

using namespace gdi_detail;

void gdiSetDisplayBitsPerPixel(int bitsPerPixel)
{
    if (bitsPerPixel == 8 || bitsPerPixel == 16 || bitsPerPixel == 24 || bitsPerPixel == 32)
        g_displayBits = bitsPerPixel;
}

int gdiDisplayBitsPerPixel()
{
    return g_displayBits;
}

// Sizes below 1 are raised to 1, and an unchanged size returns early so the surface and its pixels
// stay as they are. A changed size allocates a new surface, which invalidates Bitmap pointers
// obtained earlier for this window.
void gdiSetWindowSurfaceSize(HWND window, int width, int height)
{
    if (!window)
        return;
    width = width < 1 ? 1 : width;
    height = height < 1 ? 1 : height;
    Bitmap* old = windowBitmap(window);
    if (old->width == width && old->height == height)
        return;
    Bitmap* fresh = newBitmap(width, height, g_displayBits);
    if (!fresh)
        return;
    fresh->stock = true;
    // Keep what was drawn, as a resized window keeps its old pixels until repainted.
    cairo_t* cr = cairo_create(fresh->surface);
    cairo_set_source_surface(cr, old->surface, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    // The map is pointed at the new surface before the old one is deleted, so a lookup does not
    // find a freed bitmap.
    windowSurfaces()[window] = fresh;
    delete old;
}

void gdiReleaseWindowSurface(HWND window)
{
    auto& surfaces = windowSurfaces();
    auto it = surfaces.find(window);
    if (it == surfaces.end())
        return;
    delete it->second;
    surfaces.erase(it);
}

BOOL gdiWritePng(HDC handle, const char* utf8Path)
{
    DeviceContext* d = dc(handle);
    if (!d || !utf8Path)
        return FALSE;
    Bitmap* target = targetBitmap(d);
    if (!target)
        return FALSE;
    target->loadFromBits();
    return nvkFileWrite::writePng(target->surface, utf8Path) ? TRUE : FALSE;
}

// The reference is checked but its depth is not used: the result is a memory context with its own
// 1-bit bitmap either way. A null reference is accepted; a stale one fails.
HDC CreateCompatibleDC(HDC reference)
{
    if (reference && !dc(reference))
        return nullptr;
    DeviceContext* d = newDc(DcType::Memory, nullptr);
    // A fresh memory DC holds a 1 x 1 monochrome bitmap, as on Windows.
    Bitmap* mono = newBitmap(1, 1, 1);
    mono->stock = true;
    mono->dcDefault = true;
    // Marks the default bitmap as taken, so SelectObject refuses to put it into a second context
    // while this one holds it.
    mono->selectedInto = reinterpret_cast<HDC>(d);
    registerObject(mono);
    d->state.bitmap = mono;
    return reinterpret_cast<HDC>(d);
}

HDC GetDC(HWND window)
{
    DeviceContext* d = newDc(window ? DcType::Window : DcType::Screen, window);
    return reinterpret_cast<HDC>(d);
}

// Window and client contexts draw on the same per-window surface, so both use the same origin.
HDC GetWindowDC(HWND window)
{
    return GetDC(window);
}

namespace {

// A bitmap the caller selected is only detached, as the caller still owns it, while the default
// one is unregistered and deleted if it is still selected. Counts are then dropped for the current
// state and for each saved one, because SaveDC counted those separately.
void destroyDc(DeviceContext* d)
{
    printerRelease(d);
    if (d->type == DcType::Memory && d->state.bitmap) {
        d->state.bitmap->selectedInto = nullptr;
        if (d->state.bitmap->dcDefault) {
            unregisterObject(d->state.bitmap);
            delete d->state.bitmap;
        }
    }
    releaseState(d->state);
    for (DcState& s : d->saved)
        releaseState(s);
    liveDcs().erase(d);
    delete d;
}

}  // namespace

BOOL DeleteDC(HDC handle)
{
    DeviceContext* d = dc(handle);
    if (!d)
        return FALSE;
    destroyDc(d);
    return TRUE;
}

// The window argument is ignored; the handle alone identifies the context. Memory contexts are
// refused and must go through DeleteDC.
int ReleaseDC(HWND, HDC handle)
{
    DeviceContext* d = dc(handle);
    if (!d || d->type == DcType::Memory)
        return 0;
    destroyDc(d);
    return 1;
}

// Returns the new depth of the stack, which serves as a 1-based level for RestoreDC. The copy gets
// its own counts, so an object stays counted while a saved state refers to it, even after another
// is selected.
int SaveDC(HDC handle)
{
    DeviceContext* d = dc(handle);
    if (!d)
        return 0;
    d->saved.push_back(d->state);
    retainState(d->saved.back());
    return static_cast<int>(d->saved.size());
}

BOOL RestoreDC(HDC handle, int savedState)
{
    DeviceContext* d = dc(handle);
    if (!d || d->saved.empty())
        return FALSE;
    const int count = static_cast<int>(d->saved.size());
    // Negative values count back from the newest level and positive ones name a level. With three
    // saved states, -1 gives index 2 and 1 gives index 0, while 0 and -4 both give -1 and are
    // rejected.
    const int index = savedState < 0 ? count + savedState : savedState - 1;
    if (index < 0 || index >= count)
        return FALSE;
    // Copied by value because the resize below destroys the saved entry.
    DcState restored = d->saved[static_cast<std::size_t>(index)];
    // The bitmap stays as selected now; swapping bitmaps through saved states is not used.
    restored.bitmap = d->state.bitmap;
    releaseState(d->state);
    // The chosen level and those above it are all discarded, so each gives up its counts.
    // Restoring level 1 of three empties the stack. The restored state is counted again afterwards
    // as the current one.
    for (int i = index; i < count; ++i)
        releaseState(d->saved[static_cast<std::size_t>(i)]);
    d->saved.resize(static_cast<std::size_t>(index));
    d->state = restored;
    retainState(d->state);
    return TRUE;
}

int GetDeviceCaps(HDC handle, int index)
{
    DeviceContext* d = dc(handle);
    if (!d)
        return 0;
    // Printer contexts get the first say; the display values below apply when printerDeviceCaps
    // reports that it did not answer.
    if (int printerValue = 0; printerDeviceCaps(d, index, printerValue))
        return printerValue;
    switch (index) {
    case BITSPIXEL: return g_displayBits;
    case PLANES: return 1;
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    case HORZRES: return d->type == DcType::Window ? targetBitmap(d)->width : 1920;
    case VERTRES: return d->type == DcType::Window ? targetBitmap(d)->height : 1080;
    // Millimetres that match the default pixels at 96 per inch: 1920 / 96 * 25.4 is 508, and 1080
    // / 96 * 25.4 is 285.75, rounded to 286.
    case HORZSIZE: return 508;
    case VERTSIZE: return 286;
    case NUMCOLORS: return g_displayBits <= 8 ? 20 : -1;
    case SIZEPALETTE: return g_displayBits <= 8 ? 256 : 0;
    case NUMRESERVED: return g_displayBits <= 8 ? 20 : 0;
    case COLORRES: return g_displayBits <= 8 ? 18 : 24;
    case RASTERCAPS: return RC_BITBLT | RC_DI_BITMAP | RC_STRETCHBLT | (g_displayBits <= 8 ? RC_PALETTE : 0);
    case PHYSICALWIDTH:
    case PHYSICALHEIGHT:
    case PHYSICALOFFSETX:
    case PHYSICALOFFSETY: return 0;  // displays have no paper
    default: return 0;
    }
}

// Drawing is stored into the bitmap by endDraw before a drawing call returns, so no batch is
// waiting here.
BOOL GdiFlush()
{
    return TRUE;
}

HGDIOBJ SelectObject(HDC handle, HGDIOBJ objectHandle)
{
    DeviceContext* d = dc(handle);
    GdiObject* o = object(objectHandle);
    if (!d || !o)
        return nullptr;
    // Exchanges one counted slot and returns the previous object for the caller to reselect later.
    // Selecting the object already there takes its count down and up again, leaving it unchanged.
    auto swap = [](auto*& slot, GdiObject* fresh) -> HGDIOBJ {
        GdiObject* old = slot;
        release(old);
        retain(fresh);
        slot = static_cast<std::remove_reference_t<decltype(slot)>>(fresh);
        return reinterpret_cast<HGDIOBJ>(old);
    };
    switch (o->kind) {
    case Kind::Pen: return swap(d->state.pen, o);
    case Kind::Brush: return swap(d->state.brush, o);
    case Kind::Font: return swap(d->state.font, o);
    case Kind::Palette: return nullptr;  // palettes go through SelectPalette
    case Kind::Region: {
        SelectClipRgn(handle, objectHandle);
        // Regions return a complexity code in place of a previous handle, so the result must not
        // be reselected or deleted.
        return reinterpret_cast<HGDIOBJ>(static_cast<std::intptr_t>(d->state.clip ? d->state.clip->complexity() : SIMPLEREGION));
    }
    case Kind::Bitmap: {
        auto* b = static_cast<Bitmap*>(o);
        if (d->type != DcType::Memory)
            return nullptr;
        if (b->selectedInto && b->selectedInto != handle)
            return nullptr;  // a bitmap lives in one DC at a time
        Bitmap* old = d->state.bitmap;
        // The old bitmap is cleared before the new one is marked. If both are the same bitmap, the
        // reverse order would leave it selected but marked free.
        if (old)
            old->selectedInto = nullptr;
        b->selectedInto = handle;
        d->state.bitmap = b;
        return reinterpret_cast<HGDIOBJ>(old);
    }
    }
    return nullptr;
}

HGDIOBJ GetCurrentObject(HDC handle, UINT kind)
{
    DeviceContext* d = dc(handle);
    if (!d)
        return nullptr;
    switch (kind) {
    case OBJ_PEN: return reinterpret_cast<HGDIOBJ>(d->state.pen);
    case OBJ_BRUSH: return reinterpret_cast<HGDIOBJ>(d->state.brush);
    case OBJ_FONT: return reinterpret_cast<HGDIOBJ>(d->state.font);
    case OBJ_PAL: return reinterpret_cast<HGDIOBJ>(d->state.palette);
    case OBJ_BITMAP: return reinterpret_cast<HGDIOBJ>(targetBitmap(d));
    default: return nullptr;
    }
}

HPALETTE SelectPalette(HDC handle, HPALETTE palette, BOOL)
{
    DeviceContext* d = dc(handle);
    auto* p = objectAs<Palette>(palette, Kind::Palette);
    if (!d || !p)
        return nullptr;
    Palette* old = d->state.palette;
    release(old);
    retain(p);
    d->state.palette = p;
    return reinterpret_cast<HPALETTE>(old);
}

UINT RealizePalette(HDC handle)
{
    // The fixed system palette already holds every colour a realised palette could add.
    return dc(handle) ? 0 : static_cast<UINT>(-1);
}

COLORREF SetTextColor(HDC handle, COLORREF color)
{
    DeviceContext* d = dc(handle);
    if (!d)
        return CLR_INVALID;
    const COLORREF old = d->state.textColor;
    // Drops the high byte, so a PALETTERGB value is kept as plain RGB and a stored colour cannot
    // equal CLR_INVALID, the failure result.
    d->state.textColor = color & 0xFFFFFF;
    return old;
}

COLORREF GetTextColor(HDC handle)
{
    DeviceContext* d = dc(handle);
    return d ? d->state.textColor : CLR_INVALID;
}

COLORREF SetBkColor(HDC handle, COLORREF color)
{
    DeviceContext* d = dc(handle);
    if (!d)
        return CLR_INVALID;
    const COLORREF old = d->state.bkColor;
    d->state.bkColor = color & 0xFFFFFF;
    return old;
}

COLORREF GetBkColor(HDC handle)
{
    DeviceContext* d = dc(handle);
    return d ? d->state.bkColor : CLR_INVALID;
}

// Zero means failure here, which cannot be confused with a previous mode since only TRANSPARENT
// and OPAQUE are accepted.
int SetBkMode(HDC handle, int mode)
{
    DeviceContext* d = dc(handle);
    if (!d || (mode != TRANSPARENT && mode != OPAQUE))
        return 0;
    const int old = d->state.bkMode;
    d->state.bkMode = mode;
    return old;
}

int GetBkMode(HDC handle)
{
    DeviceContext* d = dc(handle);
    return d ? d->state.bkMode : 0;
}

int SetPolyFillMode(HDC handle, int mode)
{
    DeviceContext* d = dc(handle);
    if (!d || (mode != ALTERNATE && mode != WINDING))
        return 0;
    const int old = d->state.polyFillMode;
    d->state.polyFillMode = mode;
    return old;
}

int GetPolyFillMode(HDC handle)
{
    DeviceContext* d = dc(handle);
    return d ? d->state.polyFillMode : 0;
}

// A null region removes the clip altogether, which differs from selecting an empty region: that
// one blocks drawing.
int SelectClipRgn(HDC handle, HRGN region)
{
    DeviceContext* d = dc(handle);
    if (!d)
        return ERROR;
    if (!region) {
        d->state.clip.reset();
        return SIMPLEREGION;
    }
    auto* r = objectAs<Region>(region, Kind::Region);
    if (!r)
        return ERROR;
    d->state.clip = r->data;  // the DC keeps a copy; the caller may delete its region
    return r->data.complexity();
}

namespace {

// Without a clip the whole target stands in for it, giving the combining functions below a finite
// area to start from.
RegionData currentClip(DeviceContext* d)
{
    if (d->state.clip)
        return *d->state.clip;
    Bitmap* target = targetBitmap(d);
    return RegionData::fromRect(0, 0, target ? target->width : 1, target ? target->height : 1);
}

}  // namespace

int IntersectClipRect(HDC handle, int left, int top, int right, int bottom)
{
    DeviceContext* d = dc(handle);
    if (!d)
        return ERROR;
    // With no clip on a 100 x 50 bitmap, intersecting with (10, 10, 200, 40) leaves (10, 10, 100,
    // 40). The result can only shrink the area; SelectClipRgn with null widens it again.
    d->state.clip = RegionData::combine(currentClip(d), RegionData::fromRect(left, top, right, bottom), RGN_AND);
    return d->state.clip->complexity();
}

int ExcludeClipRect(HDC handle, int left, int top, int right, int bottom)
{
    DeviceContext* d = dc(handle);
    if (!d)
        return ERROR;
    // Cutting (0, 0, 100, 10) from an unclipped 100 x 50 bitmap leaves (0, 10, 100, 50). A hole in
    // the middle leaves several rectangles instead.
    d->state.clip = RegionData::combine(currentClip(d), RegionData::fromRect(left, top, right, bottom), RGN_DIFF);
    return d->state.clip->complexity();
}

int GetClipBox(HDC handle, LPRECT box)
{
    DeviceContext* d = dc(handle);
    if (!d || !box)
        return ERROR;
    const RegionData clip = currentClip(d);
    *box = clip.box();
    return clip.complexity();
}
