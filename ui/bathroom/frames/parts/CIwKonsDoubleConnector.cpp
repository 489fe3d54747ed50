/*
 * Couples a parallel connector's own geometry with two clamps, which it creates, takes along in
 * transformBy and deletes at the end.
 */
#include "CIwKonsDoubleConnector.h"

#include "CIwKonsKlammer.h"

CIwKonsDoubleConnector::CIwKonsDoubleConnector(const AcGePoint3d& at, const AcGeVector3d& along,
                                               const AcGeVector3d& reference, double halfOffset, double railDistance)
{
    init(at, along, reference, railDistance);
    // The offset counts in lengths of reference, so it is in mm only for a unit vector. init
    // places the connector alone and leaves existing clamps where they are.
    clamps[0] = new CIwKonsKlammer(at + reference * halfOffset, along, reference);
    clamps[1] = new CIwKonsKlammer(at - reference * halfOffset, along, reference);
}

CIwKonsDoubleConnector::~CIwKonsDoubleConnector()
{
    delete clamps[0];
    delete clamps[1];
}

void CIwKonsDoubleConnector::init(const AcGePoint3d& at, const AcGeVector3d& along, const AcGeVector3d& reference,
                                  double railDistance)
{
    CIwKonsGeo::init(at, along, reference);
    distance = railDistance;
}

void CIwKonsDoubleConnector::transformBy(const AcGeMatrix3d& matrix)
{
    CIwKonsGeo::transformBy(matrix);
    for (CIwKonsKlammer* clamp : clamps)
        if (clamp) clamp->transformBy(matrix);
}

double CIwKonsDoubleConnector::zScale() const
{
    // A distance of 100 gives 100 / 133, about 0.752; 133 itself gives exactly 1.0.
    return distance > kDrawnDistance ? 1.0 : distance / kDrawnDistance;
}

