// The coupling framing pass: verticals at the borders of walls meeting this one at a corner or
// against a face, rails at a lower wall's top, and at an end-to-end joint with a thinner or
// lower neighbour a vertical beside its face and a profile through the depth over it.
#include <algorithm>

#include "CIwKonsProfil.h"
#include "CVorwand.h"
#include "CVwKonstruktion.h"
#include "VwKonsHelpers.h"

using namespace vwkons;

CIwBlocker CVwKonstruktion::framedCorner(const CIwBlocker& corner, bool atStart) const
{
    // An opening crossing the border needs its edge vertical beyond it, standing on the floor rail
    // and clear of the rails over a lower corner wall; the corner's own border vertical would stand
    // inside the opening, crowding the opening's posts. The opening's edge vertical takes the
    // border's place instead.
    CIwBlocker framed = corner;
    for (const CIwBlocker& o : openingBlocks) {
        if (atStart) {
            const double edge = o.x0 - kProfileWidth;
            if (o.x1 > framed.x1 + kTol && edge < framed.x1 - kTol && edge > framed.x0 + kTol) framed.x1 = edge;
        } else {
            const double edge = o.x1 + kProfileWidth;
            if (o.x0 < framed.x0 - kTol && edge > framed.x0 + kTol && edge < framed.x1 - kTol) framed.x0 = edge;
        }
    }
    return framed;
}

CIwKonsProfil* CVwKonstruktion::makeCouplingTopRail(const CIwBlocker& r, bool front, int end)
{
    const CVorwand& w = *vorwand;
    if (std::fabs(r.angle) > kTol) return nullptr;
    if (end == 1 && w.endCouplingKind != kFreeEnd) return nullptr;
    if (end == -1 && w.startCouplingKind != kFreeEnd) return nullptr;
    const double V = cladding();
    const double y = front ? V : w.depth - V;
    const double z = r.zTop - V - kHalfProfile;
    const double fromX = end == -1 ? railEndOffset(front ? 0 : 2) + r.x0 + kProfileWidth : r.x0;
    const double toX = end == 1 ? r.x1 - railEndOffset(front ? 1 : 3) - kProfileWidth : r.x1;
    CIwKonsProfil* p = makeProfile(AcGePoint3d(fromX, y, z), AcGePoint3d(toX, y, z), front ? Y : -Y);
    const double sy = front ? kHalfProfile : -kHalfProfile;
    setConnector(p, 0, p->getStartPoint() - kHalfProfile * Z + sy * Y, X, -Z);
    if (p->length > 130.0) setConnector(p, 1, p->getEndPoint() - kHalfProfile * Z + sy * Y, -X, -Z);
    return p;
}

CIwKonsProfil* CVwKonstruktion::makeCouplingUpperRail(const CIwBlocker& r, bool front, int end)
{
    const CVorwand& w = *vorwand;
    const double V = cladding();
    const double y = front ? V : w.depth - V;
    const double z = r.zTop + kHalfProfile;
    const double fromX = end == -1 ? railEndOffset(front ? 0 : 2) + r.x0 + kProfileWidth : r.x0;
    const double toX = end == 1 ? r.x1 - railEndOffset(front ? 1 : 3) - kProfileWidth : r.x1;
    if (toX - fromX < 160.0 - kTol) return nullptr;
    // The rail carries the cladding over the other wall's top up to this wall's own top rail.
    // Where that top rail's lower face (the frame's upper edge) lies less than the rail's width
    // over the other wall's top, the top rail carries it there itself, and the rail would lie in
    // it: two profiles in one place, both counted.
    double edgeFrom = 0.0, edgeTo = 0.0, slope = 0.0;
    getUpperEdgeAt(fromX, front, edgeFrom, slope);
    getUpperEdgeAt(toX, front, edgeTo, slope);
    if (z + kHalfProfile > std::min(edgeFrom, edgeTo) + kTol) return nullptr;
    CIwKonsProfil* p = makeProfile(AcGePoint3d(fromX, y, z), AcGePoint3d(toX, y, z), front ? Y : -Y);
    const double sy = front ? kHalfProfile : -kHalfProfile;
    setConnector(p, 0, p->getStartPoint() + kHalfProfile * Z + sy * Y, X, Z);
    setConnector(p, 1, p->getEndPoint() + kHalfProfile * Z + sy * Y, -X, Z);
    return p;
}

bool CVwKonstruktion::frameCouplings()
{
    const CVorwand& w = *vorwand;
    const bool partition = isPartition(w);
    const double D = w.depth;
    auto rails = [&](const CIwBlocker& r, bool front, int end) {
        if (CIwKonsProfil* p = makeCouplingTopRail(r, front, end)) extraProfiles.push_back(p);
        if (CIwKonsProfil* p = makeCouplingUpperRail(r, front, end)) extraProfiles.push_back(p);
    };
    auto lowerBy40 = [](const CIwBlocker& r, double height) {
        const double h = r.zTop - r.zBottom;
        return h < height && std::fabs(h - height) > kProfileWidth;
    };
    if (frontStartCorner) {
        const CIwBlocker c = framedCorner(*frontStartCorner, true);
        addVerticalProfile(frontVerticals, true, true, c.x1 + kHalfProfile, 0);
        if (partition) addVerticalProfile(backVerticals, false, true, c.x1 + kHalfProfile, 0);
        if (lowerBy40(c, frontStartTop.z)) rails(c, true, -1);
    }
    if (frontEndCorner) {
        const CIwBlocker c = framedCorner(*frontEndCorner, false);
        addVerticalProfile(frontVerticals, true, false, c.x0 - kHalfProfile, 0);
        if (partition) addVerticalProfile(backVerticals, false, false, c.x0 - kHalfProfile, 0);
        if (lowerBy40(c, frontEndTop.z)) rails(c, true, 1);
    }
    if (partition) {
        if (backStartCorner) {
            const CIwBlocker c = framedCorner(*backStartCorner, true);
            addVerticalProfile(backVerticals, false, true, c.x1 + kHalfProfile, 0);
            addVerticalProfile(frontVerticals, true, true, c.x1 + kHalfProfile, 0);
            if (lowerBy40(c, backStartTop.z)) rails(c, false, -1);
        }
        if (backEndCorner) {
            const CIwBlocker c = framedCorner(*backEndCorner, false);
            addVerticalProfile(backVerticals, false, false, c.x0 - kHalfProfile, 0);
            addVerticalProfile(frontVerticals, true, false, c.x0 - kHalfProfile, 0);
            if (lowerBy40(c, backEndTop.z)) rails(c, false, 1);
        }
    }
    auto abutments = [&](const VwBlockerList& list, bool front) {
        for (const CIwBlocker& r : list) {
            addVerticalProfile(front ? frontVerticals : backVerticals, front, false, r.x0 - kHalfProfile, 0);
            addVerticalProfile(front ? frontVerticals : backVerticals, front, true, r.x1 + kHalfProfile, 0);
            if (partition) {
                addVerticalProfile(front ? backVerticals : frontVerticals, !front, false, r.x0 - kHalfProfile, 0);
                addVerticalProfile(front ? backVerticals : frontVerticals, !front, true, r.x1 + kHalfProfile, 0);
            }
            double e1 = 0.0, e2 = 0.0, slope = 0.0;
            getUpperEdgeAt(r.x0 - kHalfProfile, front, e1, slope);
            getUpperEdgeAt(r.x1 + kHalfProfile, front, e2, slope);
            if (std::fabs(r.angle) <= kTol && std::min(e1, e2) - r.zTop > kTol) rails(r, front, 0);
        }
    };
    abutments(frontAbutments, true);
    abutments(backAbutments, false);

    // End-to-end joints: a vertical beside a thinner neighbour's face, a depth profile over a
    // lower one.
    auto joint = [&](const CIwBlocker* n, bool atStart) {
        if (!n) return;
        const double x = atStart ? railEndOffset(2) : backEndBase.x - railEndOffset(3);
        const double s = atStart ? 1.0 : -1.0;
        // The vertical beside the neighbour's face, unless the front end vertical of this end would
        // share its place: where that one reaches the face it serves alone, else this one moves
        // back to touch it, still spanning the face.
        double y = n->x0 - kHalfProfile;
        bool besideFace = D - (n->x1 - n->x0) > 1.0;
        const CIwKonsProfil* frontEnd = atStart ? frontStartVertical : frontEndVertical;
        if (besideFace && frontEnd && frontEnd->active) {
            const AcGePoint3d f = frontEnd->getStartPointOffset20();
            if (std::fabs(f.x - (x + s * kHalfProfile)) < kProfileWidth && y - f.y < kProfileWidth - kTol) {
                if (n->x0 <= f.y + kHalfProfile + kTol) besideFace = false;
                else y = f.y + kProfileWidth;
            }
        }
        if (besideFace) {
            double zt = 0.0, slope = 0.0;
            getUpperEdgeAt(x, true, zt, slope);
            zt = std::min(zt, n->zTop);
            const AcGePoint3d a(x, y, kProfileWidth), b(x, y, zt);
            CIwKonsProfil* p = makeProfile(a, b, s * X);
            setConnector(p, 0, a + s * kHalfProfile * X - kHalfProfile * Y, -Y, Z);
            setConnector(p, 1, b + s * kHalfProfile * X + kHalfProfile * Y, Y, -Z);
            extraProfiles.push_back(p);
        }
        const double topZ = atStart ? backStartTop.z : backEndTop.z;
        const CVorwand* coupled = atStart ? w.startNeighbour : w.endNeighbour;
        // Over a lower neighbour the profile through the depth closes a square end. A mitred end
        // has no such place: square to the wall the profile would run across the mitre, outside
        // the wall (as the rail end offsets, the profile is for ends without skew).
        const bool square = std::fabs(atStart ? startSkew : endSkew) <= kTol;
        // A neighbour whose top reaches into the band of this wall's top rail is closed by that
        // rail and the end profile there: a profile over it would lie in their place.
        double edge = 0.0, edgeSlope = 0.0;
        getUpperEdgeAt(x, true, edge, edgeSlope);
        const bool roomUnderTheTop = n->zTop + kProfileWidth <= edge + kTol;
        if (square && roomUnderTheTop && topZ - (n->zTop - n->zBottom) > kTol && w.lowerWallId.isNull() && coupled &&
            coupled->upperWallId.isNull()) {
            if (CIwKonsProfil* p = makeDepthProfile(x, n->zTop + kHalfProfile, s * X, true, true)) extraProfiles.push_back(p);
        }
    };
    joint(startNeighbour, true);
    joint(endNeighbour, false);
    return true;
}
