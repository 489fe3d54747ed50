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
        getUpperEdgeAt(frontStartBase.x + e0 + kHalfProfile, true, H, slope);
        const AcGePoint3d base = frontStartBase + e0 * X + (c + kHalfProfile) * Y;
        const AcGePoint3d foot = base + (h + kProfileWidth) * Z, head = base + H * Z;
        frontStartVertical = makeProfile(foot, head, X);
        const bool skewed = !isZero(startSkew);
        if (w.startCouplingKind != kMassiveWall || skewed || vormontage)
            setConnector(frontStartVertical, 0, foot + kProfileWidth * X, X, Z);
        if (!topFlag(w, 1) || skewed || vormontage || (w.startCouplingKind != kMassiveWall && w.slope[0] < kTenDegrees))
            setConnector(frontStartVertical, 1, head + kProfileWidth * X, X, -Z, -w.slope[0]);
    }
    // Front end, the mirror image.
    {
        const double e1 = railEndOffset(1);
        getUpperEdgeAt(frontEndBase.x - e1 - kHalfProfile, true, H, slope);
        const AcGePoint3d base = frontEndBase - e1 * X + (c + kHalfProfile) * Y;
        const AcGePoint3d foot = base + (h + kProfileWidth) * Z, head = base + H * Z;
        frontEndVertical = makeProfile(foot, head, -X);
        const bool skewed = !isZero(endSkew);
        if (w.endCouplingKind != kMassiveWall || skewed || vormontage)
            setConnector(frontEndVertical, 0, foot - kProfileWidth * X, -X, Z);
        if (!topFlag(w, 3) || skewed || vormontage || (w.endCouplingKind != kMassiveWall && w.slope[2] > -kTenDegrees))
            setConnector(frontEndVertical, 1, head - kProfileWidth * X, -X, -Z, w.slope[2]);
    }
    if (!w.checkDepthRule(false, true)) return true;

    const double depthOffset = partition ? -c : 0.0;
    const double footHeight = partition ? h + kProfileWidth : h;
    const bool bare = !(partition || vormontage);
    auto coupledLower = [&](const CIwBlocker* neighbour, double topZ, const CVorwand* coupled) {
        return neighbour && topZ - neighbour->zTop > kTol && coupled && coupled->upperWallId.isNull();
    };
    // Back start.
    if (w.startCouplingKind == kFreeEnd || partition || coupledLower(startNeighbour, backStartTop.z, w.startNeighbour)) {
        const double e2 = railEndOffset(2) + kHalfProfile;
        getUpperEdgeAt(e2 + kHalfProfile, false, H, slope);
        const AcGePoint3d base = backStartBase + e2 * X + depthOffset * Y;
        AcGePoint3d foot = base + footHeight * Z;
        const AcGePoint3d head = base + H * Z;
        if (w.thinAgainstWall) foot += 300.0 * Z;
        // No room for the shortest piece between foot and head (a thin wall too low for its raised
        // foot): no vertical, rather than one standing upside down over the top.
        if (head.z - foot.z >= CIwKonsProfil::kMinPiece) {
            backStartVertical = makeProfile(foot, head, -Y);
            if (w.startCouplingKind == kMassiveWall) backStartVertical->rotateAboutAxis(kPi / 2.0);
            if (!bare) {
                if (partition && (w.startCouplingKind != kMassiveWall || vormontage))
                    setConnector(backStartVertical, 0, foot + kHalfProfile * X - kHalfProfile * Y, X, Z);
                if ((!topFlag(w, 1) || partition) && (!topFlag(w, 1) || w.startCouplingKind != kMassiveWall) &&
                    w.slope[0] < kTenDegrees)
                    setConnector(backStartVertical, 1, head + kHalfProfile * X - kHalfProfile * Y, X, -Z, -w.slope[0]);
            }
        }
    }
    // Back end.
    if (w.endCouplingKind == kFreeEnd || partition || coupledLower(endNeighbour, backEndTop.z, w.endNeighbour)) {
        const double e3 = railEndOffset(3) + kHalfProfile;
        getUpperEdgeAt(backEndBase.x - e3 - kHalfProfile, false, H, slope);
        const AcGePoint3d base = backEndBase - e3 * X + depthOffset * Y;
        AcGePoint3d foot = base + footHeight * Z;
        const AcGePoint3d head = base + H * Z;
        if (w.thinAgainstWall) foot += 300.0 * Z;
        // No room for the shortest piece between foot and head (a thin wall too low for its raised
        // foot): no vertical, rather than one standing upside down over the top.
        if (head.z - foot.z >= CIwKonsProfil::kMinPiece) {
            backEndVertical = makeProfile(foot, head, -Y);
            if (w.endCouplingKind == kMassiveWall) backEndVertical->rotateAboutAxis(-kPi / 2.0);
            if (!bare) {
                if (partition && (w.endCouplingKind != kMassiveWall || vormontage))
                    setConnector(backEndVertical, 0, foot - kHalfProfile * X - kHalfProfile * Y, -X, Z);
                if (w.upperWallId.isNull() && (!topFlag(w, 3) || partition) && (!topFlag(w, 3) || w.endCouplingKind != kMassiveWall) &&
                    w.slope[2] > -kTenDegrees)
                    setConnector(backEndVertical, 1, head - kHalfProfile * X - kHalfProfile * Y, -X, -Z, w.slope[2]);
            }
        }
    }

    // A thin wall ties its front end verticals to the back at its free ends, spread over the
    // height of each end: on a sloped top the start's height would put ties above the lower end.
    if (w.thinAgainstWall && (w.startCouplingKind == kFreeEnd || w.endCouplingKind == kFreeEnd)) {
        const double step = topFlag(w, 1) ? 1200.0 : 500.0;
        const double d2 = usableDepth;
        auto tie = [&](const CIwKonsProfil* v, bool atEnd, double T) {
            const double L = T - (floorBuildUp + 300.0);
            const int n = static_cast<int>(std::ceil(L / step)) - 1;
            if (n < 1) return;
            const double d = L / (n + 1);
            const AcGeVector3d N = v->getNormal();
            const AcGeVector3d across = N.crossProduct(Z);
            for (int i = 1; i <= n; ++i) {
                AcGePoint3d p = v->getStartPoint();
                p.z = T - i * d;
                p += (atEnd ? 1.0 : -1.0) * (d2 / 2.0 - kHalfProfile) * across + kProfileWidth * N;
                doubleConnectors.push_back(new CIwKonsDoubleConnector(p, N, across, (d2 - kProfileWidth) / 2.0, d2));
            }
        };
        if (w.endCouplingKind == kFreeEnd && frontEndVertical) tie(frontEndVertical, true, frontEndTop.z);
        if (w.startCouplingKind == kFreeEnd && frontStartVertical) tie(frontStartVertical, false, frontStartTop.z);
    }
    return true;
}
