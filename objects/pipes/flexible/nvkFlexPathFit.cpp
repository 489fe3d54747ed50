#include "nvkFlexPathFit.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "AcGeContext.h"
#include "AcGeLineSeg3d.h"

namespace {

std::uint64_t g_runCount = 0;

// The far lead points stand in for the straight continuation beyond each port.
constexpr double kFarLead = 17000.0;
constexpr double kLeadInside = 10.0;
constexpr int kFirstLead = 11;
// A lead corner this close to the line of its neighbours is not worth an arc: the inner point
// is put onto the lead line instead.
constexpr double kProjectBelow = 50.0;
constexpr double kStartLeadCap = 1500.0;
constexpr double kStartLeadReach = 10.0;
constexpr double kEndLeadReach = 1.0;
constexpr double kRadiusStep = 10.0;
constexpr double kNudge = 5.0;
// Steps of 10 beyond this many are taken at once: a row's radius of 1e10 (or of a damaged
// drawing) would otherwise lower it a billion times for every corner.
constexpr double kRadiusStepsOneByOne = 64.0;

double distanceToLine(const AcGePoint3d& p, const AcGePoint3d& a, const AcGePoint3d& b)
{
    const AcGeVector3d d = b - a;
    const double length = d.length();
    if (length <= 0.0) return p.distanceTo(a);
    return (p - a).crossProduct(d).length() / length;
}

AcGePoint3d projectOntoLine(const AcGePoint3d& p, const AcGePoint3d& a, const AcGePoint3d& b)
{
    const AcGeVector3d d = b - a;
    const double lengthSq = d.lengthSqrd();
    if (lengthSq <= 0.0) return a;
    return a + d * ((p - a).dotProduct(d) / lengthSq);
}

AcGePoint3d middleOf(const AcGePoint3d& a, const AcGePoint3d& b) { return a + (b - a) * 0.5; }

bool samePoints(const std::vector<AcGePoint3d>& a, const std::vector<AcGePoint3d>& b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].z != b[i].z) return false;
    }
    return true;
}

// One fitted corner, in the order of its own triple (a, b, c).
struct Fillet {
    AcGePoint3d t1, middle, t2;
    AcGeVector3d incoming;  // normalize(b - a)
    double turn = 0.0;      // angle between the two legs
    double radius = 0.0;
    double angle = 0.0;     // central angle
};

bool filletWithBendRadius(nvkFlexPathSettings& settings, const AcGePoint3d& a, const AcGePoint3d& b,
                          const AcGePoint3d& c, Fillet& fillet)
{
    double r = settings.bendRadius;
    std::vector<AcGePoint3d> points;
    if (!filletCorner(settings, a, b, c, r, points)) return false;
    fillet.t1 = points[0];
    fillet.middle = points[1];
    fillet.t2 = points[2];
    fillet.incoming = (b - a).normal();
    fillet.turn = (b - a).angleTo(c - b);
    fillet.radius = r;
    fillet.angle = settings.lastArcAngle;
    return true;
}

AcGePoint3d centreOf(const AcGePoint3d& a, const AcGePoint3d& middle, const AcGePoint3d& b, double radius)
{
    return middle + (middleOf(a, b) - middle).normal() * radius;
}

enum class ArcKind { kPlain, kEndLead, kLastInner };

void appendArc(nvkFlexPathOutput& out, const Fillet& f, int mode, double pipeRadius, ArcKind kind)
{
    if (mode == kFlexFitAxis) {
        out.arcs.insert(out.arcs.end(), {f.t1, f.middle, f.t2});
        return;
    }
    const AcGeVector3d d = (f.t2 - f.t1).perpVector().normal();
    const AcGePoint3d chordMiddle = middleOf(f.t1, f.t2);
    const bool near = (f.middle + d * pipeRadius).distanceTo(chordMiddle) <
                      (f.middle - d * pipeRadius).distanceTo(chordMiddle);
    const double sign = near ? -1.0 : 1.0;
    const AcGePoint3d& first = near ? f.t1 : f.t2;
    const AcGePoint3d& last = near ? f.t2 : f.t1;
    out.arcs.insert(out.arcs.end(), {first, f.middle, last});

    // The normal that carries the first point onto the last one about the centre.
    const AcGePoint3d centre = centreOf(first, f.middle, last, f.radius);
    AcGeVector3d normal = (first - centre).crossProduct(last - centre);
    if (normal.length() <= AcGeContext::gTol.equalVector()) {
        normal = f.incoming.crossProduct((near ? f.t2 : f.t1) - f.middle);
    }
    out.normals.push_back(normal.normal());

    double angle = sign * f.angle;
    if (kind == ArcKind::kEndLead) angle = -sign * f.turn;
    if (kind == ArcKind::kLastInner) angle = f.angle;
    out.radiiAngles.push_back(f.radius);
    out.radiiAngles.push_back(angle);
}

}  // namespace

bool filletCorner(nvkFlexPathSettings& settings, const AcGePoint3d& a, const AcGePoint3d& b, const AcGePoint3d& c,
                  double& r, std::vector<AcGePoint3d>& out, bool keepRadius)
{
    for (;;) {
        const AcGeVector3d u = (a - b).normal();
        const AcGeVector3d v = (c - b).normal();
        const double shorterLeg = std::min(a.distanceTo(b), c.distanceTo(b));
        const double theta = (b - a).angleTo(c - b);
        if (theta <= AcGeContext::gTol.equalVector() || u.isZeroLength() || v.isZeroLength()) return false;
        const double h = (M_PI - theta) * 0.5;
        const double tangent = r / std::tan(h);
        const AcGePoint3d t1 = b + u * tangent;
        const AcGePoint3d t2 = b + v * tangent;
        const AcGeVector3d m = (middleOf(t1, t2) - b).normal();
        const AcGePoint3d centre = b + m * (r / std::sin(h));
        const AcGePoint3d middle = centre - m * r;
        if (std::isfinite(tangent) && tangent <= shorterLeg * 0.5) {
            out.push_back(t1);
            out.push_back(middle);
            out.push_back(t2);
            settings.lastArcAngle = (t1 - centre).angleTo(t2 - centre);
            return true;
        }
        // A radius that would not stay positive is no radius (catalogues without a minimum).
        if (keepRadius || !(settings.upperBendLimit > r && r > settings.minimumBendRadius && r > kRadiusStep)) {
            return false;
        }
        // The radius that just fits; the steps down to it are all taken while they stay above
        // the minimum, so leaping over them gives the radius the single steps reach.
        const double fitting = shorterLeg * 0.5 * std::tan(h);
        const double steps = std::floor((r - fitting) / kRadiusStep) - 1.0;
        if (std::isfinite(steps) && steps > kRadiusStepsOneByOne) {
            const double leapt = r - steps * kRadiusStep;
            if (!(leapt > settings.minimumBendRadius && leapt > kRadiusStep)) return false;
            r = leapt;
            continue;
        }
        r -= kRadiusStep;
    }
}

bool fitFlexPath(nvkFlexPathSettings& settings, std::vector<AcGePoint3d>& work, const AcGeVector3d& startDir,
                 const AcGeVector3d& endDir, int mode, nvkFlexPathOutput& out)
{
    const AcGeVector3d s = startDir.normal();
    const AcGeVector3d e = endDir.normal();
    settings.firstCornerStraight = false;
    settings.lastCornerStraight = false;
    const std::size_t n = work.size();
    if (n < 2) return false;
    const double tol = AcGeContext::gTol.equalPoint();

    if (n == 2) {
        const AcGePoint3d p0 = work[0];
        const AcGePoint3d p1 = work[1];
        const double third = p0.distanceTo(p1) / 3.0;
        const AcGeLineSeg3d segment(p0, p1);
        if (!segment.isOn(p0 - s * third) || !segment.isOn(p1 - e * third)) return false;
        out.straights.push_back(p0);
        out.straights.push_back(p1);
        work.clear();
        return true;
    }

    // [far start, start lead corner, P1 ... Pn-2, end lead corner, far end]
    const AcGePoint3d p0 = work.front();
    const AcGePoint3d pn = work.back();
    std::vector<AcGePoint3d> w;
    w.reserve(n + 2);
    w.push_back(p0 + s * kFarLead);
    w.push_back(p0 - s * kLeadInside);
    w.insert(w.end(), work.begin() + 1, work.end() - 1);
    w.push_back(pn - e * kLeadInside);
    w.push_back(pn + e * kFarLead);
    const std::size_t startLead = 1;
    const std::size_t endLead = n;

    // Every failure hands back the user's ends without the lead corners, less what it drops.
    auto fail = [&](std::initializer_list<std::size_t> dropped) {
        std::vector<AcGePoint3d> back;
        back.reserve(n);
        for (std::size_t i = 0; i < w.size(); ++i) {
            if (i == startLead || i == endLead) continue;
            if (std::find(dropped.begin(), dropped.end(), i) != dropped.end()) continue;
            if (i == 0) back.push_back(p0);
            else if (i == w.size() - 1) back.push_back(pn);
            else back.push_back(w[i]);
        }
        work = std::move(back);
        out.clear();
        return false;
    };

    // A lead corner walks at most as far in as the far lead points stand out: a row's upper
    // limit of 1e10, or the largest double of an unset value, would walk it for ever.
    const double leadLimit = std::min(settings.upperBendLimit, kFarLead);

    // Start lead: the lead corner walks into the hose until its arc starts at P0.
    Fillet startArc;
    bool hasStartArc = false;
    for (int k = kFirstLead;; ) {
        w[startLead] = p0 - s * k;
        const double offLine = distanceToLine(w[startLead], w[0], w[2]);
        if (offLine <= tol) {
            settings.firstCornerStraight = true;
            break;
        }
        if (offLine < kProjectBelow) {
            w[2] = projectOntoLine(w[2], w[0], w[startLead]);
            return fail({});
        }
        Fillet f;
        const bool filleted = filletWithBendRadius(settings, w[0], w[startLead], w[2], f);
        if (filleted && k <= leadLimit) {
            if (f.t1.distanceTo(p0) <= kStartLeadReach) {
                startArc = f;
                hasStartArc = true;
                break;
            }
            if (k > kStartLeadCap) return fail({});
            ++k;
            continue;
        }
        if (k < leadLimit) {
            ++k;
            continue;
        }
        return fail({2});
    }

    // Inner corners P1 ... Pn-3 in travel order.
    std::vector<Fillet> inner;
    for (std::size_t i = 2; i + 2 <= n; ++i) {
        Fillet f;
        if (!filletWithBendRadius(settings, w[i - 1], w[i], w[i + 1], f)) {
            const AcGePoint3d moved = w[i + 1] + (w[i + 1] - w[i]).normal() * kNudge;
            if (!filletWithBendRadius(settings, w[i - 1], w[i], moved, f)) return fail({i});
            w[i + 1] = moved;
        }
        inner.push_back(f);
    }

    // End lead, walked from the end backwards, before the last inner corner.
    Fillet endArc;
    bool hasEndArc = false;
    const std::size_t lastInner = n - 1;
    for (int k = kFirstLead;; ) {
        w[endLead] = pn - e * k;
        const double offLine = distanceToLine(w[endLead], w[endLead + 1], w[lastInner]);
        if (offLine <= tol) {
            settings.lastCornerStraight = true;
            break;
        }
        if (offLine < kProjectBelow) {
            w[lastInner] = projectOntoLine(w[lastInner], w[endLead + 1], w[endLead]);
            return fail({});
        }
        Fillet f;
        const bool filleted = filletWithBendRadius(settings, w[endLead + 1], w[endLead], w[lastInner], f);
        if (filleted && k <= leadLimit) {
            if (f.t1.distanceTo(pn) <= kEndLeadReach) {
                endArc = f;
                hasEndArc = true;
                break;
            }
            ++k;
            continue;
        }
        if (k < leadLimit) {
            ++k;
            continue;
        }
        return fail({lastInner});
    }

    // The last inner corner, in reverse against the fixed end lead corner. Like any inner
    // corner, one that does not fit is tried once more with the point after it (here the
    // previous point) moved 5 further along its leg; the previous arc keeps its place, and
    // the move keeps the leg's line, so the straight piece between the two arcs stays on it.
    Fillet lastArc;
    if (!filletWithBendRadius(settings, w[endLead], w[lastInner], w[lastInner - 1], lastArc)) {
        const AcGePoint3d moved = w[lastInner - 1] + (w[lastInner - 1] - w[lastInner]).normal() * kNudge;
        if (!filletWithBendRadius(settings, w[endLead], w[lastInner], moved, lastArc)) return fail({lastInner});
        w[lastInner - 1] = moved;
    }

    // Straight pieces in travel order, from P0 through each arc's entry and exit.
    AcGePoint3d from = p0;
    auto through = [&](const AcGePoint3d& entry, const AcGePoint3d& exit) {
        out.straights.push_back(from);
        out.straights.push_back(entry);
        from = exit;
    };
    if (hasStartArc) through(startArc.t1, startArc.t2);
    for (const Fillet& f : inner) through(f.t1, f.t2);
    through(lastArc.t2, lastArc.t1);
    if (hasEndArc) {
        out.straights.push_back(from);
        out.straights.push_back(endArc.t2);
    } else {
        out.straights.push_back(from);
        out.straights.push_back(pn);
    }

    const double pipeRadius = settings.pipeRadius;
    if (hasStartArc) appendArc(out, startArc, mode, pipeRadius, ArcKind::kPlain);
    for (const Fillet& f : inner) appendArc(out, f, mode, pipeRadius, ArcKind::kPlain);
    if (hasEndArc) {
        out.endLeadArc = static_cast<int>(out.arcs.size() / 3);
        appendArc(out, endArc, mode, pipeRadius, ArcKind::kEndLead);
    }
    appendArc(out, lastArc, mode, pipeRadius, ArcKind::kLastInner);
    work.clear();
    return true;
}

nvkFlexRun runFlexFit(const nvkFlexPathSettings& settings, const std::vector<AcGePoint3d>& points,
                      const AcGeVector3d& startDir, const AcGeVector3d& endDir, int mode, int maxFailures)
{
    ++g_runCount;
    nvkFlexRun run;
    if (!(settings.bendRadius > settings.minimumBendRadius)) return run;
    run.attempted = true;
    nvkFlexPathSettings working = settings;
    std::vector<AcGePoint3d> work = points;
    for (int failures = 0;;) {
        run.output.clear();
        const std::vector<AcGePoint3d> given = work;
        if (fitFlexPath(working, work, startDir, endDir, mode, run.output)) {
            run.fitted = true;
            run.firstStraight = working.firstCornerStraight;
            run.lastStraight = working.lastCornerStraight;
            return run;
        }
        ++failures;
        if (work.size() < 3 || failures >= maxFailures || samePoints(work, given)) break;
    }
    run.output.clear();
    run.workingList = std::move(work);
    return run;
}

double flexRunLength(const nvkFlexRun& run)
{
    if (!run.fitted) return 0.0;
    double length = 0.0;
    const std::vector<AcGePoint3d>& straights = run.output.straights;
    for (std::size_t i = 0; i + 1 < straights.size(); i += 2) length += straights[i].distanceTo(straights[i + 1]);
    const std::vector<double>& radiiAngles = run.output.radiiAngles;
    for (std::size_t i = 0; i + 1 < radiiAngles.size(); i += 2) length += radiiAngles[i] * std::fabs(radiiAngles[i + 1]);
    return length;
}

std::uint64_t flexFitRunCount() { return g_runCount; }
