// CIwKonsConnector: an angle connector joining two rails: the right-angle connector (angle 0),
// the rigid 45-degree connector, or a hinged connector built from two halves and a screw for
// any other angle.
#pragma once

#include "CIwKonsGeo.h"

class CIwKonsConnector : public CIwKonsGeo {
public:
    static constexpr double kAngleTolerance = 0.01;

    CIwKonsConnector(const AcGePoint3d& position, const AcGeVector3d& direction, const AcGeVector3d& reference,
                     double angle, bool fixed45);
    void init(const AcGePoint3d& position, const AcGeVector3d& direction, const AcGeVector3d& reference,
              double angle, bool fixed45);
    double getWeight() const;  // kg
    bool isStraight() const;
    bool isRigid45() const;

    double angle = 0.0;
    bool fixed45 = false;
};
