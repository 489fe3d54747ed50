/*
 * Derives view direction and up vector from the current view or a given viewport, and recentres
 * the current view. The vectors always come in pairs: upFor computes the up direction from
 * whichever view direction was found.
 */
#include "ViewUtil.h"

#include "AcDbViewport.h"
#include "AcDbViewportTableRecord.h"
#include "AcEdUcs.h"

AcGeVector3d ViewUtil::getViewDir(int)
{
    const AcGeVector3d direction = arxCurrentView().direction;
    return direction.isZeroLength() ? AcGeVector3d::kZAxis : direction.normal();
}

AcGeVector3d ViewUtil::upFor(const AcGeVector3d& viewDirection)
{
    const AcGeVector3d v = viewDirection.isZeroLength() ? AcGeVector3d::kZAxis : viewDirection.normal();
    // Removes from world Z its part along v. For v = (0, 0.6, 0.8) that leaves (0, -0.48, 0.36),
    // normalised to (0, -0.8, 0.6).
    AcGeVector3d up = AcGeVector3d::kZAxis - v * AcGeVector3d::kZAxis.dotProduct(v);
    // Looking along Z leaves almost nothing to normalise, so Y takes its place.
    if (up.length() < 1e-9) up = AcGeVector3d::kYAxis - v * AcGeVector3d::kYAxis.dotProduct(v);
    return up.normal();
}

bool ViewUtil::getViewVecs(AcDbObjectId viewport, AcGeVector3d& viewDirection, AcGeVector3d& upDirection)
{
    // Stays in force when neither of the two opens below succeeds.
    viewDirection = getViewDir(0);
    // A layout's viewport entity shows its own view.
    AcDbViewport* sheetViewport = nullptr;
    if (!viewport.isNull() && acdbOpenObject(sheetViewport, viewport, AcDb::kForRead) == Acad::eOk && sheetViewport) {
        viewDirection = sheetViewport->viewDirection();
        sheetViewport->close();
        upDirection = upFor(viewDirection);
        return true;
    }
    AcDbViewportTableRecord* record = nullptr;
    if (!viewport.isNull() && acdbOpenObject(record, viewport, AcDb::kForRead) == Acad::eOk && record) {
        viewDirection = record->viewDirection().normal();
        record->close();
    }
    upDirection = upFor(viewDirection);
    return true;
}

bool ViewUtil::centerTo(const AcGePoint3d& point, int)
{
    ArxViewState view = arxCurrentView();
    // The view looks at its target along its direction: both move with the centre.
    const AcGeVector3d shift = point - view.center;
    // Must follow the computation of shift, which needs the old centre.
    view.center = point;
    view.target += shift;
    return arxSetCurrentView(view) == Acad::eOk;
}
