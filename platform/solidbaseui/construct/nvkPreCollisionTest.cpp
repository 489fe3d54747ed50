/*
 * Casts a ray against part boxes grown by the run's radius and lists the parts it enters by
 * distance. Both entry points share the box test, the growing and the sorting, and differ in where
 * their candidates come from: one queries the spatial index with the box around the whole run, the
 * other opens the database's objects one after another. Both empty the results first, so rejected
 * input or a missing index leaves an empty list and answers 0.
 */
#include "nvkPreCollisionTest.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "AcDbDatabase.h"
#include "AcDbEntity.h"
#include "AcDbExtents.h"
#include "nvkPartSpatialIndex.h"

namespace {

// Distance along the unit ray at which it enters the box; false when it misses it within
// [0, maxT].
bool rayEntersBox(const AcGePoint3d& p, const AcGeVector3d& d, const AcDbExtents& box, double maxT, double& t)
{
    // The interval [t0, t1] is the stretch of the ray inside the slabs of the axes handled so far.
    // Starting at 0 gives a start inside the box distance 0. Example: start x 0, direction +x, box
    // x from 40 to 60: maxT 100 gives [40, 60] and t = 40, while maxT 30 gives 40 > 30, a miss.
    double t0 = 0.0;
    double t1 = maxT;
    const double pp[3] = {p.x, p.y, p.z};
    const double dd[3] = {d.x, d.y, d.z};
    const AcGePoint3d lo = box.minPoint(), hi = box.maxPoint();
    const double ll[3] = {lo.x, lo.y, lo.z};
    const double hh[3] = {hi.x, hi.y, hi.z};
    for (int axis = 0; axis < 3; ++axis) {
        // A ray parallel to this pair of faces cannot be divided by its component; it stays
        // between them for its whole length or never is.
        if (std::abs(dd[axis]) < 1e-12) {
            if (pp[axis] < ll[axis] || pp[axis] > hh[axis]) return false;
            continue;
        }
        double a = (ll[axis] - pp[axis]) / dd[axis];
        double b = (hh[axis] - pp[axis]) / dd[axis];
        // With a negative component the upper face is reached first, so the two distances change
        // places.
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        if (t0 > t1) return false;
    }
    t = t0;
    return true;
}

// Growing the box lets a ray without thickness stand for the round run; the grown box keeps square
// edges.
AcDbExtents grown(const AcDbExtents& box, double radius)
{
    const AcGeVector3d r(radius, radius, radius);
    return AcDbExtents(box.minPoint() - r, box.maxPoint() + r);
}

void sortResults(std::vector<nvkCollisionParam>& hits, AcArray<nvkCollisionParam>& results)
{
    // Equal distances are ordered by id, so the order does not depend on the order in which
    // candidates were found.
    std::sort(hits.begin(), hits.end(), [](const nvkCollisionParam& a, const nvkCollisionParam& b) {
        return a.distance < b.distance || (a.distance == b.distance && a.id < b.id);
    });
    results.removeAll();
    for (const nvkCollisionParam& hit : hits) results.append(hit);
}

}  // namespace

int nvkPreCollisionTest::findCollPointsInDir(AcGePlane& plane, const AcGePoint3d& position,
                                             const AcGeVector3d& direction, const AcGeVector3d& yVec, double diameter,
                                             double checkDistance, AcDbObjectId excluded,
                                             AcArray<nvkCollisionParam>& results, AcDbDatabase* db)
{
    results.removeAll();
    // The negated comparison also turns away a NaN distance. The plane is left as it was on this
    // exit.
    if (direction.length() < 1e-12 || !(checkDistance > 0.0)) return 0;
    const AcGeVector3d d = direction.normal();
    // Takes the part along d out of yVec, so (1,1,0) with d = (1,0,0) becomes (0,1,0). A yVec
    // parallel to d leaves nothing, and a perpendicular of d is used instead.
    AcGeVector3d y = yVec - d * yVec.dotProduct(d);
    if (y.length() < 1e-12) y = d.perpVector();
    // Set before the index is looked up, so the caller has the plane even when there is no index.
    plane = AcGePlane(position, d, y.normal());
    nvkPartSpatialIndex* index = nvkPartSpatialIndex::forDatabase(db);
    if (!index) return 0;
    const double radius = std::max(0.0, diameter / 2.0);
    AcDbExtents sweep;
    sweep.addPoint(position);
    sweep.addPoint(position + d * checkDistance);
    std::vector<AcDbObjectId> candidates;
    // The sweep is grown by the same radius as the parts' boxes below, so the box of a part that
    // the ray can meet reaches into the queried box. The exact test then drops the corners of a
    // slanting run.
    index->query(grown(sweep, radius), candidates);
    std::vector<nvkCollisionParam> hits;
    for (AcDbObjectId id : candidates) {
        if (id == excluded) continue;
        AcDbExtents box;
        double t = 0.0;
        if (!index->extentsOf(id, box) || !rayEntersBox(position, d, grown(box, radius), checkDistance, t)) continue;
        hits.push_back({t, id, position + d * t});
    }
    sortResults(hits, results);
    return results.length();
}

int nvkPreCollisionTest::findCollPointsInDirByScan(const AcGePoint3d& position, const AcGeVector3d& direction,
                                                   double diameter, double checkDistance, AcDbObjectId excluded,
                                                   AcArray<nvkCollisionParam>& results, AcDbDatabase* db)
{
    results.removeAll();
    if (!db) db = acdbHostApplicationServices()->workingDatabase();
    if (!db || direction.length() < 1e-12 || !(checkDistance > 0.0)) return 0;
    const AcGeVector3d d = direction.normal();
    const double radius = std::max(0.0, diameter / 2.0);
    const AcDbObjectId space = db->modelSpaceId();
    std::vector<nvkCollisionParam> hits;
    for (AcDbObjectId id : db->allObjectIds()) {
        if (id == excluded || id.isErased()) continue;
        AcDbEntity* entity = nullptr;
        if (acdbOpenObject(entity, id, AcDb::kForRead) != Acad::eOk) continue;
        AcDbExtents box;
        // The owner is compared first, so entities of other blocks are not measured. The box is a
        // local copy, which lets the entity be closed before the ray test and on every path.
        const bool ok = entity->ownerId() == space && entity->getGeomExtents(box) == Acad::eOk && box.isValid();
        entity->close();
        double t = 0.0;
        if (ok && rayEntersBox(position, d, grown(box, radius), checkDistance, t)) hits.push_back({t, id, position + d * t});
    }
    sortResults(hits, results);
    return results.length();
}
