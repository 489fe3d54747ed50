/*
 * Tracks which GDI objects are alive and implements creating, querying and deleting pens, brushes,
 * palettes and stock objects, along with the pixel copies between a DIB's Windows-layout bits and
 * its cairo surface. A handle is simply the object's address, so handles are looked up in the live
 * set before anything is read through them. The create functions fill an object first and register
 * it last, while DeleteObject unregisters it before freeing it. Stock objects and system colour
 * brushes are built on first request, cached in static tables and kept from deletion by their
 * stock flag.
 */
#include "GdiInternal.h"

#include <cairo.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <unordered_set>

#include "WinText.h"

namespace gdi_detail {

namespace {

// A function-local static is constructed on first use, so objects can be registered during static
// initialisation of other files whatever the order.
std::unordered_set<GdiObject*>& liveObjects()
{
    static std::unordered_set<GdiObject*> objects;
    return objects;
}

}  // namespace

GdiObject* object(HGDIOBJ handle)
{
    // The cast value serves only as a key until the set confirms it; a stale or foreign handle is
    // compared, not dereferenced.
    auto* o = reinterpret_cast<GdiObject*>(handle);
    return liveObjects().count(o) ? o : nullptr;
}

HGDIOBJ registerObject(GdiObject* o)
{
    liveObjects().insert(o);
    // The address stored is that of the GdiObject base, so getting back to a Pen or Bitmap needs a
    // check of kind and a static_cast, as objectAs does.
    return reinterpret_cast<HGDIOBJ>(o);
}

void unregisterObject(GdiObject* o)
{
    liveObjects().erase(o);
}

Bitmap::~Bitmap()
{
    // Drops this object's reference; cairo frees the pixels once no context still holds the
    // surface.
    if (surface)
        cairo_surface_destroy(surface);
}

// Returns an unregistered bitmap owned by the caller, or null if cairo cannot create the surface.
// Width and height are raised to at least 1, and the surface is 32-bit whatever bitsPixel says.
Bitmap* newBitmap(int width, int height, int bitsPixel)
{
    auto* b = new Bitmap;
    b->width = std::max(1, width);
    b->height = std::max(1, height);
    b->bitsPixel = bitsPixel;
    b->surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, b->width, b->height);
    // cairo reports failure through an error surface rather than a null pointer, so the status has
    // to be asked for. Deleting the bitmap also destroys that surface.
    if (cairo_surface_status(b->surface) != CAIRO_STATUS_SUCCESS) {
        delete b;
        return nullptr;
    }
    // New bitmaps start black, as device bitmaps do.
    cairo_t* cr = cairo_create(b->surface);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    return b;
}

namespace {

// Packs to 0x00RRGGBB, the pixel order of the cairo surface. This is the reverse of a COLORREF,
// which keeps red in the low byte.
std::uint32_t tableRgb(const RGBQUAD& q)
{
    return (std::uint32_t(q.rgbRed) << 16) | (std::uint32_t(q.rgbGreen) << 8) | q.rgbBlue;
}

}  // namespace

// Finds the entry with the smallest squared RGB distance among the first 256. In a black and white
// table, 0x808080 is 3*128*128 = 49152 from black and 3*127*127 = 48387 from white, so it yields
// index 1. An empty table yields 0.
BYTE nearestIndex(const std::vector<RGBQUAD>& table, std::uint32_t rgb)
{
    const int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    int best = 0;
    long bestDistance = -1;
    for (std::size_t i = 0; i < table.size() && i < 256; ++i) {
        const int dr = r - table[i].rgbRed, dg = g - table[i].rgbGreen, db = b - table[i].rgbBlue;
        const long d = long(dr) * dr + long(dg) * dg + long(db) * db;
        // A negative best distance means nothing has been compared yet. The strict comparison lets
        // the lowest index win a tie, so duplicate colours map to their first entry.
        if (bestDistance < 0 || d < bestDistance) {
            bestDistance = d;
            best = int(i);
            if (d == 0)
                break;
        }
    }
    return BYTE(best);
}

void Bitmap::loadFromBits()
{
    if (!isDib)
        return;
    // Pending cairo drawing must reach memory before the pixels are touched directly.
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    // DIB rows are padded to four bytes, and cairo's stride is separate from that. Ten pixels at
    // 24 bits take 30 bytes but a row of 32. dibBits must hold this many bytes for each of the
    // height rows.
    const int dibRow = dibStride();
    for (int y = 0; y < height; ++y) {
        // Bottom-up DIBs store the lowest row first: with height 10, surface row 0 comes from DIB
        // row 9.
        const int srcRow = topDown ? y : height - 1 - y;
        const std::uint8_t* src = dibBits.data() + std::size_t(srcRow) * dibRow;
        auto* dst = reinterpret_cast<std::uint32_t*>(data + std::size_t(y) * stride);
        for (int x = 0; x < width; ++x) {
            std::uint32_t rgb = 0;
            switch (bitsPixel) {
            case 32: rgb = (std::uint32_t(src[4 * x + 2]) << 16) | (std::uint32_t(src[4 * x + 1]) << 8) | src[4 * x]; break;
            case 24: rgb = (std::uint32_t(src[3 * x + 2]) << 16) | (std::uint32_t(src[3 * x + 1]) << 8) | src[3 * x]; break;
            case 8: {
                const BYTE index = src[x];
                // An index past the end of the colour table draws black instead of reading beyond
                // it.
                rgb = index < colorTable.size() ? tableRgb(colorTable[index]) : 0;
                break;
            }
            case 1: {
                // The leftmost pixel is the high bit of its byte. Pixel 10 is in byte 1, shifted
                // right by 7 - 2 = 5.
                const BYTE index = (src[x / 8] >> (7 - x % 8)) & 1;
                rgb = index < colorTable.size() ? tableRgb(colorTable[index]) : (index ? 0xFFFFFF : 0);
                break;
            }
            default: break;
            }
            dst[x] = rgb;
        }
    }
    // Tells cairo that the pixels changed behind its back, so that it does not go on using cached
    // content.
    cairo_surface_mark_dirty(surface);
}

// Mirrors loadFromBits. At 8 bits and below the surface can hold colours the table lacks, so
// storing rounds each pixel to its nearest entry, and a later load brings back the rounded colour.
void Bitmap::storeToBits()
{
    if (!isDib)
        return;
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const int dibRow = dibStride();
    for (int y = 0; y < height; ++y) {
        const int dstRow = topDown ? y : height - 1 - y;
        std::uint8_t* dst = dibBits.data() + std::size_t(dstRow) * dibRow;
        const auto* src = reinterpret_cast<const std::uint32_t*>(data + std::size_t(y) * stride);
        for (int x = 0; x < width; ++x) {
            // The top byte of an RGB24 pixel is undefined in cairo, so it is masked off before
            // colours are compared.
            const std::uint32_t rgb = src[x] & 0xFFFFFF;
            switch (bitsPixel) {
            case 32:
                // Only blue, green and red are written; the fourth byte of the DIB pixel keeps its
                // old value.
                dst[4 * x] = rgb & 0xFF; dst[4 * x + 1] = (rgb >> 8) & 0xFF; dst[4 * x + 2] = (rgb >> 16) & 0xFF;
                break;
            case 24:
                dst[3 * x] = rgb & 0xFF; dst[3 * x + 1] = (rgb >> 8) & 0xFF; dst[3 * x + 2] = (rgb >> 16) & 0xFF;
                break;
            case 8: dst[x] = nearestIndex(colorTable, rgb); break;
            case 1: {
                const BYTE index = nearestIndex(colorTable, rgb) & 1;
                const BYTE bit = BYTE(0x80 >> (x % 8));
                // Eight pixels share a byte, so just this pixel's bit is set or cleared. Pixel 10
                // changes mask 0x20 of byte 1.
                dst[x / 8] = index ? (dst[x / 8] | bit) : (dst[x / 8] & ~bit);
                break;
            }
            default: break;
            }
        }
    }
}

std::vector<RGBQUAD> systemPalette256()
{
    // Twenty static colours, a 6x6x6 colour cube and a grey ramp: a fixed palette so that
    // 8-bit pictures are the same on every machine.
    static const std::array<std::uint32_t, 20> staticColors = {
        0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0, 0xC0DCC0, 0xA6CAF0,
        0xFFFBF0, 0xA0A0A4, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    std::vector<RGBQUAD> table;
    auto add = [&table](std::uint32_t rgb) {
        // RGBQUAD lists blue first, then green, red and a reserved byte.
        table.push_back({BYTE(rgb & 0xFF), BYTE((rgb >> 8) & 0xFF), BYTE((rgb >> 16) & 0xFF), 0});
    };
    for (std::size_t i = 0; i < 10; ++i)
        add(staticColors[i]);
    // Steps of 51 run from 0 to 255 exactly, giving 216 entries after the first ten.
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                add((std::uint32_t(r * 51) << 16) | (std::uint32_t(g * 51) << 8) | std::uint32_t(b * 51));
    // Fills entries 226 to 245 with twenty greys, from 12 (255 / 21) to 242 (20 * 255 / 21),
    // leaving ten places for the rest of the static colours. The total must come to 256, since
    // DEFAULT_PALETTE picks the static colours by position from both ends.
    for (int i = 1; table.size() < 246; ++i) {
        const std::uint32_t v = std::uint32_t(i * 255 / 21);
        add((v << 16) | (v << 8) | v);
    }
    for (std::size_t i = 10; i < 20; ++i)
        add(staticColors[i]);
    return table;
}

std::string toUtf8(const wchar_t* text, int length)
{
    if (!text)
        return std::string();
    // A negative length means the text is NUL-terminated and is measured here; otherwise exactly
    // length characters are converted, with no need for a terminator.
    if (length < 0)
        length = static_cast<int>(std::wcslen(text));
    return nvkWinText::toUtf8(std::wstring_view(text, static_cast<std::size_t>(length)));
}

}  // namespace gdi_detail

using namespace gdi_detail;

namespace {

// Marks the object before registering it, so that DeleteObject reports success for its handle but
// leaves it alive.
template <class T>
T* makeStock(T* o)
{
    o->stock = true;
    registerObject(o);
    return o;
}

Pen* stockPen(UINT style, COLORREF color)
{
    auto* p = new Pen;
    p->style = style;
    p->color = color;
    return makeStock(p);
}

Brush* stockBrush(UINT style, COLORREF color)
{
    auto* b = new Brush;
    b->style = style;
    b->color = color;
    return makeStock(b);
}

Font* stockFont(const wchar_t* face, LONG height, LONG weight)
{
    auto* f = new Font;
    // Copies one character less than the array holds, so the last element is never overwritten by
    // a long name.
    std::wcsncpy(f->logFont.lfFaceName, face, LF_FACESIZE - 1);
    f->logFont.lfHeight = height;
    f->logFont.lfWeight = weight;
    // The LOGFONTW fields must be filled in first, because initFont receives nothing but the font
    // itself.
    initFont(f);
    return makeStock(f);
}

// Builds each stock object on first request and returns the same pointer from then on. The cache
// is keyed by index, so OEM_FIXED_FONT and ANSI_FIXED_FONT look alike but are separate objects. An
// index without an object gives null.
GdiObject* stockObject(int which)
{
    static GdiObject* table[DEFAULT_GUI_FONT + 1] = {};
    if (which < 0 || which > DEFAULT_GUI_FONT)
        return nullptr;
    if (table[which])
        return table[which];
    GdiObject* o = nullptr;
    switch (which) {
    case WHITE_BRUSH: o = stockBrush(BS_SOLID, 0xFFFFFF); break;
    case LTGRAY_BRUSH: o = stockBrush(BS_SOLID, 0xC0C0C0); break;
    case GRAY_BRUSH: o = stockBrush(BS_SOLID, 0x808080); break;
    case DKGRAY_BRUSH: o = stockBrush(BS_SOLID, 0x404040); break;
    case BLACK_BRUSH: o = stockBrush(BS_SOLID, 0x000000); break;
    case NULL_BRUSH: o = stockBrush(BS_NULL, 0); break;
    case WHITE_PEN: o = stockPen(PS_SOLID, 0xFFFFFF); break;
    case BLACK_PEN: o = stockPen(PS_SOLID, 0x000000); break;
    case NULL_PEN: o = stockPen(PS_NULL, 0); break;
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case SYSTEM_FIXED_FONT: o = stockFont(L"Courier New", -13, FW_NORMAL); break;
    case ANSI_VAR_FONT:
    case DEVICE_DEFAULT_FONT:
    case SYSTEM_FONT: o = stockFont(L"System", -13, FW_BOLD); break;
    case DEFAULT_GUI_FONT: o = stockFont(L"MS Shell Dlg", -11, FW_NORMAL); break;
    case DEFAULT_PALETTE: {
        // The twenty static colours: the first and last ten of the system palette.
        auto* p = new Palette;
        const std::vector<RGBQUAD> system = systemPalette256();
        for (std::size_t i = 0; i < system.size(); ++i)
            if (i < 10 || i >= system.size() - 10)
                p->entries.push_back({system[i].rgbRed, system[i].rgbGreen, system[i].rgbBlue, 0});
        o = makeStock(p);
        break;
    }
    default: return nullptr;
    }
    table[which] = o;
    return o;
}

// Values are COLORREFs, 0x00BBGGRR, so the highlight 0xD77800 is red 0, green 0x78, blue 0xD7: a
// blue. The others are greys, black or white and read the same in both orders. Unlisted indexes
// give black.
std::uint32_t systemColor(int index)
{
    switch (index) {
    case COLOR_WINDOW: return 0xFFFFFF;
    case COLOR_WINDOWTEXT: return 0x000000;
    case COLOR_APPWORKSPACE: return 0xABABAB;
    case COLOR_HIGHLIGHT: return 0xD77800;
    case COLOR_HIGHLIGHTTEXT: return 0xFFFFFF;
    case COLOR_BTNFACE: return 0xF0F0F0;
    case COLOR_BTNSHADOW: return 0xA0A0A0;
    case COLOR_GRAYTEXT: return 0x6D6D6D;
    case COLOR_BTNTEXT: return 0x000000;
    case COLOR_BTNHIGHLIGHT: return 0xFFFFFF;
    case COLOR_3DDKSHADOW: return 0x696969;
    case COLOR_3DLIGHT: return 0xE3E3E3;
    default: return 0x000000;
    }
}

}  // namespace

Font* gdi_detail::defaultFont()
{
    // The cast relies on the SYSTEM_FONT case building a Font. Callers share the one stock object
    // and must not free it.
    return static_cast<Font*>(stockObject(SYSTEM_FONT));
}

HGDIOBJ GetStockObject(int which)
{
    GdiObject* o = stockObject(which);
    return o ? reinterpret_cast<HGDIOBJ>(o) : nullptr;
}

HPEN CreatePen(int style, int width, COLORREF color)
{
    auto* p = new Pen;
    p->style = static_cast<UINT>(style);
    // Negative widths become 0, and the mask below keeps just the 24 colour bits of the COLORREF.
    p->width = width < 0 ? 0 : width;
    p->color = color & 0xFFFFFF;
    return registerObject(p);
}

HPEN CreatePenIndirect(const LOGPEN* pen)
{
    if (!pen)
        return nullptr;
    // Only the x part of the width point counts; y is ignored.
    return CreatePen(static_cast<int>(pen->lopnStyle), pen->lopnWidth.x, pen->lopnColor);
}

HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD, const DWORD*)
{
    if (!brush)
        return nullptr;
    // Cosmetic pens are always one pixel wide.
    const int w = (style & PS_TYPE_MASK) == PS_GEOMETRIC ? static_cast<int>(width) : 1;
    // The style is passed on whole, so the pen keeps its type bits as well as its line style.
    return CreatePen(static_cast<int>(style), w, brush->lbColor);
}

HBRUSH CreateSolidBrush(COLORREF color)
{
    auto* b = new Brush;
    b->color = color & 0xFFFFFF;
    return registerObject(b);
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* brush)
{
    if (!brush)
        return nullptr;
    auto* b = new Brush;
    // Hatched brushes paint solid in this stand-in.
    b->style = brush->lbStyle == BS_NULL ? BS_NULL : BS_SOLID;
    b->color = brush->lbColor & 0xFFFFFF;
    return registerObject(b);
}

DWORD GetSysColor(int index)
{
    return systemColor(index);
}

HBRUSH GetSysColorBrush(int index)
{
    // These brushes have their own cache, apart from the stock table, but carry the same stock
    // flag, so a caller that deletes one does not break the next caller.
    static Brush* brushes[32] = {};
    if (index < 0 || index >= 32)
        return nullptr;
    if (!brushes[index])
        brushes[index] = stockBrush(BS_SOLID, systemColor(index));
    return reinterpret_cast<HBRUSH>(brushes[index]);
}

HPALETTE CreatePalette(const LOGPALETTE* palette)
{
    if (!palette || palette->palNumEntries == 0)
        return nullptr;
    auto* p = new Palette;
    // palPalEntry is the start of a variable-length array; the caller's block must really contain
    // palNumEntries entries.
    p->entries.assign(palette->palPalEntry, palette->palPalEntry + palette->palNumEntries);
    return registerObject(p);
}

UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries)
{
    auto* p = objectAs<Palette>(palette, Kind::Palette);
    if (!p)
        return 0;
    // Without a buffer the call reports the palette's size, whatever start and count are.
    if (!entries)
        return static_cast<UINT>(p->entries.size());
    UINT copied = 0;
    // Stops at the end of the palette or of the request, whichever comes first. With 20 entries,
    // start 15 and count 10, five are copied.
    for (UINT i = start; i < p->entries.size() && copied < count; ++i)
        entries[copied++] = p->entries[i];
    return copied;
}

DWORD GetObjectType(HGDIOBJ handle)
{
    if (GdiObject* o = object(handle))
        return static_cast<DWORD>(o->kind);
    if (DeviceContext* d = dc(reinterpret_cast<HDC>(handle)))
        return d->type == DcType::Memory ? OBJ_MEMDC : OBJ_DC;
    return 0;
}

int GetObjectW(HGDIOBJ handle, int size, LPVOID out)
{
    GdiObject* o = object(handle);
    if (!o)
        return 0;
    // With a null buffer, returns the size needed. Otherwise it copies as much as fits and returns
    // that number of bytes, so a short buffer receives a truncated structure and a size of zero or
    // less gives 0.
    auto copyOut = [&](const void* value, int valueSize) {
        if (!out)
            return valueSize;
        const int n = std::min(size, valueSize);
        if (n <= 0)
            return 0;
        std::memcpy(out, value, static_cast<std::size_t>(n));
        return n;
    };
    switch (o->kind) {
    case Kind::Pen: {
        auto* p = static_cast<Pen*>(o);
        LOGPEN lp;
        lp.lopnStyle = p->style;
        lp.lopnWidth.x = p->width;
        lp.lopnColor = p->color;
        return copyOut(&lp, sizeof lp);
    }
    case Kind::Brush: {
        auto* b = static_cast<Brush*>(o);
        LOGBRUSH lb;
        lb.lbStyle = b->style;
        lb.lbColor = b->color;
        return copyOut(&lb, sizeof lb);
    }
    case Kind::Font: return copyOut(&static_cast<Font*>(o)->logFont, sizeof(LOGFONTW));
    case Kind::Bitmap: {
        auto* b = static_cast<Bitmap*>(o);
        BITMAP bm;
        bm.bmWidth = b->width;
        bm.bmHeight = b->height;
        bm.bmPlanes = 1;
        bm.bmBitsPixel = static_cast<WORD>(b->bitsPixel);
        // DIB rows are padded to 4 bytes, other bitmaps to 2. A 1-bit bitmap ten pixels wide
        // reports 4 as a DIB and 2 otherwise.
        bm.bmWidthBytes = b->isDib ? b->dibStride() : ((b->width * b->bitsPixel + 15) / 16) * 2;
        // Points straight into the bitmap's own storage, so it is valid only while the bitmap
        // lives. The surface is a separate copy, which loadFromBits refreshes from these bits.
        bm.bmBits = b->isDib ? b->dibBits.data() : nullptr;
        return copyOut(&bm, sizeof bm);
    }
    case Kind::Palette: {
        // For a palette the result is just its entry count, as a WORD.
        const WORD count = static_cast<WORD>(static_cast<Palette*>(o)->entries.size());
        return copyOut(&count, sizeof count);
    }
    case Kind::Region: return 0;
    }
    return 0;
}

BOOL DeleteObject(HGDIOBJ handle)
{
    GdiObject* o = object(handle);
    if (!o)
        return FALSE;
    if (o->stock)
        return TRUE;
    if (o->selectedCount > 0 || (o->kind == Kind::Bitmap && static_cast<Bitmap*>(o)->selectedInto))
        return FALSE;  // still selected: refused, so no DC is left pointing at freed memory
    // Leaves the live set first, while the pointer is still valid. The virtual destructor then
    // releases what the derived type holds, such as a bitmap's surface.
    unregisterObject(o);
    delete o;
    return TRUE;
}
