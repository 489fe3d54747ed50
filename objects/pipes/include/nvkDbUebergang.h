// The straight two-port fitting that changes size or connection type along one axis: concentric
// and eccentric reducers, transitions, flange gaskets and screwed transitions. The kind comes
// from the catalogue table of the part's row. The part keeps only port 0 with its frame, the
// kind, both ports, the eccentric rotation and two insulation thicknesses; radii and length
// come from the row, and port 1, the points, the normal, the reference offsets and the cone
// cache are derived from port 0 whenever the row or the placement changes.
//
// Stored fields (after the pipe-part base's): Int32 class version 1, Int32 kind, port 0, port
// 1, Double eccentric rotation, Double insulation thickness at port 0 and at port 1. A record
// whose base predates the pipe-base block holds no class version. Reading ends by re-taking
// the row and recomputing the geometry.
//
// Choices:
// - A new part has kind, rotation, radii and length 0 until it is placed.
// - A concentric or eccentric reducer whose table lacks a row for new sizes erases itself only
//   when both sizes are equal (the reducer would no longer reduce); otherwise it stays and the
//   take-over answers 0 with the no-row message.
// - The part's solid is a frustum placed on the part: from the start point along the flow
//   direction, lengths times the unit factor.
// - Mirroring moves every cut-out port with the mirror as well, and turns the part so that the
//   mirrored direction of its turn (Y0 turned about the flow) becomes the new direction of its
//   turn: the offset of an enlarging eccentric reducer points against that direction, and a part
//   without offset keeps a turn that mirroring twice gives back.
// - A copy whose partner was not copied with it comes out free at that port (the ports are
//   the reducer's own, so it checks them itself after the id translation).
// - A part read while its row could not be opened keeps its stored far port: a turn is refused,
//   following a neighbour's reference edge changes only the type, and a mirror puts the stored
//   end where the mirror puts it, until the row is taken again.
// - An eccentric reducer that follows its neighbour's reference edge measures its rotation
//   from Y0 to the edge (the way the rotation is applied), so side edges get the offset on
//   their own side.
#pragma once

#include <string>
#include <vector>

#include "AcGeCone.h"
#include "AcGeMatrix3d.h"
#include "AcGePoint3d.h"
#include "AcGeVector3d.h"
#include "NvkAnschluss.h"
#include "nvkGeoCache.h"
#include "nvkBezug.h"
#include "nvkDbPipeBaseObject.h"

class AcDb3dSolid;
class AcDbAuditInfo;
class AcGiWorldDraw;
class CNode;
class nvkBauteildaten;

class nvkDbUebergang : public nvkDbPipeBaseObject {
public:
    ACRX_DECLARE_MEMBERS(nvkDbUebergang);
    static constexpr Adesk::Int32 kCurrentVersion = 1;
    // Reducer kinds (the catalogue table's kind).
    enum Art : int {
        kKonzentrisch = 0,
        kExzentrisch = 1,
        kUebergang = 2,
        kFlanschdichtung = 3,
        kSchraubuebergang = 4,
    };

    nvkDbUebergang();
    ~nvkDbUebergang() override;

    // --- Placement and setters (the pipe UI module's entry points) ---
    // Port 0 at point, flowing along dir, with the normal and eccentric rotation. Answers 1.
    int setDataWithStartPoint(const AcDbObjectId& rowId, const AcGePoint3d& point, const AcGeVector3d& dir,
                              const AcGeVector3d& normal, const double& rotation);
    // As setDataWithStartPoint, then moved so that port 1 lies at point. Answers 1.
    int setDataWithEndPoint(const AcDbObjectId& rowId, const AcGePoint3d& point, const AcGeVector3d& dir,
                            const AcGeVector3d& normal, const double& rotation);
    // Turns the eccentric offset keeping the port of that index in place. Answers 1. An angle of
    // a full turn or more is kept as the same turn within one full turn; an angle that is no
    // finite number changes nothing and answers 0, as does any turn of a part read while its
    // row could not be opened (its end cannot be computed until the row is taken again).
    int changeRotationExzAt(int portIndex, const double& angle);
    // The same with the rotation given as the direction the offset is to point to.
    int changeRotationExzAt(int portIndex, const AcGeVector3d& direction);
    // Stores both insulation thicknesses without moving or recomputing anything. When one lies
    // outside the insulation range (isInsulationThickness) neither is taken: eInvalidInput.
    Acad::ErrorStatus setIsostaerken(const double& t0, const double& t1);

    // --- Values of the part ---
    int getUebergangArt() const;
    double getRotationExz() const;
    double getRadius0() const;
    double getRadius1() const;
    double getLaenge() const;
    double getIsostaerke0() const;
    double getIsostaerke1() const;
    const AcGeCone& coneCache() const { return m_cone; }
    Adesk::Int32 readVersion() const { return m_readVersion; }
    // A × S × R: the eccentric rotation about N0, the unit factor and the placement frame.
    Acad::ErrorStatus getCompoundObjectTransform(AcGeMatrix3d& transform) const;

    // --- Catalogue row ---
    // Copies the table and row values to the ports, radii and length; the row's open status.
    Acad::ErrorStatus takeRowData();
    void recomputeGeometry();
    // Take row data, then recompute geometry (the fittings' shared recompute).
    void recompute();
    // The pipe-part base audit; a recovered row is taken again.
    Acad::ErrorStatus audit(AcDbAuditInfo* auditInfo) override;
    // Fittings have no sub-entities: null.
    AcDbEntity* subSubentPtr() const;
    // Proxy graphics for saving: the part draws itself into mode.
    void saveAs(AcGiWorldDraw* mode);
    int changeRowKeepingPosition(const AcDbObjectId& rowId);
    Acad::ErrorStatus changePartRecord(AcDbObjectId rowId, bool keepReferencePoint = true) override;

    // --- Take-over from a changed neighbour ---
    // otherPort is the neighbour's port joined to this part (its connected port number names
    // the own port). Answers 1 on success (also when a reducer of equal sizes erased itself).
    int takeOverFromNeighbour(const connectedObjectModifyFlags& flags, nvkDbConnectedObject* other,
                              const NvkAnschluss* otherPort, std::wstring& message);
    // The connected-object entry: the neighbour's port is the one joined to an own port of
    // this part, carrying the given data; a neighbour not joined to the part gives no port.
    int takeOverNeighbourChange(const connectedObjectModifyFlags& flags, nvkDbConnectedObject* other,
                                const NvkAnschlussBauteilData* otherPortData, std::wstring& message) override;

    // --- Reference edge ---
    int setBezugAt(int portIndex, int type);
    int setBezugFromNeighbour(int portIndex, int type);
    int getBezugTypeAt(int index) const override;
    int setBezugTypeAt(int index, int type) override;
    AcGeVector3d bezugOffsetAt(int index) const override;
    AcGePoint3d bezugPointAt(int index) const override;
    AcGePoint3d bezugPointAtMidPoint() const;

    // --- Insulation ---
    // Thicknesses at port 0 and port 1; the reference point at the midpoint stays. Answers 1;
    // a thickness outside the insulation range (isInsulationThickness) changes nothing: 0.
    int applyIsostaerke(double& t0, double& t1);
    // The single-thickness slot gives both ports the same thickness.
    int applyIsostaerke(double& thickness) override;
    int getIsoData(int portFlag, AcDbObjectId& isoRecId, double& thickness, std::wstring& description) const override;
    double getIsostaerke() const override;
    // The larger of the two thicknesses.
    double getMaxIsostaerke() const;
    // True when there is insulation to draw (thicknesses and a record).
    static bool hasReducerInsulation(const nvkDbUebergang* part);

    // --- Ports and axis ---
    int anschlussAnzahl(bool mitAusschnitten = true) const override;
    NvkAnschluss* getAnschluss(int index) override;
    const NvkAnschluss* getAnschluss(int index) const override;
    AcGePoint3d startPoint() const override;
    AcGePoint3d endPoint() const override;
    AcGePoint3d midPoint() const override;
    AcGePoint3d axisPoint() const override;
    AcGeVector3d normal() const override;
    int moveStartPoint(const AcGePoint3d& point) override;
    int moveEndPoint(const AcGePoint3d& point) override;
    int ausschnitteAufAchse() const override { return 1; }
    int isCatalogRecordCondition() const override { return 1; }
    bool isFlanschArtig() const override;

    // --- Texts, data and solid ---
    std::wstring getPcfText() const override;
    CNode* getInfoNode() const override;
    nvkBauteildaten* getBauteilDaten(int requestBits) const override;
    // A frustum of the row's length and radii placed on the part; null when it fails. The
    // caller owns it.
    AcDb3dSolid* create3dSolid() const;
    int getGeoCaches(std::vector<nvkGeoCache*>& caches) const override;
    double getDimValue1() const override;
    double getDimValue2() const override;
    double getDimValue3() const override { return 0.0; }
    double getDimValue4() const override { return 0.0; }
    double getMuffenTiefeAt(int portIndex) const override;
    void updateAnschlussData() override {}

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
    void recomputeBezugOffsets();
    void translatePart(const AcGeVector3d& offset);
    // After a read: the geometry from the row, or, while the row has never been taken, the
    // points from the stored ports.
    void followRowOrPorts(bool rowTaken);

    Adesk::Int32 m_art = 0;
    NvkAnschluss m_port0;
    NvkAnschluss m_port1;
    double m_rotationExz = 0.0;
    AcGeVector3d m_bezugOffset0{0.0, 0.0, 0.0};
    AcGeVector3d m_bezugOffset1{0.0, 0.0, 0.0};
    double m_isostaerke0 = 0.0;
    double m_isostaerke1 = 0.0;
    double m_radius0 = 0.0;
    double m_radius1 = 0.0;
    double m_laenge = 0.0;
    bool m_rowValuesKnown = false;
    AcGeVector3d m_normal{0.0, 0.0, 0.0};
    AcGePoint3d m_startPoint;
    AcGePoint3d m_endPoint;
    AcGePoint3d m_midPoint;
    AcGeCone m_cone;
    // The cone handed out by getGeoCaches (a copy of m_cone, refreshed when it changes).
    mutable nvkGeoCache m_coneHolder;
    Adesk::Int32 m_readVersion = 0;
};
