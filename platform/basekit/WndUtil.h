// WndUtil and ColorUtils: the display's DPI multiplier (1.0 at 96 dots per inch; tests and
// the host set it) and colour blending.
#pragma once

#include "WinTypes.h"

namespace WndUtil {
double GetDPIMult();
void SetDPIMult(double multiplier);
}  // namespace WndUtil

namespace ColorUtils {
// a + (b - a) x factor per channel, rounded: factor 0 gives a, 1 gives b.
COLORREF CalcGradientColor(COLORREF a, COLORREF b, double factor);
}  // namespace ColorUtils
