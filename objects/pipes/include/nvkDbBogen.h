// A pipe bend (elbow): two ports joined by a circular arc of the catalogue's bend radius,
// with an optional straight end between each port and the arc. The angle is fixed by the
// catalogue row or, for variable bends, free (the jig of the pipe UI module keeps it within
// the row's limits). The bend stores only its two ports, the two reference-edge offsets, the
// angle and the insulation thickness; everything else is taken again from its row and its
// ports whenever it is placed or read.
//
// Frame: d is the flow direction into the bend at port 0 (port 0's normal is -d), n the turn
// direction towards the arc centre (port 0's X is -n), a = d x n the bend-plane normal (port
// 0's Y). The exit direction d' (port 1's normal) is d turned by the angle about a.
//
// Stored fields (after the pipe-part base's): Int32 class version 3; port 0; port 1; Vector3d
// reference offsets 0 and 1; Double angle (radians); Double insulation thickness. Records of
// versions 1 and 2 are not read further: such a bend keeps its constructor defaults. A record
// whose offsets, angle or thickness are no numbers or beyond any drawing, whose angle is beyond
// a whole turn or whose thickness is outside the insulation range is damaged and refused.
//
// Choices where the behaviour is left open:
// - Before a row is taken the fixed-angle flag, angle limits, radii and tangent length are 0.
// - The take-over finds the port it concerns from the connection between the two parts (the
//   own port connected to the other part, or the other part's port connected to this one).
// - Mirroring transforms the cut-out ports by the mirror as well, so that branches on them
//   stay on the mirrored bend, and turns the reference-edge type upside down, because the
//   rebuilt bend's normal is the opposite of the mirrored one: the reference edges are the
//   mirror images of what they were.
// - The extents hold everything the views draw: the whole insulation, sockets and wider
//   straight ends from the row, and the tight-bend elbow of a bend whose arc lies inside its
//   own tube.
// - The solid's tube radius is half the outer diameter times the unit factor, as every other
//   length the bend builds.
#pragma once

#include <string>
#include <vector>

#include "AcGeCylinder.h"
#include "AcGeMatrix3d.h"
#include "AcGeTorus.h"
#include "NvkAnschluss.h"
#include "nvkDbPipeBaseObject.h"
#include "nvkDynDimSeam.h"

class AcDb3dSolid;

class nvkDbBogen : public nvkDbPipeBaseObject {
public:
    ACRX_DECLARE_MEMBERS(nvkDbBogen);
    static constexpr Adesk::Int32 kCurrentVersion = 3;

    nvkDbBogen();
    ~nvkDbBogen() override;

    // --- Placement (the pipe UI module's entry points); both answer 1 ---
    int setDataWithStartPoint(const AcDbObjectId& rowId, const AcGePoint3d& p, const AcGeVector3d& dir,
                              const AcGeVector3d& turn, const double& angle);
    int setDataWithAxisPoint(const AcDbObjectId& rowId, const AcGePoint3d& k, const AcGeVector3d& dir,
                             const AcGeVector3d& turn, const double& angle);

    // --- Getters and setters ---
    double angle() const;
    double isostaerke() const;
    // Stores the thickness (nothing moves and nothing is recomputed). A thickness outside the
    // insulation range (isInsulationThickness) is refused: eInvalidInput.
    Acad::ErrorStatus setIsostaerke(double thickness) override;
    double getIsostaerke() const override { return isostaerke(); }
    double bogenRadius() const;
    double minAngle() const;
    double maxAngle() const;
    int isAngleFix() const;
    AcGePoint3d bogenCenterpoint() const;
    AcGePoint3d bauteilCenterpoint() const;
    AcGePoint3d midpoint() const;
    AcGePoint3d achsenZentrum() const;
    AcGeVector3d spToBauteilCenVec() const;
    double dn() const;
    double durchmesser() const;
    double rohrRadius() const;
    double geradeLaenge0() const;
    double geradeLaenge1() const;
    double tangentLength() const;
    AcGePoint3d bogenStart() const;
    AcGePoint3d bogenEnde() const;
    const AcGeTorus& torus() const;
    const AcGeCylinder& cylinder(int index) const;
    Adesk::Int32 readVersion() const { return m_readVersion; }
    // The angle dimension of the arc (the caller owns the record); always true.
    bool getAngleDimension(CNvkAngleDim*& dim, const AcGeVector3d& dirA, const AcGeVector3d& dirB, bool flag) const;
    // Insulation thick enough to draw and an insulation record.
    bool hasInsulationToDraw() const;
    // After the insulation grip set the thickness: the views' caches and both reference
    // offsets follow it; the bend stays where it is.
    void insulationEdited();
    // The ring torus that stands for the elbow of a bend whose arc lies inside its own tube
    // (no loft can follow such an arc): centre, frame (x along the entry, y towards the turn,
    // z the bend normal), ring and tube radius, for the outer diameter given (row units). The
    // elbow is what of it lies between the planes of the two arc ends. False when the bend's
    // directions or sizes give no torus.
    struct TightElbow {
        AcGePoint3d centre;
        AcGeVector3d x, y, z;
        double major = 0.0, tube = 0.0;
    };
    bool tightElbow(double outerDiameter, TightElbow& elbow) const;

    // --- Reference edge ---
    int getBezugTypeAt(int index) const override;
    int setBezugTypeAt(int index, int type) override;
    int setBezugAt(int index, int type);
    AcGeVector3d bezugOffsetAt(int index) const override;
    AcGePoint3d bezugPointAt(int index) const override;
    // The corner of the two offset port axes (the corner point when they do not meet).
    AcGePoint3d bezugPointAtMidpoint() const;

    // --- Ports and axis ---
    int anschlussAnzahl(bool mitAusschnitten = true) const override;
    NvkAnschluss* getAnschluss(int index) override;
    const NvkAnschluss* getAnschluss(int index) const override;
    int isCatalogRecordCondition() const override { return 1; }
    int ausschnitteAufAchse() const override { return 1; }
    int isFitting() const override { return 1; }
    AcGePoint3d startPoint() const override;
    AcGePoint3d endPoint() const override;
    AcGePoint3d midPoint() const override { return midpoint(); }
    AcGePoint3d axisPoint() const override { return achsenZentrum(); }
    AcGeVector3d normal() const override;
    int moveStartPoint(const AcGePoint3d& point) override;
    int moveEndPoint(const AcGePoint3d& point) override;

    // --- Catalogue row ---
    int takeRowData();
    void recomputeGeometry();
    void recompute();
    int changeRowKeepingPosition(AcDbObjectId rowId);
    Acad::ErrorStatus changePartRecord(AcDbObjectId rowId, bool keepReferencePoint = true) override;
    int takeOverNeighbourChange(const connectedObjectModifyFlags& flags, nvkDbConnectedObject* other,
                                const NvkAnschlussBauteilData* otherPortData, std::wstring& message) override;

    // --- Pipe-part operations ---
    std::wstring getPcfText() const override;
    int applyIsostaerke(double& thickness) override;
    int getIsoData(int portIndex, AcDbObjectId& isoRecId, double& thickness, std::wstring& description) const override;
    int getGeoCaches(std::vector<nvkGeoCache*>& caches) const override;
    double getDimValue1() const override;
    double getDimValue2() const override;
    double getDimValue3() const override { return 0.0; }
    double getDimValue4() const override { return 0.0; }
    double getMuffenTiefeAt(int portIndex) const override;
    void updateAnschlussData() override {}
    CNode* getInfoNode() const override;
    nvkBauteildaten* getBauteilDaten(int requestBits) const override;
    // A new solid of the arc (the caller owns it), or null.
    AcDb3dSolid* create3dSolid() const;
    // Aligns the catalogue block's frame with the bend (arc start, or arc end when switched).
    Acad::ErrorStatus getCompoundObjectTransform(AcGeMatrix3d& transform) const;
    AcDbEntity* subentPtr() const;
    // Proxy graphics when saved for a reader without the module: the bend draws itself.
    void saveAs(AcGiWorldDraw* mode);

    // --- Filing ---
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;
    Acad::ErrorStatus audit(AcDbAuditInfo* auditInfo) override;

protected:
    Adesk::UInt32 subSetAttributes(AcGiDrawableTraits* traits) override;
    void subList() const override;
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& transform) override;
    Acad::ErrorStatus subGetTransformedCopy(const AcGeMatrix3d& transform, AcDbEntity*& copy) const override;
    Acad::ErrorStatus subExplode(AcDbVoidPtrArray& entitySet) const override;
    Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;
    Acad::ErrorStatus subGetOsnapPoints(AcDb::OsnapMode mode, Adesk::LongPtr marker, const AcGePoint3d& pickPoint,
                                        const AcGePoint3d& lastPoint, const AcGeMatrix3d& viewTransform,
                                        AcGePoint3dArray& snapPoints, AcDbIntArray& geomIds) const override;

private:
    void recomputeBezugOffsets();
    // Adds the sections of radius r along the arc that bound the whole tube around it.
    void addArcExtents(AcDbExtents& extents, double r) const;
    // Adds the sockets and wider straight ends the row gives the views.
    void addRowPartExtents(AcDbExtents& extents) const;
    // Adds what the views keep of the tight-bend torus when the arc lies inside the tube.
    void addTightElbowExtents(AcDbExtents& extents) const;
    void rebuildSurfaceCaches();
    // After reading or an audit: recompute the geometry, unless the row could not be opened
    // and no row values were ever taken; the ports then stay as read.
    void followRowOrPorts(int rowStatus);
    // Port 1's frame from port 0's and the angle, its position kept (a bend without row values).
    void framePort1FromPort0();
    void translateBy(const AcGeVector3d& offset);
    void placeStart(const AcDbObjectId& rowId, const double& angle);

    NvkAnschluss m_port0;
    NvkAnschluss m_port1;
    AcGeVector3d m_bezugOffset0;
    AcGeVector3d m_bezugOffset1;
    double m_angle = 1.5707963267948966;
    double m_isostaerke = 0.0;
    double m_geradeLaenge0;
    double m_geradeLaenge1;
    Adesk::Int32 m_angleFix = 0;
    double m_minAngle = 0.0;
    double m_maxAngle = 0.0;
    double m_rohrRadius = 0.0;
    double m_bogenRadius = 0.0;
    double m_tangentLength = 0.0;
    AcGeVector3d m_normal;
    AcGePoint3d m_bogenStart;
    AcGePoint3d m_bogenEnde;
    AcGePoint3d m_bogenCenter;
    AcGePoint3d m_bauteilCenter;
    AcGeTorus m_torus;
    AcGeCylinder m_cylinder0;
    AcGeCylinder m_cylinder1;
    // The three surfaces as the geometry caches hand them to neighbours.
    mutable nvkGeoCache* m_surfaceCaches[3] = {nullptr, nullptr, nullptr};
    Adesk::Int32 m_readVersion = 0;
};
