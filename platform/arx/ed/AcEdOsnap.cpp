/*
 * Answers a nearest-point snap by running the entities of model space past one Nearest record,
 * which keeps the closest candidate met so far. The pick is converted from the current UCS to
 * world first, distances are measured there, and the winner is converted back at the end. An
 * entity's own snap points take precedence; only one that offers none is drawn into a recorder and
 * measured along its edges. The aperture is tested once, after the scan.
 */
#include "AcEdOsnap.h"

#include <cwctype>
#include <limits>
#include <string>

#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcDbEntity.h"
#include "AcEdInput.h"
#include "AcEditor.h"
#include "AcEdUcs.h"
#include "AcGeLineSeg3d.h"
#include "AcGiDrawRecorder.h"
#include "RecordGeometry.h"

namespace {

// The whole text must equal one of the words once upper-cased, so "_nea" matches but a list such
// as "NEA,END" does not; a null mode matches nothing.
bool isNearestMode(const wchar_t* mode)
{
    std::wstring text;
    for (const wchar_t* c = mode; c && *c; ++c) text += static_cast<wchar_t>(std::towupper(*c));
    return text == L"_NEA" || text == L"NEA" || text == L"_NEAR" || text == L"NEAR";
}

// Keeps the nearest of the points offered.
struct Nearest {
    AcGePoint3d pick;
    AcGePoint3d best;
    // Infinity lets the first offer win, and makes a scan that met nothing fail the aperture test.
    double distance = std::numeric_limits<double>::infinity();
    void offer(const AcGePoint3d& point)
    {
        const double d = point.distanceTo(pick);
        // Strictly less, so of two equally distant points the one offered first stays.
        if (d < distance) distance = d, best = point;
    }
    void offerSegment(const AcGePoint3d& a, const AcGePoint3d& b)
    {
        // Coincident ends give a line segment no direction, so the point itself is offered
        // instead.
        offer(a.isEqualTo(b) ? a : AcGeLineSeg3d(a, b).closestPointTo(pick));
    }
};

// The nearest point along the edges the entity draws.
void nearestOnDrawing(AcDbEntity* entity, Nearest& nearest)
{
    AcGiDrawRecorder recorder;
    recorder.setDatabase(entity->database());
    recorder.drawEntity(entity);
    for (const DrawPrimitive& primitive : recorder.record().primitives) {
        std::vector<AcGePoint3d> points;
        for (const AcGePoint3d& p : primitive.points) points.push_back(primitive.modelToWorld * p);
        switch (primitive.kind) {
        case PrimitiveKind::Polyline:
        case PrimitiveKind::Polygon:
            for (std::size_t i = 1; i < points.size(); ++i) nearest.offerSegment(points[i - 1], points[i]);
            // The closing edge; a polygon of two points has its only edge measured already.
            if (primitive.kind == PrimitiveKind::Polygon && points.size() > 2)
                nearest.offerSegment(points.back(), points.front());
            break;
        case PrimitiveKind::Circle:
        case PrimitiveKind::CircularArc: {
            WorldArc arc;
            if (!worldArc(primitive, arc)) break;
            for (std::size_t i = 1; i < arc.points.size(); ++i) nearest.offerSegment(arc.points[i - 1], arc.points[i]);
            break;
        }
        case PrimitiveKind::Mesh:
        case PrimitiveKind::Shell:
            // The indices come from the primitive's own data, so both ends are checked against the
            // point count before use.
            for (const WorldEdge& edge :
                 primitive.kind == PrimitiveKind::Mesh ? meshEdges(primitive) : shellEdges(primitive))
                if (edge.from >= 0 && edge.to >= 0 && static_cast<std::size_t>(edge.from) < points.size() &&
                    static_cast<std::size_t>(edge.to) < points.size())
                    nearest.offerSegment(points[edge.from], points[edge.to]);
            break;
        default:
            break;
        }
    }
}

}  // namespace

int acedOsnap(const ads_point point, const wchar_t* mode, ads_point result)
{
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    if (!db || !isNearestMode(mode)) return RTERROR;
    resbuf ucs{}, world{};
    // Coordinate system codes for acedTrans: 1 is the current UCS, 0 the world.
    ucs.restype = RTSHORT;
    ucs.resval.rint = 1;
    world.restype = RTSHORT;
    world.resval.rint = 0;
    ads_point pickWorld;
    if (acedTrans(point, &ucs, &world, 0, pickWorld) != RTNORM) return RTERROR;
    Nearest nearest;
    nearest.pick = AcGePoint3d(pickWorld[0], pickWorld[1], pickWorld[2]);
    AcDbBlockTableRecord* space = nullptr;
    if (acdbOpenObject(space, db->modelSpaceId(), AcDb::kForRead) != Acad::eOk) return RTERROR;
    AcDbBlockTableRecordIterator* it = nullptr;
    space->newIterator(it);
    for (; it && !it->done(); it->step()) {
        AcDbEntity* entity = nullptr;
        if (it->getEntity(entity, AcDb::kForRead) != Acad::eOk || !entity) continue;
        AcGePoint3dArray snaps;
        AcDbIntArray geometry;
        entity->getOsnapPoints(AcDb::kOsModeNear, 0, nearest.pick, nearest.pick, AcGeMatrix3d::kIdentity, snaps,
                               geometry);
        if (snaps.isEmpty()) nearestOnDrawing(entity, nearest);
        for (const AcGePoint3d& snap : snaps) nearest.offer(snap);
        entity->close();
    }
    delete it;
    space->close();
    // A view height of 1000 gives an aperture of 10. Returning here leaves result untouched.
    if (nearest.distance > arxCurrentView().height / 100.0) return RTERROR;
    const ads_point found = {nearest.best.x, nearest.best.y, nearest.best.z};
    return acedTrans(found, &world, &ucs, 0, result);
}
