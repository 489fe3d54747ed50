/*
 * Finds wall lines, wall faces and the next wall on a way in the working drawing, by layer mask
 * and geometry. LINE entities count as drawn wall lines; polyface meshes count as bodies that are
 * cut or met face by face. Entities are visited in drawing order, opened for read and closed
 * again, with the needed points copied out first. Section queries with a box and the nearby-entity
 * query go through KindsInOrder, a static cache that puts the spatial index's answers into drawing
 * order and refreshes itself when the drawing's change stamp moves.
 */
#include "Archkit.h"

#include <algorithm>
#include <cmath>
#include <cwctype>
#include <memory>
#include <unordered_map>

#include "AcDbDatabase.h"
#include "AcDbObjectSlot.h"
#include "AcDbLine.h"
#include "AcDbPolyFaceMesh.h"
#include "AcEdInput.h"
#include "AcEdSelectionSet.h"
#include "EntitiesOfKinds.h"
#include "FrameworkHelpers.h"
#include "acutWcMatch.h"
#include "nvkPartSpatialIndex.h"

namespace {

std::wstring upper(std::wstring text)
{
    for (auto& c : text) c = static_cast<wchar_t>(std::towupper(c));
    return text;
}

// Projects the point onto the segment and clamps the foot to its ends. For the segment (0,0,0) to
// (10,0,0) and the point (13,4,0), t is 1.3, clamped to 1, and the distance is 5, measured to the
// end point.
double distanceToSegment(const AcGePoint3d& point, const AcGePoint3d& start, const AcGePoint3d& end)
{
    const AcGeVector3d along = end - start;
    const double lengthSquared = along.dotProduct(along);
    // A segment without length has no direction to project on, and the division below would be by
    // zero.
    if (lengthSquared <= 0.0) return point.distanceTo(start);
    const double t = std::clamp((point - start).dotProduct(along) / lengthSquared, 0.0, 1.0);
    return point.distanceTo(start + along * t);
}

// The entries are wildcard masks, compared without regard to case. An empty list matches no layer,
// whereas an empty type list in typeMatches matches every type.
bool layerMatches(const std::wstring& layer, const std::vector<std::wstring>& layers)
{
    const std::wstring name = upper(layer);
    for (const auto& mask : layers)
        if (acutWcMatch(name.c_str(), upper(mask).c_str()) == RTNORM) return true;
    return false;
}

std::wstring layerOf(const AcDbEntity* entity)
{
    // The entity hands over an allocated string, so it is copied and then freed here.
    wchar_t* name = entity->layer();
    std::wstring layer = name ? name : L"";
    delete[] name;
    return layer;
}

struct WallLine {
    AcDbObjectId id;
    AcGePoint3d start;
    AcGePoint3d end;
};

// The LINE entities of the working drawing on one of the layers.
std::vector<WallLine> wallLines(const std::vector<std::wstring>& layers)
{
    std::vector<WallLine> lines;
    static const std::vector<const AcRxClass*> kinds = {AcDbLine::desc()};
    for (const AcDbObjectId& id :
         arxEntitiesOfKindsInDrawingOrder(acdbHostApplicationServices()->workingDatabase(), kinds)) {
        AcDbLine* line = nullptr;
        if (acdbOpenObject(line, id, AcDb::kForRead) != Acad::eOk) continue;
        if (layerMatches(layerOf(line), layers)) lines.push_back({id, line->startPoint(), line->endPoint()});
        line->close();
    }
    return lines;
}

// Only the filter's entries are put in upper case, so the kind passed in must already be upper
// case, as "LINE" and "POLYLINE" are.
bool typeMatches(const wchar_t* kind, const std::vector<std::wstring>& types)
{
    if (types.empty()) return true;
    for (const auto& t : types)
        if (upper(t) == kind) return true;
    return false;
}

// The index of the first filter that fits both type and layer, or -1. It becomes the category of
// the lines found, so with overlapping filters the order decides: the narrower one has to stand
// first.
int groupOf(const wchar_t* kind, const std::wstring& layer, const std::vector<ArchLineFilter>& filter)
{
    for (std::size_t g = 0; g < filter.size(); ++g)
        if (typeMatches(kind, filter[g].types) && layerMatches(layer, filter[g].layers)) return static_cast<int>(g);
    return -1;
}

// The section of one planar face with the plane: the points where its edges cross it.
void sectionOfFace(const std::vector<AcGePoint3d>& corners, const AcGePlane& plane, std::vector<AcGePoint3d>& points)
{
    const std::size_t n = corners.size();
    for (std::size_t i = 0; i < n; ++i) {
        const AcGePoint3d& a = corners[i];
        const AcGePoint3d& b = corners[(i + 1) % n];
        const double da = plane.signedDistanceTo(a), db = plane.signedDistanceTo(b);
        // An edge within the plane gives both its ends. Its neighbours may add the same corners
        // again, which does no harm because the caller only looks for the pair farthest apart.
        if (std::fabs(da) <= Archkit::kOnLineTolerance && std::fabs(db) <= Archkit::kOnLineTolerance) {
            points.push_back(a);
            points.push_back(b);
        } else if (std::fabs(da) <= Archkit::kOnLineTolerance) {
            // Only the start corner is taken here; an end corner on the plane is added when the
            // next edge starts from it.
            points.push_back(a);
        } else if ((da < 0) != (db < 0) && std::fabs(db) > Archkit::kOnLineTolerance) {
            // Both ends are off the plane on opposite sides, so the divisor cannot be zero. With
            // da = 3 and db = -1 the crossing lies 3 / 4 of the way from a to b.
            points.push_back(a + (b - a) * (da / (da - db)));
        }
    }
}

// Cuts the mesh face by face; each face adds at most one line, which carries the category and the
// mesh's id. Faces that cannot be read or have fewer than three distinct corners are passed over.
void meshSections(const AcDbPolyFaceMesh* mesh, const AcGePlane& plane, int category, AcDbObjectId id,
                  std::vector<ArchLine>& lines)
{
    for (int f = 0; f < mesh->numFaces(); ++f) {
        Adesk::Int16 v[4] = {0, 0, 0, 0};
        if (mesh->getFaceAt(f, v) != Acad::eOk) continue;
        std::vector<AcGePoint3d> corners;
        for (Adesk::Int16 k : v) {
            AcGePoint3d p;
            // Vertex numbers count from 1, and 0 marks an unused corner, as in a triangle. A
            // negative number only marks the edge as invisible, hence the absolute value.
            if (k == 0 || mesh->getVertexAt(std::abs(k), p) != Acad::eOk) continue;
            if (!corners.empty() && corners.back().isEqualTo(p)) continue;
            corners.push_back(p);
        }
        // The loop above drops repeats of the corner before; this drops a last corner that repeats
        // the first, so that no edge without length remains.
        if (corners.size() > 2 && corners.front().isEqualTo(corners.back())) corners.pop_back();
        if (corners.size() < 3) continue;
        // A face lying in the plane (the bottom of a body cut at its base) has no section line of
        // its own; its diagonal would be taken for a wall line.
        bool inPlane = true;
        for (const AcGePoint3d& corner : corners)
            if (std::fabs(plane.signedDistanceTo(corner)) > Archkit::kOnLineTolerance) inPlane = false;
        if (inPlane) continue;
        std::vector<AcGePoint3d> points;
        sectionOfFace(corners, plane, points);
        // The two points farthest apart make the section of a convex face.
        double best = 0.0;
        AcGePoint3d a, b;
        for (std::size_t i = 0; i < points.size(); ++i)
            for (std::size_t j = i + 1; j < points.size(); ++j)
                if (points[i].distanceTo(points[j]) > best) {
                    best = points[i].distanceTo(points[j]);
                    a = points[i];
                    b = points[j];
                }
        // A face that touches the plane at a single corner leaves best at 0 and gives no line.
        if (best > Archkit::kOnLineTolerance) lines.push_back({a, b, category, id});
    }
}

}  // namespace

// Past either end the distance to the end point counts, so a point up to the tolerance beyond the
// line is still on it.
bool ArchLine::contains(const AcGePoint3d& point, double tolerance) const
{
    return distanceToSegment(point, start, end) <= tolerance;
}

std::vector<std::wstring> Archkit::defaultWallLayers()
{
    return {FrameworkHelpers::ComposeLayerMaskFor(L"A", L"WÄNDE"), FrameworkHelpers::ComposeLayerMaskFor(L"A", L"LWÄNDE"),
            L"MSVWAND", L"LBWAND"};
}

// Gives the ends of the first line in drawing order that passes through the point, not of the
// nearest one. The distance is measured in space, height included, and start and end stay
// untouched when false is returned.
bool Archkit::getConnPoints(const AcGePoint3d& point, const std::vector<std::wstring>& layers, bool,
                            AcGePoint3d& start, AcGePoint3d& end)
{
    for (const WallLine& line : wallLines(layers)) {
        if (distanceToSegment(point, line.start, line.end) > kOnLineTolerance) continue;
        if (line.start.isEqualTo(line.end)) continue;
        start = line.start;
        end = line.end;
        return true;
    }
    return false;
}

namespace {

// Boxes that only touch also meet. In plan the heights are ignored.
bool boxesMeet(const AcDbExtents& a, const AcDbExtents& b, bool inPlan)
{
    const AcGePoint3d amin = a.minPoint(), amax = a.maxPoint(), bmin = b.minPoint(), bmax = b.maxPoint();
    return amin.x <= bmax.x && bmin.x <= amax.x && amin.y <= bmax.y && bmin.y <= amax.y &&
           (inPlan || (amin.z <= bmax.z && bmin.z <= amax.z));
}

AcDbExtents grown(const AcDbExtents& box, double margin)
{
    const AcGeVector3d by(margin, margin, margin);
    return AcDbExtents(box.minPoint() - by, box.maxPoint() + by);
}

// The live entities of some kinds of the working drawing in drawing order, with where each stands
// and which of them the drawing's spatial index does not hold (outside model space, without
// extents); kept across changes of the drawing, so that the walls between two changes share one
// and a change that only appends (a frame inserted) costs a walk of the ids instead of a lookup
// of each.
class KindsInOrder {
public:
    // There is one entry for each list of kinds, compared element by element, so the same kinds in
    // another order get an entry of their own. The entry is not kept per drawing: a call for
    // another database refreshes it. The unique_ptr keeps a returned reference valid while the
    // list grows, but a later call may change what it refers to.
    static KindsInOrder& of(AcDbDatabase* db, const std::vector<const AcRxClass*>& kinds)
    {
        static std::vector<std::unique_ptr<KindsInOrder>> kept;
        KindsInOrder* found = nullptr;
        for (const std::unique_ptr<KindsInOrder>& one : kept)
            if (one->m_kinds == kinds) found = one.get();
        if (!found) {
            kept.push_back(std::make_unique<KindsInOrder>());
            found = kept.back().get();
            found->m_kinds = kinds;
        }
        const std::uint64_t stamp = arxLastChangeStamp();
        if (found->m_db != db || found->m_stamp != stamp) found->refresh(db, stamp);
        return *found;
    }

    // Those whose extents meet the box (in plan only: x and y, when inPlan), and those the index
    // does not hold, in drawing order.
    std::vector<AcDbObjectId> near(const AcDbExtents& box, bool inPlan)
    {
        // The index answers in its own order and may hold entities of other kinds. Looking each id
        // up in m_rank drops the strangers and gives the place in the drawing: hits of rank 7 and
        // 2 with an unheld rank 4 come out as 2, 4, 7. There must be an index, so callers ask
        // indexed() first.
        if (inPlan)
            m_index->queryPlan(box, m_found);
        else
            m_index->query(box, m_found);
        std::vector<std::size_t> ranks = m_unheld;
        for (const AcDbObjectId& id : m_found) {
            auto found = m_rank.find(id);
            if (found != m_rank.end()) ranks.push_back(found->second);
        }
        std::sort(ranks.begin(), ranks.end());
        // A rank that came both from the unheld list and from the query is kept once; this relies
        // on the sort before it.
        ranks.erase(std::unique(ranks.begin(), ranks.end()), ranks.end());
        std::vector<AcDbObjectId> ids;
        ids.reserve(ranks.size());
        for (std::size_t rank : ranks) ids.push_back(m_ids[rank]);
        return ids;
    }
    bool indexed() const { return m_index != nullptr; }
    const std::vector<AcDbObjectId>& all() const { return m_ids; }

private:
    // Reads the ids anew, keeps what is known of the old ones if the list only grew at its end,
    // and then measures the new and the changed entities.
    void refresh(AcDbDatabase* db, std::uint64_t stamp)
    {
        nvkPartSpatialIndex* index = db ? nvkPartSpatialIndex::forDatabase(db) : nullptr;
        std::vector<AcDbObjectId> ids = arxEntitiesOfKindsInDrawingOrder(db, m_kinds);
        // The old ids must be the beginning of the new list, since ranks are positions in it. From
        // A, B to A, B, C the first two keep their state; from A, B to A, C, B or to B alone
        // everything is built again.
        const bool appended = db == m_db && index == m_index && ids.size() >= m_ids.size() &&
                              std::equal(m_ids.begin(), m_ids.end(), ids.begin());
        if (!appended) {
            m_rank.clear();
            m_held.clear();
            m_measured.clear();
            m_unheld.clear();
        }
        m_db = db;
        m_index = index;
        m_ids = std::move(ids);
        // Whether the index holds an entity changes only with the entity: those kept from before
        // are asked again only when they changed since.
        const std::size_t kept = m_held.size();
        // The values for new entries are placeholders; the loop below sets each of them.
        m_held.resize(m_ids.size(), true);
        m_measured.resize(m_ids.size(), 0);
        for (std::size_t k = 0; k < m_ids.size(); ++k) {
            const std::uint64_t changed = m_ids[k].slot()->changeStamp;
            if (k < kept && m_measured[k] == changed) continue;
            if (k >= kept) m_rank.emplace(m_ids[k], k);
            AcDbExtents extents;
            // Without an index all count as held and m_unheld stays empty; all() is then the way
            // to the entities.
            const bool held = !m_index || m_index->extentsOf(m_ids[k], extents);
            m_measured[k] = changed;
            if (k >= kept) {
                m_held[k] = held;
                if (!held) m_unheld.push_back(k);  // ranks ascending
            } else if (held != m_held[k]) {
                m_held[k] = held;
                // The list is sorted, so the binary search finds the entry to erase, which is
                // there because the entity was unheld until now, or the place where inserting
                // keeps the order.
                const auto at = std::lower_bound(m_unheld.begin(), m_unheld.end(), k);
                if (held)
                    m_unheld.erase(at);
                else
                    m_unheld.insert(at, k);
            }
        }
        // Measuring what the index had still to measure changes no object.
        m_stamp = stamp;
    }

    std::vector<const AcRxClass*> m_kinds;
    AcDbDatabase* m_db = nullptr;
    std::uint64_t m_stamp = 0;
    nvkPartSpatialIndex* m_index = nullptr;
    std::vector<AcDbObjectId> m_ids;
    // The position of each id in m_ids; m_held and m_measured run parallel to m_ids by the same
    // position.
    std::unordered_map<AcDbObjectId, std::size_t> m_rank;
    std::vector<bool> m_held;
    std::vector<std::uint64_t> m_measured;  // each entity's change stamp when last asked
    std::vector<std::size_t> m_unheld;      // ranks of those the index does not hold, ascending
    std::vector<AcDbObjectId> m_found;
};

// Appends the lines found to those already in the list and returns how many were added. A null box
// means the whole drawing; otherwise only lines whose extents meet the box are kept.
int linesInPlane(const AcGePlane& plane, const std::vector<ArchLineFilter>& filter,
                 const std::vector<AcDbObjectId>& excluded, std::vector<ArchLine>& lines, const AcDbExtents* box)
{
    const std::size_t before = lines.size();
    // Only lines and polyface meshes can give a line: the rest of the drawing is never opened.
    static const std::vector<const AcRxClass*> kinds = {AcDbLine::desc(), AcDbPolyFaceMesh::desc()};
    // A section line lies within its mesh's extents; the margin only keeps rounding from
    // dropping one that touches the box at its edge.
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    // The index only narrows the choice. Without a box or without an index all lines and meshes
    // are walked, and the result is still limited by the box test at the end of the loop.
    KindsInOrder* near = box ? &KindsInOrder::of(db, kinds) : nullptr;
    const std::vector<AcDbObjectId> ids = near && near->indexed() ? near->near(grown(*box, Archkit::kOnLineTolerance), false)
                                                                  : arxEntitiesOfKindsInDrawingOrder(db, kinds);
    for (const AcDbObjectId& id : ids) {
        if (std::find(excluded.begin(), excluded.end(), id) != excluded.end()) continue;
        AcDbEntity* entity = nullptr;
        if (acdbOpenObject(entity, id, AcDb::kForRead) != Acad::eOk) continue;
        const std::wstring layer = layerOf(entity);
        // Marks where this entity's lines begin, so that the box test below leaves alone earlier
        // results and those the caller passed in.
        const std::size_t first = lines.size();
        if (auto* line = AcDbLine::cast(entity)) {
            const int group = groupOf(L"LINE", layer, filter);
            // A line counts only when both its ends lie in the plane; one that merely crosses it
            // gives nothing, unlike a mesh, which is cut.
            const AcGePoint3d a = line->startPoint(), b = line->endPoint();
            if (group >= 0 && std::fabs(plane.signedDistanceTo(a)) <= Archkit::kOnLineTolerance &&
                std::fabs(plane.signedDistanceTo(b)) <= Archkit::kOnLineTolerance && !a.isEqualTo(b))
                lines.push_back({a, b, group, id});
        } else if (auto* mesh = AcDbPolyFaceMesh::cast(entity)) {
            const int group = groupOf(L"POLYLINE", layer, filter);
            if (group >= 0) meshSections(mesh, plane, group, id, lines);
        }
        entity->close();
        if (!box) continue;
        // A large body can reach the box while some of its section lines lie far off. The test
        // compares extents, not the line itself: a line from (0,0,0) to (10,10,0) stays for a box
        // from (8,0,0) to (9,1,0), although it passes beside it.
        auto away = [box](const ArchLine& found) {
            AcDbExtents extents;
            extents.addPoint(found.start);
            extents.addPoint(found.end);
            return !boxesMeet(extents, *box, false);
        };
        lines.erase(std::remove_if(lines.begin() + static_cast<std::ptrdiff_t>(first), lines.end(), away), lines.end());
    }
    return static_cast<int>(lines.size() - before);
}

}  // namespace

int Archkit::getLineSetInPlane(const AcGePlane& plane, const std::vector<ArchLineFilter>& filter,
                               const std::vector<AcDbObjectId>& excluded, std::vector<ArchLine>& lines)
{
    return linesInPlane(plane, filter, excluded, lines, nullptr);
}

int Archkit::getLineSetInPlane(const AcGePlane& plane, const std::vector<ArchLineFilter>& filter,
                               const std::vector<AcDbObjectId>& excluded, std::vector<ArchLine>& lines,
                               const AcDbExtents& box)
{
    return linesInPlane(plane, filter, excluded, lines, &box);
}

// Gives candidates, not proven hits: entities the index does not hold are always included, and
// without an index all entities of the kinds are returned. The caller must test the geometry
// itself.
std::vector<AcDbObjectId> Archkit::entitiesOfKindsNear(const std::vector<const AcRxClass*>& kinds,
                                                       const AcDbExtents& box, bool inPlan)
{
    KindsInOrder& entities = KindsInOrder::of(acdbHostApplicationServices()->workingDatabase(), kinds);
    return entities.indexed() ? entities.near(box, inPlan) : entities.all();
}

// Takes the first wall line through the transformed point as the face, then looks for the nearest
// parallel wall line as the opposite face, which yields the thickness and the side the normal
// points to.
bool Archkit::getWallFaceWithConnectingWalls(AcDbObjectId wallId, const AcGePoint3d& point,
                                             const AcGeMatrix3d& transform, bool, ArchWallFace& face)
{
    AcGePoint3d at = point;
    at.transformBy(transform);
    // A picked body (a pre-wall) gives its own face; a point without an id tries the wall
    // lines first and then the bodies.
    if (!wallId.isNull()) {
        AcDbPolyFaceMesh* mesh = nullptr;
        // The open succeeds only for a mesh and serves to tell the kind. Any other id goes on to
        // the wall lines, where only the line with that id is considered.
        if (acdbOpenObject(mesh, wallId, AcDb::kForRead) == Acad::eOk) {
            mesh->close();
            return getBodyWallFace(wallId, point, transform, face);
        }
    }
    const std::vector<WallLine> lines = wallLines(defaultWallLayers());
    const WallLine* found = nullptr;
    for (const WallLine& line : lines) {
        if (!wallId.isNull() && line.id != wallId) continue;
        if (line.start.isEqualTo(line.end)) continue;
        // The point is moved to the height of the line's start, so that a pick above or below a
        // level wall line still finds it.
        if (distanceToSegment(AcGePoint3d(at.x, at.y, line.start.z), line.start, line.end) <= kOnLineTolerance) {
            found = &line;
            break;
        }
    }
    if (!found) return wallId.isNull() && getBodyWallFace(wallId, point, transform, face);
    const AcGeVector3d direction = (found->end - found->start).normal();
    // Used when no opposite face turns up: a line running along +x gets the normal +y, and the
    // thickness stays 0.
    AcGeVector3d normal = AcGeVector3d::kZAxis.crossProduct(direction).normal();
    double thickness = 0.0;
    for (const WallLine& other : lines) {
        if (&other == found) continue;
        const AcGeVector3d otherDirection = other.end - other.start;
        if (otherDirection.length() <= 0.0 || !otherDirection.normal().isParallelTo(direction)) continue;
        const AcGeVector3d offset = other.start - found->start;
        // Taking out the part along the wall and then the height leaves the distance between the
        // two lines in plan. For a face along x at y = 0 and a parallel line at y = 115 that is
        // 115, and the normal becomes -y.
        const AcGeVector3d across = offset - direction * offset.dotProduct(direction);
        const double distance = AcGeVector3d(across.x, across.y, 0.0).length();
        // A parallel line at no distance is another piece of the same face; one beyond the
        // greatest thickness belongs to another wall.
        if (distance <= kOnLineTolerance || distance > kMaxWallThickness) continue;
        if (thickness > 0.0 && distance >= thickness) continue;
        thickness = distance;
        normal = -AcGeVector3d(across.x, across.y, 0.0).normal();  // away from the other face
    }
    face.wallId = found->id;
    face.first = found->start;
    face.second = found->end;
    face.thickness = thickness;
    face.plane = facePlane(found->start, normal);
    return true;
}

namespace {

// Where the plan way a->b meets the segment c->d: the parameter along a->b, or -1.
double planHit(const AcGePoint3d& a, const AcGePoint3d& b, const AcGePoint3d& c, const AcGePoint3d& d)
{
    // Solves a + t * r = c + u * s in x and y. For the way (0,0) to (10,0) and the segment (4,-1)
    // to (4,1) the denominator is 20, t is 0.4 and u is 0.5.
    const double rx = b.x - a.x, ry = b.y - a.y, sx = d.x - c.x, sy = d.y - c.y;
    const double denominator = rx * sy - ry * sx;
    // Parallel ways have no single crossing. This also catches a segment without plan length,
    // which would make the slack below a division by zero.
    if (std::fabs(denominator) < 1e-12) return -1.0;
    const double qx = c.x - a.x, qy = c.y - a.y;
    const double t = (qx * sy - qy * sx) / denominator;
    const double u = (qx * ry - qy * rx) / denominator;
    // Turns the tolerance from a length into a fraction of the segment, as u is one. It lets a way
    // through the joint of two walls still hit one of them; t gets no such slack.
    const double slack = Archkit::kOnLineTolerance / std::hypot(sx, sy);
    if (u < -slack || u > 1.0 + slack || t < 0.0 || t > 1.0) return -1.0;
    return t;
}

}  // namespace

// Follows the way in plan to the nearest wall line or body edge on the layers and returns that
// point, or towards when nothing is in between. Heights of the walls play no part.
AcGePoint3d Archkit::getNextConn(const AcGePoint3d& from, const AcGePoint3d& towards,
                                 const std::vector<std::wstring>& layers, const std::vector<AcDbObjectId>& excluded)
{
    const double wayLength = std::hypot(towards.x - from.x, towards.y - from.y);
    if (wayLength <= 0.0) return towards;
    // Hits have t between 0 and 1, so 2 stands for none found yet.
    double best = 2.0;
    auto consider = [&](const AcGePoint3d& c, const AcGePoint3d& d) {
        const double t = planHit(from, towards, c, d);
        // A hit within the tolerance of the start is the wall the way sets out from, and would end
        // it at once.
        if (t >= 0.0 && t * wayLength > kOnLineTolerance && t < best) best = t;
    };
    for (const AcDbObjectId& id : arxEntitiesInDrawingOrder(acdbHostApplicationServices()->workingDatabase())) {
        if (std::find(excluded.begin(), excluded.end(), id) != excluded.end()) continue;
        AcDbEntity* entity = nullptr;
        if (acdbOpenObject(entity, id, AcDb::kForRead) != Acad::eOk) continue;
        if (layerMatches(layerOf(entity), layers)) {
            if (auto* line = AcDbLine::cast(entity)) {
                consider(line->startPoint(), line->endPoint());
            } else if (auto* mesh = AcDbPolyFaceMesh::cast(entity)) {
                for (int f = 0; f < mesh->numFaces(); ++f) {
                    Adesk::Int16 v[4] = {0, 0, 0, 0};
                    if (mesh->getFaceAt(f, v) != Acad::eOk) continue;
                    AcGePoint3d p[4];
                    bool complete = true;
                    for (int k = 0; k < 4; ++k)
                        if (v[k] == 0 || mesh->getVertexAt(std::abs(v[k]), p[k]) != Acad::eOk) complete = false;
                    if (!complete) continue;
                    // The remainder joins the last corner to the first, closing the outline.
                    for (int k = 0; k < 4; ++k) consider(p[k], p[(k + 1) % 4]);
                }
            }
        }
        entity->close();
    }
    if (best > 1.0) return towards;
    // The height is carried along the way: from (0,0,0) towards (10,0,2) with best 0.4 gives
    // (4,0,0.8).
    return from + (towards - from) * best;
}
