/*
 * Lays out and draws the two axes of a chart with captions, numbers, walls, axis lines, grid and
 * ticks, and maps axis values to pixels. Ranges, steps, styles and fonts are set first, because
 * prepare measures the texts with them. prepare keeps a pointer to the caller's rectangle and
 * shrinks it in place to make room for the texts; mapX, mapY, drawAxes and drawGridAndTicks then
 * work on that same rectangle, so it has to stay alive and unchanged between these calls. Stored
 * ranges are shifted by setRange, and the label functions subtract the shift again so that the
 * original values are shown.
 */
#include "C2DScale.h"

#include "CMemDC.h"
#include "sformat.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <cwchar>
#include <cwctype>

namespace {

// 2^-52, the gap between 1.0 and the next larger double.
constexpr double kEpsilon = 2.220446049250313e-16;
// Every mark loop (numbers, grid lines, ticks) stops after this many marks, so a step that is
// tiny against its range can neither hang the paint nor loop on a step lost in rounding.
constexpr int kMaxMarks = 2000;
// Pixel coordinates stay well inside what the drawing calls take, whatever the range.
constexpr double kPixelLimit = 1 << 26;
constexpr int kAxisPenStyle = PS_GEOMETRIC | PS_ENDCAP_FLAT | PS_SOLID;

// Four times atan(1) is pi, so 90 degrees gives 90 / 360 * 2 * pi = pi / 2.
double radians(double degrees)
{
    return degrees / 360.0 * 2.0 * 4.0 * std::atan(1.0);
}

// Clamps before the cast, since converting a double outside int's range is undefined behaviour.
// NaN passes through clamp unchanged and therefore needs its own exit to 0.
int toPixel(double v)
{
    if (std::isnan(v))
        return 0;
    return static_cast<int>(std::trunc(std::clamp(v, -kPixelLimit, kPixelLimit)));
}

// Calls visit at from, from + step and so on, up to and including to. Equal bounds give one mark;
// from beyond to, a step of zero or less, or a non-finite argument gives none. Visitors that need
// the last value must record it themselves.
template <class Visit>
void forEachMark(double from, double to, double step, Visit&& visit)
{
    if (!(step > 0) || !std::isfinite(step) || !std::isfinite(from) || !std::isfinite(to))
        return;
    // Widens the step until the marks fit the limit: a range of 10000 with step 1 goes through 2
    // and 4 to 8, which leaves 1250 intervals. The caller is not told of the wider step.
    while ((to - from) / step > kMaxMarks)
        step *= 2;
    // Keeps the end mark when rounding pushes it just past the bound: 3 * 0.1 is
    // 0.30000000000000004, which a plain comparison with 0.3 would drop.
    const double tolerance = step * 1e-9;
    for (int i = 0; i <= kMaxMarks; ++i) {
        // Multiplied from the index rather than added up, so rounding errors do not pile up over
        // many marks.
        const double v = from + i * step;
        if (v > to + tolerance)
            break;
        visit(v);
    }
}

// The first multiple of step at or above value.
double firstMultiple(double value, double step)
{
    // For value 12 and step 5 this is ceil(2.4) * 5 = 15. The small subtraction keeps a quotient
    // such as 2.0000000001, meant to be 2, from jumping to the next multiple.
    return std::ceil(value / step - 1e-9) * step;
}

// Selects a font for the lifetime of a scope and puts the former one back at its end. A null font,
// or one without a handle, leaves the context's font as it is. The context must outlive the
// object.
class FontSelection {
public:
    FontSelection(CDC* dc, CFont* font) : m_dc(dc)
    {
        if (font && font->GetSafeHandle())
            m_old = ::SelectObject(dc->m_hDC, font->m_hObject);
    }
    ~FontSelection()
    {
        if (m_old)
            ::SelectObject(m_dc->m_hDC, m_old);
    }

private:
    CDC* m_dc;
    HGDIOBJ m_old = nullptr;
};

}  // namespace

C2DScale::C2DScale()
{
    recreatePen(m_axisPen, m_axisColor, m_axisWeight);
    recreatePen(m_gridPen, m_gridColor, m_gridWeight);
}

C2DScale::~C2DScale() = default;

// Replaces the GDI pen behind an existing CPen. The old handle is deleted first, because a CPen
// owns one handle at a time; the pen must not be selected into a context at that moment.
void C2DScale::recreatePen(CPen& pen, COLORREF color, int weight)
{
    pen.DeleteObject();
    LOGBRUSH lb;
    lb.lbStyle = BS_SOLID;
    lb.lbColor = color;
    pen.CreatePen(kAxisPenStyle, weight, &lb);
}

// An axis that is neither AXIS_X nor AXIS_Y leaves both outputs untouched, so callers should
// initialise them. The values are the shifted ones stored by setRange.
void C2DScale::getAxisScale(AXIS axis, double& min, double& max)
{
    if (axis == AXIS_X) {
        min = m_minX;
        max = m_maxX;
    } else if (axis == AXIS_Y) {
        min = m_minY;
        max = m_maxY;
    }
}

// The small step serves fine grid lines and ticks, the large one serves numbers and coarse marks.
// Nothing is checked here; forEachMark draws no marks for a step that is not positive and finite.
void C2DScale::setScaleStep(AXIS axis, double small, double large)
{
    if (axis == AXIS_X) {
        m_stepAX = small;
        m_stepBX = large;
    } else if (axis == AXIS_Y) {
        m_stepAY = small;
        m_stepBY = large;
    }
}

unsigned long C2DScale::getStyle(unsigned long selector)
{
    switch (selector) {
    case AXIS_X: return m_styleX;
    case AXIS_Y: return m_styleY;
    case kChartStyleSelector: return m_styleChart;
    default: return 0;
    }
}

void C2DScale::setAxisText(AXIS axis, const CString& text)
{
    if (axis == AXIS_X)
        m_captionX = text;
    else if (axis == AXIS_Y)
        m_captionY = text;
}

void C2DScale::setAxisFormatString(AXIS axis, const CString& format)
{
    if (axis == AXIS_X)
        m_formatX = format;
    else if (axis == AXIS_Y)
        m_formatY = format;
}

void C2DScale::setLineColor1(COLORREF color)
{
    m_axisColor = color;
    recreatePen(m_axisPen, m_axisColor, m_axisWeight);
}

void C2DScale::setLineColor2(COLORREF color)
{
    m_gridColor = color;
    recreatePen(m_gridPen, m_gridColor, m_gridWeight);
}

void C2DScale::setLineWeight1(int weight)
{
    m_axisWeight = weight;
    recreatePen(m_axisPen, m_axisColor, m_axisWeight);
}

void C2DScale::setLineWeight2(int weight)
{
    m_gridWeight = weight;
    recreatePen(m_gridPen, m_gridColor, m_gridWeight);
}

// The selector bits inside the word decide where it is stored, and the whole word is kept,
// selector included. A word carrying several selectors is stored in each matching place.
void C2DScale::setStyle(unsigned long word)
{
    if (word & AXIS_X)
        m_styleX = word;
    if (word & AXIS_Y)
        m_styleY = word;
    if (word & kChartStyleSelector)
        m_styleChart = word;
    // Tests the stored chart style, not the word just passed, so while either bit is set every
    // call resets the X format, even one that only changes an axis. A different time format has to
    // be set after the last setStyle.
    if (m_styleChart & 0x300)
        m_formatX = L"%H:%M:%S";
}

// Stores a range shifted towards zero and writes the shifted bounds back to the caller. X moves
// only when it starts below zero: -5 to 10 becomes 0 to 15 with offset 5, while 3 to 10 stays. Y
// moves in either direction: 20 to 50 becomes 0 to 30 with offset -20. A data value has to get the
// same offset added before it is mapped. If both axis bits are set, only X is handled.
void C2DScale::setRange(unsigned long axis, double& min, double& max)
{
    if (min == max) {
        // Widened by at least one step of the value's own precision: a fixed epsilon vanishes
        // against values of 4 or more and the mapping would divide by zero.
        const double widen = kEpsilon * std::max(1.0, std::fabs(min));
        min -= widen;
        max += widen;
    }
    double shift = 0;
    if (axis & AXIS_X) {
        shift = min < 0 ? -min : 0;
        m_offsetX = shift;
        m_minX = min + shift;
        m_maxX = max + shift;
    } else if (axis & AXIS_Y) {
        // Saved before the overwrite, so getPreviousRangeY returns the range that was in force
        // until this call.
        m_prevMinY = m_minY;
        m_prevMaxY = m_maxY;
        shift = -min;
        m_offsetY = shift;
        m_minY = 0;
        m_maxY = max - min;
    } else {
        return;
    }
    min += shift;
    max += shift;
}

// Only the pointers are kept, so the fonts must live as long as the scale draws with them. A null
// pointer means the context's current font is used.
void C2DScale::setFonts(CFont* tickFont, CFont* captionFontX, CFont* captionFontY)
{
    m_tickFont = tickFont;
    m_captionFontX = captionFontX;
    m_captionFontY = captionFontY;
}

void C2DScale::setAngles(double angleX, double angleY)
{
    m_angleX = angleX;
    m_angleY = angleY;
}

// Tests the X bit alone; any other argument is answered with the Y value, as in the other getters
// that take an axis word.
double C2DScale::getOffset(unsigned long axis) const
{
    return (axis & AXIS_X) ? m_offsetX : m_offsetY;
}

double C2DScale::getStep(unsigned long axis, bool large) const
{
    if (axis & AXIS_X)
        return large ? m_stepBX : m_stepAX;
    return large ? m_stepBY : m_stepAY;
}

double C2DScale::getLabelStep(unsigned long axis) const
{
    return (axis & AXIS_X) ? m_labelStepX : m_labelStepY;
}

void C2DScale::getPreviousRangeY(double& min, double& max) const
{
    min = m_prevMinY;
    max = m_prevMaxY;
}

const CString& C2DScale::getFormat(unsigned long axis) const
{
    return (axis & AXIS_X) ? m_formatX : m_formatY;
}

// Horizontal pixels by which the back of the chart is displaced from its front; 0 at angle 0, the
// full depth at 90 degrees. mapX uses the same product without truncation.
int C2DScale::depthX() const
{
    return static_cast<int>(std::trunc(std::sin(radians(m_angleX)) * m_depth));
}

int C2DScale::depthY() const
{
    return static_cast<int>(std::trunc(std::sin(radians(m_angleY)) * m_depth));
}

// Maps m_minX to the left edge and m_maxX to the right edge less the depth share, which stays free
// for the displaced back. With left 100, right 500, no depth and a range of 0 to 10, the value 5
// gives 400 / 10 * 5 + 100 = 300. Before prepare has supplied a rectangle, an empty one is used.
int C2DScale::mapX(double value) const
{
    static const RECT none;
    const RECT& p = m_plotRect ? *m_plotRect : none;
    const double share = std::sin(radians(m_angleX)) * m_depth;
    const double scaled = (p.right - p.left - share) / (m_maxX - m_minX) * (value - m_minX);
    // The distance from the left edge is clamped and truncated before the edge is added; a NaN
    // distance lands on the left edge itself.
    return toPixel(p.left + std::trunc(std::clamp(std::isnan(scaled) ? 0.0 : scaled, -kPixelLimit, kPixelLimit)));
}

int C2DScale::mapY(double value) const
{
    static const RECT none;
    const RECT& p = m_plotRect ? *m_plotRect : none;
    const double share = std::sin(radians(m_angleY)) * m_depth;
    // Pixel rows grow downwards, so the factor is negative and m_minY lies at the bottom. With top
    // 50, bottom 250, no depth and a range of 0 to 100, the value 25 gives 200 / -100 * 25 + 250 =
    // 200.
    return toPixel((p.bottom - p.top - share) / (m_minY - m_maxY) * (value - m_minY) + p.bottom);
}

// Rounds to one of the multiples 1 to 10 of a power of ten, downwards for direction 1 and upwards
// for any other. For 37 the enclosing rungs are 30 and 40. NaN is returned unchanged and zero
// stays zero.
double C2DScale::niceNumber(double value, int direction)
{
    if (std::isnan(value))
        return value;
    const bool negative = value < 0;
    const double b = std::fabs(value);
    // The search below works on the magnitude, so the direction flips for negative values:
    // rounding -37 down has to pick the larger magnitude and give -40.
    const bool down = negative ? direction != 1 : direction == 1;
    if (b + kEpsilon == 0 || b == 0)
        return 0;
    // Each rung is the whole number divided or multiplied by one power of ten (exact up to 1e22),
    // not a unit of 0.1 times the rung: 6 * 0.1 is 0.6000000000000001, which made 0.6 round up
    // past itself and 0.1 + 0.2 land on a rung that is no nice number.
    double divisor = 1;
    // At most one of these two loops moves: the first finds the decade of values below 1, the
    // second that of values above 10. For 0.037 the divisor becomes 100, for 370 the factor
    // becomes 100.
    for (int guard = 0; 1 / divisor > b && guard < 400; ++guard)
        divisor *= 10;
    double factor = 1;
    for (int guard = 0; b > 10 * factor && guard < 400; ++guard)
        factor *= 10;
    const auto rung = [&](int n) { return n * factor / divisor; };
    for (int n = 1; n < 10; ++n) {
        if (rung(n) <= b && b <= rung(n + 1)) {
            const double r = down ? rung(n) : rung(n + 1);
            // Near the largest double the rung above lies beyond it: the value itself is the
            // bound then (an axis to infinity would map every value onto one row).
            if (!std::isfinite(r))
                return value;
            return negative ? -r : r;
        }
    }
    return value;
}

// Formats with the caller's pattern if it passes the check, otherwise with "%f". "%.1f %%" turns
// 12.34 into "12.3 %", whereas "%d", "%*f" or a pattern with two conversions falls back.
CString C2DScale::formatNumber(const CString& format, double value)
{
    // Exactly one floating-point conversion (flags, width, precision, an optional 'l') and
    // any number of "%%"; anything else could read or write memory the call does not own.
    const std::wstring& f = format.str();
    int conversions = 0;
    bool valid = true;
    for (std::size_t i = 0; i < f.size() && valid; ++i) {
        if (f[i] != L'%')
            continue;
        ++i;
        if (i < f.size() && f[i] == L'%')
            continue;
        while (i < f.size() && std::wcschr(L"-+ #0", f[i]))
            ++i;
        int digits = 0;
        // Width and precision may have three digits each; a fourth is left standing where a
        // conversion letter is expected and makes the pattern invalid.
        while (i < f.size() && std::iswdigit(f[i]) && digits < 3) {
            ++i;
            ++digits;
        }
        if (i < f.size() && f[i] == L'.') {
            ++i;
            digits = 0;
            while (i < f.size() && std::iswdigit(f[i]) && digits < 3) {
                ++i;
                ++digits;
            }
        }
        if (i < f.size() && f[i] == L'l')
            ++i;
        // wcschr also finds the terminating null of its search string, so a null character needs
        // the separate test to be refused here.
        if (i < f.size() && std::wcschr(L"fFeEgGaA", f[i]) && f[i] != 0)
            ++conversions;
        else
            valid = false;
    }
    const wchar_t* use = (valid && conversions == 1) ? f.c_str() : L"%f";
    return CString(sformat(use, value).c_str());
}

CString C2DScale::labelTextX(double value) const
{
    // Subtracting the offset restores the caller's value: with a range that began at -5 the offset
    // is 5, and the stored 0 is labelled -5.
    if (!isTimeAxis())
        return formatNumber(m_formatX, value - m_offsetX);
    const double seconds = std::trunc(value - m_offsetX);
    std::tm local{};
    // The limit is applied before the cast because time_t cannot hold every double. The
    // substituted 0 is never shown; the next test returns the plain number in those cases.
    const std::time_t t = static_cast<std::time_t>(std::isfinite(seconds) && std::fabs(seconds) < 1e15 ? seconds : 0);
    // A time the C library cannot turn into a local time shows as its number of seconds.
    if (!std::isfinite(seconds) || std::fabs(seconds) >= 1e15 || !localtime_r(&t, &local))
        return formatNumber(L"%.0f", seconds);
    wchar_t buffer[129];
    const std::size_t n = std::wcsftime(buffer, 129, m_formatX.GetString(), &local);
    // wcsftime returns 0 when the text does not fit the buffer, whose contents are then
    // unspecified, so the label stays empty.
    return n == 0 ? CString() : CString(buffer, static_cast<int>(n));
}

CString C2DScale::labelTextY(double value) const
{
    return formatNumber(m_formatY, value - m_offsetY);
}

// Starts a paint by binding the context and the rectangle. A null argument or an empty rectangle
// changes nothing, so the binding of an earlier call stays in force. Without bit 0x1 in the chart
// style the rectangle keeps its full size and no axis parts are drawn.
void C2DScale::prepare(CMemDC* dc, RECT* rect)
{
    if (!dc || !rect || ::IsRectEmpty(rect))
        return;
    m_plotRect = rect;
    m_areaRect = *rect;
    m_dc = dc;
    dc->SetTextColor(m_textColor);
    if (!(m_styleChart & 0x1))
        return;
    int wX = 0, hX = 0, wY = 0, hY = 0, captionHeightY = 0;
    // Must come first: it shrinks the rectangle and settles the label steps that the walls and
    // numbers are placed by. The captions are drawn along the way.
    measure(wX, hX, wY, hY, captionHeightY);
    drawWalls();
    FontSelection font(dc, m_tickFont);
    drawNumbers(wX, hX, wY, hY, captionHeightY);
}

// Finds the text sizes, takes the margins off the plot rectangle and derives the label steps. In
// both axis styles bit 0x10 turns numbers on; bit 0x80 puts them at the bottom for X and at the
// left for Y, otherwise they go to the top and the right.
void C2DScale::measure(int& wX, int& hX, int& wY, int& hY, int& captionHeightY)
{
    RECT& p = *m_plotRect;
    const bool xNumbers = (m_styleX & 0x10) != 0;
    const bool yNumbers = (m_styleY & 0x10) != 0;
    const bool xNear = (m_styleX & 0x80) != 0;
    const bool yNear = (m_styleY & 0x80) != 0;
    {
        FontSelection font(m_dc, m_tickFont);
        forEachMark(m_minX, m_maxX, isTimeAxis() ? 1.0 : m_stepBX, [&](double v) {
            CRect r(0, 0, 0, 0);
            m_dc->drawText(labelTextX(v), &r, DT_CALCRECT | DT_SINGLELINE);
            wX = std::max(wX, r.Width());
            hX = r.Height();
        });
        forEachMark(m_minY, m_maxY, m_stepBY, [&](double v) {
            CRect r(0, 0, 0, 0);
            m_dc->drawText(labelTextY(v), &r, DT_CALCRECT | DT_SINGLELINE);
            wY = std::max(wY, r.Width());
            hY = r.Height();
        });
    }
    // The numbered side gives up the widest Y label plus one text height; for 40 by 12 pixels that
    // is 52. The opposite side gives up half an X label, because X labels are centred on their
    // marks and the last one would stick out.
    if (yNumbers) {
        if (yNear) {
            p.left += hY + wY;
            p.right -= wX / 2;
        } else {
            p.right -= hY + wY;
            p.left += wX / 2;
        }
    } else if (xNumbers) {
        p.left += wX / 2;
        p.right -= wX / 2;
    }
    // Runs between the two margin steps: the X caption is centred on the width already reduced for
    // the Y numbers, and the rows for the X numbers are then taken off what the captions leave.
    drawCaptions(captionHeightY);
    if (xNumbers) {
        if (xNear) {
            p.bottom -= 2 * hX;
            if (yNumbers)
                p.top += hY;
        } else {
            p.top += 2 * hX;
            if (yNumbers)
                p.bottom -= hY;
        }
    }
    const double rangeX = m_maxX - m_minX;
    double n = 0;
    if (isTimeAxis()) {
        m_labelStepX = 1;
        n = std::trunc(rangeX);
    } else {
        m_labelStepX = m_stepBX;
        n = m_stepBX > 0 ? std::trunc(rangeX / m_stepBX) : 0;
    }
    // Doubles the step until the labels fit side by side. A range of 100 with step 10 and 50 pixel
    // labels needs 500 pixels; on a 300 pixel axis the step becomes 20 and needs 250. This relies
    // on the final margins, since mapX reads the reduced rectangle.
    for (int guard = 0; guard < 64 && n > 0 && wX * n > mapX(m_maxX) - mapX(m_minX); ++guard) {
        m_labelStepX *= 2;
        n = std::trunc(rangeX / m_labelStepX);
    }
    const double rangeY = m_maxY - m_minY;
    m_labelStepY = m_stepBY;
    n = m_stepBY > 0 ? std::trunc(rangeY / m_stepBY) : 0;
    // The same for Y, allowing one and a half text heights per label. The difference is taken from
    // bottom to top because the minimum has the larger pixel row.
    for (int guard = 0; guard < 64 && n > 0 && 1.5 * hY * n > mapY(m_minY) - mapY(m_maxY); ++guard) {
        m_labelStepY *= 2;
        n = std::trunc(rangeY / m_labelStepY);
    }
}

// Draws both captions and takes their room off the plot rectangle. Y comes first, so that the X
// caption is centred on the width that remains. An empty caption takes no room.
void C2DScale::drawCaptions(int& captionHeightY)
{
    RECT& p = *m_plotRect;
    const bool xNear = (m_styleX & 0x80) != 0;
    const bool yNear = (m_styleY & 0x80) != 0;
    if (!m_captionY.IsEmpty()) {
        FontSelection font(m_dc, m_captionFontY);
        CRect measured(0, 0, 0, 0);
        m_dc->drawText(m_captionY, &measured, DT_CALCRECT | DT_SINGLELINE);
        const int w = measured.Width();
        const int h = measured.Height();
        // Turned upright: h wide and w + h high, centred on the plot's height.
        CRect caption(m_areaRect.left, mapY(m_maxY) - h, m_areaRect.left + h, mapY(m_maxY) + w);
        caption.MoveToY(p.top + ((p.bottom - p.top) - caption.Height()) / 2);
        if (yNear) {
            caption.OffsetRect(7, 0);
            p.left += 2 * h - 7;
        } else {
            p.right -= 2 * h;
            caption.MoveToX((m_areaRect.right - m_areaRect.left) - h - 5);
        }
        m_dc->drawText(m_captionY, &caption, DT_SINGLELINE | DT_BOTTOM);
        // Handed on to drawNumbers, which places the left-hand Y numbers beyond the caption; it
        // stays 0 without one.
        captionHeightY = h;
    }
    if (!m_captionX.IsEmpty()) {
        FontSelection font(m_dc, m_captionFontX);
        CRect measured(0, 0, 0, 0);
        m_dc->drawText(m_captionX, &measured, DT_CALCRECT | DT_SINGLELINE);
        const int w = measured.Width();
        const int h = measured.Height();
        CRect caption(mapX(m_minX), 0, mapX(m_minX) + w, h);
        caption.MoveToX(p.left + ((p.right - p.left) - w) / 2);
        if (xNear) {
            caption.MoveToY((p.bottom - p.top) - h);
            p.bottom -= 2 * h;
        } else {
            caption.MoveToY(10);
            p.top += 2 * h;
        }
        m_dc->drawText(m_captionX, &caption, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
    }
}

void C2DScale::drawWalls()
{
    // This value lies above the 24 bits of an RGB colour, so it can stand for "no walls" without
    // taking away a real colour.
    if (m_wallColor == 0x1000000)
        return;
    const RECT& p = *m_plotRect;
    const int dX = depthX();
    const int dY = depthY();
    if (dY > 0 || (m_styleX & 0x80)) {
        // The floor is a parallelogram: its back edge is the front edge moved right by dX and up
        // by dY. The side wall below is built from the same two displacements and darkened twice
        // to set it apart.
        const POINT floor[] = {{p.left, p.bottom}, {p.right - dX, p.bottom}, {p.right, p.bottom - dY},
                               {p.left + dX, p.bottom - dY}};
        CRgn region;
        region.CreatePolygonRgn(floor, 4, WINDING);
        CBrush brush(chart_colors::darken(m_wallColor));
        m_dc->fillRgn(&region, &brush);
    }
    if (dX > 0 || (m_styleY & 0x80)) {
        const POINT wall[] = {{p.left, p.bottom}, {p.left, p.top + dY}, {p.left + dX, p.top},
                              {p.left + dX, p.bottom - dY}};
        CRgn region;
        region.CreatePolygonRgn(wall, 4, WINDING);
        CBrush brush(chart_colors::darken(chart_colors::darken(m_wallColor)));
        m_dc->fillRgn(&region, &brush);
    }
}

void C2DScale::drawNumbers(int wX, int hX, int wY, int hY, int captionHeightY)
{
    RECT& p = *m_plotRect;
    const bool xNumbers = (m_styleX & 0x10) != 0;
    const bool yNumbers = (m_styleY & 0x10) != 0;
    const bool xNear = (m_styleX & 0x80) != 0;
    const bool yNear = (m_styleY & 0x80) != 0;
    if (!xNumbers && !yNumbers) {
        // Room for the ticks alone.
        if (m_styleX & 0xC) {
            if (xNear)
                p.bottom -= 10;
            else
                p.top += 10;
        }
        return;
    }
    if (xNumbers) {
        // Row of the labels' upper edge. For a text height of 12 it lies 9 pixels below the plot,
        // or 21 above it, which leaves 9 pixels under the text.
        const int rowY = xNear ? p.bottom + hX / 2 + 3 : p.top - 3 * hX / 2 - 3;
        // Numbers at the top belong to the back edge, which is displaced to the right by the
        // depth.
        const int offset = xNear ? 0 : depthX();
        if (isTimeAxis()) {
            drawXLabelsTime(rowY, offset);
        } else {
            LONG previousRight = 0;
            forEachMark(m_minX, m_maxX, m_labelStepX, [&](double v) {
                const CString text = labelTextX(v);
                CRect r(0, 0, 0, 0);
                m_dc->drawText(text, &r, DT_CALCRECT | DT_SINGLELINE);
                const int left = mapX(v) + offset - r.Width() / 2;
                CRect place(left, rowY, left + r.Width(), rowY + r.Height());
                // A label is drawn only if it starts more than 10 pixels after the last one.
                // Skipping one resets the mark to 0, so the next is compared with the left border
                // only and two neighbours are not both dropped for crowding.
                if (place.left > previousRight + 10) {
                    m_dc->drawText(text, &place, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
                    previousRight = place.right;
                } else {
                    previousRight = 0;
                }
            });
        }
    }
    if (yNumbers) {
        const int x = yNear ? 2 * captionHeightY + hY / 2 - 2 : p.right + wY / 2 - 3;
        const int lift = yNear ? 0 : depthY();
        forEachMark(m_minY, m_maxY, m_labelStepY, [&](double v) {
            const int centre = mapY(v) - lift;
            // Written as minus half plus whole so that odd heights keep every row: 13 gives 6
            // above the centre and 7 below.
            CRect place(x, centre - hY / 2, x + wY, centre - hY / 2 + hY);
            m_dc->drawText(labelTextY(v), &place, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
        });
    }
    (void)wX;
}

// Labels a time axis at multiples of h seconds. Unless the window has moved, the two ends of the
// range are labelled too, and the multiples between them have to leave room for those.
void C2DScale::drawXLabelsTime(int rowY, int offset)
{
    const RECT& p = *m_plotRect;
    // The label step rounded up to a multiple of five seconds, at least 5: a step of 1 gives 5, a
    // step of 8 gives 10.
    const double h = std::max(5.0, 5.0 * std::ceil(m_labelStepX / 5.0));
    LONG previousRight = 0;
    int lastWidth = 0;
    // Draws one label under the same 10 pixel rule as drawNumbers. It returns the place even if
    // the label was skipped, and leaves the text width in lastWidth.
    auto label = [&](double v, int o) {
        const CString text = labelTextX(v);
        CRect r(0, 0, 0, 0);
        m_dc->drawText(text, &r, DT_CALCRECT | DT_SINGLELINE);
        lastWidth = r.Width();
        const int left = mapX(v) + o - r.Width() / 2;
        CRect place(left, rowY, left + r.Width(), rowY + r.Height());
        if (place.left > previousRight + 10) {
            m_dc->drawText(text, &place, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
            previousRight = place.right;
        } else {
            previousRight = 0;
        }
        return place;
    };
    if (m_windowMoved) {
        forEachMark(firstMultiple(m_minX, h), m_maxX + kEpsilon, h, [&](double v) { label(v, offset); });
        return;
    }
    const CRect first = label(m_minX, offset);
    const int w = lastWidth;
    double v = firstMultiple(m_minX, h);
    // Skips the first multiple if its label would start less than one label width after the label
    // of the range's start.
    if (mapX(v) + offset - w / 2 < first.right + w)
        v += h;
    // Stops before a label would run into the one for the end of the range, which is drawn last.
    for (int guard = 0; guard < kMaxMarks && mapX(v) + w - offset < mapX(m_maxX) + offset - w / 2; ++guard) {
        label(v, offset);
        v += h;
    }
    int lastOffset = offset;
    if (m_maxX <= m_minX + kEpsilon)
        lastOffset = static_cast<int>(p.right - depthX() - 1.5 * w);
    label(m_maxX, lastOffset);
}

// Outlines the floor and the side wall where there is depth or the axis lies at the bottom or
// left; otherwise a single line along the top or right edge is enough. Does nothing until prepare
// has bound a rectangle.
void C2DScale::drawAxes(CMemDC* dc)
{
    if (!dc || !m_plotRect || !(m_styleChart & 0x1))
        return;
    m_dc = dc;
    const RECT& p = *m_plotRect;
    const int dX = depthX();
    const int dY = depthY();
    CPen* old = dc->SelectObject(&m_axisPen);
    if (dY > 0 || (m_styleX & 0x80)) {
        const POINT xAxis[] = {{p.left, p.bottom}, {p.right - dX, p.bottom}, {p.right, p.bottom - dY},
                               {p.left + dX, p.bottom - dY}};
        dc->polyline(xAxis, 4);
    } else {
        dc->moveTo(p.left, p.top);
        dc->lineTo(p.right, p.top);
    }
    if (dX > 0 || (m_styleY & 0x80)) {
        const POINT yAxis[] = {{p.left, p.bottom}, {p.left, p.top + dY}, {p.left + dX, p.top},
                               {p.left + dX, p.bottom - dY}};
        dc->polyline(yAxis, 4);
    } else {
        dc->moveTo(p.right, p.top);
        dc->lineTo(p.right, p.bottom);
    }
    // The member pen has to leave the context again, since GDI does not delete a pen that is still
    // selected and recreatePen may replace it later.
    dc->SelectObject(old);
}

// Draws the grid with bits 0x60 and the ticks with bits 0xC of each axis style, all with the grid
// pen. It uses the label steps worked out by prepare, so that coarse grid lines meet the numbers.
void C2DScale::drawGridAndTicks(CMemDC* dc)
{
    if (!dc || !m_plotRect || !(m_styleChart & 0x1))
        return;
    m_dc = dc;
    const RECT& p = *m_plotRect;
    const int dX = depthX();
    const int dY = depthY();
    const bool xNear = (m_styleX & 0x80) != 0;
    const bool yNear = (m_styleY & 0x80) != 0;
    const bool xNumbers = (m_styleX & 0x10) != 0;
    CPen* old = dc->SelectObject(&m_gridPen);

    if (std::isfinite(m_labelStepX) && (m_styleX & 0x60)) {
        // Bit 0x40 asks for the fine grid; bit 0x20 alone follows the label step. A time axis
        // ignores this choice and uses the five-second multiples of its labels.
        const double step = (m_styleX & 0x40) ? m_stepAX : m_labelStepX;
        auto line = [&](double x) {
            dc->moveTo(mapX(x) + dX, p.top);
            dc->lineTo(mapX(x) + dX, p.bottom - dY);
            dc->lineTo(mapX(x), p.bottom);
        };
        if (isTimeAxis()) {
            if (xNumbers) {
                const double h = std::max(5.0, 5.0 * std::ceil(m_labelStepX / 5.0));
                forEachMark(firstMultiple(m_minX, h), m_maxX, h, line);
            }
        } else {
            forEachMark(m_minX, m_maxX, step, line);
            // The range need not be a whole number of steps, so the right end gets its own line.
            line(m_maxX);
        }
    }
    if (std::isfinite(m_labelStepY) && (m_styleY & 0x60)) {
        const double step = (m_styleY & 0x40) ? m_stepAY : m_labelStepY;
        auto line = [&](double y) {
            dc->moveTo(p.right, mapY(y) - dY);
            dc->lineTo(p.left + dX, mapY(y) - dY);
            dc->lineTo(p.left, mapY(y));
        };
        bool any = false;
        double last = 0;
        forEachMark(m_minY, m_maxY, step, [&](double y) {
            line(y);
            any = true;
            last = y;
        });
        // Marks the original zero when the range began below it. A range of -20 to 30 is stored as
        // 0 to 50 with offset 20, so zero lies at 20, the offset itself.
        if ((m_styleY & 0x400) && m_minY - m_offsetY < 0)
            line(m_offsetY);
        // Closes the grid at the top if no line was drawn or the last one fell on another pixel
        // row; comparing rows avoids a second line over the same pixels.
        if (!any || mapY(last) != mapY(m_maxY)) {
            dc->moveTo(p.right, mapY(m_maxY) - dY);
            dc->lineTo(p.left + dX, mapY(m_maxY) - dY);
        }
    }
    if (std::isfinite(m_stepBX) && (m_styleX & 0xC)) {
        const int axisY = xNear ? p.bottom : p.top;
        const int outward = xNear ? 1 : -1;
        int y1 = axisY, y2 = axisY;
        // Bit 0x8 extends the tick 5 pixels away from the plot and bit 0x4 extends it 5 into the
        // plot; both together give a tick across the axis.
        if (m_styleX & 0x8)
            y1 = axisY + 5 * outward;
        if (m_styleX & 0x4)
            y2 = axisY - 5 * outward;
        const int shift = xNear ? 0 : dX;
        auto tick = [&](double x) {
            dc->moveTo(mapX(x) + shift, y1);
            dc->lineTo(mapX(x) + shift, y2);
        };
        if (isTimeAxis()) {
            if (xNumbers) {
                // Bit 0x2 sets ticks every second instead of every five. They sit on multiples, so
                // the ends of the range get ticks of their own.
                const double every = (m_styleX & 0x2) ? 1.0 : 5.0;
                forEachMark(firstMultiple(m_minX, every), m_maxX, every, tick);
                tick(m_minX);
            }
            tick(m_maxX);
        } else if (m_styleX & 0x2) {
            forEachMark(m_minX, m_maxX, m_stepAX, tick);
        } else if (m_styleX & 0x1) {
            forEachMark(m_minX, m_maxX, m_stepBX, tick);
        } else {
            // With neither step bit set, only the start of the axis is marked.
            tick(m_minX);
        }
    }
    if (std::isfinite(m_stepBY) && (m_styleY & 0xC)) {
        const int axisX = yNear ? p.left : p.right;
        const int outward = yNear ? -1 : 1;
        const int x1 = (m_styleY & 0x8) ? axisX + 5 * outward : axisX;
        const int x2 = (m_styleY & 0x4) ? axisX - 5 * outward : axisX;
        const int lift = yNear ? 0 : dY;
        const int from = std::min(x1, x2);
        const int to = std::max(x1, x2);
        forEachMark(m_minY, m_maxY, (m_styleY & 0x2) ? m_stepAY : m_stepBY, [&](double y) {
            dc->moveTo(from, mapY(y) - lift);
            // lineTo leaves out its end pixel, hence the extra one. It works for both sides
            // because from and to are sorted from left to right.
            dc->lineTo(to + 1, mapY(y) - lift);
        });
    }
    dc->SelectObject(old);
}

void C2DScale::range(unsigned long axis, double& min, double& max) const
{
    if (axis & AXIS_X) {
        min = m_minX;
        max = m_maxX;
    } else {
        min = m_minY;
        max = m_maxY;
    }
}
