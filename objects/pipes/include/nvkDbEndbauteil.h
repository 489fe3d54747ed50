// The end part: a part with one port that closes a pipe run, its body reaching from the port
// along one direction. One class serves the three kinds its catalogue table can hold: dished
// end (0), blind flange (1) and flat end (2). It stores only placement, kind, port and
// insulation thickness; radii and length come from the catalogue row again on every read and
// every change of row.
//
// Stored fields (after the pipe-part base's): Int32 class version 1, Int32 kind, the port's
// record, Double insulation thickness. The same for every filer. DXF carries only the
// subclass marker and group 90 (the version); DXF files are refused.
//
// Choices:
// - The kind is 0 until a row is taken, so a part filed before it was placed reads back 0.
// - Mirroring rebuilds the part unmirrored at the mirrored place and moves every cut-out port
//   with it, so branches on the part survive the next purge.
// - A copy whose port was joined to a part that was not copied with it comes out with a free
//   port, so the copy never claims a connection its partner does not know about.
// - The insulation thickness is the medium-object base's, so a caller that sets it through
//   the base reaches the same value; the class files it once more in its own block. A
//   thickness outside the insulation range (isInsulationThickness) is refused
//   (applyIsostaerke answers 0), and setting it resets the drawing caches, whose keys do not
//   hold the thickness.
// - The end snap gives the port's position and the far end of the body: the connected-object
//   base snaps only to ports it keeps itself, and every fitting gives its own ports there.
#pragma once

#include <string>
#include <vector>

#include "AcGePoint3d.h"
#include "AcGeVector3d.h"
#include "NvkAnschluss.h"
#include "nvkDbPipeBaseObject.h"

class AcGiWorldDraw;
class nvkDbEndbauteilDataDictRecord;

class nvkDbEndbauteil : public nvkDbPipeBaseObject {
public:
    ACRX_DECLARE_MEMBERS(nvkDbEndbauteil);
    static constexpr Adesk::Int32 kCurrentVersion = 1;
    enum Art : int { kBoden = 0, kBlindflansch = 1, kFlachboden = 2 };

    nvkDbEndbauteil();
    ~nvkDbEndbauteil() override;

    // --- Placement and setters of the pipe UI module (each answers 1) ---
    // Port at point, body along dir, normal as given; dir and normal are unit vectors at
    // right angles. The part's current row only moves and turns the part.
    int setDataWithStartPoint(const AcDbObjectId& row, const AcGePoint3d& point, const AcGeVector3d& dir,
                              const AcGeVector3d& normal);
    // As setDataWithStartPoint, then moved so that the far end of the body lies at point.
    int setDataWithEndPoint(const AcDbObjectId& row, const AcGePoint3d& point, const AcGeVector3d& dir,
                            const AcGeVector3d& normal);
    // Stores the insulation thickness; nothing is recomputed or moved. (The base's setter of
    // the same value is hidden on purpose: the pipe UI module calls this one by name.) A
    // thickness outside the insulation range (isInsulationThickness) is refused: eInvalidInput.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
    Acad::ErrorStatus setIsostaerke(const double& thickness);
#pragma GCC diagnostic pop
    // Sets the reference-edge type seen from port 0 (other ports leave it) and recomputes the
    // reference offset.
    int setBezugAt(int port, int type);
    // Takes the new row with placement, keeping the reference point where it was.
    int changeRowKeepingPosition(AcDbObjectId row);

    // --- Row data and geometry ---
    // Copies the table's pressures, kind and connection type and the row's DN, diameter,
    // description, radii and length; answers the row's open status (the row values stay
    // when the row cannot be opened).
    Acad::ErrorStatus takeRowData();
    void recomputeGeometry();
    // Take row data, then recompute the geometry.
    void recompute();

    // --- Geometry queries (drawing units unless said) ---
    int kind() const;
    const NvkAnschluss& port() const { return m_port; }
    double pipeRadius() const;   // row units
    double bodyRadius() const;   // row units
    double rowLength() const;    // row units
    AcGeVector3d bodyDirection() const;
    AcGeVector3d bezugOffset() const;
    AcGePoint3d bezugPointAtMidPoint() const;
    Adesk::Int32 readVersion() const { return m_readVersion; }

    // --- Operations of the host's entity protocol the stand-in entity has no slot for ---
    AcDbEntity* subSubentPtr() const;
    Acad::ErrorStatus subGetCompoundObjectTransform(AcGeMatrix3d& transform) const;
    void saveAs(AcGiWorldDraw* mode);

    // --- Ports: the own port, then the cut-outs ---
    int anschlussAnzahl(bool mitAusschnitten = true) const override;
    NvkAnschluss* getAnschluss(int index) override;
    const NvkAnschluss* getAnschluss(int index) const override;

    // --- Axis and queries of the connected-object base ---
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
    AcGeVector3d bezugOffsetAt(int index) const override;
    AcGePoint3d bezugPointAt(int index) const override;
    int takeOverNeighbourChange(const connectedObjectModifyFlags& flags, nvkDbConnectedObject* other,
                                const NvkAnschlussBauteilData* otherPortData, std::wstring& message) override;

    // --- Operations of the pipe-part base ---
    std::wstring getPcfText() const override;
    int applyIsostaerke(double& thickness) override;
    int getIsoData(int portIndex, AcDbObjectId& isoRecId, double& thickness, std::wstring& description) const override;
    int getGeoCaches(std::vector<nvkGeoCache*>& caches) const override;
    double getDimValue1() const override;
    double getMuffenTiefeAt(int portIndex) const override;

    // --- Object base ---
    Acad::ErrorStatus changePartRecord(AcDbObjectId rowId, bool keepReferencePoint = true) override;
    CNode* getInfoNode() const override;
    nvkBauteildaten* getBauteilDaten(int requestBits) const override;

    Acad::ErrorStatus audit(AcDbAuditInfo* auditInfo) override;
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

protected:
    Adesk::UInt32 subSetAttributes(AcGiDrawableTraits* traits) override;
    void subList() const override;
    Acad::ErrorStatus subGetOsnapPoints(AcDb::OsnapMode mode, Adesk::LongPtr marker, const AcGePoint3d& pickPoint,
                                        const AcGePoint3d& lastPoint, const AcGeMatrix3d& viewTransform,
                                        AcGePoint3dArray& snapPoints, AcDbIntArray& geomIds) const override;
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& transform) override;
    Acad::ErrorStatus subGetTransformedCopy(const AcGeMatrix3d& transform, AcDbEntity*& copy) const override;
    Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;
    Acad::ErrorStatus subExplode(AcDbVoidPtrArray& entitySet) const override;

private:
    void recomputeBezugOffset();
    void translate(const AcGeVector3d& offset);
    // The index of the other part's port joined to this part's port 0 (-1 when none).
    int joinedPortIndexOf(const nvkDbConnectedObject* other) const;

    Adesk::Int32 m_kind = kBoden;
    NvkAnschluss m_port;
    AcGeVector3d m_bezugOffset;
    // Row values (row units), never filed.
    double m_pipeRadius = 0.0;
    double m_bodyRadius = 0.0;
    double m_length = 0.0;
    AcGeVector3d m_normal;
    AcGeVector3d m_bodyDir;
    AcGePoint3d m_start;
    AcGePoint3d m_end;
    Adesk::Int32 m_readVersion = 0;
};
