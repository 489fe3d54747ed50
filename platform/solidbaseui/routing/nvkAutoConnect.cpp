/*
 * Connects two ports of two parts with new parts that the caller's callbacks create. start takes
 * candidate polylines, either a direct one or those from findRoutes, and lays them out in order.
 * It appends the first that works to the drawing or, when asked for proposals, returns each one
 * that works. findRoutes turns nearby parts into grown boxes and lets GridSearch look over a grid
 * of turning points, fewest turns first and then shortest. The search memory is shared per thread,
 * so only one GridSearch may use it at a time. The two given parts are snapshotted before a layout
 * and restored after a refusal or a proposal.
 */
#include "nvkAutoConnect.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <tuple>
#include <vector>

#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcDbExtents.h"
#include "NvkAnschluss.h"
#include "SolidbaseDbData.h"
#include "nvkConnectWeg.h"
#include "nvkDbConnectedObject.h"
#include "nvkPartSpatialIndex.h"

namespace {

// Coordinates closer than this merge into one grid value. Boxes are shrunk by it when tested, so a
// leg running exactly on a face does not hit the box.
constexpr double kCoordTol = 1e-6;
constexpr double kDirTol = 1e-6;
// Bounds the grid: 8 fixed values, 48 box faces and at most 3 surfaces give no more than 59
// coordinates per axis, about 205,000 nodes.
constexpr int kMaxObstacles = 24;
constexpr int kMaxTurns = 8;
// Each surface takes one bit of the state's mask, and stateKey reserves room for exactly this many
// bits.
constexpr int kMaxSurfaces = 3;
constexpr int kOblique = 6;  // direction index of a leg along a port normal off the axes

using Route = AcArray<AcGePoint3d>;

// dir / 2 is the axis and an odd index points backwards, so 3 gives axis 1 with sign -1, the
// vector (0, -1, 0). directionOf is the inverse, and opposite directions share the same dir / 2.
AcGeVector3d axisVector(int dir)
{
    AcGeVector3d v(0.0, 0.0, 0.0);
    const int axis = dir / 2;
    const double sign = (dir % 2 == 0) ? 1.0 : -1.0;
    if (axis == 0) v.x = sign;
    if (axis == 1) v.y = sign;
    if (axis == 2) v.z = sign;
    return v;
}

// The direction index (0 +X, 1 -X, 2 +Y, 3 -Y, 4 +Z, 5 -Z) of a vector along a world axis, or -1.
int directionOf(const AcGeVector3d& vector)
{
    const double length = vector.length();
    // A vector without length has no direction and must not be divided by its length.
    if (length < 1e-12) return -1;
    const AcGeVector3d v = vector / length;
    for (int dir = 0; dir < 6; ++dir) {
        if ((v - axisVector(dir)).length() < kDirTol) return dir;
    }
    return -1;
}

double coord(const AcGePoint3d& p, int axis) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; }

// An axis-aligned obstacle in which only the interior counts: points on a face are outside, which
// lets routes slide along it.
struct Box {
    double lo[3];
    double hi[3];
    bool holds(const AcGePoint3d& p) const
    {
        for (int a = 0; a < 3; ++a) {
            const double c = coord(p, a);
            if (c <= lo[a] + kCoordTol || c >= hi[a] - kCoordTol) return false;
        }
        return true;
    }
    // The open box meets the segment (slab test).
    bool meetsSegment(const AcGePoint3d& a, const AcGePoint3d& b) const
    {
        // t0 to t1 is the part of the segment inside the slabs seen so far. For a box from 0 to 10
        // on each axis and a segment from (-5,5,5) to (15,5,5), x leaves 0.25 to 0.75 and y and z
        // do not narrow it, so the box is met.
        double t0 = 0.0;
        double t1 = 1.0;
        for (int axis = 0; axis < 3; ++axis) {
            const double s = coord(a, axis);
            const double d = coord(b, axis) - s;
            const double lo = lo_(axis);
            const double hi = hi_(axis);
            // The segment runs parallel to this slab: it is either outside for its whole length or
            // not limited by this axis, and dividing by d would fail.
            if (std::abs(d) < 1e-12) {
                if (s <= lo || s >= hi) return false;
                continue;
            }
            double ta = (lo - s) / d;
            double tb = (hi - s) / d;
            if (ta > tb) std::swap(ta, tb);
            t0 = std::max(t0, ta);
            t1 = std::min(t1, tb);
            if (t1 - t0 <= 1e-9) return false;
        }
        return true;
    }
    double lo_(int a) const { return lo[a] + kCoordTol; }
    double hi_(int a) const { return hi[a] - kCoordTol; }
};

struct AxisPlane {
    int axis;
    double value;
};

struct Ends {
    AcGePoint3d p1, p2;
    // Must have unit length, because the points one minimum leg out of a port are computed as
    // normal times length.
    AcGeVector3d n1, n2;  // port normals (out of the parts)
    double diameter = 0.0;
};

// The states a search has settled, each with the state it was reached from: an open-addressing
// table cleared by moving on its generation, so its memory serves every later search.
class SettledStates {
public:
    void clear()
    {
        // Moving the generation on makes the old stamps stale at once. Generation 0 is reserved
        // for slots that were never filled, so after a wrap the count restarts at 1.
        if (++m_generation == 0) {  // wrapped: stale stamps could match again
            for (Slot& slot : m_slots) slot.generation = 0;
            m_generation = 1;
        }
        m_size = 0;
    }
    // Adds the state with its parent; false (nothing changed) when it is settled already.
    bool emplace(long long key, long long parent)
    {
        // Keeps the table at most half full, so a probe in find always ends at a free slot. It
        // also allocates the first 1024 slots, which become 2048 at the 513th state.
        if (2 * (m_size + 1) > m_slots.size()) grow();
        Slot& slot = m_slots[find(key)];
        if (slot.generation == m_generation) return false;
        slot = Slot{key, parent, m_generation};
        ++m_size;
        return true;
    }
    bool contains(long long key) const { return !m_slots.empty() && m_slots[find(key)].generation == m_generation; }
    // Valid only for a key that is settled; for another key the slot found holds no meaningful
    // parent.
    long long parentOf(long long key) const { return m_slots[find(key)].parent; }

private:
    struct Slot {
        long long key = 0;
        long long parent = 0;
        std::uint32_t generation = 0;
    };
    // The slot holding the key, or the free slot where it would go.
    std::size_t find(long long key) const
    {
        std::uint64_t h = static_cast<std::uint64_t>(key) * 0x9E3779B97F4A7C15ull;
        h ^= h >> 29;
        // Works as a modulo only because the table size is a power of two, starting at 1024 and
        // doubling.
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t i = h & mask;; i = (i + 1) & mask) {
            const Slot& slot = m_slots[i];
            if (slot.generation != m_generation || slot.key == key) return i;
        }
    }
    void grow()
    {
        std::vector<Slot> old(std::max<std::size_t>(1024, 2 * m_slots.size()));
        old.swap(m_slots);
        const std::uint32_t generation = m_generation;
        // Slots move because the mask changed, so live entries are probed again; entries of
        // earlier generations are dropped here.
        for (const Slot& slot : old) {
            if (slot.generation == generation) m_slots[find(slot.key)] = slot;
        }
    }

    std::vector<Slot> m_slots;
    std::size_t m_size = 0;
    std::uint32_t m_generation = 1;
};

// Two arrivals at the same node are separate states when direction, surfaces met or first turn
// differ, since these decide how the route may go on and whether it may end there.
struct SearchState {
    int node;
    int dir;   // 0..5, kOblique at an oblique start
    int mask;  // surfaces whose plane holds a leg of the route so far
    int first; // direction of the first turn (-1 none yet)
};

using SearchCost = std::tuple<int, double>;  // turns, length

struct OpenEntry {
    SearchCost cost;
    SearchState state;
    long long parent;  // key of the parent state, -1 at the start
};

// What a search needs besides its problem, kept between calls: a route search right after a
// drawing was built would otherwise fault in fresh pages for every queued and settled state.
struct SearchStorage {
    std::vector<double> coordinates[3];
    std::vector<unsigned char> blocked[3];  // edge from node along +axis blocked
    std::vector<OpenEntry> open;            // a binary heap, cheapest first
    SettledStates settled;
};

SearchStorage& searchStorage()
{
    // One storage per thread. GridSearch keeps references into it, and building another one
    // overwrites the coordinates and blocked edges of the first.
    thread_local SearchStorage storage;
    return storage;
}

// The search over candidate turning points for one problem.
class GridSearch {
public:
    GridSearch(const Ends& ends, double minLeg, std::vector<Box> obstacles, std::vector<AxisPlane> planes,
               const AcDbExtents& region, SearchStorage& storage)
        : m_ends(ends), m_minLeg(minLeg), m_obstacles(std::move(obstacles)), m_planes(std::move(planes)),
          m_region(region), m_storage(storage), m_c(storage.coordinates), m_blocked(storage.blocked)
    {
        m_startDir = directionOf(ends.n1);
        // The route enters the second part against its port normal, hence the minus sign.
        m_endDir = directionOf(-ends.n2);
        // A port off the world axes first gets a straight stub of one minimum leg along its
        // normal. The grid search runs between the stub ends, and find adds the port points again
        // afterwards.
        m_start = m_startDir >= 0 ? ends.p1 : ends.p1 + ends.n1 * minLeg;
        m_end = m_endDir >= 0 ? ends.p2 : ends.p2 + ends.n2 * minLeg;
        // The order matters: the blocked flags are indexed by the grid sizes that buildCoordinates
        // sets.
        buildCoordinates();
        buildBlocked();
    }

    // The best route whose first turn goes in `firstTurn` (-1: any). False when none.
    bool find(Route& route, int firstTurn) const;

private:
    using State = SearchState;

    int index(int i, int j, int k) const { return (i * m_n[1] + j) * m_n[2] + k; }
    void unindex(int node, int& i, int& j, int& k) const
    {
        k = node % m_n[2];
        j = (node / m_n[2]) % m_n[1];
        i = node / (m_n[2] * m_n[1]);
    }
    int nodeOf(const AcGePoint3d& p) const;
    AcGePoint3d pointOf(int node) const
    {
        int i, j, k;
        unindex(node, i, j, k);
        return AcGePoint3d(m_c[0][i], m_c[1][j], m_c[2][k]);
    }
    static long long stateKey(int node, int dir, int mask, int first)
    {
        // Packs the state into one number with dir in 0..6, mask in 0..7 and first + 1 in 0..6.
        // Node 5, dir 2, mask 1, first -1 gives ((5 * 7 + 2) * 8 + 1) * 8 + 0 = 2376, and
        // nodeOfKey divides back: 297, 37, 5. Keys are never negative, so -1 can mark the start's
        // missing parent.
        return ((static_cast<long long>(node) * 7 + dir) * (1 << kMaxSurfaces) + mask) * 8 + (first + 1);
    }
    static int nodeOfKey(long long key) { return static_cast<int>(key / 8 / (1 << kMaxSurfaces) / 7); }
    bool edgeBlocked(int node, int axis, int step) const;
    int legMask(int node, int dir) const;
    void buildCoordinates();
    void buildBlocked();

    Ends m_ends;
    double m_minLeg;
    std::vector<Box> m_obstacles;
    std::vector<AxisPlane> m_planes;
    AcDbExtents m_region;
    int m_startDir = -1;
    int m_endDir = -1;
    AcGePoint3d m_start, m_end;
    SearchStorage& m_storage;
    std::vector<double> (&m_c)[3];
    int m_n[3] = {0, 0, 0};
    std::vector<unsigned char> (&m_blocked)[3];  // edge from node along +axis blocked
};

void GridSearch::buildCoordinates()
{
    for (int a = 0; a < 3; ++a) {
        std::vector<double>& c = m_c[a];
        // Turning points can lie only on these values: ports, stub ends, region corners, box faces
        // and surfaces. Since the box faces are grid values themselves, a grid edge does not cross
        // a face halfway.
        c = {coord(m_ends.p1, a), coord(m_ends.p2, a), coord(m_start, a), coord(m_end, a),
             coord(m_ends.p1 + m_ends.n1 * m_minLeg, a), coord(m_ends.p2 + m_ends.n2 * m_minLeg, a),
             coord(m_region.minPoint(), a), coord(m_region.maxPoint(), a)};
        for (const Box& box : m_obstacles) {
            c.push_back(box.lo[a]);
            c.push_back(box.hi[a]);
        }
        for (const AxisPlane& plane : m_planes) {
            if (plane.axis == a) c.push_back(plane.value);
        }
        std::sort(c.begin(), c.end());
        std::size_t kept = 0;
        // Merges near-equal values in place, each compared with the last one kept; nodeOf finds a
        // merged point again through the same tolerance.
        for (double v : c) {
            if (kept == 0 || v - c[kept - 1] > kCoordTol) c[kept++] = v;
        }
        c.resize(kept);
        m_n[a] = static_cast<int>(c.size());
    }
}

void GridSearch::buildBlocked()
{
    const int total = m_n[0] * m_n[1] * m_n[2];
    for (int a = 0; a < 3; ++a) m_blocked[a].assign(total, 0);
    for (const Box& box : m_obstacles) {
        // Index ranges: edges along axis a inside (lo, hi); nodes strictly inside on the others.
        int lo[3], hi[3], elo[3], ehi[3];
        for (int a = 0; a < 3; ++a) {
            const std::vector<double>& c = m_c[a];
            // With coordinates {0, 10, 20, 30} and a box from 10 to 30, lo and hi are both 2, the
            // only value strictly inside. elo is 1 and ehi is 2, so the edges 10-20 and 20-30
            // count as inside.
            lo[a] = static_cast<int>(std::upper_bound(c.begin(), c.end(), box.lo[a] + kCoordTol) - c.begin());
            hi[a] = static_cast<int>(std::lower_bound(c.begin(), c.end(), box.hi[a] - kCoordTol) - c.begin()) - 1;
            // Edge i..i+1 lies inside when c[i] >= lo and c[i+1] <= hi.
            elo[a] = static_cast<int>(std::lower_bound(c.begin(), c.end(), box.lo[a] - kCoordTol) - c.begin());
            ehi[a] = static_cast<int>(std::upper_bound(c.begin(), c.end(), box.hi[a] + kCoordTol) - c.begin()) - 2;
        }
        for (int a = 0; a < 3; ++a) {
            const int b = (a + 1) % 3;
            const int d = (a + 2) % 3;
            // An edge is blocked only when the other two coordinates are strictly inside the box,
            // so edges on its faces stay open. If no grid line passes through the interior, the
            // ranges are empty and nothing is marked.
            for (int i = elo[a]; i <= ehi[a]; ++i) {
                for (int j = lo[b]; j <= hi[b]; ++j) {
                    for (int k = lo[d]; k <= hi[d]; ++k) {
                        int idx[3];
                        idx[a] = i;
                        idx[b] = j;
                        idx[d] = k;
                        m_blocked[a][index(idx[0], idx[1], idx[2])] = 1;
                    }
                }
            }
        }
    }
}

int GridSearch::nodeOf(const AcGePoint3d& p) const
{
    int idx[3];
    for (int a = 0; a < 3; ++a) {
        const std::vector<double>& c = m_c[a];
        auto it = std::lower_bound(c.begin(), c.end(), coord(p, a) - kCoordTol);
        // Answers -1 when the point is not on the grid, which makes find give up.
        if (it == c.end() || std::abs(*it - coord(p, a)) > kCoordTol) return -1;
        idx[a] = static_cast<int>(it - c.begin());
    }
    return index(idx[0], idx[1], idx[2]);
}

bool GridSearch::edgeBlocked(int node, int axis, int step) const
{
    int idx[3];
    unindex(node, idx[0], idx[1], idx[2]);
    // Flags are stored at the lower node of an edge, so a step backwards looks at the neighbour
    // below. The rim of the grid counts as blocked, which ends the walk in find.
    if (step < 0) {
        if (idx[axis] == 0) return true;
        idx[axis] -= 1;
    } else if (idx[axis] + 1 >= m_n[axis]) {
        return true;
    }
    return m_blocked[axis][index(idx[0], idx[1], idx[2])] != 0;
}

// The surfaces whose plane holds a leg leaving `node` along `dir`.
int GridSearch::legMask(int node, int dir) const
{
    if (dir < 0 || dir >= 6) return 0;
    const AcGePoint3d p = pointOf(node);
    int mask = 0;
    for (std::size_t s = 0; s < m_planes.size(); ++s) {
        // A leg lies in the plane only if it runs across the plane's axis and already sits at its
        // value; a leg along that axis merely pierces it.
        if (m_planes[s].axis != dir / 2 && std::abs(coord(p, m_planes[s].axis) - m_planes[s].value) <= kCoordTol) {
            mask |= 1 << s;
        }
    }
    return mask;
}

bool GridSearch::find(Route& route, int firstTurn) const
{
    // Cheapest-first search: a state is settled when it leaves the heap, so the first goal to come
    // out has the fewest turns and, among those, the shortest length. firstTurn 0 to 5 forces the
    // direction of the first turn, 6 asks for a route without turns.
    const int startNode = nodeOf(m_start);
    const int endNode = nodeOf(m_end);
    if (startNode < 0 || endNode < 0) return false;
    for (const Box& box : m_obstacles) {
        // The oblique stubs are not grid edges, so the blocked flags do not cover them and they
        // are tested on their own.
        if (m_startDir < 0 && box.meetsSegment(m_ends.p1, m_start)) return false;
        if (m_endDir < 0 && box.meetsSegment(m_end, m_ends.p2)) return false;
    }
    // One bit for each surface: with two surfaces the mask must reach 3, so both planes must hold
    // a leg before the route may end. Without surfaces it is 0 and does not restrict anything.
    const int fullMask = (1 << m_planes.size()) - 1;
    using Cost = SearchCost;
    auto later = [](const OpenEntry& a, const OpenEntry& b) { return a.cost > b.cost; };
    std::vector<OpenEntry>& open = m_storage.open;
    open.clear();
    SettledStates& settled = m_storage.settled;
    settled.clear();
    auto push = [&](const OpenEntry& entry) {
        open.push_back(entry);
        std::push_heap(open.begin(), open.end(), later);
    };

    const double startLeg = m_startDir >= 0 ? 0.0 : m_minLeg;
    const State start{startNode, m_startDir >= 0 ? m_startDir : kOblique, 0, -1};
    push({Cost{0, startLeg}, start, -1});
    long long goalKey = -1;
    while (!open.empty()) {
        std::pop_heap(open.begin(), open.end(), later);
        const OpenEntry entry = open.back();
        open.pop_back();
        const State& s = entry.state;
        const long long key = stateKey(s.node, s.dir, s.mask, s.first);
        // The same state can be queued several times; the cheapest copy came out first, so later
        // ones are dropped.
        if (!settled.emplace(key, entry.parent)) continue;
        const bool atStart = entry.parent < 0;
        // The goal needs the end node, all surfaces met and, for a port on an axis, arrival along
        // its direction. The start entry is excluded so that a route has at least one leg.
        if (!atStart && s.node == endNode && s.mask == fullMask && (m_endDir < 0 || s.dir == m_endDir) &&
            (firstTurn < 0 || s.first == firstTurn || (firstTurn == 6 && s.first < 0))) {
            goalKey = key;
            break;
        }
        // An entry that has used up its turns could still be the goal above, but it is not
        // extended further.
        if (std::get<0>(entry.cost) >= kMaxTurns) continue;
        for (int dir = 0; dir < 6; ++dir) {
            int turns = std::get<0>(entry.cost);
            int first = s.first;
            if (atStart && m_startDir >= 0) {
                if (dir != m_startDir) continue;  // the first leg leaves along the port normal
            } else {
                // Also rules out going back along the same axis, since both directions share dir /
                // 2. Going on straight needs no new state because the walk below queues the
                // farther nodes too.
                if (s.dir < 6 && dir / 2 == s.dir / 2) continue;  // straight on is a longer walk
                if (s.dir == kOblique && axisVector(dir).dotProduct(m_ends.n1) < -1.0 + kDirTol) continue;
                if (firstTurn == 6) continue;  // the straight route has no turn
                // The first grid leg after an oblique stub counts as a turn and sets the first
                // direction, while the first leg from an axis port does not.
                ++turns;
                if (first < 0) first = dir;
                if (firstTurn >= 0 && first != firstTurn) continue;
            }
            const int mask = s.mask | legMask(s.node, dir);
            const int axis = dir / 2;
            const int step = dir % 2 == 0 ? 1 : -1;
            const AcGePoint3d from = pointOf(s.node);
            int node = s.node;
            while (!edgeBlocked(node, axis, step)) {
                int idx[3];
                unindex(node, idx[0], idx[1], idx[2]);
                idx[axis] += step;
                node = index(idx[0], idx[1], idx[2]);
                const double leg = from.distanceTo(pointOf(node));
                // A node closer than the minimum leg is passed over, not a reason to stop; the
                // walk continues to nodes far enough away to turn or end at.
                if (leg < m_minLeg - kCoordTol) continue;
                if (settled.contains(stateKey(node, dir, mask, first))) continue;
                push({Cost{turns, std::get<1>(entry.cost) + leg}, State{node, dir, mask, first}, key});
            }
        }
    }
    if (goalKey < 0) return false;
    std::vector<AcGePoint3d> points;
    // Follows the parents back from the goal until the start's -1, so the points come out in
    // reverse order.
    for (long long key = goalKey; key >= 0; key = settled.parentOf(key)) points.push_back(pointOf(nodeOfKey(key)));
    std::reverse(points.begin(), points.end());
    route.removeAll();
    if (m_startDir < 0) route.append(m_ends.p1);
    for (const AcGePoint3d& p : points) {
        if (route.isEmpty() || !route.last().isEqualTo(p)) route.append(p);
    }
    if (m_endDir < 0) route.append(m_ends.p2);
    // Drop points where the route runs straight on (the start's first leg may pass nodes).
    Route cleaned;
    for (int i = 0; i < route.length(); ++i) {
        if (i > 0 && i + 1 < route.length()) {
            // Compares the directions before and after each inner point; the end points are kept
            // in any case because they are the ports.
            const AcGeVector3d a = (route[i] - route[i - 1]).normal();
            const AcGeVector3d b = (route[i + 1] - route[i]).normal();
            if ((a - b).length() < kDirTol) continue;
        }
        cleaned.append(route[i]);
    }
    route = cleaned;
    return route.length() >= 2;
}

bool samePolyline(const Route& a, const Route& b)
{
    if (a.length() != b.length()) return false;
    for (int i = 0; i < a.length(); ++i) {
        if (!a[i].isEqualTo(b[i])) return false;
    }
    return true;
}

double polylineLength(const Route& r)
{
    double length = 0.0;
    for (int i = 1; i < r.length(); ++i) length += r[i - 1].distanceTo(r[i]);
    return length;
}

// Tilts the horizontal legs between turning points by the slope; the last vertical leg between
// turning points takes up the height. False when the route cannot take the slope.
bool applySlope(Route& route, double slope, double minLeg)
{
    // Without a slope the route stays as it is and needs no vertical leg.
    if (std::abs(slope) < 1e-10) return true;
    const int legs = route.length() - 1;
    int lastVertical = -1;
    std::vector<double> rise(legs, 0.0);
    for (int i = 0; i < legs; ++i) {
        const AcGeVector3d d = route[i + 1] - route[i];
        rise[i] = d.z;
        // The first and last legs stay untilted because they follow the port normals.
        const bool interior = i > 0 && i + 1 < legs;
        if (!interior) continue;
        if (std::abs(d.x) < kCoordTol && std::abs(d.y) < kCoordTol) lastVertical = i;
        else if (std::abs(d.z) < kCoordTol) rise[i] = -d.length() * std::tan(slope);
    }
    if (lastVertical < 0) return false;
    double others = 0.0;
    for (int i = 0; i < legs; ++i) {
        if (i != lastVertical) others += rise[i];
    }
    const double original = rise[lastVertical];
    // Both ports keep their heights, so this leg absorbs the fall. For example, from z 0 to 1000
    // with a horizontal leg of 2000 at slope 0.01, the other rises sum to about -20 and the
    // vertical leg grows from 1000 to 1020.
    rise[lastVertical] = (route.last().z - route.first().z) - others;
    // The leg must keep its sense, up or down, and stay long enough for the parts at both ends;
    // otherwise the route is dropped.
    if (rise[lastVertical] * original <= 0.0 || std::abs(rise[lastVertical]) < minLeg) return false;
    // Only the heights of the inner points change; x and y stay, and the last point is never
    // written.
    for (int i = 0; i + 1 < legs; ++i) route[i + 1].z = route[i].z + rise[i];
    return true;
}

// Everything the engine knows about one call.
struct Job {
    // Receives the ids of the parts that appendAndJoin puts into the drawing.
    AcDbObjectIdArray* created = nullptr;
    nvkDbConnectedObject* first = nullptr;
    int firstPort = 0;
    bool firstIsPipe = false;
    nvkDbConnectedObject* second = nullptr;
    int secondPort = 0;
    bool secondIsPipe = false;
    nvkAutoConnectBendFunc bend = nullptr;
    // May be null; layOut then refuses offset routes and the next candidate gets its turn.
    nvkAutoConnectOffsetFunc offset = nullptr;
    nvkAutoConnectJoinFunc join = nullptr;
    void* data = nullptr;
};

// The ends of the two pipes and the visibility of the second part, put back after a route that
// is not kept in the drawing.
struct Snapshot {
    AcGePoint3d firstStart, firstEnd, secondStart, secondEnd;
    AcDb::Visibility secondVisibility = AcDb::kVisible;
    AcDb::Visibility firstVisibility = AcDb::kVisible;

    void take(const Job& job)
    {
        firstStart = job.first->startPoint();
        firstEnd = job.first->endPoint();
        secondStart = job.second->startPoint();
        secondEnd = job.second->endPoint();
        firstVisibility = job.first->visibility();
        secondVisibility = job.second->visibility();
    }
    static void putBack(nvkDbConnectedObject* part, const AcGePoint3d& start, const AcGePoint3d& end)
    {
        // A part that is not open for writing is left alone, and the moves below run only for an
        // end that really changed.
        if (!part->isWriteEnabled()) return;
        if (!part->startPoint().isEqualTo(start)) part->moveStartPoint(start);
        if (!part->endPoint().isEqualTo(end)) part->moveEndPoint(end);
    }
    void restore(const Job& job) const
    {
        if (job.firstIsPipe) putBack(job.first, firstStart, firstEnd);
        if (job.secondIsPipe) putBack(job.second, secondStart, secondEnd);
        if (job.first->isWriteEnabled() && job.first->visibility() != firstVisibility)
            job.first->setVisibility(firstVisibility);
        if (job.second->isWriteEnabled() && job.second->visibility() != secondVisibility)
            job.second->setVisibility(secondVisibility);
    }
};

void deleteParts(AcArray<nvkDbConnectedObject*>& parts)
{
    for (nvkDbConnectedObject* part : parts) {
        // Only parts without an object id are deleted, because those in a drawing belong to its
        // database. The list is emptied either way, so no stale pointer remains in it.
        if (part && part->objectId().isNull()) delete part;
    }
    parts.removeAll();
}

bool portsTouch(const NvkAnschluss& a, const NvkAnschluss& b)
{
    return a.getPosition().isEqualTo(b.getPosition(), NvkAnschluss::getTol());
}

// Joins the open port to the port of `to`; the join's parts go to `parts`.
bool joinPorts(const Job& job, nvkDbConnectedObject* from, int fromPort, nvkDbConnectedObject* to, int toPort,
               AcArray<nvkDbConnectedObject*>& parts)
{
    const NvkAnschluss* a = from->getAnschluss(fromPort);
    const NvkAnschluss* b = to->getAnschluss(toPort);
    if (!a || !b) return false;
    nvkAutoConnectParts out;
    int i1 = -1, i2 = -1, i3 = -1;
    // Tells the join callback whether the ports already coincide (1) or a gap has to be bridged
    // (0).
    const int parameter = portsTouch(*a, *b) ? 1 : 0;
    const int ok = job.join(from, fromPort, to, toPort, parameter, out, i1, i2, i3, job.data);
    if (!ok) {
        // Parts the callback made before refusing are removed here; after success they pass to
        // `parts`, and the caller has to delete or append them.
        deleteParts(out);
        return false;
    }
    for (nvkDbConnectedObject* part : out) parts.append(part);
    return true;
}

// Lays out one route with the callbacks; the new parts in route order. False (nothing kept)
// when a callback refuses.
bool layOut(const Job& job, const Route& route, bool offsetRoute, AcArray<nvkDbConnectedObject*>& parts)
{
    parts.removeAll();
    // current and currentPort are the open end of the run: they start at the first part and move
    // to the outlet of each newly placed fitting.
    nvkDbConnectedObject* current = job.first;
    int currentPort = job.firstPort;
    if (offsetRoute) {
        if (!job.offset) return false;
        // A copy of the port is moved to the start of the slanted leg, so the first part itself
        // stays unchanged. The callback gets it together with the axis of the target port, onto
        // which it has to lead.
        NvkAnschluss port = *job.first->getAnschluss(job.firstPort);
        port.setPosition(route[1]);
        const NvkAnschluss* target = job.second->getAnschluss(job.secondPort);
        const AcGeLine3d line(target->getPosition(), target->getNormal());
        nvkAutoConnectParts out;
        int in = 0, outPort = 1;
        if (!job.offset(port, line, out, in, outPort, job.data) || out.isEmpty()) {
            deleteParts(out);
            return false;
        }
        if (!joinPorts(job, current, currentPort, out.first(), in, parts)) {
            deleteParts(out);
            deleteParts(parts);
            return false;
        }
        for (nvkDbConnectedObject* part : out) parts.append(part);
        current = out.last();
        currentPort = outPort;
    } else {
        // One bend for each inner point: four points give two bends, and a two-point route gives
        // none, leaving just the closing join below.
        for (int i = 1; i + 1 < route.length(); ++i) {
            const AcGeVector3d direction = (route[i + 1] - route[i]).normal();
            const NvkAnschluss* open = current->getAnschluss(currentPort);
            if (!open) {
                deleteParts(parts);
                return false;
            }
            nvkAutoConnectParts out;
            int in = 0, outPort = 1;
            if (!job.bend(*open, direction, route[i], out, in, outPort, job.data) || out.isEmpty()) {
                deleteParts(out);
                deleteParts(parts);
                return false;
            }
            // The join from the open end comes before the bend's own parts are added, which keeps
            // `parts` in route order. Until then the bend belongs to `out`, so both lists are
            // deleted on failure.
            if (!joinPorts(job, current, currentPort, out.first(), in, parts)) {
                deleteParts(out);
                deleteParts(parts);
                return false;
            }
            for (nvkDbConnectedObject* part : out) parts.append(part);
            current = out.last();
            currentPort = outPort;
        }
    }
    // Closes the run onto the second part, for bent, offset and direct routes alike.
    if (!joinPorts(job, current, currentPort, job.second, job.secondPort, parts)) {
        deleteParts(parts);
        return false;
    }
    return true;
}

// Appends the parts to the drawing of the first part and joins every port that meets another.
bool appendAndJoin(const Job& job, AcArray<nvkDbConnectedObject*>& parts)
{
    AcDbDatabase* db = job.first->database();
    if (!db) db = acdbHostApplicationServices()->workingDatabase();
    if (!db) return false;
    AcDbBlockTableRecord* space = nullptr;
    if (acdbOpenObject(space, db->modelSpaceId(), AcDb::kForWrite) != Acad::eOk) return false;
    int appended = 0;
    for (nvkDbConnectedObject* part : parts) {
        AcDbObjectId id;
        // From here the database owns the part, which stays open until it is closed at the end.
        // The loop stops at the first failure.
        if (space->appendAcDbEntity(id, part) != Acad::eOk) break;
        ++appended;
        job.created->append(id);
    }
    space->close();
    if (appended < parts.length()) {
        // Parts that did not get into the drawing are still owned here. The list is cut to the
        // appended ones, so the joining below touches no deleted part; those already appended stay
        // in the drawing.
        for (int i = appended; i < parts.length(); ++i) delete parts[i];
        parts.setLogicalLength(appended);
    }
    struct End {
        nvkDbConnectedObject* part;
        int port;
    };
    std::vector<End> ends;
    for (nvkDbConnectedObject* part : parts) {
        for (int i = 0; i < part->anschlussAnzahl(false); ++i) ends.push_back({part, i});
    }
    // Connecting changes both parts, so the given parts take part only when they are open for
    // writing, and only with the port of this call.
    if (job.first->isWriteEnabled()) ends.push_back({job.first, job.firstPort});
    if (job.second->isWriteEnabled()) ends.push_back({job.second, job.secondPort});
    for (std::size_t a = 0; a < ends.size(); ++a) {
        NvkAnschluss* pa = ends[a].part->getAnschluss(ends[a].port);
        if (!pa || !pa->isFree()) continue;
        for (std::size_t b = a + 1; b < ends.size(); ++b) {
            if (ends[b].part == ends[a].part) continue;
            NvkAnschluss* pb = ends[b].part->getAnschluss(ends[b].port);
            // Ports are paired by position and not by order in the list; the free check is
            // repeated for each pair because earlier connections take ports.
            if (!pb || !pb->isFree() || !pa->fitsLage(*pb)) continue;
            ends[a].part->connectTo(ends[a].port, ends[b].part, ends[b].port);
            break;
        }
    }
    // The pointers must not be used after this; callers continue with the ids in `created`.
    for (nvkDbConnectedObject* part : parts) part->close();
    return appended == parts.length();
}

double unitFactorOf(AcDbDatabase* db)
{
    SolidbaseDbData* data = SolidbaseDbData::instance(db);
    // Scales the fixed minimum leg to the drawing; without drawing data the factor is 1.
    return data ? data->zeinh() : 1.0;
}

}  // namespace

int nvkAutoConnect::findRoutes(AcArray<AcArray<AcGePoint3d>>& routes, const NvkAnschluss& first,
                               const NvkAnschluss& second, AcDbObjectId firstId, AcDbObjectId secondId, bool keepClear,
                               double slope, const AcArray<AcGePlane>& surfaces, AcDbDatabase* db)
{
    routes.removeAll();
    Ends ends;
    ends.p1 = first.getPosition();
    ends.p2 = second.getPosition();
    // A port without a direction gives no first leg, so there is no route; coinciding ports are
    // refused below for lack of any distance to cover.
    if (first.getNormal().length() < 1e-12 || second.getNormal().length() < 1e-12) return 0;
    ends.n1 = first.getNormal().normal();
    ends.n2 = second.getNormal().normal();
    ends.diameter = std::max(first.getDurchmesser(), second.getDurchmesser());
    if (ends.p1.isEqualTo(ends.p2, NvkAnschluss::getTol())) return 0;
    if (!db) db = acdbHostApplicationServices()->workingDatabase();
    // Room for the fittings at both ends of a leg: diameter 100 with factor 1 gives max(300, 10) =
    // 300.
    const double minLeg = std::max(3.0 * ends.diameter, 10.0 * unitFactorOf(db));
    // Boxes grow by a full diameter because the route is a centre line. At diameter 100 it may run
    // 100 from a part's extents, which leaves 50 beyond the pipe's radius.
    const double grow = std::max(ends.diameter, 0.0);

    // Surfaces along the world axes (others cannot hold an axis leg).
    std::vector<AxisPlane> planes;
    for (const AcGePlane& plane : surfaces) {
        const int dir = directionOf(plane.normal());
        // Slanted surfaces and those past the limit are ignored and do not have to be met.
        if (dir < 0 || static_cast<int>(planes.size()) >= kMaxSurfaces) continue;
        planes.push_back({dir / 2, coord(plane.pointOnPlane(), dir / 2)});
    }

    // The search region and the parts in it.
    const double margin = std::max(ends.p1.distanceTo(ends.p2) / 2.0, 4.0 * minLeg);
    // The region leaves room for detours: with ports 2000 apart and a minimum leg of 300, the
    // margin is max(1000, 1200) = 1200 on each side.
    AcDbExtents region;
    region.addPoint(ends.p1);
    region.addPoint(ends.p2);
    for (const AxisPlane& plane : planes) {
        // The first port projected onto the surface, so the region reaches the plane even when it
        // lies far from both ports.
        AcGePoint3d p = ends.p1;
        if (plane.axis == 0) p.x = plane.value;
        if (plane.axis == 1) p.y = plane.value;
        if (plane.axis == 2) p.z = plane.value;
        region.addPoint(p);
    }
    const AcGeVector3d m(margin, margin, margin);
    region.set(region.minPoint() - m, region.maxPoint() + m);
    std::vector<Box> obstacles;
    // Without keepClear, or without an index, there are no obstacles and routes may cross parts.
    nvkPartSpatialIndex* index = keepClear ? nvkPartSpatialIndex::forDatabase(db) : nullptr;
    if (index) {
        std::vector<AcDbObjectId> ids;
        index->query(region, ids);
        struct Near {
            double distance;
            Box box;
        };
        std::vector<Near> near;
        const AcGeVector3d axis = ends.p2 - ends.p1;
        for (AcDbObjectId id : ids) {
            if (id == firstId || id == secondId) continue;
            AcDbExtents extents;
            if (!index->extentsOf(id, extents)) continue;
            Box box;
            for (int a = 0; a < 3; ++a) {
                box.lo[a] = coord(extents.minPoint(), a) - grow;
                box.hi[a] = coord(extents.maxPoint(), a) + grow;
            }
            // A box around a port or around the end of its first minimum leg would shut the route
            // in, so that part is not treated as an obstacle.
            if (box.holds(ends.p1) || box.holds(ends.p2) || box.holds(ends.p1 + ends.n1 * minLeg) ||
                box.holds(ends.p2 + ends.n2 * minLeg)) {
                continue;
            }
            const AcGePoint3d centre = extents.minPoint() + (extents.maxPoint() - extents.minPoint()) / 2.0;
            // t is the nearest point on the line between the ports, clamped to its ends. With
            // ports at x 0 and 1000 and a centre at (1500, 200, 0), t goes from 1.5 to 1 and the
            // distance is about 539.
            double t = axis.lengthSqrd() > 0 ? (centre - ends.p1).dotProduct(axis) / axis.lengthSqrd() : 0.0;
            t = std::clamp(t, 0.0, 1.0);
            near.push_back({centre.distanceTo(ends.p1 + axis * t), box});
        }
        std::sort(near.begin(), near.end(), [](const Near& a, const Near& b) { return a.distance < b.distance; });
        // Only the nearest obstacles are kept, so a route far from the direct line may meet a part
        // that was left out.
        if (near.size() > kMaxObstacles) near.resize(kMaxObstacles);
        for (const Near& n : near) obstacles.push_back(n.box);
    }

    std::vector<Route> found;
    // The offset route between parallel ports facing each other with a lateral offset.
    const bool facing = ends.n1.isCodirectionalTo(-ends.n2, AcGeTol(1e-6, 1e-6));
    const AcGeVector3d delta = ends.p2 - ends.p1;
    // Splits the way between the ports into a share along the first normal and one across it:
    // (1000, 200, 0) with normal +X gives 1000 and 200.
    const double along = delta.dotProduct(ends.n1);
    const double lateral = (delta - ends.n1 * along).length();
    // More than two minimum legs are needed so that the slanted leg still advances. With along
    // 1000 and minLeg 300 the points lie at 0, 300, 700 and 1000, and the middle leg covers the
    // sideways offset.
    if (facing && planes.empty() && lateral > NvkAnschluss::getTol().equalPoint() && along > 2.0 * minLeg) {
        Route offset;
        offset.append(ends.p1);
        offset.append(ends.p1 + ends.n1 * minLeg);
        offset.append(ends.p2 + ends.n2 * minLeg);
        offset.append(ends.p2);
        bool clear = true;
        for (const Box& box : obstacles) {
            if (box.meetsSegment(offset[1], offset[2])) clear = false;
        }
        if (clear && std::abs(slope) < 1e-10) found.push_back(offset);  // its middle leg cannot fall
    }
    GridSearch search(ends, minLeg, obstacles, planes, region, searchStorage());
    Route route;
    std::vector<Route> orthogonal;
    if (search.find(route, -1)) orthogonal.push_back(route);
    // Forcing each first turn in turn yields alternatives to the overall best; one of them usually
    // repeats it, so equal polylines are dropped.
    for (int dir = 0; dir <= 6; ++dir) {
        if (!search.find(route, dir)) continue;
        bool known = false;
        for (const Route& r : orthogonal) known = known || samePolyline(r, route);
        if (!known) orthogonal.push_back(route);
    }
    // Fewest points first, then the shorter one; routes that tie keep the order in which they were
    // found. An offset route is already in `found` and so stays ahead of these.
    std::stable_sort(orthogonal.begin(), orthogonal.end(), [](const Route& a, const Route& b) {
        if (a.length() != b.length()) return a.length() < b.length();
        return polylineLength(a) < polylineLength(b) - 1e-9;
    });
    for (Route& r : orthogonal) {
        // The slope is applied after sorting, and routes that cannot take it are left out; the
        // result can therefore be empty.
        if (applySlope(r, slope, minLeg)) found.push_back(r);
    }
    for (const Route& r : found) routes.append(r);
    return routes.length();
}

AcDbObjectId nvkAutoConnect::start(AcDbObjectIdArray& created, nvkDbConnectedObject* first, int firstPort,
                                   bool firstIsPipe, nvkDbConnectedObject* second, int secondPort, bool secondIsPipe,
                                   bool keepClear, double slope, nvkAutoConnectBendFunc bend,
                                   nvkAutoConnectOffsetFunc offset, nvkAutoConnectJoinFunc join, void* callbackData,
                                   const AcArray<AcGePlane>& surfaces, AcArray<nvkConnectWeg*>* routes)
{
    // The offset callback is not required here, unlike bend and join. The answer is a null id
    // whenever nothing could be laid out.
    if (!first || !second || first == second || !bend || !join) return AcDbObjectId();
    const NvkAnschluss* a = first->getAnschluss(firstPort);
    const NvkAnschluss* b = second->getAnschluss(secondPort);
    if (!a || !b) return AcDbObjectId();
    Job job;
    job.created = &created;
    job.first = first;
    job.firstPort = firstPort;
    job.firstIsPipe = firstIsPipe;
    job.second = second;
    job.secondPort = secondPort;
    job.secondIsPipe = secondIsPipe;
    job.bend = bend;
    job.offset = offset;
    job.join = join;
    job.data = callbackData;

    AcArray<AcArray<AcGePoint3d>> candidates;
    AcDbDatabase* db = first->database() ? first->database() : acdbHostApplicationServices()->workingDatabase();
    // Routes straight on from port to port need no search.
    if (a->isFluchtendTo(*b, true) && (b->getPosition() - a->getPosition()).dotProduct(a->getNormal()) > 0.0) {
        // Neither the direct route nor the touching one below goes through findRoutes, so
        // keepClear, slope and surfaces do not affect them.
        AcArray<AcGePoint3d> straight;
        straight.append(a->getPosition());
        straight.append(b->getPosition());
        candidates.append(straight);
    } else if (a->getPosition().isEqualTo(b->getPosition(), NvkAnschluss::getTol())) {
        AcArray<AcGePoint3d> touching;
        touching.append(a->getPosition());
        touching.append(b->getPosition());
        candidates.append(touching);
    } else {
        findRoutes(candidates, *a, *b, first->objectId(), second->objectId(), keepClear, slope, surfaces, db);
    }

    AcDbObjectId answer;
    for (const AcArray<AcGePoint3d>& candidate : candidates) {
        // Recognises the offset route by its shape: the ports face each other and the middle leg
        // is slanted. A four-point grid route has its middle leg on a world axis and is laid out
        // with two bends.
        const bool offsetRoute = candidate.length() == 4 && a->getNormal().isCodirectionalTo(-b->getNormal()) &&
                                 !(candidate[2] - candidate[1]).isParallelTo(a->getNormal()) &&
                                 directionOf(candidate[2] - candidate[1]) < 0;
        Snapshot snapshot;
        // Must come before layOut, because the callbacks may already move the pipe ends or change
        // visibility.
        snapshot.take(job);
        AcArray<nvkDbConnectedObject*> parts;
        if (!layOut(job, candidate, offsetRoute, parts)) {
            snapshot.restore(job);
            continue;
        }
        if (routes) {
            // Proposal mode: points and parts go into a new object in the caller's array, nothing
            // is appended to the drawing, and the given parts return to their old state before the
            // next candidate.
            auto* weg = new nvkConnectWeg();
            weg->setPunkte(candidate);
            for (nvkDbConnectedObject* part : parts) weg->appendBauteil(part);
            routes->append(weg);
            snapshot.restore(job);
            answer = first->objectId();
            continue;
        }
        // `created` may hold ids from earlier calls, so the answer is the first id added by this
        // one. A join that needed no new part answers with the first part's id.
        const int before = created.length();
        const bool complete = appendAndJoin(job, parts);
        if (created.length() > before) answer = created[before];
        else if (complete) answer = first->objectId();
        if (!complete && answer.isNull()) answer = AcDbObjectId();
        // One route at most goes into the drawing, and no further candidate is tried even if
        // appending stopped halfway.
        break;
    }
    return answer;
}
