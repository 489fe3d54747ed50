// CIwKonsDoubleConnector: a parallel connector coupling two parallel rails, with its two clamps;
// inserted as one block "Parallelverbinder<n>" that holds the connector and both clamps.
#pragma once

#include <string>

#include "CIwKonsGeo.h"

class CIwKonsKlammer;

class CIwKonsDoubleConnector : public CIwKonsGeo {
public:
    // The distance the connector block is drawn for, mm; shorter ones are scaled down along Z.
    static constexpr double kDrawnDistance = 133.0;

    CIwKonsDoubleConnector(const AcGePoint3d& position, const AcGeVector3d& direction, const AcGeVector3d& reference,
                           double halfOffset, double distance);
    ~CIwKonsDoubleConnector() override;
    CIwKonsDoubleConnector(const CIwKonsDoubleConnector&) = delete;
    CIwKonsDoubleConnector& operator=(const CIwKonsDoubleConnector&) = delete;

    void init(const AcGePoint3d& position, const AcGeVector3d& direction, const AcGeVector3d& reference,
              double distance);
    void transformBy(const AcGeMatrix3d& matrix);
    double getWeight() const { return active ? 0.128 : 0.0; }  // kg
    // The Z scale of the connector block for the distance.
    double zScale() const;

    std::wstring blockName = L"Doppelverbinder";
    double distance = 0.0;
    CIwKonsKlammer* clamps[2] = {nullptr, nullptr};
};
