// The module framing pass: verticals beside a module and horizontals over and under it, as its
// special-assembly flags ask.
#include "CIwKonsProfil.h"
#include "CVorwand.h"
#include "CVwKonstruktion.h"
#include "VwKonsHelpers.h"

using namespace vwkons;

bool CVwKonstruktion::frameModules()
{
    const CVorwand& w = *vorwand;
    const double V = cladding(), D = w.depth, xb = backStartBase.x;
    const bool partition = isPartition(w);
    auto F = [&](double x, double y, double z) { return AcGePoint3d(xb + x, y, z); };
    auto B = [&](double x, double y, double z) { return AcGePoint3d(xb + x, D + y, z); };
    auto horizontals = [&](const CIwBlocker& m, bool front) {
        VwProfileList& list = front ? frontHorizontals : backHorizontals;
        const double y = front ? V + kHalfProfile : -(V + kHalfProfile);
        auto at = [&](double x, double z) { return front ? F(x, y, z) : B(x, y, z); };
        if (m.flags & CIwBlocker::kHolderAbove) {
            CIwKonsProfil* p = makeProfile(at(m.x0, m.zTop + kProfileWidth), at(m.x1, m.zTop + kProfileWidth), -Z);
            setConnector(p, 0, p->getStartPoint(), X, Z);
            setConnector(p, 1, p->getEndPoint(), -X, Z);
            list.push_back(p);
        }
        if (m.flags & CIwBlocker::kHolderBelow) {
            CIwKonsProfil* p = makeProfile(at(m.x0, m.zBottom - kProfileWidth), at(m.x1, m.zBottom - kProfileWidth), Z);
            setConnector(p, 0, p->getStartPoint(), X, -Z);
            setConnector(p, 1, p->getEndPoint(), -X, -Z);
            list.push_back(p);
        }
    };
    auto edges = [&](const CIwBlocker& m, bool front) {
        VwProfileList& list = front ? frontVerticals : backVerticals;
        if (m.flags & CIwBlocker::kHolderStart) addVerticalProfile(list, front, true, m.x0 - kHalfProfile, 1);
        if (m.flags & CIwBlocker::kHolderEnd) addVerticalProfile(list, front, false, m.x1 + kHalfProfile, 2);
    };
    for (const CIwBlocker& m : frontModules) {
        if (m.flags & CIwBlocker::kSpecialModule) continue;
        edges(m, true);
        if (partition) edges(m, false);
        horizontals(m, true);
    }
    for (const CIwBlocker& m : backModules) {
        if (m.flags & CIwBlocker::kSpecialModule) continue;
        edges(m, false);
        if (partition) edges(m, true);
        horizontals(m, false);
    }
    return true;
}
