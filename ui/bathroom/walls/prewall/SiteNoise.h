// Site coordinates: georeferenced drawings in millimetres put walls billions of millimetres from
// the origin, where a point is known only to the last bits of a double (a ten-millionth of a
// millimetre at 1e9, more beyond) and so is every measure taken from it in a wall's own frame.
#pragma once

#include <algorithm>
#include <cmath>

#include "AcGePoint3d.h"

// Within this distance of the origin the last bits are far below any tolerance: points, measures
// and angles there are used exactly as they come.
constexpr double kNearTheOrigin = 1e5;

// How many decimal steps per millimetre a wall standing at `where` is known to: the nearest
// decimal step of at least 16 times the last bit of the coordinate (1e-5 mm at 1e9), well above
// the noise and far below any real measure; 0 near the origin, where nothing is rounded.
inline double siteStepsPerMm(const AcGePoint3d& where)
{
    const double far = std::max({std::fabs(where.x), std::fabs(where.y), std::fabs(where.z)});
    if (!(far > kNearTheOrigin) || !std::isfinite(far)) return 0.0;
    const double step = std::max(1e-9, std::pow(10.0, std::ceil(std::log10(std::ldexp(far, -48)))));
    return std::round(1.0 / step);
}

// Divided by a whole power of ten, the result is the double nearest the decimal, as if typed.
inline double withoutSiteNoise(double v, double stepsPerMm)
{
    if (stepsPerMm <= 0.0 || !(std::fabs(v) * stepsPerMm < 1e15)) return v;
    return std::round(v * stepsPerMm) / stepsPerMm;
}

inline AcGePoint3d withoutSiteNoise(const AcGePoint3d& p, double stepsPerMm)
{
    return AcGePoint3d(withoutSiteNoise(p.x, stepsPerMm), withoutSiteNoise(p.y, stepsPerMm),
                       withoutSiteNoise(p.z, stepsPerMm));
}

// The largest error in millimetres of a point or of a difference of points computed at `where`:
// one site step (0 near the origin). A length compared with a tolerance finer than this, or the
// direction of a segment with a tolerance finer than this over its length, would judge the noise.
inline double siteNoiseMm(const AcGePoint3d& where)
{
    const double steps = siteStepsPerMm(where);
    return steps > 0.0 ? 1.0 / steps : 0.0;
}
