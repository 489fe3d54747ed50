/*
 * Keeps a cut-out's place on a tray part, as local x, y and a turn, and carries it through
 * copying, DWG and DXF. Both writers put out the common fields first, then the turn, then the
 * three local values, and the readers take them back in that same order. Changing one side
 * therefore means changing its counterpart.
 */
#include "nvkDbCableTrayAusschnitt.h"

#include "SaneCoordinates.h"

#include "AcDbDwgFiler.h"
#include "AcDbDxfFiler.h"
#include "SolidbaseDxf.h"
#include "resbuf.h"

nvkDbCableTrayAusschnitt::nvkDbCableTrayAusschnitt() = default;

nvkDbCableTrayAusschnitt::~nvkDbCableTrayAusschnitt() = default;

nvkDbCableTrayAusschnitt& nvkDbCableTrayAusschnitt::operator=(const nvkDbCableTrayAusschnitt& source)
{
    if (this == &source) return *this;
    setPosition(source.getPosition());
    setCoords(source.getXVec(), source.getYVec());
    for (int i = 0; i < 3; ++i) m_local[i] = source.m_local[i];
    m_rotation = source.m_rotation;
    setBreite(source.getBreite());
    setHoehe(source.getHoehe());
    return *this;
}

// Leaves the turn alone, so cutting the start of a part can shift x by itself: x = 500 with 200
// cut off becomes 300.
void nvkDbCableTrayAusschnitt::setLocalCoordinatesIntern(const double& x, const double& y)
{
    m_local[0] = x;
    m_local[1] = y;
    m_local[2] = 0.0;
}

void nvkDbCableTrayAusschnitt::getLocalCoordinatesIntern(double& x, double& y) const
{
    x = m_local[0];
    y = m_local[1];
}

// Stores the values only and ignores the last argument; the world position does not follow until
// the part sets or recalculates it.
bool nvkDbCableTrayAusschnitt::setLocalCoordinates(const double& x, const double& y, const double& rotation, bool)
{
    setLocalCoordinatesIntern(x, y);
    m_rotation = rotation;
    return true;
}

bool nvkDbCableTrayAusschnitt::getLocalCoordinates(double& x, double& y, double& rotation) const
{
    x = m_local[0];
    y = m_local[1];
    rotation = m_rotation;
    return true;
}

Acad::ErrorStatus nvkDbCableTrayAusschnitt::dwgOutFields(AcDbDwgFiler* filer) const
{
    // An erased cut-out writes nothing, not even the common fields, so a reader that still counted
    // it would consume the data that follows.
    if (isErased()) return filer->filerStatus();
    Acad::ErrorStatus es = writeDwgFields(filer);
    if (es != Acad::eOk) return es;
    filer->writeDouble(m_rotation);
    filer->writePoint3d(AcGePoint3d(m_local[0], m_local[1], m_local[2]));
    return filer->filerStatus();
}

Acad::ErrorStatus nvkDbCableTrayAusschnitt::dwgInFields(AcDbDwgFiler* filer)
{
    Acad::ErrorStatus es = readDwgFields(filer);
    if (es != Acad::eOk) return es;
    // The point is read into a temporary, so m_local changes only once all four values have passed
    // the check.
    AcGePoint3d local;
    if (filer->readDouble(&m_rotation) != Acad::eOk) return filer->filerStatus();
    if (filer->readPoint3d(&local) != Acad::eOk) return filer->filerStatus();
    // The cut-out's place and turn on the part: no number, or beyond any drawing, is damage.
    if (!isSaneCoordinate(m_rotation) || !isSaneCoordinate(local.x) || !isSaneCoordinate(local.y) ||
        !isSaneCoordinate(local.z)) {
        // The status is set on the filer as well as returned, so code that looks only at the filer
        // also sees the failure.
        filer->setFilerStatus(Acad::eDwgCorrupt);
        return Acad::eDwgCorrupt;
    }
    m_local[0] = local.x;
    m_local[1] = local.y;
    m_local[2] = local.z;
    return filer->filerStatus();
}

Acad::ErrorStatus nvkDbCableTrayAusschnitt::dxfOutFields(AcDbDxfFiler* filer) const
{
    if (isErased()) return filer->filerStatus();
    Acad::ErrorStatus es = writeDxfFields(filer);
    if (es != Acad::eOk) return es;
    // Four separate doubles go out, coded 40, 10, 10, 10, and not one point item.
    filer->writeDouble(40, m_rotation);
    filer->writeDouble(10, m_local[0]);
    filer->writeDouble(10, m_local[1]);
    filer->writeDouble(10, m_local[2]);
    return filer->filerStatus();
}

Acad::ErrorStatus nvkDbCableTrayAusschnitt::dxfInFields(AcDbDxfFiler* filer)
{
    Acad::ErrorStatus es = readDxfFields(filer);
    if (es != Acad::eOk) return es;
    // Only the part's own in-memory filers feed this reader (DXF files are refused by the
    // part), so the values are taken in their order.
    double* targets[] = {&m_rotation, &m_local[0], &m_local[1], &m_local[2]};
    // Each pass consumes one item, and a failed read ends the loop with the earlier targets
    // already filled.
    for (double* target : targets) {
        resbuf item;
        if (filer->readItem(&item) != Acad::eOk) return filer->filerStatus();
        *target = item.resval.rreal;
    }
    return filer->filerStatus();
}
