// Reference-edge arithmetic the reducer needs: the offset of a reference-edge type, its mirror
// image seen from the other end, and its translation from a neighbour's port frame into an own
// port frame. Cadkit does not offer these yet; this seam carries exactly what the reducer
// uses and can be dropped for Cadkit's reference-edge helper when it comes.
//
// Types: 0 top (along the part's normal), 1 bottom, 2 left and 3 right (across the axis, seen
// looking out of the port), 4 the axis itself (no offset). The type at a port is read in that
// port's frame: its Y vector is the normal, its normal the direction out of the part.
#pragma once

#include "AcGeVector3d.h"

namespace uebergangbezug {

enum Type : int { kOben = 0, kUnten = 1, kLinks = 2, kRechts = 3, kAchse = 4 };

// Offset from the axis to the reference edge of the type at distance size; direction is the
// port's outward normal, normal the part's normal. Unknown types and the axis give zero.
AcGeVector3d calcBezugVec(int type, const AcGeVector3d& normal, const AcGeVector3d& direction, double size);

// The type seen from the other end of the part: left and right swap when side is set.
int spiegelbild(int type, bool side = true);

// The own type whose edge lies where the other port's type puts it (both frames given by
// their X and Y vectors); the axis stays the axis.
int translate(const AcGeVector3d& otherX, const AcGeVector3d& otherY, const AcGeVector3d& ownX,
              const AcGeVector3d& ownY, int type);

}  // namespace uebergangbezug
