// The marker area ("Flächenmarkierung"): a plane polygon with holes that marks a surface,
// drawn as a filled face by its view (nvkMarkerAreaDispRep, "A_Koerper"). The polygon, its
// filing, transform and extents are the base area's; the marker has no ports and answers the
// connected-object questions with fixed empty answers.
//
// Erasing it and reading it (drawing filer, or a DXF filer that is not a file) set the part's
// changed mark first. Stored: the base area's fields, then Int32 version 1 (exactly 1 is read).
#pragma once

#include <string>

#include "nvkDbBaseArea.h"

class nvkDbMarkerArea : public nvkDbBaseArea {
public:
    ACRX_DECLARE_MEMBERS(nvkDbMarkerArea);
    static constexpr Adesk::Int32 kCurrentVersion = 1;

    nvkDbMarkerArea();

    Adesk::Int32 versionRead() const { return m_version; }

    std::wstring getTypeName() const override;
    std::wstring summaryInfo() const override;
    Acad::ErrorStatus changePartRecord(AcDbObjectId rowId, bool keepReferencePoint = true) override;
    nvkBauteildaten* getBauteilDaten(int requestBits) const override { return nullptr; }
    std::wstring getAreaText() const override { return std::wstring(); }

    // --- No ports: fixed answers ---
    int anschlussAnzahl(bool mitAusschnitten = true) const override { return 0; }
    NvkAnschluss* getAnschluss(int index) override { return nullptr; }
    const NvkAnschluss* getAnschluss(int index) const override;
    int isCatalogRecordCondition() const override { return 0; }
    AcGePoint3d midPoint() const override;
    int ausschnitteAufAchse() const override { return 0; }
    AcGePoint3d startPoint() const override { return AcGePoint3d::kOrigin; }
    AcGePoint3d endPoint() const override { return AcGePoint3d::kOrigin; }
    int moveStartPoint(const AcGePoint3d& point) override { return 0; }
    int moveEndPoint(const AcGePoint3d& point) override { return 0; }
    int isFitting() const override { return 0; }
    AcGePoint3d axisPoint() const override;
    double getIsostaerke() const override { return 0.0; }
    int takeOverNeighbourChange(const connectedObjectModifyFlags& flags, nvkDbConnectedObject* other,
                                const NvkAnschlussBauteilData* otherPortData, std::wstring& message) override
    {
        return 0;
    }
    int getBezugTypeAt(int index) const override { return 4; }
    int setBezugTypeAt(int index, int type) override { return 0; }
    AcGeVector3d bezugOffsetAt(int index) const override { return AcGeVector3d(); }
    AcGePoint3d bezugPointAt(int index) const override { return AcGePoint3d::kOrigin; }

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

protected:
    Acad::ErrorStatus subErase(bool erasing) override;
    bool subIsPlanar() const override { return false; }
    Acad::ErrorStatus subGetPlane(AcGePlane& plane, int& planarity) const override;
    Acad::ErrorStatus subGetOsnapPoints(AcDb::OsnapMode mode, Adesk::LongPtr marker, const AcGePoint3d& pickPoint,
                                        const AcGePoint3d& lastPoint, const AcGeMatrix3d& viewTransform,
                                        AcGePoint3dArray& snapPoints, AcDbIntArray& geomIds) const override;
    Acad::ErrorStatus subGetStretchPoints(AcGePoint3dArray& points) const override { return Acad::eOk; }
    Acad::ErrorStatus subMoveStretchPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) override
    {
        return Acad::eOk;
    }

private:
    Adesk::Int32 m_version = 0;
};
