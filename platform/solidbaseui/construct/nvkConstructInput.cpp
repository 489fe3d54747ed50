/*
 * Turns prompt answers into points for a pipe run and looks for free connections near a given
 * point. The point functions share one pattern: ask, scale millimetres by the drawing's unit
 * factor, and write the caller's outputs only once every prompt is answered and the result
 * accepted, so a cancelled call leaves them as they were. Both the choice of a reference entity
 * and the connection snap narrow their candidates through the drawing's nvkPartSpatialIndex. The
 * snap is held on by a set of handles in one shared state, and its outcome is also recorded in
 * SolidbaseDbData.
 */
#include "nvkConstructInput.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <map>

#include "AcDbDatabase.h"
#include "AcDbExtents.h"
#include "AcEdInput.h"
#include "AcEdUcs.h"
#include "HostLog.h"
#include "SaneCoordinates.h"
#include "NvkAnschluss.h"
#include "SolidbaseDbData.h"
#include "nvkDbConnectedObject.h"
#include "nvkPartSpatialIndex.h"

namespace {

double unitFactor()
{
    SolidbaseDbData* data = SolidbaseDbData::instance();
    return data ? data->zeinh() : 1.0;
}

// Answers millimetres, so callers still multiply by the unit factor. An entity that is not a
// connected object, or has no connection, counts as radius 0.
double outerRadius(const AcDbEntity* part)
{
    const nvkDbConnectedObject* connected = nvkDbConnectedObject::cast(part);
    if (!connected || connected->anschlussAnzahl(false) < 1) return 0.0;
    const NvkAnschluss* port = connected->getAnschluss(0);
    return port ? port->getDurchmesser() / 2.0 : 0.0;
}

// A typed length or height; one beyond the drawing's sane range is refused with a message and
// asked again.
bool askMillimetres(const wchar_t* prompt, double& value)
{
    for (;;) {
        double typed = 0.0;
        // A prompt that ends in anything but RTNORM leaves the loop, and `value` keeps what the
        // caller put in.
        if (acedGetReal(prompt, &typed) != RTNORM) return false;
        if (isSaneCoordinate(typed)) {
            value = typed;
            return true;
        }
        acutPrintError(L"\nDer Wert %g liegt außerhalb des zulässigen Bereichs von -%g bis %g mm.\n", typed,
                       kSaneCoordinateLimit, kSaneCoordinateLimit);
    }
}

// The entity the planner pointed at: of the entities whose extents hold the point (1 mm
// around it), the one with the smallest box, so a pipe in front of a wall wins over the wall.
// Null when the point is on nothing (the distance to a wall is used then).
AcDbObjectId referenceAt(const AcGePoint3d& point, const AcDbEntity* part)
{
    nvkPartSpatialIndex* index = nvkPartSpatialIndex::forDatabase();
    if (!index) return AcDbObjectId();
    const AcGeVector3d tol(unitFactor(), unitFactor(), unitFactor());
    std::vector<AcDbObjectId> ids;
    index->query(AcDbExtents(point - tol, point + tol), ids);
    // The part itself may lie under the picked point, so its own id is skipped; without a part the
    // null id is compared, which excludes nothing.
    const AcDbObjectId own = part ? part->objectId() : AcDbObjectId();
    AcDbObjectId best;
    double smallest = std::numeric_limits<double>::infinity();
    for (const AcDbObjectId& id : ids) {
        AcDbExtents box;
        if (id == own || !index->extentsOf(id, box)) continue;
        const AcGeVector3d size = box.maxPoint() - box.minPoint();
        // One unit is added to each side so that a flat box still has a size to compare: 200 x 100
        // x 0 gives 201 * 101 * 1 = 20301 instead of 0, which would win against every solid box.
        const double volume = (size.x + 1.0) * (size.y + 1.0) * (size.z + 1.0);
        if (volume < smallest) {
            smallest = volume;
            best = id;
        }
    }
    return best;
}

struct SnapState {
    std::map<int, std::pair<bool, double>> handles;  // handle -> (check fit, diameter)
    int next = 1;
    NvkAnschluss snapped;
};

// `snapped` lives in this static so that the address handed to SolidbaseDbData stays valid after
// the snap call returns; a later snap overwrites it.
SnapState& snapState()
{
    static SnapState state;
    return state;
}

}  // namespace

bool getStartPunktMitBezugsObjekten(AcGePoint3d& point, AcGeVector3d& offsetX, AcGeVector3d& offsetY, int& flag)
{
    ads_point reference;
    if (acedGetPoint(nullptr, L"\nBezugspunkt zeigen: ", reference) != RTNORM) return false;
    double dx = 0.0;
    double dy = 0.0;
    if (!askMillimetres(L"\nAbstand in X-Richtung (mm): ", dx)) return false;
    if (!askMillimetres(L"\nAbstand in Y-Richtung (mm): ", dy)) return false;
    const double z = unitFactor();
    // The picked point is already in drawing units and only the typed distances are scaled: with a
    // factor of 0.001, 500 becomes 0.5.
    offsetX = AcGeVector3d(dx * z, 0.0, 0.0);
    offsetY = AcGeVector3d(0.0, dy * z, 0.0);
    point = AcGePoint3d(reference[0], reference[1], reference[2]) + offsetX + offsetY;
    flag = 1;
    return true;
}

// Works along the axis only: the pick is projected onto start + d * s and its sideways share is
// dropped. With the start at the origin, direction +X, a pick at (1000, 300, 0) and an offset of
// 50, mode 0 gives s = 950, mode 1 gives 1050 and mode 2 gives 1000.
bool getPunktRichtungsaenderung(AcGePoint3d& result, AcGePlane& plane, const AcGePoint3d& start,
                                const AcGeVector3d& dir, int mode, const AcDbEntity* part,
                                nvkClearDistanceFunc clearDistance)
{
    if (dir.length() < 1e-12) return false;
    const AcGeVector3d d = dir.normal();
    ads_point picked;
    if (acedGetPoint(nullptr, L"\nPunkt auf Wand oder Rohr zeigen: ", picked) != RTNORM) return false;
    const AcGePoint3d p(picked[0], picked[1], picked[2]);
    const double z = unitFactor();
    // The clear distance function answers the distance of the part's axis from the surface
    // of what was picked (a wall, a pipe, a bend); without one the part just touches it.
    const double offset = mode == 2        ? 0.0
                          : clearDistance ? std::max(0.0, clearDistance(part, referenceAt(p, part))) * z
                                          : outerRadius(part) * z;
    const double along = (p - start).dotProduct(d);
    const double s = mode == 0 ? along - offset : mode == 1 ? along + offset : along;
    // s is measured from the start, so 0 or less means no way forward: a pick 30 ahead with an
    // offset of 50 in mode 0 gives -20.
    if (s <= 0.0) return false;
    result = start + d * s;
    plane = AcGePlane(p, d);
    return true;
}

// Only modes 1 and 2 use the distance `keep`: with a factor of 1 and a distance of 50, a ceiling
// of 2500 puts the axis at 2450 and a walkway of 2000 puts it at 2050. Modes 0 and 3 take the
// typed values as the axis height, and a mode outside 1 to 3 is treated as 0.
bool getPunktVertikal(AcGePoint3d& result, AcGePlane& plane, const AcGePoint3d& start, int mode,
                      const AcDbEntity* part, nvkClearDistanceFunc clearDistance)
{
    const double z = unitFactor();
    // An axis distance from the ceiling or floor (see above).
    const double keep = (clearDistance ? std::max(0.0, clearDistance(part, AcDbObjectId())) : outerRadius(part)) * z;
    double height = 0.0;
    switch (mode) {
    case 1: {
        double ceiling = 0.0;
        if (!askMillimetres(L"\nHöhe der Raumdecke (mm): ", ceiling)) return false;
        height = ceiling * z - keep;
        break;
    }
    case 2: {
        double walkway = 0.0;
        if (!askMillimetres(L"\nDurchgangshöhe (mm): ", walkway)) return false;
        height = walkway * z + keep;
        break;
    }
    case 3: {
        double level = 0.0;
        double above = 0.0;
        if (!askMillimetres(L"\nGeschosshöhe (mm): ", level)) return false;
        if (!askMillimetres(L"\nHöhe über Geschoss (mm): ", above)) return false;
        height = (level + above) * z;
        break;
    }
    default: {
        double typed = 0.0;
        if (!askMillimetres(L"\nHöhe der Rohrachse (mm): ", typed)) return false;
        height = typed * z;
        break;
    }
    }
    if (std::abs(height - start.z) < 1e-10) {
        acutPrintError(L"\nDie Höhe ist die aktuelle Höhe: es gibt keinen Höhenversatz.\n");
        return false;
    }
    // Each typed value was in range, but the storey sum or the added distance can still leave it,
    // so the finished height is tested once more.
    if (!isSaneCoordinate(height)) {
        acutPrintError(L"\nDie Höhe %g liegt außerhalb des zulässigen Bereichs.\n", height);
        return false;
    }
    result = AcGePoint3d(start.x, start.y, height);
    plane = AcGePlane(result, AcGeVector3d(0.0, 0.0, 1.0));
    return true;
}

AcGeVector3d getHoehenEinbauRichtung() { return AcGeVector3d(0.0, 0.0, 1.0); }

// Several callers can hold the snap at once: each gets its own handle, counted up from 1, and the
// snap ends when the last one is released.
int activateAnschlussOsnap(int, const NvkAnschluss* port, int, int checkFit, int)
{
    SnapState& state = snapState();
    const int handle = state.next++;
    state.handles[handle] = {checkFit != 0 && port != nullptr, port ? port->getDurchmesser() : 0.0};
    return handle;
}

// Releasing an unknown or already released handle changes nothing.
void deActivateAnschlussOsnap(int handle) { snapState().handles.erase(handle); }

bool isAnschlussOsnapOn() { return !snapState().handles.empty(); }

bool nvkSnapToAnschluss(AcGePoint3d& point, AcDbObjectId excluded)
{
    SolidbaseDbData* data = SolidbaseDbData::instance();
    // Cleared ahead of the early returns, so a call that finds nothing cannot leave the previous
    // snap in the drawing's data.
    if (data) data->setAnschlussSnappingData(false, nullptr, AcDbObjectId(), -1);
    SnapState& state = snapState();
    if (state.handles.empty() || !data) return false;
    nvkPartSpatialIndex* index = nvkPartSpatialIndex::forDatabase();
    if (!index) return false;
    // A view 5000 units high gives an aperture of 50.
    const double aperture = arxCurrentView().height / 100.0;
    const AcGeVector3d r(aperture, aperture, aperture);
    std::vector<AcDbObjectId> candidates;
    // This finds parts whose box touches a cube around the point; each connection is then tested
    // against the sphere inside that cube.
    index->query(AcDbExtents(point - r, point + r), candidates);
    double best = std::numeric_limits<double>::max();
    AcDbObjectId bestId;
    int bestIndex = -1;
    for (AcDbObjectId id : candidates) {
        if (id == excluded) continue;
        nvkDbConnectedObject* part = nullptr;
        if (acdbOpenObject(part, id, AcDb::kForRead) != Acad::eOk) continue;
        for (int i = 0; i < part->anschlussAnzahl(true); ++i) {
            const NvkAnschluss* port = part->getAnschluss(i);
            if (!port || !port->isFree() || port->isTemporaryOccupied()) continue;
            const double distance = port->getPosition().distanceTo(point);
            // `best` runs across all candidates, and the strict comparison keeps the first of two
            // equally near connections.
            if (distance <= aperture && distance < best) {
                best = distance;
                bestId = id;
                bestIndex = i;
                // Copied while the part is still open, because the result is used after the close
                // below.
                state.snapped = *port;
            }
        }
        part->close();
    }
    if (bestIndex < 0) return false;
    point = state.snapped.getPosition();
    data->setAnschlussSnappingData(true, &state.snapped, bestId, bestIndex);
    return true;
}
