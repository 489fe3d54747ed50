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
    // The check keeps a module's holders on its own face. On a partition wall they are copied to
    // the other face, which at a mitred end begins (or ends) the skew away from this one: a copy
    // that would stand beyond that face's end is left out rather than laid in the neighbour.
    auto onFace = [&](double x, bool front) {
        const double lo = front ? frontStartBase.x : backStartBase.x, hi = front ? frontEndBase.x : backEndBase.x;
        return x > lo - kTol && x < hi + kTol;
    };
    auto edges = [&](const CIwBlocker& m, bool front, bool copy) {
        VwProfileList& list = front ? frontVerticals : backVerticals;
        const double atStart = m.x0 - kHalfProfile, atEnd = m.x1 + kHalfProfile;
        if ((m.flags & CIwBlocker::kHolderStart) && (!copy || onFace(atStart, front)))
            addVerticalProfile(list, front, true, atStart, 1);
        if ((m.flags & CIwBlocker::kHolderEnd) && (!copy || onFace(atEnd, front)))
            addVerticalProfile(list, front, false, atEnd, 2);
    };
    for (const CIwBlocker& m : frontModules) {
        if (m.flags & CIwBlocker::kSpecialModule) continue;
        edges(m, true, false);
        if (partition) edges(m, false, true);
        horizontals(m, true);
    }
    for (const CIwBlocker& m : backModules) {
        if (m.flags & CIwBlocker::kSpecialModule) continue;
        edges(m, false, false);
        if (partition) edges(m, true, true);
        horizontals(m, false);
    }
    return true;
}
