/*
 * Turns a reference-edge type into an offset vector and carries such a type from one port frame to
 * another. For the latter, calcBezugVec supplies the neighbour's edge as a unit vector and the
 * four own edges to compare with it; the own edge pointing closest wins. No state is kept between
 * calls.
 */
#include "nvkUebergangBezug.h"

namespace uebergangbezug {

AcGeVector3d calcBezugVec(int type, const AcGeVector3d& normal, const AcGeVector3d& direction, double size)
{
    const AcGeVector3d up = normal.normal();
    const AcGeVector3d side = up.crossProduct(direction).normal();
    switch (type) {
    case kOben:
        return up * size;
    case kUnten:
        return up * -size;
    case kLinks:
        return side * size;
    case kRechts:
        return side * -size;
    default:
        return AcGeVector3d(0.0, 0.0, 0.0);
    }
}

int spiegelbild(int type, bool side)
{
    if (!side) return type;
    if (type == kLinks) return kRechts;
    if (type == kRechts) return kLinks;
    return type;
}

int translate(const AcGeVector3d& otherX, const AcGeVector3d& otherY, const AcGeVector3d& ownX,
              const AcGeVector3d& ownY, int type)
{
    if (type < kOben || type > kRechts) return type;
    const AcGeVector3d edge = calcBezugVec(type, otherY, otherX.crossProduct(otherY), 1.0);
    const AcGeVector3d ownNormal = ownX.crossProduct(ownY);
    int best = type;
    double bestDot = -2.0;
    for (int candidate = kOben; candidate <= kRechts; ++candidate) {
        const double dot = calcBezugVec(candidate, ownY, ownNormal, 1.0).dotProduct(edge);
        // The margin lets the lower type win a tie despite rounding: an edge midway between top
        // and left becomes top.
        if (dot > bestDot + 1e-12) {
            bestDot = dot;
            best = candidate;
        }
    }
    return best;
}

}  // namespace uebergangbezug
