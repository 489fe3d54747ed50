// The connection-point marker found in block definitions and article drawings: a position
// with a coordinate system, a switch-point number and connection data. Parts made from a
// block take their ports from these markers. Markers are drawn (a small cross along the X
// and Y axes and a line along the normal) only while the process-wide visible flag is on.
//
// Stored fields (after the entity's): Int32 version 1, Point3d position, Vector3d X and Y,
// the connection data record (the switch-point number is part of it).
#pragma once

#include "AcDbEntity.h"
#include "AcGeVector3d.h"
#include "NvkAnschlussBauteilData.h"

class AcDbAnschluss : public AcDbEntity {
public:
    ACRX_DECLARE_MEMBERS(AcDbAnschluss);
    static constexpr Adesk::Int32 kCurrentVersion = 1;
    // Length of the drawn marker, drawing units.
    static constexpr double kMarkerSize = 10.0;

    AcDbAnschluss();

    int getSwpNr() const;
    Acad::ErrorStatus setSwpNr(int number);
    AcGePoint3d position() const;
    Acad::ErrorStatus setPosition(const AcGePoint3d& position);
    // X = v1 normalised, Y = v2 made perpendicular to it; parallel or zero axes answer
    // eInvalidInput and change nothing.
    Acad::ErrorStatus setCoords(const AcGePoint3d& position, const AcGeVector3d& v1, const AcGeVector3d& v2);
    AcGeVector3d xAxis() const;
    AcGeVector3d yAxis() const;
    AcGeVector3d normal() const;
    NvkAnschlussBauteilData getBauteilData() const;
    Acad::ErrorStatus setBauteilData(const NvkAnschlussBauteilData& data);
    // The connection data in place, for editing while the marker is open for write; the
    // reference is valid until the marker is closed.
    NvkAnschlussBauteilData& bauteilData();
    const NvkAnschlussBauteilData& bauteilData() const;

    // Switches the drawing of all markers; answers the new state.
    static bool toggleVisibleFlag();
    static bool isVisibleFlag();
    static void setVisibleFlag(bool visible);

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

protected:
    bool subWorldDraw(AcGiWorldDraw* worldDraw) override;
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& transform) override;
    Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;

private:
    AcGePoint3d m_position;
    AcGeVector3d m_xAxis{1.0, 0.0, 0.0};
    AcGeVector3d m_yAxis{0.0, 1.0, 0.0};
    NvkAnschlussBauteilData m_data;
};
