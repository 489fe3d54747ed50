// The end vertical pass: the verticals closing the frame at both ends of each face, with the
// connectors at their feet and heads, and the parallel connectors of a thin wall's free ends.
#include <cmath>

#include "CIwKonsDoubleConnector.h"
#include "CIwKonsProfil.h"
#include "CVorwand.h"
#include "CVwKonstruktion.h"
#include "VwKonsHelpers.h"

using namespace vwkons;

namespace {

constexpr double kTenDegrees = 0.17453292519943295;

double floorHeight(const CVwKonstruktion& k)
{
    if (!k.vormontage) return 0.0;
    return k.vorwand->lowerWallId.isNull() ? distBoden() : halfDistInstwand();
}

}  // namespace

bool CVwKonstruktion::buildEndVerticals()
{
    const CVorwand& w = *vorwand;
    const double c = cladding(), h = floorHeight(*this);
    const bool partition = isPartition(w);
    double H = 0.0, slope = 0.0;

    // Front start.
    {
        const double e0 = railEndOffset(0);
        getUpperEdgeAt(frontStartBase.x + e0 + 20.0, true, H, slope);
        const AcGePoint3d base = frontStartBase + e0 * X + (c + 20.0) * Y;
        const AcGePoint3d foot = base + (h + 40.0) * Z, head = base + H * Z;
        frontStartVertical = makeProfile(foot, head, X);
        const bool skewed = !isZero(startSkew);
        if (w.startCouplingKind != 1 || skewed || vormontage)
            setConnector(frontStartVertical, 0, foot + 40.0 * X, X, Z);
        if (!topFlag(w, 1) || skewed || vormontage || (w.startCouplingKind != 1 && w.slope[0] < kTenDegrees))
            setConnector(frontStartVertical, 1, head + 40.0 * X, X, -Z, -w.slope[0]);
    }
    // Front end, the mirror image.
    {
        const double e1 = railEndOffset(1);
        getUpperEdgeAt(frontEndBase.x - e1 - 20.0, true, H, slope);
        const AcGePoint3d base = frontEndBase - e1 * X + (c + 20.0) * Y;
        const AcGePoint3d foot = base + (h + 40.0) * Z, head = base + H * Z;
        frontEndVertical = makeProfile(foot, head, -X);
        const bool skewed = !isZero(endSkew);
        if (w.endCouplingKind != 1 || skewed || vormontage)
            setConnector(frontEndVertical, 0, foot - 40.0 * X, -X, Z);
        if (!topFlag(w, 3) || skewed || vormontage || (w.endCouplingKind != 1 && w.slope[2] > -kTenDegrees))
            setConnector(frontEndVertical, 1, head - 40.0 * X, -X, -Z, w.slope[2]);
    }
    if (!w.checkDepthRule(false, true)) return true;

    const double depthOffset = partition ? -c : 0.0;
    const double footHeight = partition ? h + 40.0 : h;
    const bool bare = !(partition || vormontage);
    auto coupledLower = [&](const CIwBlocker* neighbour, double topZ, const CVorwand* coupled) {
        return neighbour && topZ - neighbour->zTop > kTol && coupled && coupled->upperWallId.isNull();
    };
    // Back start.
    if (w.startCouplingKind == 0 || partition || coupledLower(startNeighbour, backStartTop.z, w.startNeighbour)) {
        const double e2 = railEndOffset(2) + 20.0;
        getUpperEdgeAt(e2 + 20.0, false, H, slope);
        const AcGePoint3d base = backStartBase + e2 * X + depthOffset * Y;
        AcGePoint3d foot = base + footHeight * Z;
        const AcGePoint3d head = base + H * Z;
        if (w.thinAgainstWall) foot += 300.0 * Z;
        backStartVertical = makeProfile(foot, head, -Y);
        if (w.startCouplingKind == 1) backStartVertical->rotateAboutAxis(kPi / 2.0);
        if (!bare) {
            if (partition && (w.startCouplingKind != 1 || vormontage))
                setConnector(backStartVertical, 0, foot + 20.0 * X - 20.0 * Y, X, Z);
            if ((!topFlag(w, 1) || partition) && (!topFlag(w, 1) || w.startCouplingKind != 1) &&
                w.slope[0] < kTenDegrees)
                setConnector(backStartVertical, 1, head + 20.0 * X - 20.0 * Y, X, -Z, -w.slope[0]);
        }
    }
    // Back end.
    if (w.endCouplingKind == 0 || partition || coupledLower(endNeighbour, backEndTop.z, w.endNeighbour)) {
        const double e3 = railEndOffset(3) + 20.0;
        getUpperEdgeAt(backEndBase.x - e3 - 20.0, false, H, slope);
        const AcGePoint3d base = backEndBase - e3 * X + depthOffset * Y;
        AcGePoint3d foot = base + footHeight * Z;
        const AcGePoint3d head = base + H * Z;
        if (w.thinAgainstWall) foot += 300.0 * Z;
        backEndVertical = makeProfile(foot, head, -Y);
        if (w.endCouplingKind == 1) backEndVertical->rotateAboutAxis(-kPi / 2.0);
        if (!bare) {
            if (partition && (w.endCouplingKind != 1 || vormontage))
                setConnector(backEndVertical, 0, foot - 20.0 * X - 20.0 * Y, -X, Z);
            if (w.upperWallId.isNull() && (!topFlag(w, 3) || partition) && (!topFlag(w, 3) || w.endCouplingKind != 1) &&
                w.slope[2] > -kTenDegrees)
                setConnector(backEndVertical, 1, head - 20.0 * X - 20.0 * Y, -X, -Z, w.slope[2]);
        }
    }

    // A thin wall ties its front end verticals to the back at its free ends.
    if (w.thinAgainstWall && (w.startCouplingKind == 0 || w.endCouplingKind == 0)) {
        const double T = frontStartTop.z;
        const double step = topFlag(w, 1) ? 1200.0 : 500.0;
        const double L = T - (floorBuildUp + 300.0);
        const int n = static_cast<int>(std::ceil(L / step)) - 1;
        if (n >= 1) {
            const double d = L / (n + 1);
            const double d2 = usableDepth;
            auto tie = [&](const CIwKonsProfil* v, bool atEnd) {
                const AcGeVector3d N = v->getNormal();
                const AcGeVector3d across = N.crossProduct(Z);
                for (int i = 1; i <= n; ++i) {
                    AcGePoint3d p = v->getStartPoint();
                    p.z = T - i * d;
                    p += (atEnd ? 1.0 : -1.0) * (d2 / 2.0 - 20.0) * across + 40.0 * N;
                    doubleConnectors.push_back(new CIwKonsDoubleConnector(p, N, across, (d2 - 40.0) / 2.0, d2));
                }
            };
            if (w.endCouplingKind == 0 && frontEndVertical) tie(frontEndVertical, true);
            if (w.startCouplingKind == 0 && frontStartVertical) tie(frontStartVertical, false);
        }
    }
    return true;
}
