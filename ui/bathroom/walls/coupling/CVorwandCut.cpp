// The shape of a cut pre-wall: the piece keeps its start or its end (across the length) or its
// base or its top (along the height); the openings follow the piece.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "CVorwand.h"
#include "GeometryConstants.h"

namespace {

// The top of a wall along its base line: its height at distance x from the start, from the start
// height over the ridges (forms 1 and 2) to the end height.
struct TopLine {
    std::vector<std::pair<double, double>> points;  // (distance from the start, height), ascending

    explicit TopLine(const CVorwand& wall)
    {
        points.emplace_back(0.0, wall.height[0]);
        if (wall.formCode == kFormRoof1 || wall.formCode == kFormRoof2) points.emplace_back(wall.ridge1Position, wall.height[2]);
        if (wall.formCode == kFormRoof2) points.emplace_back(wall.ridge2Position, wall.height[3]);
        points.emplace_back(wall.length, wall.height[1]);
    }
    double at(double x) const
    {
        for (std::size_t k = 1; k < points.size(); ++k) {
            const auto& [x0, h0] = points[k - 1];
            const auto& [x1, h1] = points[k];
            if (x > x1 && k + 1 < points.size()) continue;
            return x1 - x0 <= kTol ? h1 : h0 + (h1 - h0) * (x - x0) / (x1 - x0);
        }
        return points.back().second;
    }
    // The ridges strictly between a and b, measured from a.
    std::vector<std::pair<double, double>> ridgesWithin(double a, double b) const
    {
        std::vector<std::pair<double, double>> inside;
        for (std::size_t k = 1; k + 1 < points.size(); ++k)
            if (points[k].first > a + kTol && points[k].first < b - kTol)
                inside.emplace_back(points[k].first - a, points[k].second);
        return inside;
    }
};

}  // namespace

double CVorwand::lowestTop() const
{
    double lowest = height[0];
    for (const auto& point : TopLine(*this).points) lowest = std::min(lowest, point.second);
    return lowest;
}

// A piece across the length keeps its share of the top: its end heights are the top's heights
// there, and it keeps the ridges that lie on it (a gable piece that holds no ridge is sloped or
// level, one of a flat gable that holds one ridge a gable).
bool CVorwand::shapeCut(double value, int kind)
{
    if (!(value > 0.0) || !std::isfinite(value)) return false;
    AcGeVector3d along = endPoint - startPoint;
    along.z = 0.0;
    if (along.length() <= kTol) return false;
    along = along.normal();
    std::vector<tOpening> kept;
    if (kind == 0 || kind == 1) {
        if (value >= length) return false;
        const double shift = kind == 1 ? length - value : 0.0;
        const TopLine top(*this);
        const double a = shift, b = shift + value;
        const auto ridges = top.ridgesWithin(a, b);
        const double startHeight = top.at(a), endHeight = top.at(b);
        if (kind == 0) {
            endPoint = startPoint + along * value;
            endExtension = 0.0;
        } else {
            const AcGePoint3d end = endPoint;
            startPoint = end - along * value;
            startPoint.z = end.z;
            startExtension = 0.0;
        }
        length = lengthExact = value;
        height[0] = startHeight;
        height[1] = height[2] = height[3] = endHeight;
        formCode = ridges.empty() ? kFormPlain : ridges.size() == 1 ? kFormRoof1 : kFormRoof2;
        if (!ridges.empty()) {
            ridge1Position = ridges[0].first;
            height[2] = height[3] = ridges[0].second;
        }
        if (ridges.size() > 1) {
            ridge2Position = ridges[1].first;
            height[3] = ridges[1].second;
        }
        // The openings are measured from the piece's start; those left outside it go.
        for (tOpening opening : openings) {
            opening.position -= shift;
            if (opening.position + opening.width <= kTol || opening.position >= value - kTol) continue;
            kept.push_back(opening);
        }
    } else if (kind == 2 || kind == 3) {
        // The lower piece is cut level at the value; the upper one (of start height value) keeps
        // the top as it was, standing on the cut.
        const double cut = kind == 3 ? height[0] - value : value;
        if (!(cut > 0.0) || cut >= lowestTop()) return false;
        if (kind == 3) {
            const double base = startPoint.z + cut;
            startPoint.z = base;
            endPoint.z = base;
            for (double& h : height) h -= cut;
        } else {
            for (double& h : height) h = cut;
        }
        const double shift = kind == 3 ? cut : 0.0;
        for (tOpening opening : openings) {
            opening.sill -= shift;
            if (opening.sill + opening.height <= kTol || opening.sill >= height[0] - kTol) continue;
            kept.push_back(opening);
        }
    } else {
        return false;
    }
    openings = kept;
    return computeOutline(true);
}
