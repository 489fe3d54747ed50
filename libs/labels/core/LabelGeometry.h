// LabelGeometry and SheetMetrics: one label type of a producer file and the printer's page
// geometry, and the sheet layout that turns them into label positions on a page. The choice
// dialog (labels per page, sheet sketch) and the label view (printing) share it.
#pragma once

#include "WinGdi.h"

#include <string>

enum LabelUnit { kUnitCentimetres = 0, kUnitMillimetres = 1, kUnitInches = 2 };

struct LabelGeometry {
    std::wstring name;  // the label type as listed (name, or name and description)
    int unit = kUnitMillimetres;
    double height = 0;
    double width = 0;
    double horizontalGap = 0;
    double verticalGap = 0;
    double sheetLeft = 0;
    double sheetTop = 0;
    double sheetBottom = 0;
    double sheetRight = 0;
    double innerLeft = 0;
    double innerTop = 0;
    double innerBottom = 0;
    double innerRight = 0;
};

// Printer pixels per label unit and the physical page, all taken from one device context.
struct SheetMetrics {
    double pixelsPerUnitX = 0;
    double pixelsPerUnitY = 0;
    int physicalWidth = 0;
    int physicalHeight = 0;
    int physicalOffsetX = 0;
    int physicalOffsetY = 0;
    HDC dc = nullptr;
};

// The "Dimensions" value: the unit text and twelve lengths in file order (width, height,
// horizontal gap, vertical gap, sheet left, top, right, bottom, inner left, top, right,
// bottom). The unit's first letter decides ('c', 'm', 'i'); any other letter keeps the unit
// the geometry had. Missing fields read as 0.
void readDimensions(const std::wstring& value, LabelGeometry& geometry);
// The range the label editor accepts for each of the twelve lengths. A producer file may hold
// others (written by hand or by another program); the choice dialog refuses such a type.
constexpr double kMaxLabelLength = 1000;
bool labelLengthsAreSound(const LabelGeometry& geometry);
// The unit text of a "Dimensions" value (its first field).
std::wstring dimensionsUnitText(const std::wstring& value);
// Writes "%s:%g:...:%g" in file order.
std::wstring formatDimensions(const std::wstring& unitText, const LabelGeometry& geometry);
// "Sheet": width and height as integers in the label's unit; 0 when absent.
void readSheetSize(const std::wstring& value, int& sheetWidth, int& sheetHeight);

// Reads LOGPIXELSX/Y and the physical page from the context (its attribute context when it
// has one) and makes the text background transparent.
SheetMetrics computeSheetMetrics(int unit, HDC dc, HDC attributeDc = nullptr);

// The first position: the sheet's top left margin, whether the label fits or not.
void firstLabelPosition(const LabelGeometry& geometry, double& x, double& y);
// Moves to the next position; false when the page is full. A label may overhang the paper
// less its margin by a twentieth of its own size.
bool advanceLabelPosition(const SheetMetrics& metrics, const LabelGeometry& geometry, double& x, double& y);
// Labels on one page, counted as the sketch counts them: at most 1001, so a label type whose
// lengths are all 0 stays bounded.
unsigned countLabelsPerPage(const SheetMetrics& metrics, const LabelGeometry& geometry);
unsigned pagesFor(unsigned labels, unsigned labelsPerPage);

// Device rectangles of the printable area: the label and its text area at (x, y).
RECT labelRect(const SheetMetrics& metrics, const LabelGeometry& geometry, double x, double y);
RECT labelTextRect(const SheetMetrics& metrics, const LabelGeometry& geometry, double x, double y);

// False when the printer page differs from the label's sheet by more than one percent in
// width or height; true when the sheet size is not known (either value 0 or less).
bool sheetSuitsPrinter(const SheetMetrics& metrics, int sheetWidth, int sheetHeight);

// int() of a length in pixels, kept inside the int range so a silly length cannot overflow.
int truncatePixels(double value);
