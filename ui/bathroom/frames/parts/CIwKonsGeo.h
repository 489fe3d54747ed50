// CIwKonsGeo: the common ground of every frame part (and of a construction): an insertion point
// and two axes in the construction's own system, and whether the part still counts.
#pragma once

#include "AcGeMatrix3d.h"
#include "AcGePoint3d.h"
#include "AcGeVector3d.h"

class CIwKonsGeo {
public:
    CIwKonsGeo() = default;
    virtual ~CIwKonsGeo() = default;

    // position and direction as given; side := reference x direction.
    void init(const AcGePoint3d& position, const AcGeVector3d& direction, const AcGeVector3d& reference);
    // The block's Z axis: direction x side.
    AcGeVector3d getNormal() const;
    void transformBy(const AcGeMatrix3d& matrix);

    bool active = true;
    AcGePoint3d position;
    AcGeVector3d direction;
    AcGeVector3d side;
    // Carried through a mirror (a transform that turns the handedness): direction x side then
    // points against the part's own Z axis, so its block goes in mirrored.
    bool mirrored = false;
};
