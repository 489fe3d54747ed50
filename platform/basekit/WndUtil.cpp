/*
 * Keeps one DPI multiplier for the whole process and blends colours channel by channel.
 */
#include "WndUtil.h"

#include <algorithm>
#include <cmath>

namespace {
double g_dpiMult = 1.0;
}

double WndUtil::GetDPIMult()
{
    return g_dpiMult;
}

void WndUtil::SetDPIMult(double multiplier)
{
    // Zero, negative values and NaN all fail the comparison and give 1.0.
    g_dpiMult = multiplier > 0 ? multiplier : 1.0;
}

COLORREF ColorUtils::CalcGradientColor(COLORREF a, COLORREF b, double factor)
{
    factor = std::clamp(factor, 0.0, 1.0);
    auto mix = [factor](unsigned x, unsigned y) {
        // The cast comes before the subtraction because unsigned values would wrap when y is below
        // x.
        return static_cast<unsigned>(std::lround(x + (static_cast<double>(y) - x) * factor)) & 0xFF;
    };
    const unsigned r = mix(a & 0xFF, b & 0xFF);
    const unsigned g = mix((a >> 8) & 0xFF, (b >> 8) & 0xFF);
    const unsigned bl = mix((a >> 16) & 0xFF, (b >> 16) & 0xFF);
    return r | (g << 8) | (bl << 16);
}
