// A tee: a straight run from the inlet A (port 0) to the outlet E (port 1) and a branch T
// (port 2) that leaves the run at the axis point under the branch angle of its table, turned
// about the run by the stored branch rotation. One class serves equal, reducing and
// double-reducing tees; the catalogue row gives diameter, leg length and extension length of
// each leg. The part stores its three ports, the branch rotation, the branch's reference-edge
// type, three insulation thicknesses and three extension lengths; everything else follows
// from the row and is recomputed after every read and every change.
//
// Stored fields (after the pipe-part base's): Int32 class version 3; ports A, E, T; Double
// branch rotation; Int32 branch reference-edge type; Double insulation thickness A, E, T;
// Double extension length A, E, T. Records below version 3 hold no tee fields (the part keeps
// its defaults); versions above 3 are refused (301). DXF: marker and version only. A record
// whose numbers are no numbers or beyond any drawing, or whose thicknesses are outside the
// insulation range, is damaged and refused.
//
// Choices:
// - Placing by axis point with the current row and a new rotation sets the inlet back along
//   the new run direction (as the other branches of that placement do), so the axis point is
//   the given point plus the extension length of A along the given direction.
// - Mirroring rebuilds the tee at the mirrored place and moves every cut-out port with it;
//   any other transform moves the cut-out ports as well. The rebuilt tee's Y vectors are the
//   opposite of the mirrored ones, so both reference-edge types are turned upside down: the
//   reference edges are the mirror images of what they were.
// - Extension lengths never taken from a row count as 0 in the geometry.
// - A tee whose row cannot be opened when it is read (or audited) and that never took a row
//   keeps its stored ports; directions and axis point are derived from them, after every edit
//   too (a mirror mirrors the ports, a new rotation or insulation moves none of them).
// - The reference point at the midpoint is where the run's reference line meets the plane
//   through the branch's reference line spanned by the normal and the branch direction, so
//   that changing insulation keeps both reference edges where they were.
// - A copy whose port partner was not copied with it comes out with that port free.
// - The extents hold everything the views draw: beside each port's cross-section, the sockets,
//   extensions and open-end rings the row gives them.
#pragma once

#include <string>
#include <vector>

#include "AcGeCylinder.h"
#include "NvkAnschluss.h"
#include "nvkDbPipeBaseObject.h"
#include "nvkGeoCache.h"

class AcDb3dSolid;
class AcGiWorldDraw;
class CNode;

class nvkDbTStueck : public nvkDbPipeBaseObject {
public:
    ACRX_DECLARE_MEMBERS(nvkDbTStueck);
    static constexpr Adesk::Int32 kCurrentVersion = 3;
    static constexpr int kPortA = 0;
    static constexpr int kPortE = 1;
    static constexpr int kPortT = 2;
    static constexpr int kOwnPorts = 3;

    nvkDbTStueck();
    ~nvkDbTStueck() override;

    // --- Placement and setters of the pipe UI module (each answers 1) ---
    // Port A at the point, the run along dir and (rotation 0, branch angle 90 degrees) the
    // branch along normal. dir and normal are unit vectors at right angles.
    int setDataWithStartPoint(const AcDbObjectId& rowId, const AcGePoint3d& point, const AcGeVector3d& dir,
                              const AcGeVector3d& normal, const double& rotation);
    // By the axis point: the inlet is set back from the point by the leg length of A.
    int setDataWithAxisPoint(const AcDbObjectId& rowId, const AcGePoint3d& point, const AcGeVector3d& dir,
                             const AcGeVector3d& normal, const double& rotation);
    int changeRotationT(double rotation);
    // Stores the three thicknesses; nothing moves. When one lies outside the insulation range
    // (isInsulationThickness) none is taken: eInvalidInput.
    Acad::ErrorStatus setIsostaerken(double a, double e, double t);
    // Stores the thicknesses and recomputes, keeping the reference point at the midpoint. A
    // thickness outside the insulation range (isInsulationThickness) changes nothing: 0.
    int applyIsostaerke(double a, double e, double t);

    // --- Getters ---
    double isostaerkeA() const;
    double isostaerkeE() const;
    double isostaerkeT() const;
    double dnA() const;
    double dnE() const;
    double dnT() const;
    double durchmesserA() const;
    double durchmesserE() const;
    double durchmesserT() const;
    double angleT() const;
    double rotationT() const;
    int getBezugTypeT() const;
    double laengeA() const;
    double laengeE() const;
    double laengeT() const;
    double zusatzLaengeA() const;
    double zusatzLaengeE() const;
    double zusatzLaengeT() const;
    double reduzierLaenge() const;
    double radiusA() const;
    double radiusE() const;
    double radiusT() const;
    AcGeVector3d runDirection() const;
    AcGeVector3d branchDirection() const;
    AcGePoint3d branchPoint() const;
    const AcGeCylinder& runCylinder() const;
    const AcGeCylinder& branchCylinder() const;
    Adesk::Int32 readVersion() const;
    // True when the sum of the three thicknesses exceeds 1e-10 and an insulation record is set.
    bool hasInsulation() const;
    // Dynamic dimension of the branch length; the caller owns the record.
    bool getTLengthDimension(CNvkAlignedDim*& dim, const AcGeVector3d& viewDir, const AcGeVector3d& side,
                             bool flag) const;

    // --- Row and geometry ---
    // Table values (angle, pressures, connection types) and row values to the fields and
    // ports; answers the row's open status (the row's close status when it opened).
    Acad::ErrorStatus takeRowData();
    void recomputeGeometry();
    // Take row data, then recompute geometry.
    void recompute();
    int changeRowKeepingPosition(AcDbObjectId rowId);
    Acad::ErrorStatus changePartRecord(AcDbObjectId rowId, bool keepReferencePoint = true) override;
    int takeOverFromNeighbour(const connectedObjectModifyFlags& flags, nvkDbConnectedObject* other,
                              const NvkAnschluss* otherPort, std::wstring& message);
    int takeOverNeighbourChange(const connectedObjectModifyFlags& flags, nvkDbConnectedObject* other,
                                const NvkAnschlussBauteilData* otherPortData, std::wstring& message) override;

    // --- Ports: A, E, T, then the cut-outs ---
    int anschlussAnzahl(bool mitAusschnitten = true) const override;
    NvkAnschluss* getAnschluss(int index) override;
    const NvkAnschluss* getAnschluss(int index) const override;

    // --- Axis and reference edges ---
    AcGePoint3d startPoint() const override;
    AcGePoint3d endPoint() const override;
    AcGePoint3d midPoint() const override;
    AcGePoint3d axisPoint() const override;
    AcGeVector3d normal() const override;
    int moveStartPoint(const AcGePoint3d& point) override;
    int moveEndPoint(const AcGePoint3d& point) override;
    int isCatalogRecordCondition() const override { return 1; }
    int ausschnitteAufAchse() const override { return 1; }
    int isFitting() const override { return 1; }
    int getBezugTypeAt(int index) const override;
    int setBezugTypeAt(int index, int type) override;
    int setBezugAt(int index, int type);
    AcGeVector3d bezugOffsetAt(int index) const override;
    AcGePoint3d bezugPointAt(int index) const override;
    AcGePoint3d bezugPointAtMidPoint() const;
    double getIsostaerke() const override;

    // --- Pipe-part slots ---
    std::wstring getPcfText() const override;
    int applyIsostaerke(double& thickness) override;
    int getIsoData(int portIndex, AcDbObjectId& isoRecId, double& thickness, std::wstring& description) const override;
    int getGeoCaches(std::vector<nvkGeoCache*>& caches) const override;
    double getDimValue1() const override;
    double getDimValue2() const override;
    double getDimValue3() const override;
    double getDimValue4() const override;
    double getMuffenTiefeAt(int portIndex) const override;
    void updateAnschlussData() override {}

    // --- Texts, attributes, parts list, solid ---
    std::wstring getTypeName() const override;
    CNode* getInfoNode() const override;
    nvkBauteildaten* getBauteilDaten(int requestBits) const override;
    // A new solid of run and branch (the caller owns it), or null.
    AcDb3dSolid* create3dSolid() const;
    // The frame the catalogue block of the tee is drawn in.
    Acad::ErrorStatus getCompoundObjectTransform(AcGeMatrix3d& transform) const;
    AcDbEntity* subSubentPtr() const;
    // Proxy graphics for a reader without the module.
    void saveAs(AcGiWorldDraw* mode);

    // --- Audit and filing ---
    Acad::ErrorStatus audit(AcDbAuditInfo* auditInfo) override;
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
    bool subIsPlanar() const override { return false; }
    Acad::ErrorStatus subGetPlane(AcGePlane& plane, int& planarity) const override;

private:
    void setInletFrame(const AcGePoint3d& position, const AcGeVector3d& dir, const AcGeVector3d& normal);
    void linkRow(AcDbObjectId rowId);
    void alignTo(const AcGePoint3d& origin, const AcGeVector3d& dir, const AcGeVector3d& normal);
    void recomputeBezugOffsets();
    // Recompute from the row values when they are known, else keep the ports as they are and
    // derive directions and axis point from them.
    void followRowOrPorts(bool rowTaken);
    void deriveFromPorts();
    void translateBy(const AcGeVector3d& offset);
    void transformCutOuts(const AcGeMatrix3d& transform);
    // MIRROR of a tee that never had its row values: the ports are mirrored, nothing rebuilt.
    Acad::ErrorStatus mirrorPortsWithoutRow(const AcGeMatrix3d& transform);
    // Extension length as the geometry uses it (0 while never taken from a row).
    static double usable(double length);
    // Adds the sockets, extensions and open-end rings the row gives the views.
    void addRowPartExtents(AcDbExtents& extents) const;

    NvkAnschluss m_anschlussA;
    NvkAnschluss m_anschlussE;
    NvkAnschluss m_anschlussT;
    double m_rotationT = 0.0;
    Adesk::Int32 m_bezugTypeT = 4;
    double m_isostaerkeA = 0.0;
    double m_isostaerkeE = 0.0;
    double m_isostaerkeT = 0.0;
    double m_zusatzLaengeA = 1.7976931348623157e308;
    double m_zusatzLaengeE = 1.7976931348623157e308;
    double m_zusatzLaengeT = 1.7976931348623157e308;
    double m_laengeA = 0.0;
    double m_laengeE = 0.0;
    double m_laengeT = 0.0;
    double m_reduzierLaenge = 0.0;
    double m_winkelT = 0.0;
    double m_radiusA = 0.0;
    double m_radiusE = 0.0;
    double m_radiusT = 0.0;
    double m_durchmesserA = 0.0;
    double m_durchmesserE = 0.0;
    double m_durchmesserT = 0.0;
    AcGeVector3d m_normal{0.0, 0.0, 0.0};
    AcGeVector3d m_richtung{0.0, 0.0, 0.0};
    AcGeVector3d m_richtungT{0.0, 0.0, 0.0};
    AcGePoint3d m_achsPunkt;
    AcGeVector3d m_bezugOffset{0.0, 0.0, 0.0};
    AcGeVector3d m_bezugOffsetT{0.0, 0.0, 0.0};
    AcGeCylinder m_runCylinder;
    AcGeCylinder m_branchCylinder;
    Adesk::Int32 m_readVersion = 0;
    // Set once a row was taken: the leg lengths and radii are the row's.
    bool m_rowValuesKnown = false;
    // Holders handing the two cylinders to neighbours that trim against them.
    mutable nvkGeoCache m_runCache;
    mutable nvkGeoCache m_branchCache;
};
