// ViewUtil: the current view's vectors as the commands need them. The view direction runs from
// the target towards the viewer; the second vector is the view's up direction on the screen.
//
// Choices of this stand-in: the up direction is world Z made perpendicular to the view
// direction, or world Y when looking along Z. A viewport record (AcDbViewportTableRecord) or a
// layout's viewport (AcDbViewport) gives its own view direction; a null id or one that does not open gives the current view's.
#pragma once

#include "AcDbObjectId.h"
#include "AcGePoint3d.h"
#include "AcGeVector3d.h"

class ViewUtil {
public:
    // The unit view direction of the current view (the argument is not used).
    static AcGeVector3d getViewDir(int which = 0);
    // View direction and up direction of the viewport (or the current view); true.
    static bool getViewVecs(AcDbObjectId viewport, AcGeVector3d& viewDirection, AcGeVector3d& upDirection);
    // The up direction for a view direction.
    static AcGeVector3d upFor(const AcGeVector3d& viewDirection);
    // Centres the current view on the world point, keeping its direction and height (the
    // second argument is not used). False when the view refuses the change.
    static bool centerTo(const AcGePoint3d& point, int which = 0);
};
