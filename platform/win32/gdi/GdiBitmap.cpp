/*
 * Creates bitmaps, converts them to and from rows of device-independent pixels, copies between
 * device contexts and draws icons, all over cairo image surfaces. Pixels are handled as 32-bit
 * words 0x00RRGGBB whatever depth a bitmap reports; depth matters when rows go in or out. Routines
 * that change an existing bitmap keep one order: loadFromBits, cairo_surface_flush, access through
 * pixelRow, then cairo_surface_mark_dirty and storeToBits. BitBlt and StretchBlt share one
 * routine, which gathers source pixels before it writes. Icons hold their own bitmap copies and
 * are known by a set of live pointers.
 */
#include "GdiInternal.h"

#include <cairo.h>

#include <algorithm>
#include <cstring>
#include <unordered_set>
#include <vector>

using namespace gdi_detail;

namespace {

// Larger bitmaps are refused rather than risking an allocation the caller did not expect.
constexpr long long kMaxPixels = 1LL << 26;

// Row y as words, found by the surface's stride in bytes. There is no range check, so callers must
// keep y within 0 to height - 1, and cairo needs a flush before such direct access.
std::uint32_t* pixelRow(Bitmap* b, int y)
{
    unsigned char* data = cairo_image_surface_get_data(b->surface);
    const int stride = cairo_image_surface_get_stride(b->surface);
    return reinterpret_cast<std::uint32_t*>(data + std::size_t(y) * stride);
}

// A COLORREF keeps red in its low byte, surface words keep it in the third: RGB(0x12, 0x34, 0x56)
// is 0x563412 and becomes 0x123456.
std::uint32_t toXrgb(COLORREF c)
{
    return (std::uint32_t(GetRValue(c)) << 16) | (std::uint32_t(GetGValue(c)) << 8) | GetBValue(c);
}

// Bytes per row rounded up to a multiple of 4: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 =
// 4 words, 16 bytes.
int strideOf(int width, int bits)
{
    return ((width * bits + 31) / 32) * 4;
}

std::vector<RGBQUAD> vgaPalette16()
{
    static const std::uint32_t colors[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                             0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                             0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
    std::vector<RGBQUAD> table;
    for (std::uint32_t c : colors)
        table.push_back({BYTE(c & 0xFF), BYTE((c >> 8) & 0xFF), BYTE((c >> 16) & 0xFF), 0});
    return table;
}

// A DIB's own table wins only when the wanted depth equals its depth, and may then hold fewer than
// 1 << bits entries. Otherwise a standard table serves, and depths above 8 get an empty one.
std::vector<RGBQUAD> tableFor(const Bitmap* b, int bits)
{
    if (b->isDib && b->bitsPixel == bits && !b->colorTable.empty())
        return b->colorTable;
    switch (bits) {
    case 1: return {{0, 0, 0, 0}, {0xFF, 0xFF, 0xFF, 0}};
    case 4: return vgaPalette16();
    case 8: return systemPalette256();
    default: return {};
    }
}

bool needsSource(DWORD rop)
{
    return rop == SRCCOPY || rop == SRCPAINT || rop == SRCAND || rop == SRCINVERT || rop == NOTSRCCOPY;
}

// Works on 24-bit colours, so the inverting cases mask off the top byte that ~ sets: NOTSRCCOPY
// turns 0x00FF00 into 0xFF00FF. An operation not listed leaves the target colour as it is.
std::uint32_t applyRop(DWORD rop, std::uint32_t dst, std::uint32_t src, std::uint32_t pattern)
{
    switch (rop) {
    case SRCCOPY: return src;
    case SRCPAINT: return dst | src;
    case SRCAND: return dst & src;
    case SRCINVERT: return dst ^ src;
    case NOTSRCCOPY: return ~src & 0xFFFFFF;
    case DSTINVERT: return ~dst & 0xFFFFFF;
    case PATCOPY: return pattern;
    case BLACKNESS: return 0;
    case WHITENESS: return 0xFFFFFF;
    default: return dst;
    }
}

// Icon handles are plain pointers, so DestroyIcon and DrawIcon look them up here before following
// them; a handle missing from the set is refused without being dereferenced.
std::unordered_set<IconData*>& liveIcons()
{
    static std::unordered_set<IconData*> icons;
    return icons;
}

Bitmap* copyBitmap(const Bitmap* source)
{
    Bitmap* b = newBitmap(source->width, source->height, source->bitsPixel);
    if (!b)
        return nullptr;
    cairo_t* cr = cairo_create(b->surface);
    cairo_set_source_surface(cr, source->surface, 0, 0);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    return b;
}

}  // namespace

HBITMAP CreateCompatibleBitmap(HDC handle, int width, int height)
{
    DeviceContext* d = dc(handle);
    if (!d)
        return nullptr;
    if (width <= 0 || height <= 0)
        return registerObject(newBitmap(1, 1, 1));  // as GDI: a 1 x 1 monochrome bitmap
    // Multiplied in 64 bits, since 65536 x 65536 would overflow an int. The limit itself passes:
    // 8192 x 8192 is exactly 1 << 26.
    if (static_cast<long long>(width) * height > kMaxPixels)
        return nullptr;
    Bitmap* b = newBitmap(width, height, dcBitsPixel(d));
    return b ? registerObject(b) : nullptr;
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits)
{
    if (width <= 0 || height <= 0 || planes != 1 || static_cast<long long>(width) * height > kMaxPixels)
        return nullptr;
    if (bitsPerPixel != 1 && bitsPerPixel != 8 && bitsPerPixel != 16 && bitsPerPixel != 24 && bitsPerPixel != 32)
        return nullptr;
    Bitmap* b = newBitmap(width, height, static_cast<int>(bitsPerPixel));
    if (!b)
        return nullptr;
    if (bits && (bitsPerPixel == 1 || bitsPerPixel == 32)) {
        // Device bitmaps keep rows top-down and word-aligned.
        const int rowBytes = ((width * static_cast<int>(bitsPerPixel) + 15) / 16) * 2;
        const auto* src = static_cast<const std::uint8_t*>(bits);
        cairo_surface_flush(b->surface);
        for (int y = 0; y < height; ++y) {
            std::uint32_t* row = pixelRow(b, y);
            // A one-bit row of 17 pixels takes (17 + 15) / 16 * 2 = 4 bytes. Its leftmost pixel is
            // the top bit, so x = 10 reads byte 1 shifted right by 5; a set bit is white.
            const std::uint8_t* s = src + std::size_t(y) * rowBytes;
            for (int x = 0; x < width; ++x)
                row[x] = bitsPerPixel == 1 ? (((s[x / 8] >> (7 - x % 8)) & 1) ? 0xFFFFFF : 0)
                                           : ((std::uint32_t(s[4 * x + 2]) << 16) | (std::uint32_t(s[4 * x + 1]) << 8) | s[4 * x]);
        }
        cairo_surface_mark_dirty(b->surface);
    }
    return registerObject(b);
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage, void** bits, HANDLE, DWORD)
{
    if (bits)
        *bits = nullptr;
    if (!info || usage != DIB_RGB_COLORS)
        return nullptr;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    const int bpp = h.biBitCount;
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biWidth <= 0 || h.biHeight == 0 || h.biPlanes != 1 ||
        h.biCompression != BI_RGB || (bpp != 1 && bpp != 8 && bpp != 24 && bpp != 32))
        return nullptr;
    // A negative height means top-down rows. It is negated in 64 bits because the smallest int has
    // no positive counterpart; the pixel limit then makes the cast to int below fit.
    const long long height = h.biHeight < 0 ? -static_cast<long long>(h.biHeight) : h.biHeight;
    if (static_cast<long long>(h.biWidth) * height > kMaxPixels)
        return nullptr;
    Bitmap* b = newBitmap(h.biWidth, static_cast<int>(height), bpp);
    if (!b)
        return nullptr;
    b->isDib = true;
    b->topDown = h.biHeight < 0;
    // The caller gets a pointer into this vector, so it must not be resized while the bitmap
    // lives.
    b->dibBits.assign(std::size_t(b->dibStride()) * b->height, 0);
    if (bpp <= 8) {
        const DWORD max = 1u << bpp;
        // For 8 bits, biClrUsed of 16 takes 16 entries, while 0 or 300 takes all 256; the caller's
        // info must hold that many after the header.
        const DWORD count = h.biClrUsed && h.biClrUsed <= max ? h.biClrUsed : max;
        b->colorTable.assign(info->bmiColors, info->bmiColors + count);
    }
    b->loadFromBits();
    if (bits)
        *bits = b->dibBits.data();
    return registerObject(b);
}

// Three uses, told apart by `bits` and biBitCount: both zero describes the bitmap in the header,
// null `bits` with a depth gives the colour table and image size, and a buffer gets the rows as
// well. The first must be tested before the depth check, which refuses 0. The result is 0 on
// failure, otherwise the height or, with a buffer, the number of rows written.
int GetDIBits(HDC handle, HBITMAP bitmapHandle, UINT startLine, UINT lineCount, LPVOID bits, LPBITMAPINFO info,
              UINT usage)
{
    DeviceContext* d = dc(handle);
    auto* b = objectAs<Bitmap>(bitmapHandle, Kind::Bitmap);
    if (!d || !b || !info || info->bmiHeader.biSize < sizeof(BITMAPINFOHEADER) || usage != DIB_RGB_COLORS)
        return 0;
    BITMAPINFOHEADER& h = info->bmiHeader;
    if (!bits && h.biBitCount == 0) {
        h.biWidth = b->width;
        h.biHeight = b->height;
        h.biPlanes = 1;
        h.biBitCount = static_cast<WORD>(b->bitsPixel);
        h.biCompression = BI_RGB;
        h.biSizeImage = static_cast<DWORD>(strideOf(b->width, b->bitsPixel) * b->height);
        return b->height;
    }
    const int bpp = h.biBitCount;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        return 0;
    if (h.biCompression != BI_RGB)
        return 0;  // only uncompressed rows are produced
    const int width = h.biWidth;
    const int height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    if (width <= 0 || height <= 0 || static_cast<long long>(width) * height > kMaxPixels)
        return 0;
    const int stride = strideOf(width, bpp);
    const std::vector<RGBQUAD> table = tableFor(b, bpp);
    // The caller must have room for the table behind the header, up to 256 entries of 4 bytes for
    // 8 bits.
    if (bpp <= 8)
        std::memcpy(info->bmiColors, table.data(), table.size() * sizeof(RGBQUAD));
    if (!bits) {
        h.biSizeImage = static_cast<DWORD>(stride * height);
        return height;
    }
    b->loadFromBits();
    cairo_surface_flush(b->surface);
    auto* out = static_cast<std::uint8_t*>(bits);
    int copied = 0;
    // Pixels the bitmap has in the row; the rest of a wider row stays 0.
    const int inBitmap = std::min(width, b->width);
    for (UINT line = startLine; line < startLine + lineCount && line < static_cast<UINT>(height); ++line) {
        const int y = h.biHeight < 0 ? static_cast<int>(line) : height - 1 - static_cast<int>(line);
        std::uint8_t* dst = out + std::size_t(line - startLine) * stride;
        // Needed beyond the padding: the 4-bit and 1-bit cases only OR bits in, and the 32-bit
        // case never writes its fourth byte.
        std::memset(dst, 0, static_cast<std::size_t>(stride));
        ++copied;
        const std::uint32_t* row = y < b->height ? pixelRow(b, y) : nullptr;
        const int inRow = row ? inBitmap : 0;
        // One loop per depth, so the row copy runs without a branch per pixel.
        switch (bpp) {
        case 32:
            for (int x = 0; x < inRow; ++x) {
                const std::uint32_t px = row[x];
                dst[4 * x] = BYTE(px);
                dst[4 * x + 1] = BYTE(px >> 8);
                dst[4 * x + 2] = BYTE(px >> 16);
            }
            break;
        case 24:
            for (int x = 0; x < inRow; ++x) {
                const std::uint32_t px = row[x];
                dst[3 * x] = BYTE(px);
                dst[3 * x + 1] = BYTE(px >> 8);
                dst[3 * x + 2] = BYTE(px >> 16);
            }
            break;
        case 16:
            for (int x = 0; x < inRow; ++x) {
                const std::uint32_t px = row[x];
                // Five bits per channel, the low three dropped: 0xFF8040 gives 31, 16 and 8,
                // packed as 0x7E08.
                const std::uint16_t v = static_cast<std::uint16_t>((((px >> 16) & 0xFF) >> 3) << 10 |
                                                                   (((px >> 8) & 0xFF) >> 3) << 5 | ((px & 0xFF) >> 3));
                dst[2 * x] = v & 0xFF;
                dst[2 * x + 1] = v >> 8;
            }
            break;
        default: {
            // Palette depths: neighbours mostly share a colour, so the last match is kept.
            std::uint32_t lastColor = 0xFFFFFFFF;
            BYTE lastIndex = 0;
            // Runs to the full width, because pixels past the bitmap count as black, and black
            // need not be index 0 in the table.
            for (int x = 0; x < width; ++x) {
                const std::uint32_t px = x < inRow ? (row[x] & 0xFFFFFF) : 0;
                if (px != lastColor) {
                    lastColor = px;
                    lastIndex = static_cast<BYTE>(nearestIndex(table, px));
                }
                // At 4 bits the even pixel takes the high half of the byte; at 1 bit, x = 10 sets
                // 0x80 >> 2 = 0x20 in byte 1.
                if (bpp == 8) dst[x] = lastIndex;
                else if (bpp == 4) dst[x / 2] |= static_cast<std::uint8_t>(lastIndex << (x % 2 ? 0 : 4));
                else if (lastIndex) dst[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
            }
            break;
        }
        }
    }
    if (h.biSizeImage == 0)
        h.biSizeImage = static_cast<DWORD>(stride * height);
    return copied;
}

// Copies rows into the bitmap without scaling. `bits` starts at row startLine, not at row 0, and
// steps by the header's width, so rows wider than the bitmap are cut at its edge. Rows that fall
// outside it are skipped and not counted in the result.
int SetDIBits(HDC, HBITMAP bitmapHandle, UINT startLine, UINT lineCount, const void* bits, const BITMAPINFO* info,
              UINT usage)
{
    auto* b = objectAs<Bitmap>(bitmapHandle, Kind::Bitmap);
    if (!b || !bits || !info || usage != DIB_RGB_COLORS || info->bmiHeader.biCompression != BI_RGB)
        return 0;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    const int bpp = h.biBitCount;
    if (bpp != 1 && bpp != 8 && bpp != 24 && bpp != 32)
        return 0;
    const int width = h.biWidth;
    const int height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    if (width <= 0 || height <= 0)
        return 0;
    const int stride = strideOf(width, bpp);
    const auto* in = static_cast<const std::uint8_t*>(bits);
    // Indexes from this count on read as black instead of running past the caller's table.
    const DWORD tableSize = bpp <= 8 ? (h.biClrUsed ? h.biClrUsed : (1u << bpp)) : 0;
    b->loadFromBits();
    cairo_surface_flush(b->surface);
    int copied = 0;
    for (UINT line = startLine; line < startLine + lineCount && line < static_cast<UINT>(height); ++line) {
        const int y = h.biHeight < 0 ? static_cast<int>(line) : height - 1 - static_cast<int>(line);
        const std::uint8_t* src = in + std::size_t(line - startLine) * stride;
        if (y < 0 || y >= b->height)
            continue;
        std::uint32_t* row = pixelRow(b, y);
        for (int x = 0; x < width && x < b->width; ++x) {
            std::uint32_t px = 0;
            auto fromTable = [&](DWORD index) {
                if (index >= tableSize)
                    return std::uint32_t(0);
                const RGBQUAD& q = info->bmiColors[index];
                return (std::uint32_t(q.rgbRed) << 16) | (std::uint32_t(q.rgbGreen) << 8) | q.rgbBlue;
            };
            switch (bpp) {
            case 32: px = (std::uint32_t(src[4 * x + 2]) << 16) | (std::uint32_t(src[4 * x + 1]) << 8) | src[4 * x]; break;
            case 24: px = (std::uint32_t(src[3 * x + 2]) << 16) | (std::uint32_t(src[3 * x + 1]) << 8) | src[3 * x]; break;
            case 8: px = fromTable(src[x]); break;
            case 1: px = fromTable((src[x / 8] >> (7 - x % 8)) & 1); break;
            default: break;
            }
            row[x] = px;
        }
        ++copied;
    }
    cairo_surface_mark_dirty(b->surface);
    b->storeToBits();
    return copied;
}

namespace {

// Common core of BitBlt and StretchBlt, working in three steps: check both contexts, gather the
// scaled source into a buffer of the target's size, then combine it with the target row by row.
// Target pixels whose source lies outside the source bitmap, or that the clip excludes, keep their
// colour.
BOOL blit(HDC destination, int x, int y, int width, int height, HDC source, int xSource, int ySource,
          int sourceWidth, int sourceHeight, DWORD rop)
{
    DeviceContext* d = dc(destination);
    if (!d || width <= 0 || height <= 0)
        return FALSE;
    DeviceContext* s = nullptr;
    if (needsSource(rop)) {
        s = dc(source);
        if (!s || sourceWidth <= 0 || sourceHeight <= 0)
            return FALSE;
    }
    Bitmap* target = targetBitmap(d);
    Bitmap* from = s ? targetBitmap(s) : nullptr;
    if (!target || (s && !from))
        return FALSE;
    target->loadFromBits();
    cairo_surface_flush(target->surface);
    // Read the source first, so a copy within one bitmap sees the unchanged pixels. The
    // source column and row of each target column and row are worked out once, not per pixel.
    std::vector<std::uint32_t> sourcePixels;
    std::vector<char> sourceValid;
    bool allValid = true;
    if (from) {
        from->loadFromBits();
        cairo_surface_flush(from->surface);
        sourcePixels.assign(std::size_t(width) * height, 0);
        sourceValid.assign(std::size_t(width) * height, 0);
        std::vector<int> sourceColumns(static_cast<std::size_t>(width));
        int firstColumn = width;
        int lastColumn = -1;
        for (int i = 0; i < width; ++i) {
            // Nearest column, rounded down: 2 source columns over 4 target columns give 0, 0, 1,
            // 1. The product is 64-bit so that large sizes do not overflow.
            const int sx = xSource + static_cast<int>((static_cast<long long>(i) * sourceWidth) / width);
            sourceColumns[static_cast<std::size_t>(i)] = sx;
            if (sx >= 0 && sx < from->width) {
                firstColumn = std::min(firstColumn, i);
                lastColumn = i;
            } else {
                allValid = false;
            }
        }
        const bool unscaled = sourceWidth == width;
        for (int j = 0; j < height; ++j) {
            const int sy = ySource + static_cast<int>((static_cast<long long>(j) * sourceHeight) / height);
            if (sy < 0 || sy >= from->height || firstColumn > lastColumn) {
                allValid = false;
                continue;
            }
            const std::uint32_t* sourceRow = pixelRow(from, sy);
            std::uint32_t* out = sourcePixels.data() + std::size_t(j) * width;
            char* valid = sourceValid.data() + std::size_t(j) * width;
            if (unscaled) {
                // Columns in range are consecutive: one run per row.
                const std::uint32_t* in = sourceRow + sourceColumns[static_cast<std::size_t>(firstColumn)];
                // With xSource = -2 and width 5 the columns are -2 to 2, so firstColumn is 2 and
                // `in` points at source column 0.
                for (int i = firstColumn; i <= lastColumn; ++i) out[i] = in[i - firstColumn] & 0xFFFFFF;
                std::memset(valid + firstColumn, 1, static_cast<std::size_t>(lastColumn - firstColumn + 1));
                continue;
            }
            for (int i = firstColumn; i <= lastColumn; ++i) {
                const int sx = sourceColumns[static_cast<std::size_t>(i)];
                if (sx < 0 || sx >= from->width) continue;
                out[i] = sourceRow[sx] & 0xFFFFFF;
                valid[i] = 1;
            }
        }
    }
    const std::uint32_t pattern =
        (d->state.brush && d->state.brush->style != BS_NULL) ? toXrgb(d->state.brush->color) : 0xFFFFFF;
    // Target columns inside the bitmap.
    const int firstTarget = std::max(0, -x);
    // With x = -3 the first is column 3; with x = 90, width 20 and a 100 wide target the end is
    // column 10.
    const int endTarget = std::min(width, target->width - x);
    for (int j = 0; j < height; ++j) {
        const int ty = y + j;
        if (ty < 0 || ty >= target->height || firstTarget >= endTarget)
            continue;
        std::uint32_t* row = pixelRow(target, ty);
        const std::size_t base = std::size_t(j) * width;
        // Only here can the per-pixel tests go: all source pixels exist, no clip applies, and
        // SRCCOPY ignores the old colour.
        if (rop == SRCCOPY && from && allValid && !d->state.clip) {
            // The common case, a plain copy: whole rows.
            std::memcpy(row + x + firstTarget, sourcePixels.data() + base + firstTarget,
                        std::size_t(endTarget - firstTarget) * sizeof(std::uint32_t));
            continue;
        }
        for (int i = firstTarget; i < endTarget; ++i) {
            const int tx = x + i;
            if (d->state.clip && !d->state.clip->contains(tx, ty))
                continue;
            const std::size_t k = base + i;
            if (from && !sourceValid[k])
                continue;
            row[tx] = applyRop(rop, row[tx] & 0xFFFFFF, from ? sourcePixels[k] : 0, pattern);
        }
    }
    cairo_surface_mark_dirty(target->surface);
    target->storeToBits();
    return TRUE;
}

}  // namespace

BOOL BitBlt(HDC destination, int x, int y, int width, int height, HDC source, int xSource, int ySource, DWORD rop)
{
    return blit(destination, x, y, width, height, source, xSource, ySource, width, height, rop);
}

BOOL StretchBlt(HDC destination, int x, int y, int width, int height, HDC source, int xSource, int ySource,
                int sourceWidth, int sourceHeight, DWORD rop)
{
    return blit(destination, x, y, width, height, source, xSource, ySource, sourceWidth, sourceHeight, rop);
}

int SetStretchBltMode(HDC handle, int mode)
{
    // Stretching always picks the nearest pixel; the mode is accepted and reported back.
    return dc(handle) ? (mode > 0 ? 1 : 0) : 0;
}

// Either bitmap alone is enough. The icon takes copies, so the caller keeps ownership of the
// bitmaps passed in and may change or delete them.
HICON CreateIconIndirect(ICONINFO* info)
{
    if (!info)
        return nullptr;
    auto* color = objectAs<Bitmap>(info->hbmColor, Kind::Bitmap);
    auto* mask = objectAs<Bitmap>(info->hbmMask, Kind::Bitmap);
    if (!color && !mask)
        return nullptr;
    auto* icon = new IconData;
    if (color)
        icon->color = copyBitmap(color);
    if (mask)
        icon->mask = copyBitmap(mask);
    liveIcons().insert(icon);
    return reinterpret_cast<HICON>(icon);
}

BOOL DestroyIcon(HICON handle)
{
    auto* icon = reinterpret_cast<IconData*>(handle);
    // Erasing doubles as the check: a pointer not in the set is refused before anything is
    // deleted, so a repeated call with no new icon in between returns FALSE.
    if (!liveIcons().erase(icon))
        return FALSE;
    delete icon->color;
    delete icon->mask;
    delete icon;
    return TRUE;
}

BOOL DrawIcon(HDC handle, int x, int y, HICON iconHandle)
{
    DeviceContext* d = dc(handle);
    auto* icon = reinterpret_cast<IconData*>(iconHandle);
    if (!d || !liveIcons().count(icon))
        return FALSE;
    Bitmap* target = targetBitmap(d);
    if (!target)
        return FALSE;
    Bitmap* color = icon->color;
    Bitmap* mask = icon->mask;
    const int width = color ? color->width : mask->width;
    const int height = color ? color->height : mask->height;
    target->loadFromBits();
    cairo_surface_flush(target->surface);
    // dest = (dest AND mask) XOR colour: white mask pixels keep the background.
    for (int j = 0; j < height; ++j) {
        const int ty = y + j;
        if (ty < 0 || ty >= target->height)
            continue;
        std::uint32_t* row = pixelRow(target, ty);
        for (int i = 0; i < width; ++i) {
            const int tx = x + i;
            if (tx < 0 || tx >= target->width || (d->state.clip && !d->state.clip->contains(tx, ty)))
                continue;
            const std::uint32_t m = (mask && j < mask->height && i < mask->width) ? (pixelRow(mask, j)[i] & 0xFFFFFF) : 0;
            const std::uint32_t c = (color && j < color->height && i < color->width) ? (pixelRow(color, j)[i] & 0xFFFFFF) : 0;
            // Mask white with colour black leaves the target, mask black gives the colour, and
            // white on both inverts: 0x123456 becomes 0xEDCBA9. Where the mask has no pixel, 0
            // stands in and the colour replaces the target.
            row[tx] = ((row[tx] & 0xFFFFFF) & m) ^ c;
        }
    }
    cairo_surface_mark_dirty(target->surface);
    target->storeToBits();
    return TRUE;
}
