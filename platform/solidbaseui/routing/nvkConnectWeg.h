// One route found by the routing engine between two ports: its turning points and the parts
// that lay it out, in order from the first port to the second.
//
// The parts are new entities that are not in the drawing; the route owns them and deletes
// them with itself unless they were handed over (releaseBauteile) or appended to a drawing
// in the meantime (a database-resident part is never deleted here).
#pragma once

#include "AcArray.h"
#include "AcGePoint3d.h"

class nvkDbConnectedObject;

class nvkConnectWeg {
public:
    nvkConnectWeg() = default;
    ~nvkConnectWeg();
    nvkConnectWeg(const nvkConnectWeg&) = delete;
    nvkConnectWeg& operator=(const nvkConnectWeg&) = delete;

    // The route's axis: the first port's position, the turning points, the second port's
    // position.
    const AcArray<AcGePoint3d>& punkte() const { return m_points; }
    void setPunkte(const AcArray<AcGePoint3d>& points) { m_points = points; }
    // Number of turning points (bends) of the route.
    int richtungsaenderungen() const { return m_points.length() > 2 ? m_points.length() - 2 : 0; }
    // Sum of the axis legs (drawing units).
    double laenge() const;

    // The parts in route order; the route owns them.
    const AcArray<nvkDbConnectedObject*>& bauteile() const { return m_parts; }
    void appendBauteil(nvkDbConnectedObject* part);
    // Hands the parts over to the caller; the route holds none afterwards.
    AcArray<nvkDbConnectedObject*> releaseBauteile();

    // Deletes every route of the list and empties it.
    static void deleteAll(AcArray<nvkConnectWeg*>& routes);

private:
    AcArray<AcGePoint3d> m_points;
    AcArray<nvkDbConnectedObject*> m_parts;
};
