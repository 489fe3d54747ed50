/*
 * Works out how many segments approximate a circle or an arc, within limits that are multiples of
 * four. The arc count is scaled from the circle count, so both follow the same limits. Changing
 * the limits or a view's active state also notes the configuration change.
 */
#include "nvkVpDispCfg.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

int roundUpToFour(int value) { return ((std::max(value, 1) + 3) / 4) * 4; }

}  // namespace

nvkViewSettings nvkVpDispCfg::defaultSettings(Adesk::Int16 colorIndex)
{
    nvkViewSettings settings;
    settings.color.setColorIndex(colorIndex);
    settings.lineWeight = AcDb::kLnWt013;
    return settings;
}

void nvkVpDispCfg::setDispRepTypeActive(const std::wstring& viewName, bool active)
{
    if (active) m_inactiveViews.erase(viewName);
    else m_inactiveViews.insert(viewName);
    changed();
}

void nvkVpDispCfg::setSegmentLimits(int minimum, int maximum)
{
    m_minSegments = roundUpToFour(std::max(minimum, 4));
    // Keeps the maximum from falling below the minimum, as std::clamp needs: limits 10 and 6
    // become 12 and 12.
    m_maxSegments = std::max(m_minSegments, roundUpToFour(maximum));
    changed();
}

int nvkVpDispCfg::calcSegmentsInCircle(AcDbObjectId, double deviation, double radius, int& segments) const
{
    segments = m_minSegments;
    // The negated comparisons also turn away NaN.
    if (!(radius >= 0.0) || !(deviation >= 0.0)) return 0;
    if (radius <= deviation || deviation <= 0.0) {
        segments = deviation <= 0.0 && radius > 0.0 ? m_maxSegments : m_minSegments;
        return 1;
    }
    // Sagitta of a chord spanning 2pi/n: r (1 - cos(pi/n)) <= deviation.
    const double half = std::acos(1.0 - deviation / radius);
    const double wanted = std::ceil(kPi / half);
    // Compared as a double before the cast, because a tiny deviation can make wanted huge or
    // infinite. Radius 100 with deviation 1 wants 23 and gives 24.
    const int count = wanted > m_maxSegments ? m_maxSegments : roundUpToFour(static_cast<int>(wanted));
    segments = std::clamp(count, m_minSegments, m_maxSegments);
    return 1;
}

int nvkVpDispCfg::calcSegmentsInArc(AcDbObjectId id, double deviation, double radius, double sweep,
                                   int& segments) const
{
    int full = 0;
    const int ok = calcSegmentsInCircle(id, deviation, radius, full);
    const double part = std::fabs(sweep) / (2.0 * kPi);
    // The small subtraction stops rounding noise from adding a segment: a quarter of 24 stays 6.
    segments = std::max(2, static_cast<int>(std::ceil(full * part - 1e-9)));
    return ok;
}
