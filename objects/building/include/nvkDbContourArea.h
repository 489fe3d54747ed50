// The room contour: a plane polygon with holes (nvkFlaecheMitPunkten), a height above each
// outline point (millimetres), an optional reference point and a link to a room label. Type 0
// shows it as an outline with a marker, every other type as a filled face (type 1 leaves the
// last point out of a twelve-or-more-point outline that builds no region). Drawn by its view
// (nvkContourAreaDispRep, "A_Koerper").
//
// The heights list always has one entry per outline point, entry i belonging to point i: a
// contour edit that the polygon refuses answers false and changes no height, and a point
// inserted on the outline gets its height at the index where the outline gained it.
//
// Stored (drawing filer): the part base's fields, Int32 version 3, the polygon (form 2), Bool
// true, one Double height per outline point, Int32 type, Point3d reference point, soft
// pointer room label. Version 1 has no heights; versions 1 and 2 stop after the heights (type
// -1 or 0 from the Bool, the label from the per-object setting "RoomLabel", resolved in the
// area's own drawing). DXF filers carry the class marker and the version only.
#pragma once

#include <string>
#include <vector>

#include "AcGePoint3d.h"
#include "nvkDbBaseObject.h"
#include "nvkFlaecheMitPunkten.h"

class nvkDbContourArea : public nvkDbBaseObject {
public:
    ACRX_DECLARE_MEMBERS(nvkDbContourArea);
    static constexpr Adesk::Int32 kCurrentVersion = 3;

    enum EType : Adesk::Int32 {
        eUndefined = -1,  // a new area: drawn filled
        eOutline = 0,     // outline with a centre or reference mark
        eFilled = 1,      // filled; an outline of 12 or more points without a region drops its last point
    };

    nvkDbContourArea();

    // --- Contour edits (write access) ---
    bool setContour(const AcGePoint3dArray& points);
    bool modifyContourPoint(int index, const AcGePoint3d& point, bool check);
    bool insertContourPoint(int index, const AcGePoint3d& point);
    bool insertPointOnContour(const AcGePoint3d& point);
    bool removeContourPoint(int index);
    void purgeContourPoints();
    bool addHole(const AcGePoint3dArray& points);
    void modifyHeight(int index, double height);
    void setType(EType type);
    void setRefPoint(const AcGePoint3d& point);
    void setLabelId(AcDbObjectId labelId);

    // --- Queries (read access) ---
    const nvkFlaecheMitPunkten& polygon() const;
    double getPointHeight(int index) const;
    AcGePoint3d getRoofPoint(int index) const;
    EType type() const;
    AcGePoint3d refPoint() const;
    bool hasRefPoint() const;
    AcDbObjectId labelId() const;
    int heightCount() const;
    Adesk::Int32 versionRead() const { return m_version; }

    std::wstring getTypeName() const override;
    std::wstring summaryInfo() const override;
    Acad::ErrorStatus changePartRecord(AcDbObjectId rowId, bool keepReferencePoint = true) override;
    nvkBauteildaten* getBauteilDaten(int requestBits) const override { return nullptr; }

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

protected:
    bool subIsPlanar() const override { return false; }
    Acad::ErrorStatus subGetPlane(AcGePlane& plane, int& planarity) const override;
    Acad::ErrorStatus subGetOsnapPoints(AcDb::OsnapMode mode, Adesk::LongPtr marker, const AcGePoint3d& pickPoint,
                                        const AcGePoint3d& lastPoint, const AcGeMatrix3d& viewTransform,
                                        AcGePoint3dArray& snapPoints, AcDbIntArray& geomIds) const override;
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& transform) override;
    Acad::ErrorStatus subGetGripPoints(AcGePoint3dArray& gripPoints, AcDbIntArray& osnapModes,
                                       AcDbIntArray& geomIds) const override;
    Acad::ErrorStatus subGetStretchPoints(AcGePoint3dArray& points) const override;
    Acad::ErrorStatus subMoveStretchPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) override;
    Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;

private:
    // Versions 1 and 2 kept the room label as a per-object setting.
    void takeOldRoomLabel(AcDbDatabase* database);

    Adesk::Int32 m_version = 0;
    EType m_type = eUndefined;
    nvkFlaecheMitPunkten m_polygon;
    std::vector<double> m_heights;
    AcGePoint3d m_refPoint{-1.0, -1.0, -1.0};
    AcDbObjectId m_labelId;
};
