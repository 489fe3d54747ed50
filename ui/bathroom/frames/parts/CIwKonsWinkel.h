// CIwKonsWinkel: an angle bracket fixing a rail to the building ("Winkel", or "Winkel2" for the
// second bracket form).
#pragma once

#include <string>

#include "CIwKonsGeo.h"

class CIwKonsWinkel : public CIwKonsGeo {
public:
    CIwKonsWinkel(const AcGePoint3d& position, const AcGeVector3d& direction, const AcGeVector3d& reference);
    double getWeight() const { return active ? 0.435 : 0.0; }  // kg

    std::wstring blockName = L"Winkel";
};
