// Internal model behind the GDI handles: objects, regions and device contexts. Not for
// callers; only the gdi/*.cpp files include it.
#pragma once

#include "WinGdi.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo_font_face cairo_font_face_t;
typedef struct _cairo_scaled_font cairo_scaled_font_t;

namespace gdi_detail {

// A region as Windows keeps it: bands of rows, each a sorted list of disjoint [x0, x1) spans.
struct RegionBand {
    LONG top = 0;
    LONG bottom = 0;
    std::vector<std::pair<LONG, LONG>> spans;
};

class RegionData {
public:
    static RegionData fromRect(LONG left, LONG top, LONG right, LONG bottom);
    static RegionData fromPolygon(const POINT* points, int count, int fillMode);
    static RegionData fromEllipse(LONG left, LONG top, LONG right, LONG bottom);
    static RegionData combine(const RegionData& a, const RegionData& b, int mode);

    bool isEmpty() const { return m_bands.empty(); }
    bool contains(LONG x, LONG y) const;
    RECT box() const;
    int complexity() const;
    void offset(LONG dx, LONG dy);
    std::vector<RECT> rects() const;
    bool operator==(const RegionData& other) const;

private:
    void appendBand(LONG top, LONG bottom, std::vector<std::pair<LONG, LONG>> spans);
    const std::vector<std::pair<LONG, LONG>>* spansAt(LONG y) const;

    std::vector<RegionBand> m_bands;
};

enum class Kind { Pen = OBJ_PEN, Brush = OBJ_BRUSH, Font = OBJ_FONT, Bitmap = OBJ_BITMAP, Region = OBJ_REGION, Palette = OBJ_PAL };

struct GdiObject {
    explicit GdiObject(Kind k) : kind(k) {}
    virtual ~GdiObject() = default;
    Kind kind;
    bool stock = false;
    int selectedCount = 0;  // DCs (and their saved states) holding it
};

struct Pen : GdiObject {
    Pen() : GdiObject(Kind::Pen) {}
    UINT style = PS_SOLID;
    int width = 1;
    COLORREF color = 0;
};

struct Brush : GdiObject {
    Brush() : GdiObject(Kind::Brush) {}
    UINT style = BS_SOLID;
    COLORREF color = 0;
};

struct Font : GdiObject {
    Font() : GdiObject(Kind::Font) {}
    ~Font() override;
    LOGFONTW logFont;
    std::string family;
    cairo_font_face_t* face = nullptr;
    cairo_scaled_font_t* scaled = nullptr;  // upright, at emPixels
    double emPixels = 16;
    TEXTMETRICW metrics;
};

struct Bitmap : GdiObject {
    Bitmap() : GdiObject(Kind::Bitmap) {}
    ~Bitmap() override;
    int width = 1;
    int height = 1;
    int bitsPixel = 1;
    cairo_surface_t* surface = nullptr;  // always 32-bit xRGB, the drawing copy
    // A DIB section keeps its bits in Windows layout as the master copy.
    bool isDib = false;
    bool topDown = false;
    std::vector<std::uint8_t> dibBits;
    std::vector<RGBQUAD> colorTable;
    HDC selectedInto = nullptr;
    bool dcDefault = false;  // the 1 x 1 bitmap a fresh memory DC holds

    int dibStride() const { return ((width * bitsPixel + 31) / 32) * 4; }
    void loadFromBits();  // DIB bits -> surface
    void storeToBits();   // surface -> DIB bits
};

struct Region : GdiObject {
    Region() : GdiObject(Kind::Region) {}
    RegionData data;
};

struct Palette : GdiObject {
    Palette() : GdiObject(Kind::Palette) {}
    std::vector<PALETTEENTRY> entries;
};

struct IconData {
    Bitmap* color = nullptr;  // owned copies
    Bitmap* mask = nullptr;
};

enum class DcType { Memory, Window, Screen };

struct DcState {
    Pen* pen = nullptr;
    Brush* brush = nullptr;
    Font* font = nullptr;
    Bitmap* bitmap = nullptr;
    Palette* palette = nullptr;
    std::optional<RegionData> clip;
    COLORREF textColor = 0;
    COLORREF bkColor = 0xFFFFFF;
    int bkMode = OPAQUE;
    int polyFillMode = ALTERNATE;
    POINT position;
};

struct DeviceContext {
    DcType type = DcType::Memory;
    HWND window = nullptr;
    DcState state;
    std::vector<DcState> saved;
};

// Handle registry: a handle is valid only while its object is alive.
GdiObject* object(HGDIOBJ handle);
template <class T>
T* objectAs(HGDIOBJ handle, Kind kind)
{
    GdiObject* o = object(handle);
    return (o && o->kind == kind) ? static_cast<T*>(o) : nullptr;
}
HGDIOBJ registerObject(GdiObject* o);
void unregisterObject(GdiObject* o);
DeviceContext* dc(HDC handle);

Bitmap* newBitmap(int width, int height, int bitsPixel);
Bitmap* targetBitmap(DeviceContext* d);  // where drawing on the DC lands
Font* defaultFont();
void initFont(Font* font);
int dcBitsPixel(DeviceContext* d);

// One cairo context per drawing call: clipped to the DC's region, without anti-aliasing
// so colours stay exact as GDI draws them.
cairo_t* beginDraw(DeviceContext* d);
void endDraw(DeviceContext* d, cairo_t* cr);
void setColor(cairo_t* cr, COLORREF color);

std::string toUtf8(const wchar_t* text, int length);

// Printer DCs (PrinterDC.cpp): their device capabilities, and their state freed with the DC.
bool printerDeviceCaps(DeviceContext* d, int index, int& value);
void printerRelease(DeviceContext* d);
std::vector<RGBQUAD> systemPalette256();
BYTE nearestIndex(const std::vector<RGBQUAD>& table, std::uint32_t rgb);

}  // namespace gdi_detail
