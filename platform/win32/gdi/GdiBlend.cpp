/*
 * Draws gradients, blends or colour-keys one context onto another, and loads BMP and PNG files as
 * bitmaps. Gradients go through cairo between beginDraw and endDraw. AlphaBlend and TransparentBlt
 * instead work pixel by pixel through GetPixel and SetPixel, skipping source positions that read
 * as CLR_INVALID. Both file loaders decode to top-down words 0x00RRGGBB and pass them to
 * CreateBitmap, so the resulting bitmap has 32 bits whatever the file's depth, and a depth is
 * reported separately.
 */
#include "GdiInternal.h"

#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

using namespace gdi_detail;

namespace {

// Only the high byte counts: 0x8000 gives 128 / 255, about 0.5, and 0xFF00 already gives 1.
double channel(WORD value)
{
    return (value >> 8) / 255.0;
}

void vertexColour(cairo_pattern_t* pattern, int corner, const TRIVERTEX& v)
{
    cairo_mesh_pattern_set_corner_color_rgb(pattern, static_cast<unsigned>(corner), channel(v.Red), channel(v.Green),
                                            channel(v.Blue));
}

// Where a destination pixel takes its source pixel from (nearest, as StretchBlt here).
int sourceAt(int i, int count, int sourceCount)
{
    // For 8 target and 4 source pixels, i = 3 gives 3 * 4 / 8 = 1. The wide product keeps large
    // sizes from overflowing.
    return count <= 0 ? 0 : static_cast<int>((static_cast<long long>(i) * sourceCount) / count);
}

}  // namespace

// Each mesh entry names vertices by index and is drawn on its own. An entry with an index out of
// range is skipped rather than ending the call, so endDraw is still reached once beginDraw has
// succeeded. Any mode other than the triangle one reads the mesh as rectangles.
BOOL GradientFill(HDC handle, TRIVERTEX* vertices, ULONG vertexCount, void* mesh, ULONG meshCount, ULONG mode)
{
    DeviceContext* d = dc(handle);
    if (!d || !vertices || !mesh)
        return FALSE;
    cairo_t* cr = beginDraw(d);
    if (!cr)
        return FALSE;
    for (ULONG m = 0; m < meshCount; ++m) {
        if (mode == GRADIENT_FILL_TRIANGLE) {
            const auto& t = static_cast<GRADIENT_TRIANGLE*>(mesh)[m];
            if (t.Vertex1 >= vertexCount || t.Vertex2 >= vertexCount || t.Vertex3 >= vertexCount)
                continue;
            const TRIVERTEX* v[3] = {&vertices[t.Vertex1], &vertices[t.Vertex2], &vertices[t.Vertex3]};
            cairo_pattern_t* pattern = cairo_pattern_create_mesh();
            // cairo takes points and corner colours only between begin and end of a patch.
            cairo_mesh_pattern_begin_patch(pattern);
            cairo_mesh_pattern_move_to(pattern, v[0]->x, v[0]->y);
            cairo_mesh_pattern_line_to(pattern, v[1]->x, v[1]->y);
            cairo_mesh_pattern_line_to(pattern, v[2]->x, v[2]->y);
            for (int i = 0; i < 3; ++i)
                vertexColour(pattern, i, *v[i]);
            cairo_mesh_pattern_end_patch(pattern);
            cairo_set_source(cr, pattern);
            cairo_move_to(cr, v[0]->x, v[0]->y);
            cairo_line_to(cr, v[1]->x, v[1]->y);
            cairo_line_to(cr, v[2]->x, v[2]->y);
            cairo_close_path(cr);
            cairo_fill(cr);
            cairo_pattern_destroy(pattern);
        } else {
            const auto& r = static_cast<GRADIENT_RECT*>(mesh)[m];
            if (r.UpperLeft >= vertexCount || r.LowerRight >= vertexCount)
                continue;
            const TRIVERTEX& a = vertices[r.UpperLeft];
            const TRIVERTEX& b = vertices[r.LowerRight];
            // The colour changes along this line only, so the vertical mode needs just the y
            // values and the other just the x values.
            cairo_pattern_t* pattern = mode == GRADIENT_FILL_RECT_V ? cairo_pattern_create_linear(0, a.y, 0, b.y)
                                                                      : cairo_pattern_create_linear(a.x, 0, b.x, 0);
            cairo_pattern_add_color_stop_rgb(pattern, 0, channel(a.Red), channel(a.Green), channel(a.Blue));
            cairo_pattern_add_color_stop_rgb(pattern, 1, channel(b.Red), channel(b.Green), channel(b.Blue));
            cairo_set_source(cr, pattern);
            // The corners may come in either order; the colours still run from the UpperLeft
            // vertex to the LowerRight one.
            cairo_rectangle(cr, std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
            cairo_fill(cr);
            cairo_pattern_destroy(pattern);
        }
    }
    endDraw(d, cr);
    return TRUE;
}

// Weighs source against target by SourceConstantAlpha alone, the one field of `blend` that is
// read. Negative sizes are refused, while a zero width or height succeeds without drawing.
BOOL AlphaBlend(HDC destination, int x, int y, int width, int height, HDC source, int xSource, int ySource,
                int sourceWidth, int sourceHeight, BLENDFUNCTION blend)
{
    if (!dc(destination) || !dc(source) || width < 0 || height < 0 || sourceWidth < 0 || sourceHeight < 0)
        return FALSE;
    const int alpha = blend.SourceConstantAlpha;
    for (int j = 0; j < height; ++j) {
        for (int i = 0; i < width; ++i) {
            const COLORREF s = GetPixel(source, xSource + sourceAt(i, width, sourceWidth), ySource + sourceAt(j, height, sourceHeight));
            if (s == CLR_INVALID)
                continue;
            const COLORREF t = GetPixel(destination, x + i, y + j);
            if (t == CLR_INVALID)
                continue;
            // Adding 127 rounds to nearest: alpha 128 with 200 over 100 is (25600 + 12700 + 127) /
            // 255 = 150. Alpha 255 gives the source exactly and 0 the target.
            auto mix = [alpha](int a, int b) { return (a * alpha + b * (255 - alpha) + 127) / 255; };
            SetPixel(destination, x + i, y + j,
                     RGB(mix(GetRValue(s), GetRValue(t)), mix(GetGValue(s), GetGValue(t)), mix(GetBValue(s), GetBValue(t))));
        }
    }
    return TRUE;
}

BOOL TransparentBlt(HDC destination, int x, int y, int width, int height, HDC source, int xSource, int ySource,
                    int sourceWidth, int sourceHeight, UINT transparentColor)
{
    if (!dc(destination) || !dc(source) || width < 0 || height < 0 || sourceWidth < 0 || sourceHeight < 0)
        return FALSE;
    // Pixels come as COLORREF with a zero top byte, so the key must lose its own to compare equal.
    const COLORREF key = transparentColor & 0xFFFFFF;
    for (int j = 0; j < height; ++j) {
        for (int i = 0; i < width; ++i) {
            const COLORREF s = GetPixel(source, xSource + sourceAt(i, width, sourceWidth), ySource + sourceAt(j, height, sourceHeight));
            if (s == CLR_INVALID || s == key)
                continue;
            SetPixel(destination, x + i, y + j, s);
        }
    }
    return TRUE;
}

namespace {

// Assembles a little-endian number from its highest byte down: 0x36, 0x04 gives 0x0436. The caller
// must have checked that all `bytes` bytes lie inside the buffer.
std::uint32_t readLe(const std::vector<std::uint8_t>& b, std::size_t at, int bytes)
{
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | b[at + static_cast<std::size_t>(i)];
    return v;
}

HBITMAP fromPixels(int width, int height, const std::vector<std::uint32_t>& rows)
{
    return CreateBitmap(width, height, 1, 32, rows.data());
}

HBITMAP loadBmp(const std::vector<std::uint8_t>& b, int* bits)
{
    // 54 bytes are the 14-byte file header plus the smallest accepted info header of 40, so the
    // fixed-offset reads below stay inside the buffer.
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M')
        return nullptr;
    const std::uint32_t offset = readLe(b, 10, 4);
    const std::uint32_t headerSize = readLe(b, 14, 4);
    if (headerSize < 40 || 14 + static_cast<std::size_t>(headerSize) > b.size())
        return nullptr;
    const auto width = static_cast<std::int32_t>(readLe(b, 18, 4));
    const auto rawHeight = static_cast<std::int32_t>(readLe(b, 22, 4));
    const int depth = static_cast<int>(readLe(b, 28, 2));
    const std::uint32_t compression = readLe(b, 30, 4);
    std::uint32_t colours = readLe(b, 46, 4);
    const bool topDown = rawHeight < 0;
    const long long height = topDown ? -static_cast<long long>(rawHeight) : rawHeight;
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384 || (compression != 0 && compression != 3))
        return nullptr;
    if (depth != 1 && depth != 4 && depth != 8 && depth != 24 && depth != 32)
        return nullptr;
    std::vector<std::uint32_t> palette;
    if (depth <= 8) {
        // A count of 0, or one too large for the depth, means a full table, 16 entries at depth 4.
        if (colours == 0 || colours > (1u << depth))
            colours = 1u << depth;
        const std::size_t at = 14 + headerSize;
        if (at + colours * 4 > b.size())
            return nullptr;
        for (std::uint32_t i = 0; i < colours; ++i)
            palette.push_back(readLe(b, at + i * 4, 4) & 0xFFFFFF);
    }
    const std::size_t stride = ((static_cast<std::size_t>(width) * depth + 31) / 32) * 4;
    // The offset is compared first, as the unsigned subtraction would otherwise wrap round to a
    // huge number.
    if (offset > b.size() || b.size() - offset < stride * static_cast<std::size_t>(height))
        return nullptr;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    for (long long y = 0; y < height; ++y) {
        // The file's rows are turned top-down here: bottom-up with height 10, y = 0 reads the
        // tenth stored row.
        const std::size_t row = offset + stride * static_cast<std::size_t>(topDown ? y : height - 1 - y);
        for (int x = 0; x < width; ++x) {
            std::uint32_t v = 0;
            switch (depth) {
            case 32: v = readLe(b, row + x * 4, 4) & 0xFFFFFF; break;
            case 24: v = readLe(b, row + x * 3, 3); break;
            default: {
                const std::size_t bit = static_cast<std::size_t>(x) * depth;
                // The leftmost pixel sits in the highest bits: at depth 4, x = 3 starts at bit 12,
                // giving byte 1 and shift 0.
                const int shift = 8 - depth - static_cast<int>(bit % 8);
                const std::uint32_t index = (b[row + bit / 8] >> shift) & ((1u << depth) - 1);
                v = index < palette.size() ? palette[index] : 0;
            }
            }
            pixels[static_cast<std::size_t>(y) * width + x] = v;  // 0x00RRGGBB as stored (B G R)
        }
    }
    if (bits)
        *bits = depth;
    return fromPixels(width, static_cast<int>(height), pixels);
}

HBITMAP loadPng(const char* path, int* bits)
{
    cairo_surface_t* s = cairo_image_surface_create_from_png(path);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    const int width = cairo_image_surface_get_width(s);
    const int height = cairo_image_surface_get_height(s);
    cairo_surface_flush(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    const cairo_format_t format = cairo_image_surface_get_format(s);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
        for (int x = 0; x < width; ++x) {
            std::uint32_t v = row[x];
            if (format == CAIRO_FORMAT_ARGB32) {
                // Undo the premultiplication; a transparent pixel becomes magenta, the key colour.
                const std::uint32_t a = v >> 24;
                if (a == 0) {
                    v = 0xFF00FF;
                } else {
                    // Rounded division by alpha: 64 stored at alpha 128 gives (16320 + 64) / 128 =
                    // 128. The cap keeps a channel above its alpha from spilling into its
                    // neighbour.
                    auto un = [a](std::uint32_t c) { return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a); };
                    v = (un((v >> 16) & 0xFF) << 16) | (un((v >> 8) & 0xFF) << 8) | un(v & 0xFF);
                }
            }
            pixels[static_cast<std::size_t>(y) * width + x] = v & 0xFFFFFF;
        }
    }
    cairo_surface_destroy(s);
    if (bits)
        *bits = 32;
    return fromPixels(width, height, pixels);
}

}  // namespace

// The content, not the file name, picks the decoder, and PNG data is read again from the path by
// cairo. On a file that cannot be decoded the result is null and `bitsPerPixel` keeps its old
// value.
HBITMAP gdiLoadImageFile(const char* utf8Path, int* bitsPerPixel)
{
    if (!utf8Path)
        return nullptr;
    std::ifstream in(utf8Path, std::ios::binary);
    if (!in)
        return nullptr;
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.size() >= 8 && bytes[0] == 0x89 && bytes[1] == 'P' && bytes[2] == 'N' && bytes[3] == 'G')
        return loadPng(utf8Path, bitsPerPixel);
    return loadBmp(bytes, bitsPerPixel);
}
