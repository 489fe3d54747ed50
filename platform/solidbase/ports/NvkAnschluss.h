// A connection port of a part: position and coordinate system (normal = X x Y, pointing out
// of the part), the part it belongs to, the part and port number it is connected to, its
// occupation state and its connection data. A part files its ports inside its own record.
#pragma once

#include "AcDbObjectId.h"
#include "AcGePlane.h"
#include "AcGePoint3d.h"
#include "AcGeTol.h"
#include "AcGeVector3d.h"
#include "NvkAnschlussBauteilData.h"

class AcDbDwgFiler;
class AcDbDxfFiler;
class AcDbObject;
class AcGeMatrix3d;

class NvkAnschluss {
public:
    static constexpr Adesk::Int32 kCurrentVersion = 1;
    // Cross-section shapes (istRund, istOval, istRechteckig).
    enum Form : int { kRund = 0, kOval = 1, kRechteckig = 2 };

    NvkAnschluss();
    // A port of a connection type, PN and DN whose coordinate system has the given X and Y axes.
    NvkAnschluss(int verbindungsTyp, double pn, double dn, const AcGeVector3d& xVec, const AcGeVector3d& yVec);
    NvkAnschluss(const NvkAnschluss& other) = default;
    NvkAnschluss& operator=(const NvkAnschluss& other) = default;
    virtual ~NvkAnschluss() = default;

    // --- Geometry ---
    const AcGePoint3d& getPosition() const { return m_position; }
    void setPosition(const AcGePoint3d& position) { m_position = position; }
    // X is normalised; Y is made perpendicular to X and normalised. Parallel or zero axes
    // leave the system as it was and answer false.
    bool setCoords(const AcGeVector3d& xVec, const AcGeVector3d& yVec);
    const AcGeVector3d& getXVec() const { return m_xVec; }
    const AcGeVector3d& getYVec() const { return m_yVec; }
    AcGeVector3d getNormal() const { return m_xVec.crossProduct(m_yVec); }
    AcGePlane getPlane() const { return AcGePlane(m_position, m_xVec, m_yVec); }
    double distanceTo(const NvkAnschluss& other) const { return m_position.distanceTo(other.m_position); }
    // Moves and turns the port; the axes stay of unit length, and a mirror mirrors the
    // normal (Y is flipped so that X x Y still points out of the part).
    void doTransformBy(const AcGeMatrix3d& transform);
    // Tolerances for port comparisons: 1e-4 drawing units for points, 1e-6 for directions
    // (the latter also serves as the angle tolerance in radians).
    static const AcGeTol& getTol();
    // Same position and opposite normals: two ports that can be joined as they lie.
    bool fitsLage(const NvkAnschluss& other) const;
    // The other port lies on this port's axis line; with facing set its normal must also
    // point back against this one.
    bool isFluchtendTo(const NvkAnschluss& other, bool facing) const;

    // --- Owner and connection ---
    // The part that owns the port (not filed; a part sets it when it reads its ports).
    void setParent(const AcDbObject* parent) { m_parent = parent; }
    const AcDbObject* getParent() const { return m_parent; }
    AcDbObjectId getParentId() const;
    // Free: not connected and not occupied.
    // Parts whose ports can be closed (end plates) answer their own rule.
    virtual bool isFree() const;
    bool isConnected() const { return !m_conBauteilId.isNull(); }
    void setConnection(AcDbObjectId partId, int portNumber);
    void clearConnection();
    AcDbObjectId getConBauteilId() const { return m_conBauteilId; }
    int getConAnsNr() const { return m_conAnsNr; }
    // Temporary occupation (during a jig) is not filed; permanent occupation is.
    void setTemporaryOccupied(bool occupied) { m_temporaryOccupied = occupied; }
    bool isTemporaryOccupied() const { return m_temporaryOccupied; }
    void setPermanentlyOccupied(bool occupied) { m_permanentlyOccupied = occupied; }
    bool isPermanentlyOccupied() const { return m_permanentlyOccupied; }

    // --- Connection data ---
    NvkAnschlussBauteilData& data() { return m_data; }
    const NvkAnschlussBauteilData& data() const { return m_data; }
    void setData(const NvkAnschlussBauteilData& data) { m_data = data; }
    double getDn() const { return m_data.getDn(); }
    double getPn() const { return m_data.getPn(); }
    double getDurchmesser() const { return m_data.getDurchmesser(); }
    double getSystemDruck() const { return m_data.getSystemDruck(); }
    void setSystemDruck(double pressure) { m_data.setSystemDruck(pressure); }
    int getVerbindungsTyp() const { return m_data.getVerbindungsTyp(); }
    void setVerbindungsTyp(int type) { m_data.setVerbindungsTyp(type); }
    // The type a joining port needs: a fixed type needs the same; a special type its first
    // listed partner, or itself when none is listed.
    int getKomplementaerVerbindungsTyp() const;
    int getForm() const { return m_form; }
    void setForm(int form) { m_form = form; }
    bool istRund() const { return m_form == kRund; }
    bool istOval() const { return m_form == kOval; }
    bool istRechteckig() const { return m_form == kRechteckig; }

    // --- Filing inside the owner's record ---
    // The connected part is a soft pointer, so copies of joined parts are re-linked through
    // the id map. A reader that meets a damaged record answers the filer's status.
    Acad::ErrorStatus writeDwgFields(AcDbDwgFiler* filer) const;
    Acad::ErrorStatus readDwgFields(AcDbDwgFiler* filer);
    Acad::ErrorStatus writeDxfFields(AcDbDxfFiler* filer) const;
    Acad::ErrorStatus readDxfFields(AcDbDxfFiler* filer);

private:
    AcGePoint3d m_position;
    AcGeVector3d m_xVec{1.0, 0.0, 0.0};
    AcGeVector3d m_yVec{0.0, 1.0, 0.0};
    const AcDbObject* m_parent = nullptr;
    AcDbObjectId m_conBauteilId;
    int m_conAnsNr = -1;
    bool m_temporaryOccupied = false;
    bool m_permanentlyOccupied = false;
    int m_form = kRund;
    NvkAnschlussBauteilData m_data;
};
