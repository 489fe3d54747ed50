/*
 * Keeps a flat polygon as plain lists of 3D corners and derives the rest from them on demand.
 * Area, centre, inside and crossing questions build a fresh plane from the outline, project the
 * rings into it and hand the 2D points to the free helpers. Nothing derived is cached, so edits
 * and transforms have nothing to invalidate. The closest-point search and the insertion on an edge
 * work on the 3D corners directly. Because the outline alone decides the plane, changing it also
 * changes how the holes are projected.
 */
#include "nvkFlaecheMitPunkten.h"

#include <cmath>
#include <limits>

#include "AcDb3dPolyline.h"
#include "AcDbRegion.h"
#include "AcGeMatrix3d.h"
#include "SaneCoordinates.h"

namespace {

struct Point2 {
    double x = 0.0;
    double y = 0.0;
};

// Twice the signed area of the triangle o, a, b: positive when b lies left of the direction from o
// to a, negative on the right, zero when all three are in line. For (0,0), (2,0), (1,1) it gives
// 2.
double cross(const Point2& o, const Point2& a, const Point2& b)
{
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Signed area of a closed ring (counter-clockwise positive).
double signedArea(const std::vector<Point2>& ring)
{
    const std::size_t n = ring.size();
    if (n < 3) return 0.0;
    double sum = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const Point2& a = ring[i];
        // The modulo pairs the last corner with the first, so a ring is closed without a repeated
        // end point.
        const Point2& b = ring[(i + 1) % n];
        sum += a.x * b.y - b.x * a.y;
    }
    return sum / 2.0;
}

// Area-weighted centre sums of a ring: (sum cx, sum cy) with signed area 6A weights.
void centreSums(const std::vector<Point2>& ring, double& area, double& cx, double& cy)
{
    area = 0.0;
    cx = 0.0;
    cy = 0.0;
    const std::size_t n = ring.size();
    if (n < 3) return;
    for (std::size_t i = 0; i < n; ++i) {
        const Point2& a = ring[i];
        const Point2& b = ring[(i + 1) % n];
        const double f = a.x * b.y - b.x * a.y;
        area += f;
        cx += (a.x + b.x) * f;
        cy += (a.y + b.y) * f;
    }
    // Only the area is scaled here; cx and cy stay raw, and the caller divides them by six times
    // the area. The unit square at the origin gives area 1 and cx 3, hence a centre x of 3 / 6 =
    // 0.5.
    area /= 2.0;
}

enum class RingSide { kOutside, kInside, kBoundary };

// Even-odd test with the boundary told apart (within tol).
RingSide ringSide(const std::vector<Point2>& ring, const Point2& p, double tol)
{
    const std::size_t n = ring.size();
    if (n < 3) return RingSide::kOutside;
    bool inside = false;
    // j trails i by one and starts at the last corner, so the closing edge is handled in the first
    // round.
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const Point2& a = ring[i];
        const Point2& b = ring[j];
        // On the edge?
        const double dx = b.x - a.x;
        const double dy = b.y - a.y;
        const double len2 = dx * dx + dy * dy;
        // An edge between two equal corners has no direction to project on, and dividing by its
        // length would fail.
        if (len2 > 0.0) {
            double t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2;
            // Clamping to 0..1 keeps the foot point on the edge, so beyond an end the distance is
            // measured to the corner itself.
            t = std::fmax(0.0, std::fmin(1.0, t));
            const double ex = a.x + t * dx - p.x;
            const double ey = a.y + t * dy - p.y;
            if (ex * ex + ey * ey <= tol * tol) return RingSide::kBoundary;
        }
        // One end must be strictly above p and the other not. A ray through a corner where the
        // ring passes upwards is thus counted once, and a horizontal edge is never counted, which
        // also keeps the division below away from zero.
        if ((a.y > p.y) != (b.y > p.y)) {
            const double xCross = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
            // The ray runs from p towards larger x; each edge it meets flips the state, so an odd
            // number of hits means inside.
            if (p.x < xCross) inside = !inside;
        }
    }
    return inside ? RingSide::kInside : RingSide::kOutside;
}

bool onSegment(const Point2& a, const Point2& b, const Point2& p, double tol)
{
    // Checks only the bounding box of a and b, widened by tol. That proves p is on the segment
    // only after the caller has found p in line with a and b.
    return std::fmin(a.x, b.x) - tol <= p.x && p.x <= std::fmax(a.x, b.x) + tol &&
           std::fmin(a.y, b.y) - tol <= p.y && p.y <= std::fmax(a.y, b.y) + tol;
}

bool segmentsTouch(const Point2& a, const Point2& b, const Point2& c, const Point2& d, double tol)
{
    const double d1 = cross(c, d, a);
    const double d2 = cross(c, d, b);
    const double d3 = cross(a, b, c);
    const double d4 = cross(a, b, d);
    // A proper crossing: each segment has its ends on opposite sides of the other. For (0,0)-(2,2)
    // against (0,2)-(2,0) the values are -4, 4 and 4, -4.
    if (((d1 > tol && d2 < -tol) || (d1 < -tol && d2 > tol)) && ((d3 > tol && d4 < -tol) || (d3 < -tol && d4 > tol)))
        return true;
    // No proper crossing is left, so the segments can meet only where an end of one lies on the
    // other; the four tests try each end in turn, which also catches overlapping segments in line.
    if (std::fabs(d1) <= tol && onSegment(c, d, a, tol)) return true;
    if (std::fabs(d2) <= tol && onSegment(c, d, b, tol)) return true;
    if (std::fabs(d3) <= tol && onSegment(a, b, c, tol)) return true;
    if (std::fabs(d4) <= tol && onSegment(a, b, d, tol)) return true;
    return false;
}

bool simpleRing(const std::vector<Point2>& ring, double tol)
{
    const std::size_t n = ring.size();
    if (n < 3) return false;
    // Compares pairs of edges, so the cost grows with the square of the corner count. A triangle
    // has only neighbouring edges and therefore passes even when its corners are in line.
    for (std::size_t i = 0; i < n; ++i) {
        const Point2& a = ring[i];
        const Point2& b = ring[(i + 1) % n];
        for (std::size_t j = i + 1; j < n; ++j) {
            // Neighbouring edges share a corner: skip them.
            if (j == i + 1 || (i == 0 && j == n - 1)) continue;
            if (segmentsTouch(a, b, ring[j], ring[(j + 1) % n], tol)) return false;
        }
    }
    return true;
}

AcGePoint3d closestOnSegment(const AcGePoint3d& a, const AcGePoint3d& b, const AcGePoint3d& p)
{
    const AcGeVector3d edge = b - a;
    const double len2 = edge.lengthSqrd();
    // A segment of no length answers its single point instead of dividing by zero.
    if (len2 <= 0.0) return a;
    double t = (p - a).dotProduct(edge) / len2;
    t = std::fmax(0.0, std::fmin(1.0, t));
    return a + edge * t;
}

// Applied to counts read from a file before they drive a loop, so a negative or huge value from a
// damaged record is refused first.
bool validCount(Adesk::Int32 count, Adesk::Int32 limit) { return count >= 0 && count <= limit; }

Acad::ErrorStatus readPoints(AcDbDwgFiler* filer, std::vector<AcGePoint3d>& points)
{
    Adesk::Int32 count = 0;
    if (filer->readInt32(&count) != Acad::eOk) return filer->filerStatus();
    if (!validCount(count, nvkFlaecheMitPunkten::kMaxPoints)) {
        // The error is also set on the filer, so code that looks only at filerStatus() sees the
        // failure too.
        filer->setFilerStatus(Acad::eFilerError);
        return Acad::eFilerError;
    }
    points.clear();
    // The list grows as points really arrive; nothing is reserved from the stored count. On a
    // failure it holds the points read so far, which is why readDwgFields passes a local list.
    for (Adesk::Int32 i = 0; i < count; ++i) {
        AcGePoint3d point;
        if (filer->readPoint3d(&point) != Acad::eOk) return filer->filerStatus();
        // A corner that is no number, or beyond any drawing, gives an area of infinite size:
        // the record is damaged.
        if (!isSaneCoordinate(point.x) || !isSaneCoordinate(point.y) || !isSaneCoordinate(point.z)) {
            filer->setFilerStatus(Acad::eDwgCorrupt);
            return Acad::eDwgCorrupt;
        }
        points.push_back(point);
    }
    return Acad::eOk;
}

void writePoints(AcDbDwgFiler* filer, const std::vector<AcGePoint3d>& points)
{
    // The count comes first because readPoints needs it to know where the contour ends; the two
    // functions must change together.
    filer->writeInt32(static_cast<Adesk::Int32>(points.size()));
    for (const AcGePoint3d& point : points) filer->writePoint3d(point);
}

AcGePoint3dArray toArray(const std::vector<AcGePoint3d>& points)
{
    AcGePoint3dArray result;
    result.items() = points;
    return result;
}

}  // namespace

// The outline's plane with a right-handed basis (u, v, normal) around the first point.
struct nvkFlaecheMitPunkten::Plane2d {
    AcGePoint3d origin;
    AcGeVector3d u;
    AcGeVector3d v;
    AcGeVector3d normal;

    Point2 to2d(const AcGePoint3d& p) const
    {
        // The part of d along the normal is dropped, so a point off the plane is treated as its
        // foot point in the plane.
        const AcGeVector3d d = p - origin;
        return {d.dotProduct(u), d.dotProduct(v)};
    }
    AcGePoint3d to3d(double x, double y) const { return origin + u * x + v * y; }
    std::vector<Point2> ring(const std::vector<AcGePoint3d>& points) const
    {
        std::vector<Point2> result;
        result.reserve(points.size());
        for (const AcGePoint3d& p : points) result.push_back(to2d(p));
        return result;
    }
};

nvkFlaecheMitPunkten::Plane2d nvkFlaecheMitPunkten::plane() const
{
    Plane2d plane;
    plane.normal = normal();
    // An empty outline still gets a usable plane, the world origin with the Z normal, so queries
    // need no special case for it.
    plane.origin = m_outline.empty() ? AcGePoint3d::kOrigin : m_outline.front();
    plane.u = plane.normal.perpVector().normal();
    // normal x u gives v, so u, v and the normal are right-handed and the outline runs
    // counter-clockwise in 2D, whatever way it was drawn in space.
    plane.v = plane.normal.crossProduct(plane.u).normal();
    return plane;
}

AcGeVector3d nvkFlaecheMitPunkten::normal() const
{
    AcGeVector3d sum;
    const std::size_t n = m_outline.size();
    for (std::size_t i = 0; i < n; ++i) {
        const AcGePoint3d& a = m_outline[i];
        const AcGePoint3d& b = m_outline[(i + 1) % n];
        // The sum's direction is the normal and its length is twice the area. The unit square
        // (0,0), (1,0), (1,1), (0,1) at z 0 gives (0, 0, 2); drawn the other way round it gives
        // (0, 0, -2).
        sum.x += (a.y - b.y) * (a.z + b.z);
        sum.y += (a.z - b.z) * (a.x + b.x);
        sum.z += (a.x - b.x) * (a.y + b.y);
    }
    // Corners that are too few, coincide or lie in line leave almost no sum, and normalising it
    // would give a random direction.
    if (sum.length() <= 1e-12) return AcGeVector3d::kZAxis;
    return sum.normal();
}

bool nvkFlaecheMitPunkten::setKontur(const AcGePoint3dArray& points)
{
    // The old outline is replaced in either case; the answer only tells whether the new one has
    // the three corners an area needs. Holes stay as they are.
    m_outline = points.items();
    return m_outline.size() >= 3;
}

bool nvkFlaecheMitPunkten::modifyKonturPoint(int index, const AcGePoint3d& point, bool check)
{
    const int n = konturPointCount();
    if (index < 0 || index >= n) return false;
    // The unchecked path leaves out the neighbour comparison as well as the crossing test.
    if (!check) {
        m_outline[static_cast<std::size_t>(index)] = point;
        return true;
    }
    // Adding n before the modulo keeps the index from going negative: for index 0 of 4 the
    // neighbour is 3.
    const AcGePoint3d& before = m_outline[static_cast<std::size_t>((index + n - 1) % n)];
    const AcGePoint3d& after = m_outline[static_cast<std::size_t>((index + 1) % n)];
    if (n > 1 && (point.isEqualTo(before) || point.isEqualTo(after))) return false;
    // A copy, not a reference: the slot is overwritten next and this value is needed to undo the
    // move.
    const AcGePoint3d previous = m_outline[static_cast<std::size_t>(index)];
    m_outline[static_cast<std::size_t>(index)] = point;
    // isSimple() reads the stored outline, so the point has to be put in place first and taken
    // back when the test fails. The plane is rebuilt with the moved point as well.
    if (n >= 3 && !isSimple()) {
        m_outline[static_cast<std::size_t>(index)] = previous;
        return false;
    }
    return true;
}

bool nvkFlaecheMitPunkten::insertKonturPointAt(int index, const AcGePoint3d& point)
{
    const int n = konturPointCount();
    // index equal to n is allowed and appends; the new point then sits between the last corner and
    // the first.
    if (index < 0 || index > n) return false;
    if (n > 0) {
        const AcGePoint3d& before = m_outline[static_cast<std::size_t>((index + n - 1) % n)];
        const AcGePoint3d& after = m_outline[static_cast<std::size_t>(index % n)];
        if (point.isEqualTo(before) || point.isEqualTo(after)) return false;
    }
    // Both neighbour references point into the vector and may dangle after this insert, so the
    // comparison has to come first. Crossing edges are not tested here.
    m_outline.insert(m_outline.begin() + index, point);
    return true;
}

bool nvkFlaecheMitPunkten::insertPointOnKontur(const AcGePoint3d& point, int* insertedIndex)
{
    const std::size_t n = m_outline.size();
    if (n < 2) return false;
    double best = std::numeric_limits<double>::max();
    std::size_t bestEdge = 0;
    AcGePoint3d bestPoint;
    for (std::size_t i = 0; i < n; ++i) {
        const AcGePoint3d candidate = closestOnSegment(m_outline[i], m_outline[(i + 1) % n], point);
        const double distance = candidate.distanceTo(point);
        // Strictly smaller, so among equally near edges the first one wins.
        if (distance < best) {
            best = distance;
            bestEdge = i;
            bestPoint = candidate;
        }
    }
    // A point that lands on a corner adds nothing.
    if (bestPoint.isEqualTo(m_outline[bestEdge]) || bestPoint.isEqualTo(m_outline[(bestEdge + 1) % n])) return false;
    // The new corner goes behind the start of its edge. For the closing edge of 4 corners, edge 3,
    // this is index 4, which appends.
    const int index = static_cast<int>(bestEdge) + 1;
    m_outline.insert(m_outline.begin() + index, bestPoint);
    if (insertedIndex) *insertedIndex = index;
    return true;
}

bool nvkFlaecheMitPunkten::removeKonturPointAt(int index)
{
    if (index < 0 || index >= konturPointCount() || konturPointCount() <= 3) return false;
    m_outline.erase(m_outline.begin() + index);
    return true;
}

int nvkFlaecheMitPunkten::cleanObsoleteKonturKanten(const AcGeTol& tol)
{
    int removed = 0;
    bool changed = true;
    // One removal can make a neighbour obsolete, so the search starts again until a whole pass
    // finds nothing or three corners remain.
    while (changed && m_outline.size() > 3) {
        changed = false;
        const std::size_t n = m_outline.size();
        for (std::size_t i = 0; i < n && m_outline.size() > 3; ++i) {
            const AcGePoint3d& previous = m_outline[(i + n - 1) % n];
            const AcGePoint3d& current = m_outline[i];
            const AcGePoint3d& next = m_outline[(i + 1) % n];
            // For i = 0 the predecessor is the last corner, so an outline that repeats its first
            // point at the end is reduced too.
            bool obsolete = current.distanceTo(previous) <= tol.equalPoint();
            if (!obsolete) {
                const AcGeVector3d in = current - previous;
                const AcGeVector3d out = next - current;
                // An angle near zero means the outline runs straight on; a spike that turns back
                // has an angle near pi and is kept. When the next point coincides with this one
                // there is no outgoing direction, and the duplicate is left to its own turn.
                obsolete = !out.isZeroLength() && in.angleTo(out) <= tol.equalVector();
            }
            if (obsolete) {
                m_outline.erase(m_outline.begin() + static_cast<std::ptrdiff_t>(i));
                ++removed;
                changed = true;
                // The erase makes n and the three references stale, so the pass must end here.
                break;
            }
        }
    }
    return removed;
}

bool nvkFlaecheMitPunkten::addLoch(const AcGePoint3dArray& points)
{
    if (points.length() < 3) return false;
    // The points are stored as given: whether the hole lies in the plane, inside the outline or
    // apart from other holes is not tested.
    m_holes.push_back(points.items());
    return true;
}

bool nvkFlaecheMitPunkten::removeLoch(int hole)
{
    if (hole < 0 || hole >= lochCount()) return false;
    m_holes.erase(m_holes.begin() + hole);
    return true;
}

void nvkFlaecheMitPunkten::removeAllLoecher() { m_holes.clear(); }

AcGePoint3d nvkFlaecheMitPunkten::getKonturPoint(int index) const
{
    if (index < 0 || index >= konturPointCount()) return AcGePoint3d::kOrigin;
    return m_outline[static_cast<std::size_t>(index)];
}

AcGePoint3dArray nvkFlaecheMitPunkten::getKonturPoints() const { return toArray(m_outline); }

AcGePoint3dArray nvkFlaecheMitPunkten::getLochPoints(int hole) const
{
    if (hole < 0 || hole >= lochCount()) return {};
    return toArray(m_holes[static_cast<std::size_t>(hole)]);
}

AcGePoint3dArray nvkFlaecheMitPunkten::getPoints(int contour) const
{
    return contour == kOutline ? getKonturPoints() : getLochPoints(contour);
}

void nvkFlaecheMitPunkten::getKonturKanten(AcArray<AcGeLineSeg3d>& edges) const
{
    auto addRing = [&edges](const std::vector<AcGePoint3d>& ring) {
        const std::size_t n = ring.size();
        if (n < 2) return;
        for (std::size_t i = 0; i < n; ++i) edges.append(AcGeLineSeg3d(ring[i], ring[(i + 1) % n]));
    };
    addRing(m_outline);
    for (const auto& hole : m_holes) addRing(hole);
}

double nvkFlaecheMitPunkten::getArea(bool withHoles) const
{
    const Plane2d p = plane();
    double area = std::fabs(signedArea(p.ring(m_outline)));
    if (withHoles) {
        // Each ring counts by its absolute area, so the direction in which a hole was drawn does
        // not matter. A 4 x 4 outline with a 1 x 1 hole gives 16 - 1 = 15.
        for (const auto& hole : m_holes) area -= std::fabs(signedArea(p.ring(hole)));
    }
    return area;
}

AcGePoint3d nvkFlaecheMitPunkten::getCenterPoint(bool withHoles) const
{
    if (m_outline.empty()) return AcGePoint3d::kOrigin;
    const Plane2d p = plane();
    double area = 0.0, cx = 0.0, cy = 0.0;
    centreSums(p.ring(m_outline), area, cx, cy);
    // Orient every ring's contribution by its own sign so that holes subtract.
    const double sign = area < 0.0 ? -1.0 : 1.0;
    double totalArea = std::fabs(area);
    double sumX = cx * sign;
    double sumY = cy * sign;
    if (withHoles) {
        for (const auto& hole : m_holes) {
            double holeArea = 0.0, hx = 0.0, hy = 0.0;
            centreSums(p.ring(hole), holeArea, hx, hy);
            const double holeSign = holeArea < 0.0 ? -1.0 : 1.0;
            // A clockwise ring has negative area and negative sums, so its sign turns both before
            // they are subtracted. A 4 x 4 outline with a 2 x 2 hole at its origin corner leaves
            // area 16 - 4 = 12 and sumX 192 - 24 = 168.
            totalArea -= std::fabs(holeArea);
            sumX -= hx * holeSign;
            sumY -= hy * holeSign;
        }
    }
    // Dividing by an area near zero, or one the holes have used up, would throw the centre far
    // away, so the outline's corners are averaged.
    if (totalArea <= 1e-12) {
        AcGeVector3d mean;
        for (const AcGePoint3d& point : m_outline) mean += point.asVector();
        return (mean / static_cast<double>(m_outline.size())).asPoint();
    }
    // The 6 completes the scaling left open by centreSums: 168 / (6 * 12) is about 2.33 from the
    // plane's origin along u.
    return p.to3d(sumX / (6.0 * totalArea), sumY / (6.0 * totalArea));
}

AcGePoint3d nvkFlaecheMitPunkten::getClosestPoint(const AcGePoint3d& point) const
{
    const std::size_t n = m_outline.size();
    // With no edge to search, the given point itself comes back, so the result alone does not tell
    // that the outline is empty. Hole edges are not searched.
    if (n == 0) return point;
    if (n == 1) return m_outline.front();
    double best = std::numeric_limits<double>::max();
    AcGePoint3d bestPoint = m_outline.front();
    for (std::size_t i = 0; i < n; ++i) {
        const AcGePoint3d candidate = closestOnSegment(m_outline[i], m_outline[(i + 1) % n], point);
        const double distance = candidate.distanceTo(point);
        if (distance < best) {
            best = distance;
            bestPoint = candidate;
        }
    }
    return bestPoint;
}

bool nvkFlaecheMitPunkten::isPointInside(const AcGePoint3d& point) const
{
    const Plane2d p = plane();
    const Point2 q = p.to2d(point);
    const double tol = AcGeContext::gTol.equalPoint();
    if (ringSide(p.ring(m_outline), q, tol) == RingSide::kOutside) return false;
    // A hole's boundary belongs to the area.
    for (const auto& hole : m_holes) {
        if (ringSide(p.ring(hole), q, tol) == RingSide::kInside) return false;
    }
    return true;
}

bool nvkFlaecheMitPunkten::getPointInFlaeche(const AcGePoint3d& point, const AcGeVector3d& direction,
                                             AcGePoint3d& result, bool mustBeInside) const
{
    if (m_outline.empty()) return false;
    const Plane2d p = plane();
    const double along = direction.dotProduct(p.normal);
    // Comparing with the direction's length makes this a test of the angle to the plane,
    // independent of how long the vector is. It also keeps along away from zero for the division.
    if (std::fabs(along) <= AcGeContext::gTol.equalVector() * direction.length() || direction.isZeroLength())
        return false;
    // t may be negative, so the point is also carried backwards. With the plane at z 0, a point at
    // z 5 and direction (0,0,1), t is -5.
    const double t = (p.origin - point).dotProduct(p.normal) / along;
    const AcGePoint3d carried = point + direction * t;
    if (mustBeInside && !isPointInside(carried)) return false;
    // Written only on success; a refused call leaves the caller's result untouched.
    result = carried;
    return true;
}

bool nvkFlaecheMitPunkten::isSimple() const
{
    const Plane2d p = plane();
    return simpleRing(p.ring(m_outline), AcGeContext::gTol.equalPoint());
}

AcDbRegion* nvkFlaecheMitPunkten::getRegion(bool withHoles) const
{
    // The area test is needed beside isSimple(), since a triangle with its corners in line passes
    // the latter. Testing the corner count first avoids the costlier work.
    if (m_outline.size() < 3 || getArea(false) <= AcGeContext::gTol.equalPoint() || !isSimple()) return nullptr;
    // Regions cannot be subtracted from each other here: a region with holes is not built.
    if (withHoles && !m_holes.empty()) return nullptr;
    // The polyline is only the input curve and lives on the stack, so it must not be deleted or
    // handed on.
    AcDb3dPolyline outline(AcDb::k3dSimplePoly, getKonturPoints(), true);
    AcDbVoidPtrArray curves;
    curves.append(&outline);
    AcDbVoidPtrArray regions;
    if (AcDbRegion::createFromCurves(curves, regions) != Acad::eOk || regions.isEmpty()) return nullptr;
    // Only the first region is handed out; the others were allocated for this call and would leak.
    for (int i = 1; i < regions.length(); ++i) delete static_cast<AcDbRegion*>(regions[i]);
    return static_cast<AcDbRegion*>(regions[0]);
}

void nvkFlaecheMitPunkten::transformBy(const AcGeMatrix3d& transform)
{
    // Outline and holes must get the same transform to stay in one plane; the normal follows from
    // the moved points at the next query.
    for (AcGePoint3d& point : m_outline) point.transformBy(transform);
    for (auto& hole : m_holes) {
        for (AcGePoint3d& point : hole) point.transformBy(transform);
    }
}

Acad::ErrorStatus nvkFlaecheMitPunkten::writeDwgFields(AcDbDwgFiler* filer, int form) const
{
    writePoints(filer, m_outline);
    // Form 1 has no place for holes, so writing it drops them without an error.
    if (form >= 2) {
        filer->writeInt32(static_cast<Adesk::Int32>(m_holes.size()));
        for (const auto& hole : m_holes) writePoints(filer, hole);
    }
    return filer->filerStatus();
}

Acad::ErrorStatus nvkFlaecheMitPunkten::readDwgFields(AcDbDwgFiler* filer, int form)
{
    // Everything is read into locals and moved into the members only at the end, so an error
    // halfway cannot leave a new outline with old holes.
    std::vector<AcGePoint3d> outline;
    Acad::ErrorStatus es = readPoints(filer, outline);
    if (es != Acad::eOk) return es;
    std::vector<std::vector<AcGePoint3d>> holes;
    if (form >= 2) {
        Adesk::Int32 count = 0;
        if (filer->readInt32(&count) != Acad::eOk) return filer->filerStatus();
        if (!validCount(count, kMaxHoles)) {
            filer->setFilerStatus(Acad::eFilerError);
            return Acad::eFilerError;
        }
        for (Adesk::Int32 i = 0; i < count; ++i) {
            std::vector<AcGePoint3d> hole;
            if ((es = readPoints(filer, hole)) != Acad::eOk) return es;
            holes.push_back(std::move(hole));
        }
    }
    m_outline = std::move(outline);
    // After form 1 the local list is empty, so holes the object had before are cleared.
    m_holes = std::move(holes);
    return Acad::eOk;
}

bool nvkFlaecheMitPunkten::operator==(const nvkFlaecheMitPunkten& other) const
{
    // Corners are compared in stored order, so the same shape begun at another corner or drawn the
    // other way round is unequal.
    return m_outline == other.m_outline && m_holes == other.m_holes;
}
