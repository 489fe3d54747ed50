/*
 * Attaches new connectors to profiles and projects points onto lines, keeping no state between
 * calls.
 */
#include "CornerFrameGeometry.h"

#include "CIwKonsConnector.h"
#include "CIwKonsProfil.h"

void attachConnector(CIwKonsProfil* profile, const AcGePoint3d& at, const AcGeVector3d& direction,
                     const AcGeVector3d& reference, double angle, bool fixed45)
{
    auto* connector = new CIwKonsConnector(at, direction, reference, angle, fixed45);
    // A refused connector has no other owner, so it is freed here.
    if (!profile->addConnector(connector)) delete connector;
}

AcGePoint3d nearestOnLine(const AcGePoint3d& point, const AcGePoint3d& a, const AcGeVector3d& direction)
{
    const double lengthSquared = direction.dotProduct(direction);
    if (lengthSquared <= 0.0) return a;
    // Direction need not be a unit vector: (2,0,0) with point - a = (3,4,0) gives 6/4, hence a +
    // (3,0,0).
    return a + direction * ((point - a).dotProduct(direction) / lengthSquared);
}
