// A pipe flange: a straight part with two ports, port 0 where it is placed and port 1 one
// flange length further along its body, whose shape comes entirely from its catalogue row
// ("Flansch rawData V1"). It stores only its placement (the two ports) and an insulation
// thickness; pipe radius, body radius and length are taken from the row on every read and
// every change of row, and the views read the row again when they draw.
//
// Stored fields (after the pipe-part base's): Int32 class version 1; port 0; port 1; Double
// insulation thickness. A base record of an old layout (status 132) holds no class version.
//
// Choices:
// - The two own ports live in this class, so the connected-object base keeps none: the port
//   count and the port lookup answer them before the cut-outs. A copy whose partner was not
//   copied with it comes out free at that port, as for ports kept by the base.
// - Mirroring rebuilds the flange unmirrored at the mirrored place and mirrors every cut-out
//   port as well, so the cut-outs stay on the mirrored axis.
// - Extents given with both corners at the origin count as empty: the flange's points alone
//   define them.
// - A take-over learns which own port the neighbour's port joins from the neighbour's port
//   whose data it was handed (or, failing that, from the own port linked to the neighbour).
// - A parts-list entry carries the row's article number as it stands; the articles of a
//   resolved article set carry the material database's keys, maker prefix included.
#pragma once

#include <string>

#include "AcDbObjectId.h"
#include "AcGeMatrix3d.h"
#include "AcGePoint3d.h"
#include "AcGeVector3d.h"
#include "NvkAnschluss.h"
#include "nvkDbPipeBaseObject.h"

class AcDbAuditInfo;
class AcDbExtents;
class AcGiDrawableTraits;
class AcGiWorldDraw;
class CNode;
class nvkBauteildaten;
class nvkDbFlanschDataDictRecord;

class nvkDbFlansch : public nvkDbPipeBaseObject {
public:
    ACRX_DECLARE_MEMBERS(nvkDbFlansch);
    static constexpr Adesk::Int32 kCurrentVersion = 1;
    // Sections shorter than this (row units) are not drawn.
    static constexpr double kSectionTolerance = 1e-10;

    nvkDbFlansch();
    ~nvkDbFlansch() override;

    // --- Placement (the pipe UI module's entry points; both answer 1) ---
    // Port 0 on point, body along dir, normal as the flange's normal (Y of port 0). With the
    // current row the flange is only moved and turned; a new row is linked and taken.
    int setDataWithStartPoint(const AcDbObjectId& row, const AcGePoint3d& point, const AcGeVector3d& dir,
                              const AcGeVector3d& normal);
    // As setDataWithStartPoint, then moved so that port 1 lies on point.
    int setDataWithEndPoint(const AcDbObjectId& row, const AcGePoint3d& point, const AcGeVector3d& dir,
                            const AcGeVector3d& normal);

    // --- Row data and geometry ---
    // Copies table and row data to the ports and the row values to the fields; the row's open
    // status when the row cannot be opened.
    Acad::ErrorStatus takeRowData();
    void recomputeGeometry();
    // Take row data, then recompute the geometry.
    void recompute();
    // Opens the flange's row for reading (the caller closes it); null when it cannot be opened.
    nvkDbFlanschDataDictRecord* openRow() const;

    // --- Fields for the views ---
    double pipeRadius() const;
    double bodyRadius() const;
    double flanschLaenge() const;
    AcGeVector3d bodyDirection() const;
    AcGeVector3d bezugOffset() const;
    Adesk::Int32 readVersion() const;
    // World frame (origin, -Y, Z, -X) onto port 0's frame at the start point, after a scaling
    // by the unit factor: where a row's block definition is drawn.
    Acad::ErrorStatus getCompoundObjectTransform(AcGeMatrix3d& transform) const;
    // The reference point at the midpoint (start point + reference offset).
    AcGePoint3d bezugPointAtMidPoint() const;

    // --- Shared fitting operations ---
    // Proxy graphics for a save without the module: the flange draws itself.
    void saveAs(AcGiWorldDraw* mode);
    // The base audit; a recovered row is taken again.
    Acad::ErrorStatus audit(AcDbAuditInfo* auditInfo) override;
    // No sub-entities: null.
    AcDbEntity* subSubentPtr() const;

    // --- Connected-object operations ---
    int anschlussAnzahl(bool mitAusschnitten = true) const override;
    NvkAnschluss* getAnschluss(int index) override;
    const NvkAnschluss* getAnschluss(int index) const override;
    int isFitting() const override { return 1; }
    AcGePoint3d startPoint() const override;
    AcGePoint3d endPoint() const override;
    AcGePoint3d midPoint() const override;
    AcGePoint3d axisPoint() const override;
    AcGeVector3d normal() const override;
    int moveStartPoint(const AcGePoint3d& point) override;
    int moveEndPoint(const AcGePoint3d& point) override;
    int getBezugTypeAt(int index) const override;
    int setBezugTypeAt(int index, int type) override;
    AcGeVector3d bezugOffsetAt(int index) const override;
    AcGePoint3d bezugPointAt(int index) const override;
    int takeOverNeighbourChange(const connectedObjectModifyFlags& flags, nvkDbConnectedObject* other,
                                const NvkAnschlussBauteilData* otherPortData, std::wstring& message) override;
    double getIsostaerke() const override;

    // --- Pipe-part operations ---
    int getIsoData(int portIndex, AcDbObjectId& isoRecId, double& thickness,
                   std::wstring& description) const override;
    int getGeoCaches(std::vector<nvkGeoCache*>& caches) const override;
    double getDimValue1() const override;
    double getMuffenTiefeAt(int portIndex) const override;

    // --- Object-base operations ---
    // Change of row keeping the reference point at the midpoint (unless told otherwise).
    Acad::ErrorStatus changePartRecord(AcDbObjectId rowId, bool keepReferencePoint = true) override;
    CNode* getInfoNode() const override;
    nvkBauteildaten* getBauteilDaten(int requestBits) const override;

    // --- Filing ---
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

protected:
    Adesk::UInt32 subSetAttributes(AcGiDrawableTraits* traits) override;
    void subList() const override;
    Acad::ErrorStatus subExplode(AcDbVoidPtrArray& entitySet) const override;
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& transform) override;
    Acad::ErrorStatus subGetTransformedCopy(const AcGeMatrix3d& transform, AcDbEntity*& copy) const override;
    Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;
    Acad::ErrorStatus subGetOsnapPoints(AcDb::OsnapMode mode, Adesk::LongPtr marker, const AcGePoint3d& pickPoint,
                                        const AcGePoint3d& lastPoint, const AcGeMatrix3d& viewTransform,
                                        AcGePoint3dArray& snapPoints, AcDbIntArray& geomIds) const override;

private:
    void recomputeBezugOffset();
    void translateBy(const AcGeVector3d& offset);
    // The own port (0 or 1) that the neighbour's port joins, that port and its index at the
    // neighbour; -1 and null when they cannot be told.
    int joinedOwnPort(const nvkDbConnectedObject* other, const NvkAnschlussBauteilData* otherPortData,
                      const NvkAnschluss*& otherPort, int& otherIndex) const;

    NvkAnschluss m_ports[2];
    AcGeVector3d m_bezugOffset;
    double m_isostaerke = 0.0;
    double m_pipeRadius = 0.0;
    double m_bodyRadius = 0.0;
    double m_laenge = 0.0;
    AcGeVector3d m_normal;
    AcGeVector3d m_bodyDirection;
    AcGePoint3d m_startPoint;
    AcGePoint3d m_endPoint;
    Adesk::Int32 m_readVersion = kCurrentVersion;
};
