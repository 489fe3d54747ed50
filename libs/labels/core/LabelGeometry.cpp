/*
 * Parses label dimensions and lays the labels out on a printer page. The lengths stay in the
 * label's own unit, and SheetMetrics carries the pixels per unit, so the metrics must be computed
 * for the unit that readDimensions left in the geometry. A page is walked by firstLabelPosition
 * and repeated advanceLabelPosition, row by row; countLabelsPerPage takes the same steps, so its
 * count matches such a walk. Pixels appear only in the comparisons and the final rectangles, so
 * rounding does not add up from label to label.
 */
#include "LabelGeometry.h"
#include "sformat.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <vector>

namespace {

// Empty fields are kept, so later ones hold their index, and even an empty text gives one field:
// f[0] always exists for the callers.
std::vector<std::wstring> splitAtColons(const std::wstring& text)
{
    std::vector<std::wstring> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t colon = text.find(L':', start);
        fields.push_back(text.substr(start, colon == std::wstring::npos ? std::wstring::npos : colon - start));
        if (colon == std::wstring::npos)
            return fields;
        start = colon + 1;
    }
}

double readNumber(const std::vector<std::wstring>& fields, std::size_t index)
{
    if (index >= fields.size())
        return 0;
    // wcstod also reads "inf" and "nan"; they become 0 here, as does text that is no number.
    const double value = std::wcstod(fields[index].c_str(), nullptr);
    return std::isfinite(value) ? value : 0;
}

}  // namespace

int truncatePixels(double value)
{
    // Only NaN differs from itself. It and values beyond the int range must be caught first,
    // because casting them to int is undefined.
    if (!(value == value))
        return 0;
    if (value >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (value <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(value);
}

void readDimensions(const std::wstring& value, LabelGeometry& geometry)
{
    const std::vector<std::wstring> f = splitAtColons(value);
    // The letter is case-sensitive, so "MM" or a leading blank leaves the unit as it was.
    const wchar_t first = f[0].empty() ? L'\0' : f[0][0];
    if (first == L'c')
        geometry.unit = kUnitCentimetres;
    else if (first == L'i')
        geometry.unit = kUnitInches;
    else if (first == L'm')
        geometry.unit = kUnitMillimetres;
    geometry.width = readNumber(f, 1);
    geometry.height = readNumber(f, 2);
    geometry.horizontalGap = readNumber(f, 3);
    geometry.verticalGap = readNumber(f, 4);
    geometry.sheetLeft = readNumber(f, 5);
    geometry.sheetTop = readNumber(f, 6);
    geometry.sheetRight = readNumber(f, 7);
    geometry.sheetBottom = readNumber(f, 8);
    geometry.innerLeft = readNumber(f, 9);
    geometry.innerTop = readNumber(f, 10);
    geometry.innerRight = readNumber(f, 11);
    geometry.innerBottom = readNumber(f, 12);
}

bool labelLengthsAreSound(const LabelGeometry& g)
{
    const double lengths[] = {g.width,     g.height,    g.horizontalGap, g.verticalGap, g.sheetLeft, g.sheetTop,
                              g.sheetRight, g.sheetBottom, g.innerLeft,  g.innerTop,    g.innerRight, g.innerBottom};
    // Written as a negated range test so that NaN, which fails every comparison, is refused too.
    for (double length : lengths)
        if (!(length >= 0 && length <= kMaxLabelLength))
            return false;
    return true;
}

std::wstring dimensionsUnitText(const std::wstring& value)
{
    return value.substr(0, value.find(L':'));
}

std::wstring formatDimensions(const std::wstring& unitText, const LabelGeometry& g)
{
    // The order must follow field indexes 1 to 12 in readDimensions, not the member order of the
    // struct.
    return sformat(L"%ls:%g:%g:%g:%g:%g:%g:%g:%g:%g:%g:%g:%g", unitText.c_str(),
                  g.width, g.height, g.horizontalGap, g.verticalGap, g.sheetLeft, g.sheetTop, g.sheetRight,
                  g.sheetBottom, g.innerLeft, g.innerTop, g.innerRight, g.innerBottom);
}

void readSheetSize(const std::wstring& value, int& sheetWidth, int& sheetHeight)
{
    sheetWidth = 0;
    sheetHeight = 0;
    if (value.empty())
        return;
    const std::vector<std::wstring> f = splitAtColons(value);
    // Reading stops at a decimal point: "21.5:30" gives 21 and 30. A missing height stays 0, which
    // sheetSuitsPrinter takes as unknown.
    sheetWidth = static_cast<int>(std::wcstol(f[0].c_str(), nullptr, 10));
    if (f.size() > 1)
        sheetHeight = static_cast<int>(std::wcstol(f[1].c_str(), nullptr, 10));
}

SheetMetrics computeSheetMetrics(int unit, HDC dc, HDC attributeDc)
{
    // Only the measurements come from attributeDc; the background mode and the dc kept in the
    // metrics belong to the context drawn on.
    HDC attributes = attributeDc ? attributeDc : dc;
    SheetMetrics m;
    m.dc = dc;
    const double dpiX = GetDeviceCaps(attributes, LOGPIXELSX);
    const double dpiY = GetDeviceCaps(attributes, LOGPIXELSY);
    m.physicalWidth = GetDeviceCaps(attributes, PHYSICALWIDTH);
    m.physicalHeight = GetDeviceCaps(attributes, PHYSICALHEIGHT);
    m.physicalOffsetX = GetDeviceCaps(attributes, PHYSICALOFFSETX);
    m.physicalOffsetY = GetDeviceCaps(attributes, PHYSICALOFFSETY);
    if (unit == kUnitCentimetres) {
        m.pixelsPerUnitX = dpiX / 2.54;
        m.pixelsPerUnitY = dpiY / 2.54;
    } else if (unit == kUnitMillimetres) {
        m.pixelsPerUnitX = dpiX / 25.4;
        m.pixelsPerUnitY = dpiY / 25.4;
    } else {
        m.pixelsPerUnitX = dpiX;
        m.pixelsPerUnitY = dpiY;
    }
    SetBkMode(dc, TRANSPARENT);
    return m;
}

void firstLabelPosition(const LabelGeometry& geometry, double& x, double& y)
{
    x = geometry.sheetLeft;
    y = geometry.sheetTop;
}

bool advanceLabelPosition(const SheetMetrics& m, const LabelGeometry& g, double& x, double& y)
{
    // The step is taken first and then tested. At 10 pixels per unit, with width 70, no gaps or
    // margins and a page 2100 pixels wide, x = 140 ends at 2100 and fits the limit of 2135, but x
    // = 210 ends at 2800 and wraps: three labels per row.
    x += g.width + g.horizontalGap;
    const long long rowEnd = truncatePixels((x + g.width + g.sheetRight) * m.pixelsPerUnitX);
    // Summed as long long because truncatePixels may already have returned INT_MAX.
    const long long rowLimit = static_cast<long long>(truncatePixels(g.width * m.pixelsPerUnitX / 20)) + m.physicalWidth;
    if (rowEnd <= rowLimit)
        return true;
    x = g.sheetLeft;
    y += g.height + g.verticalGap;
    const long long pageEnd = truncatePixels((y + g.height + g.sheetBottom) * m.pixelsPerUnitY);
    const long long pageLimit =
        static_cast<long long>(truncatePixels(g.height * m.pixelsPerUnitY / 20)) + m.physicalHeight;
    // On false, x and y already lie beyond the page, so the next page has to begin with
    // firstLabelPosition again.
    return pageEnd <= pageLimit;
}

unsigned countLabelsPerPage(const SheetMetrics& metrics, const LabelGeometry& geometry)
{
    double x = 0;
    double y = 0;
    firstLabelPosition(geometry, x, y);
    unsigned count = 0;
    for (;;) {
        // The first position counts without a fit test, so the result is at least 1 even for a
        // label larger than the page.
        ++count;
        if (count > 1000 || !advanceLabelPosition(metrics, geometry, x, y))
            return count;
    }
}

unsigned pagesFor(unsigned labels, unsigned labelsPerPage)
{
    if (labelsPerPage == 0)
        return 0;
    // Rounds up without a sum that could overflow: 25 labels at 12 per page give 2 + 1 = 3 pages.
    return labels / labelsPerPage + (labels % labelsPerPage ? 1 : 0);
}

RECT labelRect(const SheetMetrics& m, const LabelGeometry& g, double x, double y)
{
    RECT r;
    // Positions count from the paper's edge, device coordinates from the printable area, hence the
    // subtraction: 100 pixels with an offset of 50 become 50. Each edge is converted from its full
    // length, so labels without a gap share the same edge pixel.
    r.left = truncatePixels(x * m.pixelsPerUnitX) - m.physicalOffsetX;
    r.top = truncatePixels(y * m.pixelsPerUnitY) - m.physicalOffsetY;
    r.right = truncatePixels((x + g.width) * m.pixelsPerUnitX) - m.physicalOffsetX;
    r.bottom = truncatePixels((y + g.height) * m.pixelsPerUnitY) - m.physicalOffsetY;
    return r;
}

RECT labelTextRect(const SheetMetrics& m, const LabelGeometry& g, double x, double y)
{
    RECT r;
    r.left = truncatePixels((x + g.innerLeft) * m.pixelsPerUnitX) - m.physicalOffsetX;
    r.top = truncatePixels((y + g.innerTop) * m.pixelsPerUnitY) - m.physicalOffsetY;
    r.right = truncatePixels((x + g.width - g.innerRight) * m.pixelsPerUnitX) - m.physicalOffsetX;
    r.bottom = truncatePixels((y + g.height - g.innerBottom) * m.pixelsPerUnitY) - m.physicalOffsetY;
    return r;
}

bool sheetSuitsPrinter(const SheetMetrics& m, int sheetWidth, int sheetHeight)
{
    if (sheetWidth <= 0 || sheetHeight <= 0)
        return true;
    const long long widthDifference =
        std::llabs(static_cast<long long>(m.physicalWidth) - truncatePixels(sheetWidth * m.pixelsPerUnitX));
    // One percent in whole numbers: on a page 4960 pixels wide a difference of 49 passes (4900)
    // and 50 fails (5000). Width is held against width only, so a sheet turned by 90 degrees is
    // not recognised.
    if (widthDifference * 100 > m.physicalWidth)
        return false;
    const long long heightDifference =
        std::llabs(static_cast<long long>(m.physicalHeight) - truncatePixels(sheetHeight * m.pixelsPerUnitY));
    return heightDifference * 100 <= m.physicalHeight;
}
