// The cable-tray part: one entity class for every part of a cable route (trays, ladders, wall
// and floor ducts; straight pieces, stubs, bends, angles, transitions, offset pieces, tees and
// crosses). What a part is follows from its kind, style, up to four ports and 32 double and 8
// integer parameters; its shape is derived from these by the recompute. It holds up to 32
// cut-outs in its sides where stubs and branches join.
//
// Lengths of parameters are millimetres; the unit factor objZeinh turns them into drawing
// units. The implementation is split by job: nvkDbCableTray.cpp (data model, queries),
// ...Filing.cpp (stored format, copy, transform), ...Geometry.cpp (recompute, reference
// edges, faces), ...Editing.cpp (ports, length, cut-out setters, grips), ...Catalogue.cpp
// (catalogue rows), ...Placement.cpp (placement by kind), ...CutOuts.cpp (alignment, cut-out
// recalculation, cutting, extents), ...Audit.cpp (take-over and audit), ...Texts.cpp
// (classification, texts, info node) and ...Takeoff.cpp (quantities).
//
// Stored fields (after the medium object's): Int32 version 2, Int32 kind, Int32 style, 32
// Doubles, 8 Int32s, Vector3d reference offset, Int32 port count and the ports, Int32 cut-out
// count and the cut-outs (erased ones are left out and not counted), Int16 reference-edge
// type, Int8 open side, Bool cover; for the file filer only the parts-set name and the
// catalogue-table id as Strings. Version 1 lacks the two strings. A record with more than 4
// ports or 32 cut-outs is refused as damage (the object stays a proxy); an open side outside
// 0..3 reads modulo 4.
#pragma once

#include <string>

#include "AcGePlane.h"
#include "AcGePoint3d.h"
#include "AcGeVector3d.h"
#include "elektroAufmassEntry.h"
#include "nvkDbMediumObject.h"

class AcDbExtents;
class AcDbPolyline;
class CNode;
class Face3d;
class nvkDbCableTrayAnschluss;
class nvkDbCableTrayAusschnitt;
struct connectedObjectTakeOverOptions;

using AcGePoint3dArray = AcArray<AcGePoint3d>;

// Part kinds.
enum elektroBauteilTyp : int {
    kEtUndefiniert = -1,
    kEtKanal = 1,               // straight piece
    kEtKanalKurz = 2,           // short straight piece (up to 900 mm)
    kEtStutzen = 3,             // stub
    kEtBogen = 4,               // bend
    kEtWinkel = 5,              // angle
    kEtUebergangSym = 6,        // symmetric transition
    kEtUebergangAsym = 7,       // asymmetric transition
    kEtEtage = 8,               // offset piece
    kEtTStueck = 9,             // tee
    kEtKreuzung = 10,           // cross
};

// Styles.
enum elektroBauteilStyle : int { kEsKabelrinne = 0, kEsKabelleiter = 1, kEsWandkanal = 2, kEsBodenkanal = 3 };

// Part families, derived from the kind.
enum elektroBauteilGruppe : int {
    kEgKanal = 1,
    kEgAbzweig = 2,
    kEgDoppelabzweig = 3,
    kEgEtage = 4,
    kEgRichtungsaenderung = 5,
    kEgStutzen = 6,
    kEgUebergang = 7,
};

// One of the four sides of the profile for any stored or given number (modulo 4).
int nvkTrayOpenSideOf(int side);

class nvkDbCableTray : public nvkDbMediumObject {
public:
    ACRX_DECLARE_MEMBERS(nvkDbCableTray);
    static constexpr Adesk::Int32 kCurrentVersion = 2;
    static constexpr int kMaxAnschluesse = 4;
    static constexpr int kMaxAusschnitte = 32;
    static constexpr int kDoubleCount = 32;
    static constexpr int kIntCount = 8;
    static constexpr double kUnset = 1.7976931348623157e308;
    // The shortest a part may get by moving or cutting an end, in millimetres.
    static constexpr double kMinLengthMM = 100.0;

    nvkDbCableTray();
    ~nvkDbCableTray() override;

    // ---------------- Data model ----------------
    int bauteilTyp() const;
    int bauteilStyle() const;
    int bauteilGruppe() const;
    int loadedVersion() const;
    // Stores the kind and its family; a kind outside 1..10 changes only the kind.
    void setBauteilTyp(int typ);
    void setBauteilStyle(int style);
    std::wstring bauteilTypString(int typ) const;
    std::wstring bauteilTypKuerzel(int typ) const;
    Acad::ErrorStatus setParameterDouble(int index, double value);
    double getParameterDouble(int index) const;
    Acad::ErrorStatus setParameterInt(int index, int value);
    int getParameterInt(int index) const;
    void setAnlaengung(int atEnd, double value);
    double getAnlaengung(int atEnd) const;

    int isKanal() const { return bauteilGruppe() == kEgKanal; }
    int isAbzweig() const { return bauteilGruppe() == kEgAbzweig; }
    int isDoppelabzweig() const { return bauteilGruppe() == kEgDoppelabzweig; }
    int isEtage() const { return bauteilGruppe() == kEgEtage; }
    int isRichtungsaenderung() const { return bauteilGruppe() == kEgRichtungsaenderung; }
    int isStutzen() const { return bauteilGruppe() == kEgStutzen; }
    int isUebergang() const { return bauteilGruppe() == kEgUebergang; }

    // Ports and cut-outs (slots; null outside the used ones).
    int kanalAnschlussAnzahl() const;
    int ausschnittAnzahl() const;
    nvkDbCableTrayAnschluss* getKanalAnschluss(int index) const;
    nvkDbCableTrayAusschnitt* getKanalAusschnitt(int index) const;
    double getAnschlussBreite(int index) const;
    double getAnschlussHoehe(int index) const;
    double maxAnschlussBreite() const;
    double getAnschlussDurchmesser(int index) const;
    double getPasslaenge(int index) const;
    AcGePoint3d abzweigpoint() const;
    AcGePoint3d abzweig2point() const;
    int anschlussIndex(const AcGePoint3d& point) const;
    NvkAnschluss* getAnschlussOn(int& index, const AcGePoint3d& point, const AcGeVector3d& direction, bool onlyFree,
                                 int nearOnly, bool withCutOuts) const;

    char getIndexOpenSide() const;
    char getIndexOpenSide(int portNumber, const AcGeVector3d& vector) const;
    // Sides 0..3 (0 along -Y, 1 +X, 2 +Y, 3 -X of port 0); another value counts modulo 4.
    void setIndexOpenSide(char side);
    bool hasDeckel() const;
    void setHasDeckel(bool cover);
    bool isGraphicsDirty() const;
    void setGraphicsDirty(bool dirty, bool recompute);
    bool hasStutzen() const;
    bool kannVerlaengertWerden(const NvkAnschluss* port) const;

    // Derived members (filled by the recompute).
    const AcGeVector3d& richtVec() const;
    const AcGePoint3d& basePoint() const;
    const AcGePoint3d& basePoint2() const;
    AcGePoint3d arcCenter(int index) const;  // 1..4
    // The radius of a tee's first inner corner (from the run to the branch): the row's radius,
    // or less when the branch port stands less far beyond the run's side than that radius and
    // the extension (a reducing tee whose row gives a short branch); the corner then ends at
    // the branch port instead of beyond it, where the body would be left open.
    double teeFirstCornerRadius() const;
    // The same for every inner corner of a tee (1, 2) or cross (1 to 4): corners 1 and 2 stand at
    // port 2, 3 and 4 at port 3; 1 and 4 on port 0's side, 2 and 3 on port 1's. Another kind
    // answers the row's radius.
    double branchCornerRadius(int corner) const;
    // Set by the rounded-corner body (1..4; another index does nothing).
    void setArcCenter(int index, const AcGePoint3d& centre);
    const AcGePoint3d& arcStart() const;
    const AcGePoint3d& arcEnd() const;
    double axisRadius() const;
    double tangentLength1() const;
    double tangentLength2() const;
    const AcGeVector3d& bezugOffset() const;
    const std::wstring& partsSetName() const;
    const std::wstring& dictStrId() const;

    // ---------------- Connected-object queries ----------------
    int anschlussAnzahl(bool mitAusschnitten = true) const override;
    NvkAnschluss* getAnschluss(int index) override;
    const NvkAnschluss* getAnschluss(int index) const override;
    AcGePoint3d startPoint() const override;
    AcGePoint3d endPoint() const override;
    AcGePoint3d midPoint() const override;
    AcGePoint3d axisPoint() const override;
    AcGeVector3d normal() const override;
    double length() const override;
    int isFitting() const override;
    int ausschnitteAufAchse() const override;
    int getBezugTypeAt(int index) const override;
    int setBezugTypeAt(int index, int type) override;
    AcGeVector3d bezugOffsetAt(int index) const override;
    AcGePoint3d bezugPointAt(int index) const override;
    AcGePoint3d bezugPointAtMid() const;
    bool isCornerOrBranch() const;
    int moveStartPoint(const AcGePoint3d& point) override;
    int moveEndPoint(const AcGePoint3d& point) override;

    // ---------------- Geometry ----------------
    virtual void recompute();
    Acad::ErrorStatus getFace(const double& angle, const double& unused, Face3d& face) const;
    bool sideFaceCorners(double angle, AcGePoint3d corners[4]) const;
    bool offsetMitrePlanes(AcGePlane& first, AcGePlane& second) const;

    // ---------------- Editing ----------------
    int setPossibleStartpoint(const AcGePoint3d& point);
    int setPossibleEndpoint(const AcGePoint3d& point);
    void setLength(double lengthMM, int moveStart);
    nvkDbCableTrayAnschluss* addAnschluss();
    Acad::ErrorStatus setAnschlussBreite(const double& width, int index);
    Acad::ErrorStatus setAnschlussHoehe(const double& height, int index);
    Acad::ErrorStatus setAnschlussHasDeckel(bool cover, int index);
    Acad::ErrorStatus setAnschlussPosition(AcGePoint3d point, int index, int type);
    Acad::ErrorStatus setAnschlussPosition(AcGePoint3d start, AcGePoint3d end, AcGeVector3d up, int type);
    Acad::ErrorStatus setAnschlussWinkel(int index, int other, double angle, double extensionIndex,
                                         double extensionOther, double innerRadius);
    Acad::ErrorStatus setAnschlussWinkel(AcGePoint3d start, AcGePoint3d corner, AcGePoint3d end, double q1, double q2,
                                         double q3, double q4, double q5, double q6, double q7, double q8, int type);
    Acad::ErrorStatus setTeeFromPoints(const AcGePoint3d& start, AcGePoint3d& end, const AcGePoint3d& branch,
                                       int type);
    Acad::ErrorStatus setCrossFromPoints(const AcGePoint3d& start, const AcGePoint3d& end, const AcGePoint3d& branch,
                                         const AcGePoint3d& branch2, int type);
    int alignAnschlussAtBezug(int fixedPort, int movedPort, int type);
    bool reorientStutzen();
    nvkDbCableTrayAusschnitt* addAusschnitt();
    Acad::ErrorStatus setAusschnittBreite(const double& width, int index);
    Acad::ErrorStatus setAusschnittHoehe(const double& height, int index);
    Acad::ErrorStatus setAusschnittRotation(const double& angle, int index);
    void setPositionTrennstegHoch(double position);
    void setTrennstegHoehe(double height);
    void setLadderSpace(double spacing);
    void setLadderWidth(double width);
    void setPasslaenge(int index, double length);

    // ---------------- Catalogue ----------------
    void setMaterialId(const AcDbObjectId& rowId);
    double getSchusslaenge() const;
    // Changes the row keeping the reference point at the midpoint: 1, or 0 when the
    // placement from the new row failed.
    int changeCatalogRow(const AcDbObjectId& rowId);
    Acad::ErrorStatus changePartRecord(AcDbObjectId rowId, bool keepReferencePoint = true) override;
    AcDbObjectId findDataDictForDimensions(const AcDbObjectId& partsSetId, double k0, double k1, double k2,
                                           double k3, double k4) const;
    AcDbObjectId findRecordForDimensions(const AcDbObjectId& tableId, double k0, double k1, double k2, double k3,
                                         double k4) const;
    int takeOverDimensions(const AcDbObjectId& rowId, const NvkAnschluss* neighbourPort, double width,
                           double height);

    // ---------------- Placement ----------------
    int setDataWithStartPoint(const AcDbObjectId& row, const AcGePoint3d& p, const AcGeVector3d& d,
                              const AcGeVector3d& b);
    int setDataWithAxisPoint(const AcDbObjectId& row, const AcGePoint3d& p, const AcGeVector3d& d,
                             const AcGeVector3d& b);
    int setDataWithStartPointKanal(const AcDbObjectId& row, const AcGePoint3d& p, const AcGeVector3d& d,
                                   const AcGeVector3d& b);
    int setDataWithStartPointAbzweig(const AcDbObjectId& row, const AcGePoint3d& p, const AcGeVector3d& d,
                                     const AcGeVector3d& b);
    int setDataWithGegenstromStartPointAbzweig(const AcDbObjectId& row, const AcGePoint3d& p, const AcGeVector3d& d,
                                               const AcGeVector3d& b);
    int setDataWithStartPointDoppelabzweig(const AcDbObjectId& row, const AcGePoint3d& p, const AcGeVector3d& d,
                                           const AcGeVector3d& b);
    int setDataWithStartPointEtage(const AcDbObjectId& row, const AcGePoint3d& p, const AcGeVector3d& d,
                                   const AcGeVector3d& b);
    int setDataWithStartPointRichtungsaenderung(const AcDbObjectId& row, const AcGePoint3d& p, const AcGeVector3d& d,
                                                const AcGeVector3d& b);
    int setDataWithAxisPointRichtungsaenderung(const AcDbObjectId& row, const AcGePoint3d& p, const AcGeVector3d& d,
                                               const AcGeVector3d& b);
    int setDataWithStartPointStutzen(const AcDbObjectId& row, const AcGePoint3d& p, const AcGeVector3d& d,
                                     const AcGeVector3d& b);
    int setDataWithStartPointUebergang(const AcDbObjectId& row, const AcGePoint3d& p, const AcGeVector3d& d,
                                       const AcGeVector3d& b);
    int setDataWithAxisPointAbzweig(const AcDbObjectId& row, const AcGePoint3d& p, const AcGeVector3d& d,
                                    const AcGeVector3d& b);
    int setDataWithGegenstromAxisPointAbzweig(const AcDbObjectId& row, const AcGePoint3d& p, const AcGeVector3d& d,
                                              const AcGeVector3d& b);
    int setDataWithAxisPointDoppelabzweig(const AcDbObjectId& row, const AcGePoint3d& p, const AcGeVector3d& d,
                                          const AcGeVector3d& b);

    // ---------------- Alignment, cut-outs, cutting ----------------
    void realignWithBezug(int port, int type);
    int realign();
    nvkDbCableTrayAusschnitt* addAusschnitt(const double& width, const double& height, const double& x,
                                            const double& y, const double& rotation, const double& unused);
    void recalcAusschnitt(int index);
    Acad::ErrorStatus eraseAusschnitt(int index, bool reorganize);
    void reorgAusschnittIndices();
    int cutStartpoint(const AcGePoint3d& point);
    int cutEndpoint(const AcGePoint3d& point);
    Acad::ErrorStatus getBezugskanten(int portA, int portB, double offset, AcGePoint3dArray& points) const;
    Acad::ErrorStatus getGeomExtentsBody(AcDbExtents& extents) const;
    // A closed polyline through the port positions (normal world Z); the caller owns it.
    virtual AcDbPolyline* createOutlinePolyline() const;

    // ---------------- Take-over and audit ----------------
    int takeOverFrom(const connectedObjectTakeOverOptions& options, nvkDbBaseObject* neighbour,
                     const NvkAnschluss* neighbourPort, std::wstring& message);
    Acad::ErrorStatus audit(AcDbAuditInfo* auditInfo) override;
    // Finds the lost catalogue row again from the stored parts-set name and table id.
    bool relinkCatalogRow();

    // ---------------- Classification and texts ----------------
    int wasBinIch();
    std::wstring generateKurztext();
    std::wstring getQuerschnittKennung() const;
    std::wstring getPositionsNummerFor(const std::wstring& scheme) const;
    std::wstring getTypeName() const override;
    CNode* getInfoNode() const override;
    std::wstring summaryInfo() const override;

    // ---------------- Quantities ----------------
    elektroAufmassEntry getAufmassDaten(bool unused, double laengeVorgabe, const std::wstring& schema) const;
    elektroAufmassEntry getTrennblechMassen(bool unused, double laengeVorgabe) const;
    elektroAufmassEntry getLeitblechMassen() const;
    nvkBauteildaten* getBauteilDaten(int requestBits) const override;

    // ---------------- Filing and copying ----------------
    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;
    Acad::ErrorStatus copyFrom(const AcRxObject* other) override;

protected:
    Adesk::UInt32 subSetAttributes(AcGiDrawableTraits* traits) override;
    Acad::ErrorStatus subErase(bool erasing) override;
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& transform) override;
    Acad::ErrorStatus subGetStretchPoints(AcGePoint3dArray& points) const override;
    Acad::ErrorStatus subMoveStretchPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) override;
    Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;
    Acad::ErrorStatus subGetPlane(AcGePlane& plane, int& planarity) const override;

private:
    friend class nvkCableTrayAccess;
    void markChanged();
    void deleteSlots();
    void followMirroredYAxis();
    void placeAusschnitteOnFaces();
    double unitFactor() const { return objZeinh(); }
    AcGePoint3d portPosition(int index) const;

    Adesk::Int32 m_loadedVersion = kCurrentVersion;
    Adesk::Int32 m_bauteilTyp = kEtUndefiniert;
    Adesk::Int32 m_bauteilStyle = kEsKabelrinne;
    AcGeVector3d m_bezugOffset;
    double m_parameterDouble[kDoubleCount];
    Adesk::Int32 m_parameterInt[kIntCount];
    Adesk::Int32 m_anschlussAnzahl = 0;
    Adesk::Int32 m_ausschnittAnzahl = 0;
    Adesk::Int8 m_indexOpenSide = 2;
    bool m_hasDeckel = false;
    Adesk::Int32 m_graphicsDirty = 1;
    AcGeVector3d m_normal;
    AcGeVector3d m_richtVec;
    Adesk::Int32 m_bauteilGruppe = -1;
    std::wstring m_partsSetName;
    std::wstring m_dictStrId;
    AcGePoint3d m_basePoint;
    AcGePoint3d m_basePoint2;
    double m_tangentLength1 = 0.0;
    double m_tangentLength2 = 0.0;
    AcGePoint3d m_arcCenter[4];
    AcGePoint3d m_arcStart;
    AcGePoint3d m_arcEnd;
    double m_axisRadius = 0.0;
    nvkDbCableTrayAnschluss* m_anschluesse[kMaxAnschluesse] = {nullptr, nullptr, nullptr, nullptr};
    nvkDbCableTrayAusschnitt* m_ausschnitte[kMaxAusschnitte] = {};
};
