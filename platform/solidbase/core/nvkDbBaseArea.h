// Base of the plane area parts (marker areas and the like): a medium object whose geometry is
// a polygon with holes (nvkFlaecheMitPunkten), filed, transformed and boxed here.
//
// Stored fields (after the medium object's): Int32 version 1, the polygon in its stored form 2.
// DXF: the subclass marker and the version only, as for every class of this library.
#pragma once

#include <string>

#include "nvkDbMediumObject.h"
#include "nvkFlaecheMitPunkten.h"

class nvkDbBaseArea : public nvkDbMediumObject {
public:
    ACRX_DECLARE_MEMBERS(nvkDbBaseArea);
    static constexpr Adesk::Int32 kCurrentVersion = 1;

    nvkDbBaseArea();

    // The polygon: the const form needs read access, the other write access.
    const nvkFlaecheMitPunkten& getFlMp() const;
    nvkFlaecheMitPunkten& getFlMp();
    Acad::ErrorStatus setFlMp(const nvkFlaecheMitPunkten& polygon);

    // A text the area kinds give about themselves (empty in the base).
    virtual std::wstring getAreaText() const { return std::wstring(); }

    Acad::ErrorStatus audit(AcDbAuditInfo* auditInfo) override;
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

protected:
    // The polygon follows the transform, then the medium object's own transform runs.
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& transform) override;
    // The box of every polygon point (outline and holes).
    Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;

private:
    nvkFlaecheMitPunkten m_polygon;
};
