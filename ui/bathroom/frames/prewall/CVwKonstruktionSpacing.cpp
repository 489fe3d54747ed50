// The vertical spacing pass: the verticals of each face sorted along the wall, and every gap
// wider than 500 mm closed with intermediate verticals.
#include <algorithm>

#include "CIwKonsProfil.h"
#include "CVorwand.h"
#include "CVwKonstruktion.h"
#include "VwKonsHelpers.h"

using namespace vwkons;

namespace {

// Positions along the wall closer than this are one place.
constexpr double kSamePosition = 1.0;
// The widest gap left between two verticals, so that the cladding is carried at least this often.
constexpr double kSpacing = 500.0;

void sortByStartX(VwProfileList& list)
{
    const long n = static_cast<long>(list.size());
    for (long i = 0; i + 1 < n; ++i)
        for (long k = i + 1; k < n; ++k)
            if (list[static_cast<std::size_t>(k)]->getStartPoint().x < list[static_cast<std::size_t>(i)]->getStartPoint().x)
                swapArrayItems(list, i, k);
}

double positionOf(const CIwKonsProfil* profile)
{
    return profile->getStartPointOffset20().x;
}

}  // namespace

bool CVwKonstruktion::sortAndFillVerticals()
{
    sortByStartX(frontVerticals);
    sortByStartX(backVerticals);
    const double frontLeft = frontStartVertical ? positionOf(frontStartVertical) : frontStartBase.x;
    const double backLeft = backStartVertical ? positionOf(backStartVertical) : backStartBase.x;
    const double frontRight = frontEndVertical ? positionOf(frontEndVertical) : frontEndBase.x;
    const double backRight = backEndVertical ? positionOf(backEndVertical) : backEndBase.x;
    const double left = std::min(frontLeft, backLeft), right = std::max(frontRight, backRight);
    // At a square end the two faces end within an end vertical's setback of each other, and the
    // outer of the two bounds serves both. At a skewed end (a mitre) they end the skew apart:
    // measured to the other face's end, the last gap's middle would fall onto or beyond this
    // face's own end vertical, outside the face. There each face is filled up to its own end.
    const bool skewedStart = std::fabs(startSkew) > kSamePosition, skewedEnd = std::fabs(endSkew) > kSamePosition;
    auto fill = [&](VwProfileList& verticals, bool front) {
        const double faceLeft = skewedStart ? (front ? frontLeft : backLeft) : left;
        const double faceRight = skewedEnd ? (front ? frontRight : backRight) : right;
        VwProfileList filled;
        double last = faceLeft;
        for (CIwKonsProfil* v : verticals) {
            fillVerticalGap(filled, front, last, positionOf(v));
            filled.push_back(v);
            last = positionOf(v);
        }
        fillVerticalGap(filled, front, last, faceRight);
        verticals = std::move(filled);
    };
    fill(frontVerticals, true);
    if (isPartition(*vorwand)) fill(backVerticals, false);
    return true;
}

void CVwKonstruktion::fillVerticalGap(VwProfileList& list, bool front, double from, double to)
{
    double gap = to - from;
    double x = from;
    const VwBlockerList& modules = front ? frontModules : backModules;
    // The positions come out of the drawing through the wall's transform and carry its rounding:
    // a gap of whole steps must not come out a rounding step long and get one more vertical.
    while (gap > kSpacing + kTol) {
        bool make = true;
        if (gap >= 2.0 * kSpacing - kTol) {
            x += kSpacing;
            gap -= kSpacing;
        } else {
            // The room before a module is counted from the vertical this middle is laid after (the
            // last 500 mm step, or the gap's start): counted from the gap's start, a module just past
            // a step would put the middle vertical onto or behind that step's vertical.
            const double start = x;
            gap /= 2.0;
            x += gap;
            for (const CIwBlocker& m : modules) {
                if (!(m.x0 < x - kTol && x < m.x1 - kTol)) continue;
                if (to - m.x1 > 60.0)
                    x = m.x1 + kHalfProfile;
                else if (m.x0 - start > 60.0)
                    x = m.x0 - kHalfProfile;
                else
                    make = false;
            }
        }
        if (make) addVerticalProfile(list, front, false, x, 0);
    }
}
