// The straight rigid pipe between two ports: port 0 at the start point, port 1 at the end
// point, with cut-out ports for branches along its axis. Its geometry follows from its
// catalogue row (pipe table) and the two port positions with the up vector; everything else
// (direction, normal, reference offset, the cylinder its neighbours trim against) is
// recomputed from them.
//
// Stored fields (after the pipe-part base's): Int32 version 3, port 0, port 1, Vector3d
// reference offset, Double insulation thickness, Double two reserved values. Records of
// versions 1 and 2 leave the pipe at its defaults. DXF files are refused.
//
// Choices:
// - A transform with a mirror rebuilds the pipe from its mirrored ends and moves every
//   cut-out port with it, so the branches stay on the mirrored axis.
// - Only a uniform scale multiplies the unit factor (a distorting one has no single factor).
// - The take-over of a neighbour's change answers the result of the end move it makes.
// - The fixed piece length of a row, the 3D solid and the insulation grip take catalogue
//   millimetres times the unit factor, like every other length of the pipe.
#pragma once

#include <string>
#include <vector>

#include "AcGePoint3d.h"
#include "AcGeVector3d.h"
#include "NvkAnschluss.h"
#include "nvkDbPipeBaseObject.h"
#include "nvkGeoCache.h"

class AcDb3dSolid;
class AcGiWorldDraw;
class CNvkAlignedDim;
class nvkDbRohrDataDictRecord;

class nvkDbRohr : public nvkDbPipeBaseObject {
public:
    ACRX_DECLARE_MEMBERS(nvkDbRohr);
    static constexpr Adesk::Int32 kCurrentVersion = 3;

    nvkDbRohr();
    ~nvkDbRohr() override;

    // --- Placement and setters (the pipe UI module's entry points; 1 done, 0 refused) ---
    // Places the pipe from start to end with the up vector; refused for an up vector along
    // the axis and for a length below 10 x unit factor by more than one unit factor.
    int setGeometry(const AcGePoint3d& start, const AcGePoint3d& end, const AcGeVector3d& up);
    // Links the pipe to a row of the pipe table (its table and parts set follow); always 1.
    int setDimensions(const AcDbObjectId& rowId);
    void setSwitchedRecordUsage(int flag);
    // Stores the insulation thickness (mm) without recomputing or moving anything. A thickness
    // outside the insulation range (isInsulationThickness) is refused: eInvalidInput.
    Acad::ErrorStatus setIsostaerke(double thickness) override;
    double isostaerke() const;
    double getIsostaerke() const override { return isostaerke(); }
    double durchmesser() const;
    double radius() const;
    double dn() const;
    // The row's wall thickness, 0 when the row does not open.
    double wandstaerke() const;
    // Length in millimetres (the argument is not used).
    double length(bool) const;
    double length() const override;
    const AcGeVector3d& richtVec() const;
    AcGePoint3d midpoint() const;
    AcGePoint3d midPoint() const override { return midpoint(); }
    // An aligned dimension along the outer edge; the caller owns it. Always true.
    bool getLengthDimension(CNvkAlignedDim*& dim, const AcGeVector3d& viewDir, const AcGeVector3d& cursorSide,
                            bool flag) const;
    // The dimension between the axis points next to the ports; false when they are the ends.
    bool getAxisLengthDimension(CNvkAlignedDim*& dim, const AcGeVector3d& viewDir, const AcGeVector3d& cursorSide,
                                bool flag) const;
    // The chain of dimensions along the pipe through its connected cut-outs; the caller owns
    // the records. flags & 1: between the axis points. False when seen along the pipe.
    bool getInstallationPlanDimensions(std::vector<CNvkAlignedDim*>& dims, std::vector<CNvkAlignedDim*> unused,
                                       const AcGeVector3d& viewDir, const AcGeVector3d& cursorSide, int flags) const;

    // --- Row change, insulation, reference edge ---
    // Changes the row keeping the reference point at the midpoint where it is. 1.
    int changeRowKeepingPosition(const AcDbObjectId& rowId);
    Acad::ErrorStatus changePartRecord(AcDbObjectId rowId, bool keepReferencePoint = true) override;
    int applyIsostaerke(double& thickness) override;
    int getIsoData(int portIndex, AcDbObjectId& isoRecId, double& thickness, std::wstring& description) const override;
    bool hasInsulationToDraw() const;
    int setBezugAt(int portIndex, int type);
    int setBezugTypeAt(int portIndex, int type) override { return setBezugAt(portIndex, type); }
    int getBezugTypeAt(int portIndex) const override;
    AcGeVector3d bezugOffsetAt(int portIndex) const override;
    AcGePoint3d bezugPointAt(int portIndex) const override;
    AcGePoint3d bezugPointAtMidpoint() const;

    // --- Take-over of a neighbour's change ---
    int takeOverFromNeighbour(const connectedObjectModifyFlags& flags, nvkDbConnectedObject* other,
                              const NvkAnschlussBauteilData* otherPortData, std::wstring& message);
    int takeOverNeighbourChange(const connectedObjectModifyFlags& flags, nvkDbConnectedObject* other,
                                const NvkAnschlussBauteilData* otherPortData, std::wstring& message) override
    {
        return takeOverFromNeighbour(flags, other, otherPortData, message);
    }

    // --- Ports and axis ---
    int anschlussAnzahl(bool mitAusschnitten = true) const override;
    NvkAnschluss* getAnschluss(int index) override;
    const NvkAnschluss* getAnschluss(int index) const override;
    int isCatalogRecordCondition() const override;
    int ausschnitteAufAchse() const override { return 1; }
    AcGePoint3d startPoint() const override;
    AcGePoint3d endPoint() const override;
    AcGeVector3d normal() const override;
    int moveStartPoint(const AcGePoint3d& point) override;
    int moveEndPoint(const AcGePoint3d& point) override;
    // This end sits on a cut-out of the part joined there.
    bool startJoinsCutOut() const;
    bool endJoinsCutOut() const;

    // --- Pipe-base slots ---
    std::wstring getPcfText() const override;
    int getGeoCaches(std::vector<nvkGeoCache*>& caches) const override;
    double getDimValue1() const override { return dn(); }
    double getMuffenTiefeAt(int portIndex) const override;
    void updateAnschlussData() override;
    Acad::ErrorStatus audit(AcDbAuditInfo* auditInfo) override;

    // --- Information and parts-list data ---
    CNode* getInfoNode() const override;
    nvkBauteildaten* getBauteilDaten(int requestBits) const override;
    // A 3D solid of the pipe's outer cylinder; the caller owns it. Null when it fails.
    AcDb3dSolid* create3dSolid() const;

    // --- Own slots ---
    AcGeVector3d copyOfRichtVec() const { return richtVec(); }
    double insulationThickness() const { return isostaerke(); }
    void recomputeGeometry();

    // --- Stored fields ---
    Adesk::Int32 storedClassVersion() const { return m_storedVersion; }
    double reservedValue1() const { return m_reserved1; }
    double reservedValue2() const { return m_reserved2; }

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;
    // Proxy graphics for a reader without the module.
    void saveAs(AcGiWorldDraw* mode, int saveType);

protected:
    Adesk::UInt32 subSetAttributes(AcGiDrawableTraits* traits) override;
    void subList() const override;
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& transform) override;
    Acad::ErrorStatus subGetTransformedCopy(const AcGeMatrix3d& transform, AcDbEntity*& copy) const override;
    Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;

private:
    void translateBy(const AcGeVector3d& offset);
    bool sideDimensionPoints(const AcGeVector3d& viewDir, const AcGeVector3d& cursorSide, AcGeVector3d& side) const;
    // The neighbour's port that the port data belongs to (or that joins this pipe).
    const NvkAnschluss* neighbourPort(const nvkDbConnectedObject* other, const NvkAnschlussBauteilData* data) const;

    NvkAnschluss m_port0;
    NvkAnschluss m_port1;
    AcGeVector3d m_bezugOffset{0.0, 0.0, 0.0};
    double m_isostaerke = 0.0;
    double m_reserved1 = 0.0;
    double m_reserved2 = 0.0;
    Adesk::Int32 m_storedVersion = kCurrentVersion;
    AcGeVector3d m_normal{0.0, 0.0, 0.0};
    AcGeVector3d m_richtVec{0.0, 0.0, 0.0};
    double m_radius = 0.0;
    nvkGeoCache m_cylinderHolder;
};
