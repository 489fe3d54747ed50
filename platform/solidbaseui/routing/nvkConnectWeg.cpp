/*
 * A route tells its own parts from drawn ones by the object id alone: only parts whose id is still
 * null are deleted with it.
 */
#include "nvkConnectWeg.h"

#include "nvkDbConnectedObject.h"

nvkConnectWeg::~nvkConnectWeg()
{
    for (nvkDbConnectedObject* part : m_parts) {
        if (part && part->objectId().isNull()) delete part;
    }
}

double nvkConnectWeg::laenge() const
{
    double length = 0.0;
    for (int i = 1; i < m_points.length(); ++i) length += m_points[i - 1].distanceTo(m_points[i]);
    return length;
}

void nvkConnectWeg::appendBauteil(nvkDbConnectedObject* part)
{
    if (part) m_parts.append(part);
}

AcArray<nvkDbConnectedObject*> nvkConnectWeg::releaseBauteile()
{
    // The pointers are copied out before the list is emptied, so the destructor finds nothing left
    // to delete.
    AcArray<nvkDbConnectedObject*> parts = m_parts;
    m_parts.removeAll();
    return parts;
}

void nvkConnectWeg::deleteAll(AcArray<nvkConnectWeg*>& routes)
{
    for (nvkConnectWeg* route : routes) delete route;
    routes.removeAll();
}
