// CIwKonsKlammer: a clamp that holds a parallel connector on its rail; it has no weight of its own.
#pragma once

#include <string>

#include "CIwKonsGeo.h"

class CIwKonsKlammer : public CIwKonsGeo {
public:
    CIwKonsKlammer(const AcGePoint3d& position, const AcGeVector3d& direction, const AcGeVector3d& reference);

    // The block file of the module's data folder it is drawn with.
    std::wstring blockName = L"Klammer";
};
