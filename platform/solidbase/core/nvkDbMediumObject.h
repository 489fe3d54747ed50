// Base of the parts that carry a medium: the system pressure at each port and the
// insulation thickness.
//
// Stored fields (after the connected object's): Int32 version 1, Int32 count and that many
// Double system pressures (by port index), Double insulation thickness.
// The pressure of a port is kept here and copied to the port's connection data, so both
// answer the same; a port index beyond the ports still keeps its pressure here.
#pragma once

#include <vector>

#include "nvkDbConnectedObject.h"

class nvkDbMediumObject : public nvkDbConnectedObject {
public:
    ACRX_DECLARE_MEMBERS(nvkDbMediumObject);
    static constexpr Adesk::Int32 kCurrentVersion = 1;
    // More pressures than this in a record are refused as damage.
    static constexpr Adesk::Int32 kMaxPressures = 100000;

    nvkDbMediumObject();

    // The system pressure at a port (0.0 when none was set).
    virtual double getSystemDruckAt(int index) const;
    // Refuses negative indices (eInvalidInput).
    virtual Acad::ErrorStatus setSystemDruckAt(int index, double pressure);
    virtual double getIsostaerke() const;
    virtual Acad::ErrorStatus setIsostaerke(double thickness);

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

private:
    std::vector<double> m_systemDruck;
    double m_isostaerke = 0.0;
};
