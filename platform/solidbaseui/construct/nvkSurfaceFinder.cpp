/*
 * Finds the turning point by running the collision test with diameter 0 and measuring its hits
 * again on their plain boxes. The hits arrive nearest first; the first box that the ray enters
 * from outside decides the answer, and later ones are not tried. Offsets are wanted at right
 * angles to the face, so they are divided by the ray's component along the face normal before they
 * are applied along the ray.
 */
#include "nvkSurfaceFinder.h"

#include <algorithm>
#include <cmath>

#include "AcDbEntity.h"
#include "AcDbExtents.h"
#include "AcArray.h"
#include "NvkAnschluss.h"
#include "SolidbaseDbData.h"
#include "nvkDbConnectedObject.h"
#include "nvkPartSpatialIndex.h"
#include "nvkPreCollisionTest.h"

namespace {

double coordinate(const AcGePoint3d& p, int axis) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; }

// Entry and exit of the ray through the box, and the axis of the entry face (-1 when missed).
bool rayThroughBox(const AcDbExtents& box, const AcGePoint3d& start, const AcGeVector3d& dir, double& entry,
                   double& exit, int& entryAxis)
{
    // No far limit is needed here, because the collision test has already applied the search
    // distance.
    entry = 0.0;
    exit = 1e300;
    entryAxis = -1;
    for (int axis = 0; axis < 3; ++axis) {
        const double s = coordinate(start, axis);
        const double d = axis == 0 ? dir.x : axis == 1 ? dir.y : dir.z;
        const double lo = coordinate(box.minPoint(), axis);
        const double hi = coordinate(box.maxPoint(), axis);
        if (std::abs(d) < 1e-12) {
            if (s < lo || s > hi) return false;
            continue;
        }
        double ta = (lo - s) / d;
        double tb = (hi - s) / d;
        if (ta > tb) std::swap(ta, tb);
        // The last slab entered holds the entry face. Example: start at the origin, direction
        // (0.6, 0.8, 0), box x 30 to 90 and y 20 to 100: x is entered at 50, y at 25, so entry is
        // 50 on axis 0 and exit is min(150, 125) = 125.
        if (ta > entry) {
            entry = ta;
            entryAxis = axis;
        }
        exit = std::min(exit, tb);
    }
    // The axis is still -1 when no face lies ahead, as for a start inside the box. A box behind
    // the start on one axis can still set an entry on another; its negative exit rules it out.
    return entryAxis >= 0 && exit >= entry;
}

// Answers 0 for a part that is no connected object or has no connection. The value is not yet in
// drawing units; the caller scales it.
double outerRadiusOf(const AcDbEntity* part)
{
    const nvkDbConnectedObject* connected = nvkDbConnectedObject::cast(part);
    if (!connected || connected->anschlussAnzahl(false) < 1) return 0.0;
    const NvkAnschluss* port = connected->getAnschluss(0);
    return port ? port->getDurchmesser() / 2.0 : 0.0;
}

}  // namespace

bool getPunktRichtungsaenderungEx(AcGePoint3d& result, AcGePlane& plane, const AcGePoint3d& start,
                                  const AcGeVector3d& dir, int mode, const AcDbEntity* part,
                                  nvkClearDistanceFunc clearDistance, double searchDistance)
{
    if (dir.length() < 1e-12) return false;
    const AcGeVector3d d = dir.normal();
    SolidbaseDbData* data = SolidbaseDbData::instance();
    const double unit = data ? data->zeinh() : 1.0;
    if (searchDistance <= 0.0) searchDistance = 100000.0 * unit;
    nvkPartSpatialIndex* index = nvkPartSpatialIndex::forDatabase();
    if (!index) return false;
    // Without a part the id is null and excludes nothing.
    const AcDbObjectId own = part ? part->objectId() : AcDbObjectId();
    AcArray<nvkCollisionParam> met;
    AcGePlane testPlane;
    // Diameter 0 leaves the boxes ungrown, so the order of the hits is that of the surfaces
    // themselves. The plane is a required output that is not used here.
    nvkPreCollisionTest::findCollPointsInDir(testPlane, start, d, d.perpVector(), 0.0, searchDistance, own, met);
    for (const nvkCollisionParam& hit : met) {
        AcDbExtents box;
        if (!index->extentsOf(hit.id, box)) continue;
        double entry = 0.0;
        double exit = 0.0;
        int axis = -1;
        if (!rayThroughBox(box, start, d, entry, exit, axis) || entry <= 1e-9) continue;  // holds the start
        AcGeVector3d faceNormal(0.0, 0.0, 0.0);
        const double component = axis == 0 ? d.x : axis == 1 ? d.y : d.z;
        // The normal points against the ray. The component cannot be near zero, since an axis
        // below 1e-12 never becomes the entry axis, so the divisions by the slant hold.
        const double sign = component > 0.0 ? -1.0 : 1.0;
        if (axis == 0) faceNormal.x = sign;
        if (axis == 1) faceNormal.y = sign;
        if (axis == 2) faceNormal.z = sign;
        const double radius = outerRadiusOf(part) * unit;
        // The clear distance function answers the distance of the run's axis from the face
        // (the part's radius and insulation are in it); without one the run touches the face.
        const double keep = clearDistance ? std::max(0.0, clearDistance(part, hit.id)) * unit : radius;
        // Distances along the ray that keep the run's axis off the face by the wanted amount.
        const double slant = std::abs(component);
        double along = entry;
        // Example: direction (0.6, 0.8, 0), entry 50 on the face x = 30, keep 12: 12 / 0.6 = 20,
        // along = 30, and the result (18, 24, 0) lies 12 before the face. Modes other than 0 and 1
        // are handled as on the surface.
        if (mode == 0) along = entry - keep / slant;
        else if (mode == 1) along = exit + keep / slant;
        else along = entry - radius / slant;
        // Gives up instead of trying a farther part; result and plane are still untouched.
        if (along <= 0.0) return false;
        result = start + d * along;
        plane = AcGePlane(result, faceNormal);
        return true;
    }
    return false;
}
