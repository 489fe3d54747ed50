// The vertical spacing pass: the verticals of each face sorted along the wall, and every gap
// wider than 500 mm closed with intermediate verticals.
#include <algorithm>

#include "CIwKonsProfil.h"
#include "CVorwand.h"
#include "CVwKonstruktion.h"
#include "VwKonsHelpers.h"

using namespace vwkons;

namespace {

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
    const double left = std::min(frontStartVertical ? positionOf(frontStartVertical) : frontStartBase.x,
                                 backStartVertical ? positionOf(backStartVertical) : backStartBase.x);
    const double right = std::max(frontEndVertical ? positionOf(frontEndVertical) : frontEndBase.x,
                                  backEndVertical ? positionOf(backEndVertical) : backEndBase.x);
    auto fill = [&](VwProfileList& verticals, bool front) {
        VwProfileList filled;
        double last = left;
        for (CIwKonsProfil* v : verticals) {
            fillVerticalGap(filled, front, last, positionOf(v));
            filled.push_back(v);
            last = positionOf(v);
        }
        fillVerticalGap(filled, front, last, right);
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
    while (gap > 500.0) {
        bool make = true;
        if (gap >= 1000.0) {
            x += 500.0;
            gap -= 500.0;
        } else {
            gap /= 2.0;
            x += gap;
            for (const CIwBlocker& m : modules) {
                if (!(m.x0 < x - kTol && x < m.x1 - kTol)) continue;
                if (to - m.x1 > 60.0)
                    x = m.x1 + kHalfProfile;
                else if (m.x0 - from > 60.0)
                    x = m.x0 - kHalfProfile;
                else
                    make = false;
            }
        }
        if (make) addVerticalProfile(list, front, false, x, 0);
    }
}
