/*
 * Turns index colours into RGB and packs or unpacks the index held in a colour's raw value.
 * AcCmEntityColor stores an index without its RGB, and AcCmColor's channel getters look the RGB up
 * through lookUpRGB on each call. Any other method makes them read the raw bytes. Transparency
 * shares only the rounding and clamping to a byte.
 */
#include "AcCmColor.h"

#include <algorithm>
#include <cmath>

namespace {

// The first ten index colours are fixed; 10..249 follow the hue wheel in steps of 15
// degrees with five shades and two saturations; 250..255 are greys.
std::uint32_t computeIndexRGB(int index)
{
    static const std::uint32_t kFixed[10] = {
        0xFFFFFF, 0xFF0000, 0xFFFF00, 0x00FF00, 0x00FFFF, 0x0000FF, 0xFF00FF, 0xFFFFFF, 0x808080, 0xC0C0C0,
    };
    if (index <= 0 || index >= 256) return 0xFFFFFF;
    if (index < 10) return kFixed[index];
    if (index >= 250) {
        static const std::uint8_t kGreys[6] = {0x33, 0x50, 0x69, 0x82, 0xBE, 0xFF};
        std::uint8_t g = kGreys[index - 250];
        return (g << 16) | (g << 8) | g;
    }
    // Index 30 gives hueStep 2 and variant 0: hue 30, h 0.5, c 1 and x 0.5, so the result is
    // 0xFF8000. Index 11 gives variant 1, whose half saturation lifts the other channels by m =
    // 0.5: 0xFF8080.
    int hueStep = (index - 10) / 10;
    int variant = (index - 10) % 10;
    double hue = hueStep * 15.0;
    static const double kValues[5] = {1.0, 0.8, 0.6, 0.5, 0.3};
    double value = kValues[variant / 2];
    double saturation = (variant % 2 == 0) ? 1.0 : 0.5;
    double c = value * saturation;
    double h = hue / 60.0;
    double x = c * (1.0 - std::fabs(std::fmod(h, 2.0) - 1.0));
    double r = 0, g = 0, b = 0;
    if (h < 1) { r = c; g = x; }
    else if (h < 2) { r = x; g = c; }
    else if (h < 3) { g = c; b = x; }
    else if (h < 4) { g = x; b = c; }
    else if (h < 5) { r = x; b = c; }
    else { r = c; b = x; }
    double m = value - c;
    // The bounds are long because std::clamp needs one type and lround returns long.
    auto toByte = [](double v) { return static_cast<std::uint32_t>(std::clamp(std::lround(v * 255.0), 0L, 255L)); };
    return (toByte(r + m) << 16) | (toByte(g + m) << 8) | toByte(b + m);
}

}  // namespace

std::uint32_t AcCmEntityColor::lookUpRGB(Adesk::Int16 colorIndex) { return computeIndexRGB(colorIndex); }

void AcCmEntityColor::setColorIndex(Adesk::Int16 index)
{
    if (index == 0) { setColorMethod(kByBlock); return; }
    if (index == 256) { setColorMethod(kByLayer); return; }
    if (index < 0 || index > 256) { setColorMethod(kNone); return; }
    // Index 1 becomes 0xC3000001. The special indexes have returned above, so 1..255 remain here.
    m_value = (static_cast<std::uint32_t>(kByACI) << 24) | static_cast<std::uint16_t>(index);
}

Adesk::Int16 AcCmEntityColor::colorIndex() const
{
    switch (colorMethod()) {
    case kByLayer: return 256;
    case kByBlock: return 0;
    case kByACI: return static_cast<Adesk::Int16>(m_value & 0xFFFF);
    // 257 lies outside what setColorIndex accepts, so handing it back restores kNone.
    case kNone: return 257;
    default: return 7;
    }
}

std::uint8_t AcCmColor::red() const
{
    return m_color.isByACI() ? (AcCmEntityColor::lookUpRGB(colorIndex()) >> 16) & 0xFF : m_color.red();
}
std::uint8_t AcCmColor::green() const
{
    return m_color.isByACI() ? (AcCmEntityColor::lookUpRGB(colorIndex()) >> 8) & 0xFF : m_color.green();
}
std::uint8_t AcCmColor::blue() const
{
    return m_color.isByACI() ? AcCmEntityColor::lookUpRGB(colorIndex()) & 0xFF : m_color.blue();
}

void AcCmTransparency::setAlphaPercent(double alphaPercent)
{
    m_method = kByAlpha;
    // 0.5 gives 127.5, which rounds to 128; 1.2 is held at 255.
    m_alpha = static_cast<std::uint8_t>(std::clamp(std::lround(alphaPercent * 255.0), 0L, 255L));
}
