/*
 * Holds the position, axes and partner of one port of a part, tests how two ports lie to each
 * other and files the port. The axes change through setCoords, which keeps them perpendicular and
 * of unit length, so that the normal is reliable for the position tests. A partner is an object id
 * with a port number, and the number is -1 when there is no id. The DWG fields carry the
 * connection, while the DXF fields carry only the port number, which is not taken over on reading.
 */
#include "NvkAnschluss.h"

#include "SaneCoordinates.h"

#include <cmath>

#include "AcDbDwgFiler.h"
#include "AcDbDxfFiler.h"
#include "AcDbObject.h"
#include "AcGeLine3d.h"
#include "AcGeMatrix3d.h"
#include "FilingVersion.h"
#include "SolidbaseDxf.h"

namespace {

bool isFinite(const AcGePoint3d& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }
bool isFinite(const AcGeVector3d& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

NvkAnschluss::NvkAnschluss() = default;

NvkAnschluss::NvkAnschluss(int verbindungsTyp, double pn, double dn, const AcGeVector3d& xVec,
                           const AcGeVector3d& yVec)
{
    m_data.setVerbindungsTyp(verbindungsTyp);
    m_data.setPn(pn);
    m_data.setDn(dn);
    // The result is ignored: with unusable vectors the port keeps its initial axes.
    setCoords(xVec, yVec);
}

bool NvkAnschluss::setCoords(const AcGeVector3d& xVec, const AcGeVector3d& yVec)
{
    if (!isFinite(xVec) || !isFinite(yVec)) return false;
    const AcGeVector3d x = xVec.normal();
    if (x.isZeroLength()) return false;
    // Only the part of yVec perpendicular to X counts: X along (1,0,0) and yVec (3,4,0) give Y =
    // (0,1,0). Both members are set after the last check, so a refusal leaves the old pair intact.
    AcGeVector3d y = yVec - x * x.dotProduct(yVec);
    y = y.normal();
    if (y.isZeroLength()) return false;
    m_xVec = x;
    m_yVec = y;
    return true;
}

void NvkAnschluss::doTransformBy(const AcGeMatrix3d& transform)
{
    m_position.transformBy(transform);
    AcGeVector3d x = m_xVec, y = m_yVec;
    x.transformBy(transform);
    y.transformBy(transform);
    // A mirror turns X x Y against the mirrored normal; flipping Y keeps the normal
    // pointing out of the part.
    if (transform.det() < 0.0) y.negate();
    // Brings scaled axes back to unit length; if the transform flattened them, the previous axes
    // stay.
    setCoords(x, y);
}

const AcGeTol& NvkAnschluss::getTol()
{
    // One tolerance for both position tests, so they judge coincidence and direction alike.
    static const AcGeTol tol(1e-4, 1e-6);
    return tol;
}

bool NvkAnschluss::fitsLage(const NvkAnschluss& other) const
{
    // Joined ports share a place and look at each other: normals (1,0,0) and (-1,0,0) fit, two
    // equal normals do not. A rotation about the normal is not compared, nor are size and type.
    return m_position.isEqualTo(other.m_position, getTol()) &&
           getNormal().isEqualTo(-other.getNormal(), getTol());
}

bool NvkAnschluss::isFluchtendTo(const NvkAnschluss& other, bool facing) const
{
    // The distance along the axis does not matter. A port at the origin with normal (1,0,0) is in
    // line with one at (500,0,0) whatever that one's normal; with facing set, the other normal
    // must be (-1,0,0).
    const AcGeLine3d axis(m_position, getNormal());
    if (!axis.isOn(other.m_position, getTol())) return false;
    if (!facing) return true;
    return getNormal().isCodirectionalTo(-other.getNormal(), getTol());
}

AcDbObjectId NvkAnschluss::getParentId() const { return m_parent ? m_parent->objectId() : AcDbObjectId::kNull; }

bool NvkAnschluss::isFree() const
{
    // Either occupied flag blocks the port even when no partner is recorded.
    return m_conBauteilId.isNull() && !m_temporaryOccupied && !m_permanentlyOccupied;
}

void NvkAnschluss::setConnection(AcDbObjectId partId, int portNumber)
{
    m_conBauteilId = partId;
    // A null id drops the number passed with it, so this call then works like clearConnection().
    m_conAnsNr = partId.isNull() ? -1 : portNumber;
}

void NvkAnschluss::clearConnection()
{
    m_conBauteilId = AcDbObjectId::kNull;
    m_conAnsNr = -1;
}

int NvkAnschluss::getKomplementaerVerbindungsTyp() const
{
    const int type = getVerbindungsTyp();
    // An ordinary type is joined to its own kind. A special type answers the first entry of its
    // partner list, so the order of that list matters, and itself when the list is empty.
    if (!NvkAnschlussBauteilData::istSpezialTyp(type)) return type;
    const std::vector<int> partners = NvkAnschlussBauteilData::getGueltigeVerbindungenFor(type);
    return partners.empty() ? type : partners.front();
}

Acad::ErrorStatus NvkAnschluss::writeDwgFields(AcDbDwgFiler* filer) const
{
    filer->writeInt32(kCurrentVersion);
    filer->writePoint3d(m_position);
    filer->writeVector3d(m_xVec);
    filer->writeVector3d(m_yVec);
    // A soft pointer neither owns the partner nor keeps it from being purged. The temporary
    // occupation is not written.
    filer->writeSoftPointerId(AcDbSoftPointerId(m_conBauteilId));
    filer->writeInt32(m_conAnsNr);
    filer->writeBool(m_permanentlyOccupied);
    filer->writeInt32(m_form);
    if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
    return m_data.writeDwgFields(filer);
}

Acad::ErrorStatus NvkAnschluss::readDwgFields(AcDbDwgFiler* filer)
{
    Adesk::Int32 version = 0;
    Acad::ErrorStatus es = readFilingVersion(filer, kCurrentVersion, version);
    if (es != Acad::eOk) return es;
    AcGeVector3d x, y;
    AcDbSoftPointerId partner;
    Adesk::Int32 portNumber = -1, form = kRund;
    filer->readPoint3d(&m_position);
    filer->readVector3d(&x);
    filer->readVector3d(&y);
    filer->readSoftPointerId(&partner);
    filer->readInt32(&portNumber);
    filer->readBool(&m_permanentlyOccupied);
    filer->readInt32(&form);
    if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
    // Checked before the axes and the connection are taken over; the finite test covers the axes
    // too, the range test only the position.
    if (!isFinite(m_position) || !isFinite(x) || !isFinite(y) || !isSaneCoordinate(m_position.x) ||
        !isSaneCoordinate(m_position.y) || !isSaneCoordinate(m_position.z)) {
        // Coordinates that are no numbers would poison every geometry query of the part, and a
        // position beyond the drawing's sane range turns its body into infinities.
        filer->setFilerStatus(Acad::eFilerError);
        return Acad::eFilerError;
    }
    // Finite but zero or parallel axes are no reason to refuse the drawing, so the world axes
    // stand in.
    if (!setCoords(x, y)) {
        m_xVec = AcGeVector3d::kXAxis;
        m_yVec = AcGeVector3d::kYAxis;
    }
    m_conBauteilId = partner;
    // Restores the pairing of null id and -1 whatever number was stored.
    m_conAnsNr = m_conBauteilId.isNull() ? -1 : portNumber;
    m_form = form;
    // A temporary occupation does not outlive filing, so a port read back is free unless it has a
    // partner or is permanently occupied.
    m_temporaryOccupied = false;
    return m_data.readDwgFields(filer);
}

Acad::ErrorStatus NvkAnschluss::writeDxfFields(AcDbDxfFiler* filer) const
{
    filer->writePoint3d(10, m_position);
    filer->writeVector3d(static_cast<AcDb::DxfCode>(11), m_xVec);
    filer->writeVector3d(static_cast<AcDb::DxfCode>(12), m_yVec);
    // Written without a partner id or the permanent flag, so the list alone cannot restore a
    // connection.
    filer->writeInt32(93, m_conAnsNr);
    filer->writeInt32(94, m_form);
    if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
    return m_data.writeDxfFields(filer);
}

Acad::ErrorStatus NvkAnschluss::readDxfFields(AcDbDxfFiler* filer)
{
    AcGeVector3d x, y;
    Adesk::Int32 portNumber = -1, form = kRund;
    Acad::ErrorStatus es;
    if ((es = solidbase::readDxfPoint(filer, 10, m_position)) != Acad::eOk) return es;
    if ((es = solidbase::readDxfVector(filer, 11, x)) != Acad::eOk) return es;
    if ((es = solidbase::readDxfVector(filer, 12, y)) != Acad::eOk) return es;
    // Read in its turn, but the value is not stored in the port.
    if ((es = solidbase::readDxfInt32(filer, 93, portNumber)) != Acad::eOk) return es;
    if ((es = solidbase::readDxfInt32(filer, 94, form)) != Acad::eOk) return es;
    // Unlike the DWG reader, this keeps the present axes when the ones read are unusable.
    setCoords(x, y);
    m_form = form;
    // Entity lists carry no ids; the connection stays as the port had it.
    return m_data.readDxfFields(filer);
}
