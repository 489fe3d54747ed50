// Colours of entities and layers: by layer, by block, an index colour, a true colour or
// none. The raw value (method in the top byte) is what parts use as a selection marker.
#pragma once

#include <cstdint>

#include "Adesk.h"

class AcDbDwgFiler;

// One packed 32-bit value: the method in the top byte and, below it, either RGB or a colour index
// in the low 16 bits. What the low bits mean depends on the method, so check it before reading
// them.
class AcCmEntityColor {
public:
    enum ColorMethod : std::uint8_t {
        kByLayer = 192,
        kByBlock = 193,
        kByColor = 194,  // true colour (RGB)
        kByACI = 195,
        kByPen = 196,
        kForeground = 197,
        kLayerOff = 198,
        kLayerFrozen = 199,
        kNone = 200,
    };

    AcCmEntityColor() = default;
    AcCmEntityColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue) { setRGB(red, green, blue); }

    // The top byte is cast unchecked, so a raw value from setColor can yield a method outside the
    // enum. Every isBy test and isNone are then false, and colorIndex answers 7.
    ColorMethod colorMethod() const { return static_cast<ColorMethod>(m_value >> 24); }
    // Keeps the low 24 bits, so switching the method does not clear an earlier RGB or index.
    void setColorMethod(ColorMethod method) { m_value = (static_cast<std::uint32_t>(method) << 24) | (m_value & 0xFFFFFF); }
    void setRGB(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
    {
        // (255, 128, 0) is stored as 0xC2FF8000.
        m_value = (static_cast<std::uint32_t>(kByColor) << 24) | (red << 16) | (green << 8) | blue;
    }
    // These three return raw bytes with no table lookup. For index colour 1 they give 0, 0, 1, not
    // red; AcCmColor resolves the index.
    std::uint8_t red() const { return (m_value >> 16) & 0xFF; }
    std::uint8_t green() const { return (m_value >> 8) & 0xFF; }
    std::uint8_t blue() const { return m_value & 0xFF; }
    void setColorIndex(Adesk::Int16 index);
    Adesk::Int16 colorIndex() const;
    std::uint32_t color() const { return m_value; }
    void setColor(std::uint32_t raw) { m_value = raw; }
    bool isByLayer() const { return colorMethod() == kByLayer; }
    bool isByBlock() const { return colorMethod() == kByBlock; }
    bool isByColor() const { return colorMethod() == kByColor; }
    bool isByACI() const { return colorMethod() == kByACI; }
    bool isNone() const { return colorMethod() == kNone; }
    // Compares the method and the low bits together, so index 1 and true colour (255, 0, 0) differ
    // although both show red.
    bool operator==(const AcCmEntityColor& other) const { return m_value == other.m_value; }
    bool operator!=(const AcCmEntityColor& other) const { return m_value != other.m_value; }

    // RGB of an index colour (the standard 256-colour table; 0 and 256 give white).
    static std::uint32_t lookUpRGB(Adesk::Int16 colorIndex);

private:
    // Starts as 0xC0000000, by layer with empty low bits.
    std::uint32_t m_value = static_cast<std::uint32_t>(kByLayer) << 24;
};

// Wraps one AcCmEntityColor and forwards to it, but resolves index colours to RGB and recognises
// index 0 and 256 as by block and by layer.
class AcCmColor {
public:
    AcCmColor() = default;
    // The low bits stay 0, so passing kByACI gives index 0, which isByBlock also accepts.
    explicit AcCmColor(AcCmEntityColor::ColorMethod method) { m_color.setColorMethod(method); }

    AcCmEntityColor::ColorMethod colorMethod() const { return m_color.colorMethod(); }
    void setColorMethod(AcCmEntityColor::ColorMethod method) { m_color.setColorMethod(method); }
    // 0 means by block and 256 by layer; 1..255 are index colours.
    void setColorIndex(Adesk::Int16 index) { m_color.setColorIndex(index); }
    Adesk::Int16 colorIndex() const { return m_color.colorIndex(); }
    void setRGB(std::uint8_t red, std::uint8_t green, std::uint8_t blue) { m_color.setRGB(red, green, blue); }
    std::uint8_t red() const;
    std::uint8_t green() const;
    std::uint8_t blue() const;
    void setByLayer() { m_color.setColorMethod(AcCmEntityColor::kByLayer); }
    void setByBlock() { m_color.setColorMethod(AcCmEntityColor::kByBlock); }
    void setNone() { m_color.setColorMethod(AcCmEntityColor::kNone); }
    // setColorIndex never stores 256 under kByACI, but a raw value can: 0xC3000100 counts as by
    // layer here while isByACI is true as well.
    bool isByLayer() const { return m_color.isByLayer() || (m_color.isByACI() && colorIndex() == 256); }
    bool isByBlock() const { return m_color.isByBlock() || (m_color.isByACI() && colorIndex() == 0); }
    bool isByColor() const { return m_color.isByColor(); }
    bool isByACI() const { return m_color.isByACI(); }
    bool isNone() const { return m_color.isNone(); }
    std::uint32_t color() const { return m_color.color(); }
    void setColor(std::uint32_t raw) { m_color.setColor(raw); }
    AcCmEntityColor entityColor() const { return m_color; }
    bool operator==(const AcCmColor& other) const { return m_color == other.m_color; }
    bool operator!=(const AcCmColor& other) const { return m_color != other.m_color; }

private:
    AcCmEntityColor m_color;
};

// Transparency: by layer, by block or by alpha (0 transparent .. 255 opaque).
class AcCmTransparency {
public:
    enum Method : std::uint8_t { kByLayer = 0, kByBlock = 1, kByAlpha = 2 };
    AcCmTransparency() = default;
    explicit AcCmTransparency(std::uint8_t alpha) { setAlpha(alpha); }
    // Takes a fraction from 0 to 1, not 0 to 100. An int argument is ambiguous between the two
    // constructors, so callers must pass a double or a std::uint8_t.
    explicit AcCmTransparency(double alphaPercent) { setAlphaPercent(alphaPercent); }
    void setAlpha(std::uint8_t alpha) { m_method = kByAlpha; m_alpha = alpha; }
    // alphaPercent: 1.0 opaque, 0.0 fully transparent.
    void setAlphaPercent(double alphaPercent);
    std::uint8_t alpha() const { return m_alpha; }
    // Goes through the stored byte, so 0.5 comes back as 128 / 255, about 0.502.
    double alphaPercent() const { return m_alpha / 255.0; }
    Method method() const { return m_method; }
    // Leaves m_alpha as it was; alpha() returns it under every method.
    void setMethod(Method method) { m_method = method; }
    bool isByAlpha() const { return m_method == kByAlpha; }
    bool isByLayer() const { return m_method == kByLayer; }
    bool isByBlock() const { return m_method == kByBlock; }
    // By alpha with 128 gives 0x02000080; the default gives 0x000000FF.
    std::uint32_t serializeOut() const { return (static_cast<std::uint32_t>(m_method) << 24) | m_alpha; }
    // A method byte above 2 becomes by layer, so m_method always holds a named value. Bits 8 to 23
    // are ignored.
    void serializeIn(std::uint32_t raw) { m_method = static_cast<Method>((raw >> 24) > 2 ? 0 : (raw >> 24)); m_alpha = raw & 0xFF; }
    // Alpha counts even when the method is by layer or by block.
    bool operator==(const AcCmTransparency& other) const { return m_method == other.m_method && m_alpha == other.m_alpha; }

private:
    Method m_method = kByLayer;
    std::uint8_t m_alpha = 255;
};
