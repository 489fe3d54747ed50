/*
 * Draws lines, polygons, rectangles, ellipses, pies, fills and edges onto a context's bitmap
 * through cairo, and reads single pixels back. A drawing call checks its handle, opens a cairo
 * context with beginDraw, fills with the brush, then strokes with the pen so the outline lies on
 * top, and closes with endDraw. Thin straight lines and solid frames are built from filled
 * rectangles to hit exact pixels, while other outlines are stroked after applyPen. Solid boxes go
 * through fillBox, which does a whole begin and end cycle itself. The current position in the
 * context's state links MoveToEx with successive LineTo calls.
 */
#include "GdiInternal.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace gdi_detail;

namespace {

bool penVisible(const Pen* pen)
{
    return pen && (pen->style & PS_STYLE_MASK) != PS_NULL;
}

bool brushVisible(const Brush* brush)
{
    return brush && brush->style != BS_NULL;
}

// Width 0 asks GDI for the thinnest line, so it and negative widths count as one pixel.
int penWidth(const Pen* pen)
{
    return pen->width < 1 ? 1 : pen->width;
}

// Sets up cairo to stroke with a GDI pen. One-pixel pens run through pixel centres.
void applyPen(cairo_t* cr, const Pen* pen)
{
    // Sets colour, width, caps, joins and dashes together. A fresh cairo context from beginDraw
    // starts undashed, which is why the solid styles need no dash call.
    setColor(cr, pen->color);
    const int width = penWidth(pen);
    cairo_set_line_width(cr, width);
    const bool geometric = (pen->style & PS_TYPE_MASK) == PS_GEOMETRIC;
    switch (pen->style & PS_ENDCAP_MASK) {
    case PS_ENDCAP_FLAT: cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT); break;
    case PS_ENDCAP_SQUARE: cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE); break;
    // Reached for PS_ENDCAP_ROUND. A one-pixel cosmetic pen gets butt ends instead, because a
    // round cap would reach past the end points.
    default: cairo_set_line_cap(cr, width > 1 || geometric ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT); break;
    }
    switch (pen->style & PS_JOIN_MASK) {
    case PS_JOIN_BEVEL: cairo_set_line_join(cr, CAIRO_LINE_JOIN_BEVEL); break;
    case PS_JOIN_MITER: cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER); break;
    default: cairo_set_line_join(cr, width > 1 ? CAIRO_LINE_JOIN_ROUND : CAIRO_LINE_JOIN_MITER); break;
    }
    // Alternating lengths drawn and skipped, in pixels: a PS_DASH line shows 18 and leaves out 6.
    // They are not scaled by the pen width.
    static const double dash[] = {18, 6};
    static const double dot[] = {3, 3};
    static const double dashDot[] = {9, 6, 3, 6};
    static const double dashDotDot[] = {9, 3, 3, 3, 3, 3};
    switch (pen->style & PS_STYLE_MASK) {
    case PS_DASH: cairo_set_dash(cr, dash, 2, 0); break;
    case PS_DOT: cairo_set_dash(cr, dot, 2, 0); break;
    case PS_DASHDOT: cairo_set_dash(cr, dashDot, 4, 0); break;
    case PS_DASHDOTDOT: cairo_set_dash(cr, dashDotDot, 6, 0); break;
    default: break;
    }
}

// Cairo coordinates lie on pixel borders. A one-pixel line at x = 5 would straddle pixels 4 and 5;
// moved to 5.5 it covers exactly pixel 5. A two-pixel line at 5 already covers 4 and 5 whole, so
// even widths need no shift.
double penOffset(const Pen* pen)
{
    return (penWidth(pen) % 2) ? 0.5 : 0.0;
}

// A line from a to b without its last pixel, as LineTo draws it.
void strokeSegment(cairo_t* cr, const Pen* pen, POINT a, POINT b)
{
    const int width = penWidth(pen);
    // Styles above PS_INSIDEFRAME count as solid too, matching applyPen, which sets no dashes for
    // them.
    const bool solid = (pen->style & PS_STYLE_MASK) == PS_SOLID || (pen->style & PS_STYLE_MASK) == PS_INSIDEFRAME ||
                       (pen->style & PS_STYLE_MASK) > PS_INSIDEFRAME;
    if (width == 1 && solid && (a.x == b.x || a.y == b.y)) {
        // Axis-parallel hairlines are exact pixel runs.
        if (a.x == b.x && a.y == b.y)
            return;
        setColor(cr, pen->color);
        // The start pixel is drawn and the end pixel is not, in either direction. From x = 2 to 6
        // this covers pixels 2 to 5; from 6 to 2 it starts at 3 and covers 3 to 6. The vertical
        // case works the same way.
        if (a.y == b.y)
            cairo_rectangle(cr, b.x < a.x ? b.x + 1 : a.x, a.y, std::abs(b.x - a.x), 1);
        else
            cairo_rectangle(cr, a.x, b.y < a.y ? b.y + 1 : a.y, 1, std::abs(b.y - a.y));
        cairo_fill(cr);
        return;
    }
    applyPen(cr, pen);
    const double o = penOffset(pen);
    cairo_move_to(cr, a.x + o, a.y + o);
    cairo_line_to(cr, b.x + o, b.y + o);
    cairo_stroke(cr);
}

}  // namespace

BOOL MoveToEx(HDC handle, int x, int y, LPPOINT previous)
{
    DeviceContext* d = dc(handle);
    if (!d)
        return FALSE;
    // Stored before the position is overwritten, so the caller gets the old point. A null pointer
    // just skips this.
    if (previous)
        *previous = d->state.position;
    d->state.position.x = x;
    d->state.position.y = y;
    return TRUE;
}

BOOL GetCurrentPositionEx(HDC handle, LPPOINT position)
{
    DeviceContext* d = dc(handle);
    if (!d || !position)
        return FALSE;
    *position = d->state.position;
    return TRUE;
}

BOOL LineTo(HDC handle, int x, int y)
{
    DeviceContext* d = dc(handle);
    if (!d)
        return FALSE;
    POINT to;
    to.x = x;
    to.y = y;
    if (penVisible(d->state.pen)) {
        cairo_t* cr = beginDraw(d);
        strokeSegment(cr, d->state.pen, d->state.position, to);
        endDraw(d, cr);
    }
    // The position moves even when the pen is PS_NULL and nothing was drawn, so a chain of LineTo
    // calls stays connected if a visible pen is selected midway.
    d->state.position = to;
    return TRUE;
}

// Needs at least two points, and neither reads nor moves the current position. An invisible pen
// counts as success.
BOOL Polyline(HDC handle, const POINT* points, int count)
{
    DeviceContext* d = dc(handle);
    if (!d || !points || count < 2)
        return FALSE;
    if (!penVisible(d->state.pen))
        return TRUE;
    cairo_t* cr = beginDraw(d);
    const Pen* pen = d->state.pen;
    // Thin lines go segment by segment to use the exact pixel runs; the end pixel one straight run
    // leaves out is the first of the next. Wide lines need a single path, or the corners would get
    // caps instead of joins.
    if (penWidth(pen) == 1) {
        for (int i = 0; i + 1 < count; ++i)
            strokeSegment(cr, pen, points[i], points[i + 1]);
    } else {
        applyPen(cr, pen);
        const double o = penOffset(pen);
        cairo_move_to(cr, points[0].x + o, points[0].y + o);
        for (int i = 1; i < count; ++i)
            cairo_line_to(cr, points[i].x + o, points[i].y + o);
        cairo_stroke(cr);
    }
    endDraw(d, cr);
    return TRUE;
}

BOOL Polygon(HDC handle, const POINT* points, int count)
{
    DeviceContext* d = dc(handle);
    if (!d || !points || count < 2)
        return FALSE;
    cairo_t* cr = beginDraw(d);
    if (brushVisible(d->state.brush)) {
        // The fill covers the pixels whose centres lie inside, like the polygon region.
        const RegionData area = RegionData::fromPolygon(points, count, d->state.polyFillMode);
        for (const RECT& r : area.rects())
            cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
        setColor(cr, d->state.brush->color);
        cairo_fill(cr);
    }
    if (penVisible(d->state.pen)) {
        const Pen* pen = d->state.pen;
        if (penWidth(pen) == 1) {
            // The modulo closes the shape: with four points, the last round joins points[3] to
            // points[0].
            for (int i = 0; i < count; ++i)
                strokeSegment(cr, pen, points[i], points[(i + 1) % count]);
        } else {
            applyPen(cr, pen);
            const double o = penOffset(pen);
            cairo_move_to(cr, points[0].x + o, points[0].y + o);
            for (int i = 1; i < count; ++i)
                cairo_line_to(cr, points[i].x + o, points[i].y + o);
            // Closing the path, rather than drawing a line back to the start, gives the first
            // corner a join like the others.
            cairo_close_path(cr);
            cairo_stroke(cr);
        }
    }
    endDraw(d, cr);
    return TRUE;
}

// Corners may come in any order; the swaps make left and top the smaller values, which the widths
// below depend on. Right and bottom are exclusive.
BOOL Rectangle(HDC handle, int left, int top, int right, int bottom)
{
    DeviceContext* d = dc(handle);
    if (!d)
        return FALSE;
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    cairo_t* cr = beginDraw(d);
    const bool pen = penVisible(d->state.pen);
    if (brushVisible(d->state.brush)) {
        // Without a pen the rectangle loses its right and bottom edge, as in GDI.
        const int shrink = pen ? 0 : 1;
        cairo_rectangle(cr, left, top, std::max(0, right - left - shrink), std::max(0, bottom - top - shrink));
        setColor(cr, d->state.brush->color);
        cairo_fill(cr);
    }
    if (pen && right - left > 0 && bottom - top > 0) {
        const Pen* p = d->state.pen;
        const int w = penWidth(p);
        setColor(cr, p->color);
        const UINT kind = p->style & PS_STYLE_MASK;
        if (kind == PS_SOLID || kind == PS_INSIDEFRAME || kind > PS_INSIDEFRAME) {
            // The frame as four filled bands, centred on the outline like a GDI pen.
            const int lo = (w - 1) / 2;
            // The outer bounds of the frame. For (10, 10, 20, 20) and width 1, L is 10 and R is
            // 20, so pixels 10 to 19 are framed. With width 3, lo is 1, L is 9 and R is 21: the
            // left band covers 9 to 11, centred on 10, and the right band 18 to 20, centred on 19.
            const int L = left - lo, T = top - lo, R = right - 1 - lo + w, B = bottom - 1 - lo + w;
            // Limits a band to half the frame, rounded up, so that opposite bands of a thick pen
            // meet without passing the outer bounds. A one-pixel-wide rectangle with width 5 has a
            // frame 5 wide and bands of at most 3.
            const int band = std::min({w, (R - L + 1) / 2, (B - T + 1) / 2});
            cairo_rectangle(cr, L, T, R - L, band);
            cairo_rectangle(cr, L, B - band, R - L, band);
            cairo_rectangle(cr, L, T, band, B - T);
            cairo_rectangle(cr, R - band, T, band, B - T);
            cairo_fill(cr);
        } else {
            applyPen(cr, p);
            // Runs the dashed path through the centres of the edge pixels: for left 10 and right
            // 20 it goes from 10.5 to 19.5.
            cairo_rectangle(cr, left + 0.5, top + 0.5, right - left - 1, bottom - top - 1);
            cairo_stroke(cr);
        }
    }
    endDraw(d, cr);
    return TRUE;
}

namespace {

// Adds a unit circle stretched to the box. The scale is undone before the caller strokes, since
// cairo keeps the path but would otherwise stretch the pen as well, making the line uneven. A box
// without area adds no path.
void ellipsePath(cairo_t* cr, double left, double top, double right, double bottom)
{
    const double cx = (left + right) / 2, cy = (top + bottom) / 2;
    const double rx = (right - left) / 2, ry = (bottom - top) / 2;
    if (rx <= 0 || ry <= 0)
        return;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
}

}  // namespace

BOOL Ellipse(HDC handle, int left, int top, int right, int bottom)
{
    DeviceContext* d = dc(handle);
    if (!d)
        return FALSE;
    cairo_t* cr = beginDraw(d);
    if (brushVisible(d->state.brush)) {
        ellipsePath(cr, left, top, right, bottom);
        setColor(cr, d->state.brush->color);
        cairo_fill(cr);
    }
    if (penVisible(d->state.pen)) {
        applyPen(cr, d->state.pen);
        // Pulls the path in by half the pen, so the stroke's outer edge touches the box. For a box
        // from 0 to 10 and width 1, the path runs from 0.5 to 9.5 and the ink from 0 to 10.
        const double inset = penWidth(d->state.pen) / 2.0;
        ellipsePath(cr, left + inset, top + inset, right - inset, bottom - inset);
        cairo_stroke(cr);
    }
    endDraw(d, cr);
    return TRUE;
}

BOOL Pie(HDC handle, int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd)
{
    DeviceContext* d = dc(handle);
    if (!d)
        return FALSE;
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    const double cx = (left + right) / 2.0, cy = (top + bottom) / 2.0;
    const double rx = (right - left) / 2.0, ry = (bottom - top) / 2.0;
    // A box without area draws nothing yet succeeds. Returning here also protects the divisions by
    // rx and ry below.
    if (rx <= 0 || ry <= 0)
        return TRUE;
    // Angles in the unit circle of the ellipse; GDI runs the arc counter-clockwise as seen on
    // screen, which is the decreasing direction of cairo's y-down angles.
    const double a0 = std::atan2((yStart - cy) / ry, (xStart - cx) / rx);
    // The start and end points only give directions from the centre and need not lie on the
    // ellipse. In the box (0, 0, 100, 100), a start at (100, 50) is angle 0 and an end at (50, 0)
    // is minus a quarter turn, which draws the upper right quarter.
    double a1 = std::atan2((yEnd - cy) / ry, (xEnd - cx) / rx);
    // Brings the end angle below the start so the arc runs in the decreasing direction. With the
    // two points of that quarter exchanged, 0 becomes minus a full turn and the other three
    // quarters are drawn. Equal angles give the full ellipse.
    while (a1 >= a0)
        a1 -= 2 * M_PI;
    cairo_t* cr = beginDraw(d);
    auto piePath = [&](double inset) {
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_scale(cr, std::max(0.0, rx - inset), std::max(0.0, ry - inset));
        cairo_move_to(cr, 0, 0);
        cairo_arc_negative(cr, 0, 0, 1, a0, a1);
        cairo_close_path(cr);
        cairo_restore(cr);
    };
    if (brushVisible(d->state.brush)) {
        piePath(0);
        setColor(cr, d->state.brush->color);
        cairo_fill(cr);
    }
    if (penVisible(d->state.pen)) {
        applyPen(cr, d->state.pen);
        piePath(penWidth(d->state.pen) / 2.0);
        cairo_stroke(cr);
    }
    endDraw(d, cr);
    return TRUE;
}

namespace {

// Right and bottom are exclusive, and a box without area returns before any bitmap is loaded. The
// context's clip applies, as the fill goes through beginDraw.
void fillBox(DeviceContext* d, LONG left, LONG top, LONG right, LONG bottom, COLORREF color)
{
    if (right <= left || bottom <= top)
        return;
    cairo_t* cr = beginDraw(d);
    cairo_rectangle(cr, left, top, right - left, bottom - top);
    setColor(cr, color);
    cairo_fill(cr);
    endDraw(d, cr);
}

}  // namespace

int FillRect(HDC handle, const RECT* rect, HBRUSH brushHandle)
{
    DeviceContext* d = dc(handle);
    auto* brush = objectAs<Brush>(brushHandle, Kind::Brush);
    if (!d || !rect || !brush)
        return 0;
    // A BS_NULL brush paints nothing but still reports success; zero is kept for a bad handle or a
    // null rectangle.
    if (brush->style != BS_NULL)
        fillBox(d, rect->left, rect->top, rect->right, rect->bottom, brush->color);
    return 1;
}

int FrameRect(HDC handle, const RECT* rect, HBRUSH brushHandle)
{
    DeviceContext* d = dc(handle);
    auto* brush = objectAs<Brush>(brushHandle, Kind::Brush);
    if (!d || !rect || !brush)
        return 0;
    if (brush->style == BS_NULL || rect->right <= rect->left || rect->bottom <= rect->top)
        return 1;
    // Four one-pixel strips just inside the rectangle, painted with the brush; the selected pen
    // plays no part. Strips overlap at the corners, which is harmless with one solid colour.
    fillBox(d, rect->left, rect->top, rect->right, rect->top + 1, brush->color);
    fillBox(d, rect->left, rect->bottom - 1, rect->right, rect->bottom, brush->color);
    fillBox(d, rect->left, rect->top, rect->left + 1, rect->bottom, brush->color);
    fillBox(d, rect->right - 1, rect->top, rect->right, rect->bottom, brush->color);
    return 1;
}

BOOL FillRgn(HDC handle, HRGN regionHandle, HBRUSH brushHandle)
{
    DeviceContext* d = dc(handle);
    auto* region = objectAs<Region>(regionHandle, Kind::Region);
    auto* brush = objectAs<Brush>(brushHandle, Kind::Brush);
    if (!d || !region || !brush)
        return FALSE;
    if (brush->style == BS_NULL || region->data.isEmpty())
        return TRUE;
    cairo_t* cr = beginDraw(d);
    // The rectangles are gathered into one path and filled once, so the bitmap is loaded and
    // stored a single time for the whole region.
    for (const RECT& r : region->data.rects())
        cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
    setColor(cr, brush->color);
    cairo_fill(cr);
    endDraw(d, cr);
    return TRUE;
}

COLORREF SetPixel(HDC handle, int x, int y, COLORREF color)
{
    DeviceContext* d = dc(handle);
    if (!d)
        return CLR_INVALID;
    Bitmap* target = targetBitmap(d);
    // Bounds are tested before the clip, and a pixel outside either gives CLR_INVALID with nothing
    // drawn.
    if (!target || x < 0 || y < 0 || x >= target->width || y >= target->height)
        return CLR_INVALID;
    if (d->state.clip && !d->state.clip->contains(x, y))
        return CLR_INVALID;
    fillBox(d, x, y, x + 1, y + 1, color);
    return color & 0xFFFFFF;
}

COLORREF GetPixel(HDC handle, int x, int y)
{
    DeviceContext* d = dc(handle);
    if (!d)
        return CLR_INVALID;
    Bitmap* target = targetBitmap(d);
    if (!target || x < 0 || y < 0 || x >= target->width || y >= target->height)
        return CLR_INVALID;
    target->loadFromBits();
    // Cairo requires a flush before its pixel memory is read directly, so that pending drawing is
    // included.
    cairo_surface_flush(target->surface);
    const unsigned char* data = cairo_image_surface_get_data(target->surface);
    const int stride = cairo_image_surface_get_stride(target->surface);
    // Rows are stride bytes apart, so y is applied in bytes first and x then indexes 32-bit pixels
    // within the row.
    const std::uint32_t px = reinterpret_cast<const std::uint32_t*>(data + std::size_t(y) * stride)[x];
    // The pixel holds red in the higher bits, while COLORREF holds it in the lowest byte, so the
    // channels are taken out and repacked. A pixel of 0x00FF8040 becomes the COLORREF 0x004080FF.
    return RGB((px >> 16) & 0xFF, (px >> 8) & 0xFF, px & 0xFF);
}

BOOL DrawEdge(HDC handle, LPRECT rect, UINT edge, UINT flags)
{
    DeviceContext* d = dc(handle);
    if (!d || !rect)
        return FALSE;
    RECT r = *rect;
    // Outer then inner border: each a pair of colours for the top-left and bottom-right sides.
    struct Border { UINT raised; UINT sunken; int tlRaised, brRaised, tlSunken, brSunken; };
    const Border borders[2] = {
        {BDR_RAISEDOUTER, BDR_SUNKENOUTER, COLOR_3DLIGHT, COLOR_3DDKSHADOW, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT},
        {BDR_RAISEDINNER, BDR_SUNKENINNER, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW, COLOR_3DDKSHADOW, COLOR_3DLIGHT},
    };
    for (const Border& b : borders) {
        int tl = -1, br = -1;
        // If an edge names both the raised and the sunken form of a border, raised wins. A border
        // with neither is skipped and does not shrink the rectangle.
        if (edge & b.raised) {
            tl = b.tlRaised;
            br = b.brRaised;
        } else if (edge & b.sunken) {
            tl = b.tlSunken;
            br = b.brSunken;
        } else {
            continue;
        }
        // Order decides the corners: the bottom and right strips come later and paint over the
        // ends of the top and left ones, so the top-right and bottom-left pixels take the
        // bottom-right colour.
        if (flags & BF_TOP)
            fillBox(d, r.left, r.top, r.right, r.top + 1, GetSysColor(tl));
        if (flags & BF_LEFT)
            fillBox(d, r.left, r.top, r.left + 1, r.bottom, GetSysColor(tl));
        if (flags & BF_BOTTOM)
            fillBox(d, r.left, r.bottom - 1, r.right, r.bottom, GetSysColor(br));
        if (flags & BF_RIGHT)
            fillBox(d, r.right - 1, r.top, r.right, r.bottom, GetSysColor(br));
        // Only the sides just drawn move inwards, so the inner border nests inside the outer one.
        // A rectangle (0, 0, 20, 20) with both borders and all four sides ends as (2, 2, 18, 18).
        if (flags & BF_LEFT) ++r.left;
        if (flags & BF_TOP) ++r.top;
        if (flags & BF_RIGHT) --r.right;
        if (flags & BF_BOTTOM) --r.bottom;
    }
    if (flags & BF_MIDDLE)
        fillBox(d, r.left, r.top, r.right, r.bottom, GetSysColor(COLOR_BTNFACE));
    // Hands the remaining interior back to the caller, ready for content to be drawn inside the
    // edge.
    if (flags & BF_ADJUST)
        *rect = r;
    return TRUE;
}
