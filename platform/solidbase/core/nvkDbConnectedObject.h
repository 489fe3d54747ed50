// Base of every part with connection ports: owns its ports, answers axis points and
// directions from them, connects and disconnects ports of two parts, keeps named id lists
// per port, and provides the stretch, snap, transform and deep-clone defaults.
//
// Stored fields (after the object base's): Int32 version 1, Int32 port count and each port's
// record, Int32 integer value, Int32 count of named id lists and per list Int32 port,
// String name, Int32 id count and the ids (soft pointers).
//
// Deep clone: connections are soft pointers, so the host's id translation re-links copies of
// joined parts to each other. A copied port whose partner was not copied with it comes out
// free, so a copy never claims a connection its partner does not know about (a link the
// translation left unchanged is kept only when the partner points back to the copy).
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "AcGePoint3d.h"
#include "AcGeVector3d.h"
#include "nvkDbBaseObject.h"

class NvkAnschluss;
class NvkAnschlussBauteilData;
struct connectedObjectModifyFlags;

class nvkDbConnectedObject : public nvkDbBaseObject {
public:
    ACRX_DECLARE_MEMBERS(nvkDbConnectedObject);
    static constexpr Adesk::Int32 kCurrentVersion = 1;
    // Below this many unit factors a moved end would collapse the part.
    static constexpr double kMinLengthInUnits = 10.0;

    nvkDbConnectedObject();
    ~nvkDbConnectedObject() override;

    // --- Ports ---
    // Port count, with or without the cut-out ports (the base has none of its own).
    virtual int anschlussAnzahl(bool mitAusschnitten = true) const;
    // Which ports are joined (one bit a port, the 64th standing for every later one): the
    // views draw an open port otherwise than a joined one.
    std::uint64_t geoCacheState() const override;
    virtual NvkAnschluss* getAnschluss(int index);
    virtual const NvkAnschluss* getAnschluss(int index) const;
    // Takes ownership of the ports and appends them, making the part their parent.
    Acad::ErrorStatus appendNewAnschluesse(const AcArray<NvkAnschluss*>& ports, int flags = 0);
    Acad::ErrorStatus removeAllAnschluesse();
    // Appends a cut-out port (ownership passes); index gets its port number. 1 on success.
    virtual int appendAusschnitt(NvkAnschluss* port, int& index);
    // Description of a port for lists ("DN 100 PN 16 Typ 1").
    std::wstring getAnschlussText(int index) const;

    // --- Axis and directions (from the first two ports unless a part says otherwise) ---
    virtual AcGePoint3d startPoint() const;
    virtual AcGePoint3d endPoint() const;
    virtual AcGePoint3d midPoint() const;
    // The corner of the axis legs (the midpoint in the base).
    virtual AcGePoint3d axisPoint() const;
    virtual AcGeVector3d normal() const;
    // Into the part at port 0 (against port 0's normal) and out of it at port 1.
    virtual AcGeVector3d eingangVec() const;
    virtual AcGeVector3d ausgangVec() const;
    virtual double length() const;
    // How far the part reaches from its axis (through the midpoint) in the direction: the
    // largest reach of its geometric extents along the unit direction; 0 without extents.
    virtual double thicknessToAxisFrom(const AcGeVector3d& direction) const;
    virtual AcGePoint3d nextAxisPointToAnschluss(int index) const;
    AcGePoint3d axisPointFromAnschluss(int index) const { return nextAxisPointToAnschluss(index); }
    // Moves the start / end port; refused (0) when the part would get shorter than
    // kMinLengthInUnits x objZeinh. 1 when moved.
    virtual int moveStartPoint(const AcGePoint3d& point);
    virtual int moveEndPoint(const AcGePoint3d& point);

    // --- Queries the part classes answer ---
    virtual int isCatalogRecordCondition() const { return 1; }
    virtual int ausschnitteAufAchse() const { return 0; }
    virtual int isFitting() const { return 0; }
    virtual int getBezugTypeAt(int index) const;
    virtual int setBezugTypeAt(int index, int type);
    virtual AcGeVector3d bezugOffsetAt(int index) const;
    virtual AcGePoint3d bezugPointAt(int index) const;
    Acad::ErrorStatus setBauteilBezug(int type) { return setBezugType(type); }
    // Takes over the reference edge the other part has at its port, at the own port that
    // faces it: port 1 when the part is used the other way round (reversed), else port 0.
    // The edge is carried over through both ports' frames, so it stays the same edge in
    // space (a bottom edge stays at the bottom whichever way the part is turned).
    Acad::ErrorStatus applyBezugFromAt(const nvkDbConnectedObject* other, int otherPort, bool reversed = false);
    // Take-over from a changed neighbour; the base takes nothing over and answers 0.
    virtual int takeOverNeighbourChange(const connectedObjectModifyFlags& flags, nvkDbConnectedObject* other,
                                        const NvkAnschlussBauteilData* otherPortData, std::wstring& message);

    // --- Connections ---
    // Joins own port and the other part's port on both sides; both parts open for write.
    Acad::ErrorStatus connectTo(int ownPort, nvkDbConnectedObject* other, int otherPort);
    // Opens both parts for write and joins the two ports.
    static Acad::ErrorStatus connectAnschluesse(AcDbObjectId partA, int portA, AcDbObjectId partB, int portB);
    // Frees a port and, when its partner opens, the partner's port that pointed back.
    static Acad::ErrorStatus disconnectAnschluss(AcDbObjectId part, int port);
    // Joins every free port to a free port of the listed parts that lies on it facing it.
    Acad::ErrorStatus establishConnectionsFor(const AcDbObjectIdArray& ids);
    void getConnectedEntities(AcDbObjectIdArray& ids) const;
    // The port at the point (seen along the view direction), -1 when none.
    int getAnschlussOn(const AcGePoint3d& point, const AcGeVector3d& viewDirection) const;

    // --- Named id lists per port ("WELD_DATA", "SRDATA", "AUTO_CONNECT") ---
    bool hasExtIdArrayData(int port, const std::wstring& name) const;
    bool getExtIdArrayData(int port, const std::wstring& name, AcDbObjectIdArray& ids) const;
    Acad::ErrorStatus setExtIdArrayData(int port, const std::wstring& name, const AcDbObjectIdArray& ids);
    // The (port, name) of every list the part holds, in that order.
    std::vector<std::pair<int, std::wstring>> extIdArrayNames() const;

    int getIntValue() const;
    Acad::ErrorStatus setIntValue(int value);

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus dxfInFields(AcDbDxfFiler* filer) override;
    Acad::ErrorStatus dxfOutFields(AcDbDxfFiler* filer) const override;

protected:
    // Ports are handed out for writing (getAnschluss): what a caller writes to them passes no
    // write check, so the state before a command is taken when the part is opened for write.
    bool keepsStateFromWriteOpen() const override { return true; }
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& transform) override;
    Acad::ErrorStatus subGetStretchPoints(AcGePoint3dArray& points) const override;
    Acad::ErrorStatus subMoveStretchPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset) override;
    Acad::ErrorStatus subGetOsnapPoints(AcDb::OsnapMode mode, Adesk::LongPtr marker, const AcGePoint3d& pickPoint,
                                        const AcGePoint3d& lastPoint, const AcGeMatrix3d& viewTransform,
                                        AcGePoint3dArray& snapPoints, AcDbIntArray& geomIds) const override;
    Acad::ErrorStatus subDeepClone(AcDbObject* owner, AcDbObject*& clonedObject, AcDbIdMapping& idMap,
                                   bool isPrimary) const override;

    // The partner's port partnerPort points back at this part's port ownPort.
    bool partnerPointsBack(AcDbObjectId partnerId, int partnerPort, int ownPort) const;
    // After the id translation of a deep clone, for classes that keep ports of their own: a
    // port whose link came back as it was before (linksBefore[i]) points at a partner that was
    // not copied, and is freed unless that partner points back at this part's port i.
    void freeLinksToUncopiedPartners(NvkAnschluss* const ports[], const AcDbObjectId linksBefore[],
                                     int count) const;

private:
    void deletePorts();
    std::vector<NvkAnschluss*> m_anschluesse;  // owned
    int m_intValue = 0;
    // (port, name) -> ids
    std::map<std::pair<int, std::wstring>, std::vector<AcDbObjectId>> m_extIds;
};
