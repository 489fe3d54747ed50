// A flexible pipe (hose): runs from its start port through the path points the user placed to
// its end port, leaving and entering along the ports' directions and bending with the bend
// radius of its catalogue row (a row of a hose table of the pipe catalogue).
//
// Stored fields (after the pipe-part base's): Int32 version 1, port 0 and port 1, Int32 number
// of path points and each point, Vector3d reference offset, Double insulation thickness, two
// reserved Doubles. DXF (internal filers only) carries everything but the path points.
//
// Choices:
// - Reading the path points stops at the first filer error and answers its status; a count
//   that the rest of the record cannot hold is refused before anything is allocated.
// - The run fitted to the path points is kept per input (points, directions, row values and
//   mode), so regenerations and length queries of an unchanged hose do not fit it again; a kept
//   run is only handed out for exactly the inputs it was fitted for.
// - Without a catalogue row the run is fitted with the views' defaults (bend radius 100,
//   minimum 30, upper limit 600).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "AcGeCylinder.h"
#include "AcGePoint3d.h"
#include "AcGeTorus.h"
#include "AcGeVector3d.h"
#include "NvkAnschluss.h"
#include "nvkDbPipeBaseObject.h"
#include "nvkFlexPathFit.h"

class AcDb3dSolid;
class CNvkAlignedDim;
class nvkDbRohrDataDictRecord;

class nvkDbFlexRohr : public nvkDbPipeBaseObject {
public:
    ACRX_DECLARE_MEMBERS(nvkDbFlexRohr);
    static constexpr Adesk::Int32 kCurrentVersion = 1;

    nvkDbFlexRohr();
    ~nvkDbFlexRohr() override;

    // --- Placement and setters (the pipe UI module's entry points; each answers 1) ---
    // Needs at least one point; the ports go to the first and last point.
    int setGeometry(const AcGePoint3dArray& points, const AcGeVector3d& startDirection,
                    const AcGeVector3d& endDirection);
    int setDimensions(const AcDbObjectId& rowId);
    int setAns1Richtung(const AcGeVector3d& direction);
    int setAns2Richtung(const AcGeVector3d& direction);
    // A thickness outside the insulation range (isInsulationThickness): 0, nothing changes.
    // Keeps the reference point at the midpoint where it was.
    int setFlexIsostaerke(double thickness);
    // setDimensions keeping the reference point at the midpoint.
    int changeRowKeepingPosition(const AcDbObjectId& rowId);

    // --- Getters ---
    const AcGeVector3d& richtVecFirstAns() const;
    const AcGeVector3d& richtVecSecondAns() const;
    double isostaerke() const;
    // The middle of the chord start-end (not of the run).
    AcGePoint3d midpoint() const;
    double durchmesser() const;
    double dn() const;
    double radius() const { return m_radius; }
    double standardBendRadius() const { return m_standardBendRadius; }
    double minimumBendRadius() const { return m_minimumBendRadius; }
    bool hasFlexInsulation() const;
    const AcGeVector3d& referenceOffset() const { return m_referenceOffset; }
    double reservedValue1() const { return m_reserved1; }
    double reservedValue2() const { return m_reserved2; }
    Adesk::Int32 classVersionRead() const { return m_storedVersion; }
    const AcGeCylinder& cylinderHolder() const { return m_cylinder; }

    // Aligned dimension of the chord (caller owns it); always true.
    bool getLengthDimension(CNvkAlignedDim*& dim, const AcGeVector3d& viewDirection, const AcGeVector3d& cursorSide,
                            bool flag) const;
    // Between the axis points next to the ports; false when they are the start and end point.
    bool getAxisLengthDimension(CNvkAlignedDim*& dim, const AcGeVector3d& viewDirection,
                                const AcGeVector3d& cursorSide, bool flag) const;
    // One dimension per stretch between connected cut-outs; false when seen along the start.
    bool getInstallationPlanDimensions(std::vector<CNvkAlignedDim*>& dims, const AcGeVector3d& viewDirection,
                                       const AcGeVector3d& cursorSide, int flags) const;

    // --- Grip operations ---
    AcGePoint3dArray getControlPoints() const;
    // Replaces the path points and moves the ports to the first and last; no recompute.
    int setControlPoints(const AcGePoint3dArray& points);
    AcGeVector3d firstAnsRichtung() const;
    AcGeVector3d secondAnsRichtung() const;
    double getFlexIsostaerke() const { return isostaerke(); }
    void recalcPath();

    // --- The fitted run ---
    // Path settings from the row (or the defaults when it does not open); pipeRadiusDefault
    // is the pipe radius used without a row.
    nvkFlexPathSettings pathSettings(double pipeRadiusDefault = 30.0) const;
    // The run for these points and settings, fitted once per input.
    const nvkFlexRun& flexRun(const nvkFlexPathSettings& settings, const std::vector<AcGePoint3d>& points, int mode,
                              int maxFailures) const;
    // The developed length (drawing units along the run); 0 when the run cannot be fitted.
    double flexPathLength() const;

    // --- Parts-list data and texts ---
    nvkBauteildaten* getBauteilDaten(int requestBits) const override;
    CNode* getInfoNode() const override;
    std::wstring getPcfText() const override;
    // A frustum along the start direction with the developed length; the caller owns it.
    AcDb3dSolid* getSolid() const;

    // --- Pipe-base slots ---
    int applyIsostaerke(double& thickness) override;
    int getIsoData(int portIndex, AcDbObjectId& isoRecId, double& thickness, std::wstring& description) const override;
    int getGeoCaches(std::vector<nvkGeoCache*>& caches) const override;
    double getDimValue1() const override { return dn(); }
    double getMuffenTiefeAt(int portIndex) const override;
    void updateAnschlussData() override;

    // --- Connected-object slots ---
    int anschlussAnzahl(bool mitAusschnitten = true) const override;
    NvkAnschluss* getAnschluss(int index) override;
    const NvkAnschluss* getAnschluss(int index) const override;
    int isCatalogRecordCondition() const override;
    AcGePoint3d startPoint() const override;
    AcGePoint3d endPoint() const override;
    AcGePoint3d midPoint() const override { return midpoint(); }
    AcGeVector3d normal() const override { return m_normal; }
    double length() const override { return flexPathLength(); }
    // Checks only: the hose's ends move through its path points.
    int moveStartPoint(const AcGePoint3d& point) override;
    int moveEndPoint(const AcGePoint3d& point) override;
    double getIsostaerke() const override { return isostaerke(); }
    int getBezugTypeAt(int index) const override;
    int setBezugTypeAt(int index, int type) override;
    AcGeVector3d bezugOffsetAt(int index) const override;
    AcGePoint3d bezugPointAt(int index) const override;
    AcGePoint3d bezugPointAtMidpoint() const;
    int takeOverNeighbourChange(const connectedObjectModifyFlags& flags, nvkDbConnectedObject* other,
                                const NvkAnschlussBauteilData* otherPortData, std::wstring& message) override;
    Acad::ErrorStatus changePartRecord(AcDbObjectId rowId, bool keepReferencePoint = true) override;

    // --- Filing ---
    Acad::ErrorStatus audit(AcDbAuditInfo* auditInfo) override;
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

    // Proxy graphics for a save: what the views draw.
    void saveAs(AcGiWorldDraw* mode, int saveType);

protected:
    Adesk::UInt32 subSetAttributes(AcGiDrawableTraits* traits) override;
    void subList() const override;
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& transform) override;
    Acad::ErrorStatus subGetTransformedCopy(const AcGeMatrix3d& transform, AcDbEntity*& copy) const override;
    Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;

private:
    struct RunCacheEntry;
    void setPortSystem(NvkAnschluss& port, const AcGeVector3d& direction);
    void translateBy(const AcGeVector3d& offset);
    // The pipe row, opened for read (null when it does not open as one); close it after use.
    nvkDbRohrDataDictRecord* openRow() const;
    bool dimensionPoints(const AcGePoint3d& first, const AcGePoint3d& second, const AcGeVector3d& viewDirection,
                         const AcGeVector3d& cursorSide, bool flag, CNvkAlignedDim*& dim) const;

    NvkAnschluss m_ports[2];
    std::vector<AcGePoint3d> m_pathPoints;
    AcGeVector3d m_referenceOffset;
    double m_isostaerke = 0.0;
    double m_reserved1 = 0.0;
    double m_reserved2 = 0.0;
    Adesk::Int32 m_storedVersion = 0;
    AcGeVector3d m_normal;
    AcGeVector3d m_startDirection;
    AcGeVector3d m_endDirection;
    double m_radius = 0.0;
    double m_standardBendRadius = 0.0;
    double m_minimumBendRadius = 0.0;
    std::unique_ptr<nvkGeoCache> m_coneHolders[2];
    AcGeTorus m_torus;
    AcGeCylinder m_cylinder;
    mutable std::vector<std::unique_ptr<RunCacheEntry>> m_runs;
};
