/*
 * Reads a built prewall construction and collects faults as text, so an empty result means a check
 * passed. The four public checks are independent and can run in any order. Three of them start
 * from one flat list of the active profiles and reduce profiles to boxes along the world axes,
 * while the spacing check works from the x positions of the verticals' feet. Profiles too inclined
 * for such a box to fit closely are tested in their own direction, side and normal where
 * closedness is concerned.
 */
#include "vwkons_frame_checks.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>

#include "CIwKonsProfil.h"
#include "CVorwand.h"
#include "CVwKonstruktion.h"

namespace {

// One value serves both contact and overlap, so the checks agree: profiles 0.3 into each other
// count as touching, not as overlapping.
constexpr double kTouch = 0.5;

// The profile's 40 x 40 box: along its direction 0..length, its side -20..20, its normal 0..40.
struct Box {
    double lo[3], hi[3];
    bool axisAligned;
};

double coord(const AcGePoint3d& p, int k) { return k == 0 ? p.x : k == 1 ? p.y : p.z; }

// Takes the smallest and largest coordinates of the profile's eight corners. For an inclined
// profile the result is only an enclosing box, larger than the profile itself, which axisAligned =
// false tells the callers.
Box boxOf(const CIwKonsProfil* p)
{
    // The limits start inverted so that the first corner replaces both of them.
    Box b{{1e300, 1e300, 1e300}, {-1e300, -1e300, -1e300}, true};
    const AcGeVector3d n = p->getNormal();
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            for (int m = 0; m < 2; ++m) {
                // i picks the start or the end, j the side and m the near or far face.
                const AcGePoint3d q = p->getStartPoint() + p->direction * (i ? p->length : 0.0) +
                                      p->side * (j ? 20.0 : -20.0) + n * (m ? 40.0 : 0.0);
                for (int k = 0; k < 3; ++k) {
                    b.lo[k] = std::min(b.lo[k], coord(q, k));
                    b.hi[k] = std::max(b.hi[k], coord(q, k));
                }
            }
    // For a unit vector the largest component is 1 only when it runs along an axis; at 45 degrees
    // it is about 0.707 and the test fails.
    auto aligned = [](const AcGeVector3d& v) {
        const double m = std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
        return std::fabs(m - 1.0) < 1e-9;
    };
    b.axisAligned = aligned(p->direction) && aligned(p->side);
    return b;
}

// The point lies in the profile's box, or on it within the tolerance.
bool within(const CIwKonsProfil* p, const AcGePoint3d& q, double tolerance)
{
    // The offset from the start point is split into the profile's own axes, so this also works for
    // inclined profiles. It needs unit vectors, otherwise the products are not lengths.
    const AcGeVector3d d = q - p->getStartPoint();
    const double t = d.dotProduct(p->direction), s = d.dotProduct(p->side), n = d.dotProduct(p->getNormal());
    return t >= -tolerance && t <= p->length + tolerance && s >= -20.0 - tolerance && s <= 20.0 + tolerance &&
           n >= -tolerance && n <= 40.0 + tolerance;
}

// Under an inclined rail a vertical's head meets the rail's lower line at one of its corners
// (the hinged head connector closes the rest): either head corner lies on the rail's lower face,
// also a little beyond the rail's square-cut end.
bool carriesInclined(const CIwKonsProfil* rail, const CIwKonsProfil* v)
{
    const AcGeVector3d n = rail->getNormal();
    // The shifts run along world x: both corners of a 40 wide head, and its middle.
    for (double dx : {-20.0, 0.0, 20.0}) {
        const AcGePoint3d corner = v->getEndPointOffset20() + AcGeVector3d(dx, 0, 0);
        const AcGeVector3d d = corner - rail->getStartPoint();
        const double t = d.dotProduct(rail->direction), s = d.dotProduct(rail->side), h = d.dotProduct(n);
        // h near 40 means the face opposite the start line, not just any point inside the rail.
        // The 60 of play lets a rail of length 1000 accept t from -60 to 1060.
        if (t >= -60.0 && t <= rail->length + 60.0 && std::fabs(s) <= 20.0 + kTouch && h >= 40.0 - kTouch &&
            h <= 40.0 + kTouch)
            return true;
    }
    return false;
}

std::string describe(const CIwKonsProfil* p)
{
    char buffer[200];
    const AcGePoint3d a = p->getStartPoint(), b = p->getEndPoint();
    std::snprintf(buffer, sizeof buffer, "(%.1f %.1f %.1f)-(%.1f %.1f %.1f) kind %d", a.x, a.y, a.z, b.x, b.y, b.z,
                  p->kind);
    return buffer;
}

// Null and inactive entries are dropped here, so callers need not test for them. A profile must
// sit in only one place of the construction: listed twice, it would be reported as overlapping
// itself.
std::vector<CIwKonsProfil*> activeProfiles(CVwKonstruktion& k)
{
    std::vector<CIwKonsProfil*> all;
    for (VwProfileList* list : k.profileLists())
        for (CIwKonsProfil* p : *list)
            if (p && p->active) all.push_back(p);
    for (CIwKonsProfil* p : k.singleProfiles())
        if (p && p->active) all.push_back(p);
    return all;
}

// Holds for profiles pointing up as well as down.
bool vertical(const CIwKonsProfil* p) { return std::fabs(std::fabs(p->direction.z) - 1.0) < 1e-9; }

}  // namespace

// Handles each face in turn, two for wallKind 1 and otherwise only the front: first the floor
// rail's reach, then the foot and head of each active vertical.
std::vector<std::string> frameClosedFaults(CVwKonstruktion& k,
                                           const std::function<bool(const AcGePoint3d& foot)>& standsElsewhere)
{
    std::vector<std::string> faults;
    const std::vector<CIwKonsProfil*> all = activeProfiles(k);
    const bool partition = k.vorwand->wallKind == 1;
    for (int face = 0; face < (partition ? 2 : 1); ++face) {
        const bool front = face == 0;
        CIwKonsProfil* first = front ? k.frontStartVertical : k.backStartVertical;
        CIwKonsProfil* last = front ? k.frontEndVertical : k.backEndVertical;
        // Only a missing end vertical ends the face's checks; one that exists but is inactive is
        // left out of the tests below.
        if (!first || !last) {
            faults.push_back(std::string(front ? "front" : "back") + " face without an end vertical");
            continue;
        }
        // The floor rail reaches both end verticals.
        const VwProfileList& floor = front ? k.frontFloorRails : k.backFloorRails;
        // Only the outermost ends of all active rails together count.
        double from = 1e300, to = -1e300;
        for (const CIwKonsProfil* p : floor)
            if (p->active) {
                from = std::min(from, boxOf(p).lo[0]);
                to = std::max(to, boxOf(p).hi[0]);
            }
        double floorTop = -1e300;
        for (const CIwKonsProfil* p : floor)
            if (p->active) floorTop = std::max(floorTop, boxOf(p).hi[2]);
        // With a rail top at 40, a foot at 40.5 still counts as on the floor, while one at 300
        // does not, and the rail then need not reach that vertical.
        auto onFloor = [&](const CIwKonsProfil* v) { return v->getStartPointOffset20().z <= floorTop + kTouch; };
        if (first->active && onFloor(first) && from > boxOf(first).lo[0] + kTouch)
            faults.push_back("floor rail starts after the start vertical: " + std::to_string(from));
        if (last->active && onFloor(last) && to < boxOf(last).hi[0] - kTouch)
            faults.push_back("floor rail ends before the end vertical: " + std::to_string(to));
        // Every vertical stands on something and carries something.
        std::vector<CIwKonsProfil*> verticals;
        if (first->active) verticals.push_back(first);
        for (CIwKonsProfil* v : front ? k.frontVerticals : k.backVerticals)
            if (v->active) verticals.push_back(v);
        if (last->active) verticals.push_back(last);
        for (const CIwKonsProfil* v : verticals) {
            const AcGePoint3d foot = v->getStartPointOffset20(), head = v->getEndPointOffset20();
            // A foot at or below z 0.5 stands without any profile under it.
            bool stands = foot.z <= kTouch, carries = false;
            for (const CIwKonsProfil* p : all) {
                // Another vertical never counts as support or load. The other candidates come from
                // the whole construction, not just from this face.
                if (p == v || vertical(p)) continue;
                stands = stands || within(p, foot, kTouch);
                carries = carries || within(p, head, kTouch) || (!boxOf(p).axisAligned && carriesInclined(p, v));
            }
            // The function is tested before the call because calling an empty std::function
            // throws.
            if (!stands && standsElsewhere && standsElsewhere(foot)) stands = true;
            if (!stands) faults.push_back("vertical stands on nothing: " + describe(v));
            if (!carries) faults.push_back("vertical carries nothing: " + describe(v));
        }
    }
    return faults;
}

// Compares each pair once, as j starts after i.
std::vector<std::string> frameOverlapFaults(CVwKonstruktion& k)
{
    std::vector<std::string> faults;
    const std::vector<CIwKonsProfil*> all = activeProfiles(k);
    std::vector<Box> boxes;
    for (const CIwKonsProfil* p : all) boxes.push_back(boxOf(p));
    for (std::size_t i = 0; i < all.size(); ++i)
        for (std::size_t j = i + 1; j < all.size(); ++j) {
            // Inclined rails are held by the closedness check; boxes around them are too coarse.
            if (!boxes[i].axisAligned || !boxes[j].axisAligned) continue;
            bool overlap = true;
            // Boxes overlap only if they share more than the tolerance on all three axes, so the
            // loop stops at the first axis that separates them. Ranges 0..40 and 40..80 share 0
            // and merely touch; 0..40 and 39..79 share 1.
            for (int a = 0; a < 3 && overlap; ++a)
                overlap = std::min(boxes[i].hi[a], boxes[j].hi[a]) - std::max(boxes[i].lo[a], boxes[j].lo[a]) > kTouch;
            if (overlap) faults.push_back("overlap: " + describe(all[i]) + " / " + describe(all[j]));
        }
    return faults;
}

// Each opening needs a vertical at both sides and a horizontal above and below, all from the front
// face; then no active profile may run through it.
std::vector<std::string> frameOpeningFaults(CVwKonstruktion& k)
{
    std::vector<std::string> faults;
    const std::vector<CIwKonsProfil*> all = activeProfiles(k);
    for (const CIwBlocker& o : k.openingBlocks) {
        // An opening without an upper limit (DBL_MAX) needs no horizontal over it, and one
        // starting at z 0 needs none under it, so these two begin as fulfilled.
        bool left = false, right = false, over = o.zTop == DBL_MAX, under = std::fabs(o.zBottom) <= 1e-10;
        for (const CIwKonsProfil* v : k.frontVerticals) {
            if (!v->active) continue;
            const Box b = boxOf(v);
            // For an opening 1000..1900, a kind 3 vertical must occupy 960..1000 and a kind 4
            // vertical 1900..1940. The right kind on the wrong side does not count.
            left = left || (v->kind == 3 && std::fabs(b.hi[0] - o.x0) <= kTouch);
            right = right || (v->kind == 4 && std::fabs(b.lo[0] - o.x1) <= kTouch);
        }
        for (const CIwKonsProfil* h : k.frontHorizontals) {
            if (!h->active) continue;
            const Box b = boxOf(h);
            // A single horizontal has to cover the full width; two shorter ones meeting within the
            // opening do not add up.
            const bool spans = b.lo[0] <= o.x0 + kTouch && b.hi[0] >= o.x1 - kTouch;
            over = over || (spans && std::fabs(b.lo[2] - o.zTop) <= kTouch);
            under = under || (spans && std::fabs(b.hi[2] - o.zBottom) <= kTouch);
        }
        char name[80];
        std::snprintf(name, sizeof name, "opening %.1f..%.1f: ", o.x0, o.x1);
        if (!left) faults.push_back(std::string(name) + "no vertical at its start");
        if (!right) faults.push_back(std::string(name) + "no vertical at its end");
        if (!over) faults.push_back(std::string(name) + "no horizontal over it");
        if (!under) faults.push_back(std::string(name) + "no horizontal under it");
        // With a niche depth the frame around the opening is still required, but profiles may pass
        // across it.
        if (o.nicheDepth != 0.0) continue;
        for (const CIwKonsProfil* p : all) {
            const Box b = boxOf(p);
            // Depth (y) is not compared, so profiles of either face count. For an opening without
            // upper limit the minimum falls back to the profile's own top.
            const bool crosses = std::min(b.hi[0], o.x1) - std::max(b.lo[0], o.x0) > kTouch &&
                                 std::min(b.hi[2], o.zTop) - std::max(b.lo[2], o.zBottom) > kTouch;
            if (crosses) faults.push_back(std::string(name) + "crossed by " + describe(p));
        }
    }
    return faults;
}

std::vector<std::string> frameSpacingFaults(CVwKonstruktion& k)
{
    std::vector<std::string> faults;
    const bool partition = k.vorwand->wallKind == 1;
    for (int face = 0; face < (partition ? 2 : 1); ++face) {
        const bool front = face == 0;
        const CIwKonsProfil* first = front ? k.frontStartVertical : k.backStartVertical;
        const CIwKonsProfil* last = front ? k.frontEndVertical : k.backEndVertical;
        std::vector<double> xs;
        // Without an active end vertical the face's base point marks the end, so xs always holds
        // at least two values and the gaps at the ends are measured too.
        xs.push_back(first && first->active ? first->getStartPointOffset20().x
                                            : (front ? k.frontStartBase : k.backStartBase).x);
        for (const CIwKonsProfil* v : front ? k.frontVerticals : k.backVerticals)
            if (v->active) xs.push_back(v->getStartPointOffset20().x);
        xs.push_back(last && last->active ? last->getStartPointOffset20().x
                                          : (front ? k.frontEndBase : k.backEndBase).x);
        // Only the values between the two ends are sorted; the first and last stay in place as the
        // limits of the face.
        std::sort(xs.begin() + 1, xs.end() - 1);
        for (std::size_t i = 1; i < xs.size(); ++i) {
            // Exactly 500 is allowed, and the small addition absorbs rounding.
            if (xs[i] - xs[i - 1] <= 500.0 + 1e-6) continue;
            // A vertical cut away whole by an opening open at the top leaves its gap to the opening.
            bool opened = false;
            // Any shared stretch excuses the whole gap: for 600..1400 an opening 1000..1900 open
            // at the top is enough, while one closed at the top excuses nothing.
            for (const CIwBlocker& o : k.openingBlocks)
                opened = opened || (o.zTop == DBL_MAX && o.x0 < xs[i] && o.x1 > xs[i - 1]);
            // The middle of a gap is not set into a module (it moves beside it or is left out).
            for (const CIwBlocker& m : front ? k.frontModules : k.backModules)
                opened = opened || (m.x0 < xs[i] && m.x1 > xs[i - 1]);
            if (opened) continue;
            char text[120];
            std::snprintf(text, sizeof text, "%s verticals %.1f apart at %.1f..%.1f", front ? "front" : "back",
                          xs[i] - xs[i - 1], xs[i - 1], xs[i]);
            faults.push_back(text);
        }
    }
    return faults;
}
