// A picked profile block as the manual commands read it: its axis (20 mm inside the insertion
// edge), its normal, and the end of the axis nearer to the pick.
#pragma once

#include <string>

#include "AcDbObjectId.h"
#include "AcGePoint3d.h"
#include "AcGeVector3d.h"

struct ProfilePick {
    AcDbObjectId id;
    AcGePoint3d insertion;
    AcGeVector3d profileX;  // the block's X axis scaled by the profile length
    AcGeVector3d normal;    // unit
    AcGePoint3d axisStart;
    AcGePoint3d axisEnd;
    AcGePoint3d pick;       // world
    int nearEdge = 0;       // 0 the axis start is nearer to the pick, 1 the end
    double xScale = 0.0;

    AcGePoint3d nearEnd() const { return nearEdge == 0 ? axisStart : axisEnd; }
    AcGePoint3d farEnd() const { return nearEdge == 0 ? axisEnd : axisStart; }
};

// The prompt goes through the word book; the pick must hit a block reference whose block name
// holds "Profil". With ownNormal the block reference's own normal is taken, else its transform's
// Z axis. False for a cancelled or empty pick or another entity.
bool pickProfile(const std::wstring& prompt, ProfilePick& out, bool ownNormal = false);
// The point of the line (point, direction) nearest to the line through the pick point along the
// current view direction.
AcGePoint3d nearestToViewLine(const AcGePoint3d& linePoint, const AcGeVector3d& lineDirection,
                              const AcGePoint3d& pick);
// The closest point of line 1 to line 2; false for parallel lines.
bool closestPointOfLines(const AcGePoint3d& p1, const AcGeVector3d& d1, const AcGePoint3d& p2,
                         const AcGeVector3d& d2, AcGePoint3d& onFirst);
// The foot of the point on the line.
AcGePoint3d footOnLine(const AcGePoint3d& point, const AcGePoint3d& linePoint, const AcGeVector3d& lineDirection);
