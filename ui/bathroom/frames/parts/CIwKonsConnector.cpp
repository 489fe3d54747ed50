/*
 * Sets up an angle connector on the shared part geometry and sorts its angle, in radians, into
 * straight, rigid 45 or hinged; the weight follows from that class.
 */
#include "CIwKonsConnector.h"

#include <cmath>

#include "GeometryConstants.h"

CIwKonsConnector::CIwKonsConnector(const AcGePoint3d& at, const AcGeVector3d& along, const AcGeVector3d& reference,
                                   double angleValue, bool rigid45)
{
    init(at, along, reference, angleValue, rigid45);
}

void CIwKonsConnector::init(const AcGePoint3d& at, const AcGeVector3d& along, const AcGeVector3d& reference,
                            double angleValue, bool rigid45)
{
    CIwKonsGeo::init(at, along, reference);
    angle = angleValue;
    fixed45 = rigid45;
}

bool CIwKonsConnector::isStraight() const
{
    return std::fabs(angle) <= kAngleTolerance;
}

bool CIwKonsConnector::isRigid45() const
{
    // The flag alone is not enough: with fixed45 set and an angle of 0.5 the connector still
    // counts as hinged.
    return fixed45 && std::fabs(angle - kPi / 4.0) <= kAngleTolerance;
}

double CIwKonsConnector::getWeight() const
{
    if (!active) return 0.0;
    return isStraight() || isRigid45() ? 0.137 : 1.164;
}

