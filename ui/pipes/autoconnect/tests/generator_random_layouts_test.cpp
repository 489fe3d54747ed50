// Both generator commands on many small drawings laid out at random (fixed seeds): a network of
// one to three pipes along the x axis, free or joined ends, a pipe of the other medium crossing
// the way, fixtures (with or without wall discs) or radiators around it. After every run the
// network is whole, every port is joined or where it may stay open, and every connection not
// reached is counted. Its geometry holds too: every link joins two ports that meet, no two parts
// stand in one place, no piece is shorter than the shortest pipe, the branches pass the crossing
// pipe clear of it and rise straight under their connections, the network keeps its size and
// insulation. The same layouts moved, turned about the upright and mirrored (each entity on its
// own, as the host's MOVE, ROTATE and MIRROR leave them) give the same counts and lengths.
#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "AcDbBlockTableRecord.h"
#include "AcDbObjectPointer.h"
#include "AcGeMatrix3d.h"
#include "HostLog.h"
#include "NvkAnschluss.h"
#include "generator_test_support.h"
#include "nvkDbBogen.h"
#include "nvkDbConnectedObject.h"
#include "nvkDbNetComponent.h"
#include "nvkDbRohr.h"
#include "nvkDbTStueck.h"

namespace {

constexpr double kOn = 1e-6;
constexpr double kPi = 3.14159265358979323846;
// Ports that meet, parts in one place: within this.
constexpr double kMeet = 1e-3;
// The shortest straight pipe there is.
constexpr double kLeastPipe = 10.0;

bool onAxis(const AcGePoint3d& p) { return std::fabs(p.y) < kOn && std::fabs(p.z) < kOn; }

// The shortest distance between two segments.
double segmentDistance(const AcGePoint3d& p0, const AcGePoint3d& p1, const AcGePoint3d& q0, const AcGePoint3d& q1)
{
    const AcGeVector3d d1 = p1 - p0, d2 = q1 - q0, r = p0 - q0;
    const double a = d1.dotProduct(d1), e = d2.dotProduct(d2), f = d2.dotProduct(r);
    double s = 0, t = 0;
    if (a <= 1e-12 && e <= 1e-12) return r.length();
    if (a <= 1e-12) {
        t = std::clamp(f / e, 0.0, 1.0);
    } else {
        const double c = d1.dotProduct(r);
        if (e <= 1e-12) {
            s = std::clamp(-c / a, 0.0, 1.0);
        } else {
            const double b = d1.dotProduct(d2), denom = a * e - b * b;
            s = denom > 1e-12 ? std::clamp((b * f - c * e) / denom, 0.0, 1.0) : 0.0;
            t = (b * s + f) / e;
            if (t < 0) {
                t = 0;
                s = std::clamp(-c / a, 0.0, 1.0);
            } else if (t > 1) {
                t = 1;
                s = std::clamp((b - c) / a, 0.0, 1.0);
            }
        }
    }
    return ((p0 + d1 * s) - (q0 + d2 * t)).length();
}

// How the command line names an end leg reached through the network's own pipe.
const char* const kRunOnNamed = "keine \xC3\x9C" "bergangsteile bis zum Anschluss";

std::size_t occurrences(const std::string& text, const std::string& what)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++count;
    return count;
}

std::string narrow(const std::wstring& w) { return std::string(w.begin(), w.end()); }

std::string text(const AcGePoint3d& p)
{
    std::ostringstream s;
    s << p.x << ',' << p.y << ',' << p.z;
    return s.str();
}

class GeneratorRandomLayoutTest : public GeneratorTest {
protected:
    struct Layout {
        bool heating = false;
        bool bypassBelow = false;
        std::vector<double> joints;  // x of the network's ends and joints, ascending
        bool startFed = false, endFed = false;
        bool crossing = false;
        bool wallDiscs = false;  // fixtures only
        double crossingX0 = 0, crossingX1 = 0, crossingY = 0, crossingZ = 0;
        double insulation = 0;  // of the network pipes
        int prefDn = 0;         // chosen in the dialog; 0: the dialog's own
        double dn = 20;         // of the network pipes
        int bypassDepth = 5;    // the dialogs' "Tiefe"/"Abstand" of the bypass
        // End legs reached through the network's own pipe where no joint parts fit (counted);
        // any number of them where the layout is drawn at random near a free end.
        std::size_t standIns = 0;
        bool anyStandIns = false;
        // Radiators as network components, one flow port each at its connection, facing down or
        // level towards the network (heating only); otherwise block attributes.
        bool components = false;
        std::vector<bool> levelPorts;
        AcGeVector3d portNormal(std::size_t i) const
        {
            if (!levelPorts[i]) return -AcGeVector3d::kZAxis;
            return connections[i].y > 0 ? -AcGeVector3d::kYAxis : AcGeVector3d::kYAxis;
        }
        // Where the leg of a connection ends: a level port is connected 150 in front of itself.
        AcGePoint3d target(std::size_t i) const
        {
            return components && levelPorts[i] ? connections[i] + portNormal(i) * 150.0 : connections[i];
        }
        std::vector<AcGePoint3d> connections;
        std::string text() const
        {
            std::ostringstream s;
            s << (heating ? "heating" : "water") << (bypassBelow ? " below" : "") << " joints";
            for (double x : joints) s << ' ' << x;
            s << (startFed ? " fed start" : " free start") << (endFed ? " fed end" : " free end");
            if (crossing) s << " crossing " << crossingX0 << ".." << crossingX1 << " at y " << crossingY;
            if (crossing && crossingZ != 0) s << " z " << crossingZ;
            if (insulation > 0) s << " insulated " << insulation;
            if (prefDn > 0) s << " DN " << prefDn;
            if (dn != 20) s << " network DN " << dn;
            if (bypassDepth != 5) s << " bypass depth " << bypassDepth;
            if (components) {
                s << " radiator ports";
                for (bool level : levelPorts) s << (level ? " level" : " down");
            }
            for (const AcGePoint3d& c : connections) s << " | " << c.x << ',' << c.y << ',' << c.z;
            return s.str();
        }
    };

    // Heating layouts whose radiators stand just beyond a free end of the network, 100 to 250
    // beyond it and near its axis, where the end bend, the leg's corner and the joint parts
    // between them have little room.
    static Layout drawNearAFreeEnd(std::mt19937& rng)
    {
        auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
        Layout l;
        l.heating = true;
        l.anyStandIns = true;
        l.bypassBelow = pick(3) == 0;
        const int pipes = 1 + pick(2);
        double x = 0;
        l.joints.push_back(x);
        for (int i = 0; i < pipes; ++i) l.joints.push_back(x += 1000 + 500 * pick(5));
        const bool atStart = pick(3) == 0;
        l.startFed = !atStart && pick(2) == 1;
        l.endFed = atStart && pick(2) == 1;
        const double beyond = 100 + 10 * pick(16);
        const double cx = atStart ? l.joints.front() - beyond : l.joints.back() + beyond;
        const double side = pick(2) == 0 ? -1.0 : 1.0;
        const double heights[] = {0.0, 46.9, 300.0, 700.0, 900.0, -400.0};
        l.connections.push_back({cx, side * (110 + 20 * pick(12)), heights[pick(6)]});
        l.crossing = pick(4) == 0;
        if (l.crossing) {
            l.crossingX0 = cx - 600;
            l.crossingX1 = cx + 600;
            l.crossingY = side * (60 + 20 * pick(4));
        }
        const double insulations[] = {0.0, 9.0, 20.0};
        l.insulation = insulations[pick(3)];
        const int dns[] = {0, 15, 18, 22};
        l.prefDn = dns[pick(4)];
        const double networkDns[] = {20, 15, 28};
        l.dn = networkDns[pick(3)];
        l.components = pick(2) == 1;
        l.levelPorts.push_back(pick(2) == 1);
        const int depths[] = {5, 0, 60, 150};
        l.bypassDepth = depths[pick(4)];
        l.crossingZ = crossingHeight(pick(6));
        return l;
    }

    // The crossing pipe mostly level with the network; now and then below or above it, where a
    // leg's riser or run may meet it.
    static double crossingHeight(int pick)
    {
        const double heights[] = {0.0, 0.0, 0.0, -200.0, 350.0, 12.0};
        return heights[pick];
    }

    static Layout draw(std::mt19937& rng)
    {
        auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
        Layout l;
        l.heating = pick(2) == 1;
        l.bypassBelow = pick(3) == 0;
        const int pipes = 1 + pick(3);
        double x = 0;
        l.joints.push_back(x);
        for (int i = 0; i < pipes; ++i) l.joints.push_back(x += 1000 + 500 * pick(5));
        l.startFed = pick(2) == 1;
        l.endFed = pick(2) == 1;
        const double lo = l.joints.front(), hi = l.joints.back();
        // Connections: in reach of the network, never beyond a joined end nor on a joint, at least
        // 400 apart along the pipe.
        const double from = l.startFed ? lo + 100 : lo - 800, to = l.endFed ? hi - 100 : hi + 800;
        const int count = 1 + pick(3);
        const double heights[] = {0.0, 46.9, 300.0, 700.0, 900.0, -400.0};
        std::vector<double> taken;
        for (int i = 0; i < count * 4 && static_cast<int>(l.connections.size()) < count; ++i) {
            const double cx = from + (to - from) * pick(1000) / 1000.0;
            const double rounded = std::round(cx / 10.0) * 10.0;
            bool clear = std::all_of(taken.begin(), taken.end(), [&](double t) { return std::fabs(t - rounded) >= 400; });
            for (double j : l.joints) clear &= std::fabs(j - rounded) >= 100;
            if (!clear) continue;
            taken.push_back(rounded);
            const double side = pick(4) == 0 ? -1.0 : 1.0;
            l.connections.push_back({rounded, side * (500 + 100 * pick(8)), heights[pick(6)]});
        }
        l.crossing = pick(2) == 1;
        if (l.crossing) {
            const double cx = l.connections.empty() ? lo : l.connections[pick(static_cast<int>(l.connections.size()))].x;
            l.crossingX0 = cx - 600;
            l.crossingX1 = cx + 600;
            l.crossingY = 200 + 50 * pick(4);
        }
        const double insulations[] = {0.0, 9.0, 20.0};
        l.insulation = insulations[pick(3)];
        const int dns[] = {0, 15, 18, 22};
        l.prefDn = dns[pick(4)];
        const double networkDns[] = {20, 15, 28};
        l.dn = networkDns[pick(3)];
        l.components = l.heating && pick(2) == 1;
        for (std::size_t i = 0; i < l.connections.size(); ++i) l.levelPorts.push_back(pick(2) == 1);
        const int depths[] = {5, 0, 60, 150};
        l.bypassDepth = depths[pick(4)];
        l.crossingZ = crossingHeight(pick(6));
        return l;
    }

    // The layout is drawn along x and then moved, turned or mirrored; the checks read the drawing
    // in the layout's own frame.
    AcGeMatrix3d toLayout;
    AcGePoint3d local(const AcGePoint3d& p) const { return AcGePoint3d(p).transformBy(toLayout); }

    // The x range the live parts on the network's axis cover, as merged intervals.
    std::vector<std::pair<double, double>> axisCover(const std::vector<AcDbObjectId>& parts) const
    {
        std::vector<std::pair<double, double>> spans;
        for (const AcDbObjectId& id : parts) {
            AcDbObjectPointer<nvkDbConnectedObject> part(id, AcDb::kForRead);
            if (part.openStatus() != Acad::eOk || part->isErased()) continue;
            double a = 1e18, b = -1e18;
            for (int k = 0; k < part->anschlussAnzahl(false); ++k) {
                const NvkAnschluss* port = part->getAnschluss(k);
                if (!port || !onAxis(local(port->getPosition()))) continue;
                a = std::min(a, local(port->getPosition()).x);
                b = std::max(b, local(port->getPosition()).x);
            }
            if (a > b) continue;
            if (onAxis(local(part->axisPoint()))) {
                a = std::min(a, local(part->axisPoint()).x);
                b = std::max(b, local(part->axisPoint()).x);
            }
            spans.push_back({a, b});
        }
        std::sort(spans.begin(), spans.end());
        std::vector<std::pair<double, double>> merged;
        for (const auto& s : spans) {
            if (!merged.empty() && s.first <= merged.back().second + 1e-3)
                merged.back().second = std::max(merged.back().second, s.second);
            else
                merged.push_back(s);
        }
        return merged;
    }

    // Live made parts, grouped by joined ports; each group must touch the network's axis.
    void expectNothingLoose() const
    {
        std::map<AcDbObjectId, int> group;
        std::vector<AcDbObjectId> live;
        for (const AcDbObjectId& id : engine.madeIds)
            if (isLive(id)) live.push_back(id);
        std::set<AcDbObjectId> seen;
        for (const AcDbObjectId& start : live) {
            if (seen.count(start)) continue;
            std::vector<AcDbObjectId> todo{start};
            seen.insert(start);
            bool touches = false;
            while (!todo.empty()) {
                const AcDbObjectId id = todo.back();
                todo.pop_back();
                AcDbObjectPointer<nvkDbConnectedObject> part(id, AcDb::kForRead);
                if (part.openStatus() != Acad::eOk) continue;
                for (int k = 0; k < part->anschlussAnzahl(false); ++k) {
                    const NvkAnschluss* port = part->getAnschluss(k);
                    if (!port) continue;
                    touches |= onAxis(local(port->getPosition()));
                    const AcDbObjectId next = port->getConBauteilId();
                    if (next.isNull() || seen.count(next) || !isLive(next)) continue;
                    touches |= std::find(live.begin(), live.end(), next) == live.end();  // an old part
                    seen.insert(next);
                    todo.push_back(next);
                }
            }
            EXPECT_TRUE(touches) << "a made part joined to nothing of the network";
        }
    }

    // Ports of live made parts that are free, and whether each lies within the engine's point
    // tolerance of one of the points (the engine treats such a port as on its connection).
    bool reachesNear(const AcGePoint3d& point) const
    {
        bool found = false;
        for (const FreePort& port : freePortsOfMadeParts())
            found |= local(port.position).distanceTo(point) <= engine.tol.equalPoint();
        return found;
    }
    void expectJoinedOrNear(const std::vector<AcGePoint3d>& allowed) const
    {
        for (const FreePort& port : freePortsOfMadeParts()) {
            const AcGePoint3d at = local(port.position);
            const bool near = std::any_of(allowed.begin(), allowed.end(), [&](const AcGePoint3d& p) {
                return at.distanceTo(p) <= engine.tol.equalPoint();
            });
            EXPECT_TRUE(near) << "open port at " << at.x << "," << at.y << "," << at.z;
        }
    }

    // What a run gives, to compare a moved, turned or mirrored run with the placed one.
    struct Outcome {
        unsigned failures = 0;
        std::map<std::string, int> kinds;  // live new parts per kind
        std::vector<double> lengths;       // of the live new straight pipes, ascending
    };
    Outcome outcome() const
    {
        Outcome o;
        o.failures = engine.failureCount;
        for (const AcDbObjectId& id : engine.madeIds) {
            AcDbObjectPointer<nvkDbConnectedObject> part(id, AcDb::kForRead);
            if (part.openStatus() != Acad::eOk || part->isErased()) continue;
            const std::wstring kind = part->isA()->name();
            ++o.kinds[std::string(kind.begin(), kind.end())];
            if (part->isKindOf(nvkDbRohr::desc())) o.lengths.push_back(part->startPoint().distanceTo(part->endPoint()));
        }
        std::sort(o.lengths.begin(), o.lengths.end());
        return o;
    }
    static void expectSameOutcome(const Outcome& placed, const Outcome& moved)
    {
        EXPECT_EQ(moved.failures, placed.failures);
        EXPECT_EQ(moved.kinds, placed.kinds);
        EXPECT_EQ(moved.lengths.size(), placed.lengths.size());
        for (std::size_t i = 0; i < std::min(moved.lengths.size(), placed.lengths.size()); ++i)
            EXPECT_NEAR(moved.lengths[i], placed.lengths[i], 1e-3) << "pipe " << i;
    }

    // Every entity of the drawing, each on its own, as the host's MOVE, ROTATE and MIRROR do.
    void transformEverything(const AcGeMatrix3d& m)
    {
        AcDbObjectPointer<AcDbBlockTableRecord> space(drawing.db()->modelSpaceId(), AcDb::kForRead);
        AcDbBlockTableRecordIterator* it = nullptr;
        ASSERT_EQ(space->newIterator(it), Acad::eOk);
        AcDbObjectIdArray ids;
        for (; !it->done(); it->step()) {
            AcDbObjectId id;
            if (it->getEntityId(id) == Acad::eOk) ids.append(id);
        }
        delete it;
        space.close();
        for (const AcDbObjectId& id : ids) {
            AcDbObjectPointer<AcDbEntity> entity(id, AcDb::kForWrite);
            if (entity.openStatus() == Acad::eOk) EXPECT_EQ(entity->transformBy(m), Acad::eOk);
        }
    }

    // Every live part of the drawing's model space that has ports.
    std::vector<AcDbObjectId> liveParts() const
    {
        std::vector<AcDbObjectId> ids;
        AcDbObjectPointer<AcDbBlockTableRecord> space(drawing.db()->modelSpaceId(), AcDb::kForRead);
        AcDbBlockTableRecordIterator* it = nullptr;
        if (space->newIterator(it) != Acad::eOk) return ids;
        for (; !it->done(); it->step()) {
            AcDbObjectId id;
            if (it->getEntityId(id) == Acad::eOk && isLive(id) && isKind(id, nvkDbConnectedObject::desc()))
                ids.push_back(id);
        }
        delete it;
        return ids;
    }
    bool made(const AcDbObjectId& id) const
    {
        return std::find(engine.madeIds.begin(), engine.madeIds.end(), id) != engine.madeIds.end();
    }

    // A link joins two ports that meet: the partner names the port back, both lie on one point,
    // face each other and have one size.
    void expectLinksMeet() const
    {
        for (const AcDbObjectId& id : engine.madeIds) {
            AcDbObjectPointer<nvkDbConnectedObject> part(id, AcDb::kForRead);
            if (part.openStatus() != Acad::eOk || part->isErased()) continue;
            for (int k = 0; k < part->anschlussAnzahl(false); ++k) {
                const NvkAnschluss* port = part->getAnschluss(k);
                if (!port || port->getConBauteilId().isNull() || !isLive(port->getConBauteilId())) continue;
                AcDbObjectPointer<nvkDbConnectedObject> other(port->getConBauteilId(), AcDb::kForRead);
                ASSERT_EQ(other.openStatus(), Acad::eOk);
                const NvkAnschluss* back = other->getAnschluss(port->getConAnsNr());
                const std::string where = std::string(" port ") + std::to_string(k) + " at " + text(local(port->getPosition()));
                ASSERT_TRUE(back != nullptr) << "names a port its partner does not have:" << where;
                EXPECT_EQ(back->getConBauteilId(), id) << "not named back:" << where;
                EXPECT_LE(back->getPosition().distanceTo(port->getPosition()), kMeet) << "ports apart:" << where;
                EXPECT_LT(back->getNormal().dotProduct(port->getNormal()), -1 + 1e-6) << "ports not facing:" << where;
                if (!standInIds.count(id) && !standInIds.count(port->getConBauteilId()))
                    EXPECT_EQ(back->getDn(), port->getDn()) << "sizes differ:" << where;
            }
        }
    }

    // No two new fittings on one point, no new fitting standing inside a pipe (on its axis, or
    // nearer it than its outer radius where the fitting is not joined to it), no two pipes lying
    // one over the other, no new pipe running through a pipe it is not joined to (their bodies
    // overlap; two pipes on one fitting meet there and are not held to this).
    void expectNothingInOnePlace() const
    {
        std::vector<std::pair<AcGePoint3d, AcGePoint3d>> pipes;
        std::vector<AcDbObjectId> pipeIds;
        std::vector<double> pipeRadii;
        std::vector<bool> pipeMade;
        std::vector<std::set<AcDbObjectId>> pipeJoins;
        std::vector<AcGePoint3d> fittings;
        std::vector<std::set<AcDbObjectId>> fittingJoins;
        for (const AcDbObjectId& id : liveParts()) {
            AcDbObjectPointer<nvkDbConnectedObject> part(id, AcDb::kForRead);
            if (part->isKindOf(nvkDbRohr::desc())) {
                pipes.push_back({local(part->startPoint()), local(part->endPoint())});
                pipeIds.push_back(id);
                pipeRadii.push_back(part->getAnschluss(0)->getDurchmesser() / 2);
                pipeMade.push_back(made(id));
                std::set<AcDbObjectId> joins;
                for (int k = 0; k < part->anschlussAnzahl(false); ++k)
                    if (const NvkAnschluss* port = part->getAnschluss(k); port && !port->getConBauteilId().isNull())
                        joins.insert(port->getConBauteilId());
                pipeJoins.push_back(joins);
            } else if (made(id) && (part->isKindOf(nvkDbBogen::desc()) || part->isKindOf(nvkDbTStueck::desc()))) {
                fittings.push_back(local(part->axisPoint()));
                std::set<AcDbObjectId> joins;
                for (int k = 0; k < part->anschlussAnzahl(false); ++k)
                    if (const NvkAnschluss* port = part->getAnschluss(k)) joins.insert(port->getConBauteilId());
                fittingJoins.push_back(joins);
            }
        }
        for (std::size_t i = 0; i < fittings.size(); ++i) {
            for (std::size_t j = i + 1; j < fittings.size(); ++j)
                EXPECT_GT(fittings[i].distanceTo(fittings[j]), kMeet) << "two fittings at " << text(fittings[i]);
            for (std::size_t p = 0; p < pipes.size(); ++p) {
                const auto& [a, b] = pipes[p];
                const double off = segmentDistance(fittings[i], fittings[i], a, b);
                const bool onAxis = off < kMeet && fittings[i].distanceTo(a) > 1.0 && fittings[i].distanceTo(b) > 1.0;
                const bool withinBore = off < pipeRadii[p] - kMeet && !fittingJoins[i].count(pipeIds[p]);
                EXPECT_FALSE(onAxis || withinBore)
                    << "a fitting at " << text(fittings[i]) << " inside the pipe " << text(a) << " " << text(b);
            }
        }
        for (std::size_t i = 0; i < pipes.size(); ++i) {
            for (std::size_t j = i + 1; j < pipes.size(); ++j) {
                if (!pipeMade[i] && !pipeMade[j]) continue;
                const auto& [a, b] = pipes[i];
                const auto& [c, d] = pipes[j];
                const AcGeVector3d u = (b - a).normal();
                const bool oneLine = u.isParallelTo(d - c) && segmentDistance(c - u * 1e9, c + u * 1e9, a, a) <= kMeet;
                if (!oneLine) continue;
                // On one line: their stretches along it may touch, not overlap.
                const double s0 = std::min(u.dotProduct(a - a), u.dotProduct(b - a)),
                             s1 = std::max(u.dotProduct(a - a), u.dotProduct(b - a));
                const double t0 = std::min(u.dotProduct(c - a), u.dotProduct(d - a)),
                             t1 = std::max(u.dotProduct(c - a), u.dotProduct(d - a));
                EXPECT_LE(std::min(s1, t1) - std::max(s0, t0), kMeet)
                    << "two pipes one over the other: " << text(a) << " " << text(b) << " and " << text(c) << " "
                    << text(d);
            }
        }
        auto joinedOrOnOneFitting = [&](std::size_t i, std::size_t j) {
            if (pipeJoins[i].count(pipeIds[j]) || pipeJoins[j].count(pipeIds[i])) return true;
            return std::any_of(pipeJoins[i].begin(), pipeJoins[i].end(),
                               [&](const AcDbObjectId& f) { return pipeJoins[j].count(f) > 0; });
        };
        for (std::size_t i = 0; i < pipes.size(); ++i) {
            if (!pipeMade[i]) continue;
            for (std::size_t j = 0; j < pipes.size(); ++j) {
                if (j == i || (pipeMade[j] && j < i) || joinedOrOnOneFitting(i, j)) continue;
                const auto& [a, b] = pipes[i];
                const auto& [c, d] = pipes[j];
                const AcGeVector3d u = (b - a).normal();
                if (u.isParallelTo(d - c) && segmentDistance(c - u * 1e9, c + u * 1e9, a, a) <= kMeet) continue;
                EXPECT_GE(segmentDistance(a, b, c, d), pipeRadii[i] + pipeRadii[j] - kMeet)
                    << "a new pipe " << text(a) << " " << text(b) << " runs through the pipe " << text(c) << " "
                    << text(d);
            }
        }
    }

    AcDbObjectId crossingId;
    static constexpr double kComponentDn = 15;

    // Where no joint parts fit between a radiator's end bend and the corner of its leg, the
    // network's own pipe runs on from the bend along the leg (counted, so that the planner checks
    // the size there): a pipe of the network's size off its axis whose size changes at its far
    // end, at the corner under the connection or on the connection itself.
    std::set<AcDbObjectId> standInIds;
    std::set<AcDbObjectId> findStandIns(const Layout& l) const
    {
        std::set<AcDbObjectId> found;
        const double connectionDn = l.components ? kComponentDn : engine.prefDn;
        for (const AcDbObjectId& id : engine.madeIds) {
            if (!isLive(id) || !isKind(id, nvkDbRohr::desc())) continue;
            AcDbObjectPointer<nvkDbRohr> pipe(id, AcDb::kForRead);
            if (pipe->getAnschluss(0)->getDn() != l.dn) continue;
            if (onAxis(local(pipe->startPoint())) && onAxis(local(pipe->endPoint()))) continue;
            bool sizeChanges = false;
            for (int k = 0; k < 2; ++k) {
                const NvkAnschluss* port = pipe->getAnschluss(k);
                const AcDbObjectId partner = port->getConBauteilId();
                if (!partner.isNull() && isLive(partner)) {
                    AcDbObjectPointer<nvkDbConnectedObject> other(partner, AcDb::kForRead);
                    const NvkAnschluss* back = other->getAnschluss(port->getConAnsNr());
                    sizeChanges |= back && back->getDn() != l.dn;
                    continue;
                }
                for (const AcGePoint3d& c : l.connections)
                    sizeChanges |= local(port->getPosition()).distanceTo(c) <= engine.tol.equalPoint() && connectionDn != l.dn;
            }
            if (sizeChanges) found.insert(id);
        }
        return found;
    }
    // A stand-in is a copy of the network pipe (its insulation too), level at the network's
    // height, and leaves a 90 degree end bend on the network's axis.
    void expectStandInsCopyTheNetwork(const Layout& l) const
    {
        for (const AcDbObjectId& id : standInIds) {
            AcDbObjectPointer<nvkDbRohr> pipe(id, AcDb::kForRead);
            const AcGePoint3d a = local(pipe->startPoint()), b = local(pipe->endPoint());
            const std::string at = " the network's pipe run on from an end bend " + text(a) + " " + text(b);
            EXPECT_TRUE(l.heating) << at;
            EXPECT_EQ(pipe->isostaerke(), l.insulation) << at;
            EXPECT_NEAR(a.z, 0.0, kOn) << at;
            EXPECT_NEAR(b.z, 0.0, kOn) << at;
            bool fromEndBend = false;
            for (int k = 0; k < 2; ++k) {
                const AcDbObjectId next = pipe->getAnschluss(k)->getConBauteilId();
                if (next.isNull() || !isKind(next, nvkDbBogen::desc())) continue;
                AcDbObjectPointer<nvkDbBogen> bend(next, AcDb::kForRead);
                fromEndBend |= onAxis(local(bend->axisPoint())) && bend->getAnschluss(0)->getDn() == l.dn;
            }
            EXPECT_TRUE(fromEndBend) << at;
        }
    }

    // The pieces: none shorter than the shortest pipe; the network's own pieces and tees keep its
    // size and insulation ("the network pipe's insulation description, its insulation thickness,
    // its insulation record" for a tee, a copy of the network pipe for a piece); a branch runs
    // level at the network's height or at its target's height, or passes a crossing pipe at the
    // bypass height or beyond it (two 45-degree bends rise no less than their own lengths allow),
    // and rises straight under its target (the connection, or the wall disc's port); none touches
    // the crossing pipe.
    void expectPiecesAndHeights(const Layout& l) const
    {
        double crossingRadius = 0;
        AcGePoint3d c0, c1;
        if (!crossingId.isNull()) {
            AcDbObjectPointer<nvkDbRohr> crossing(crossingId, AcDb::kForRead);
            crossingRadius = crossing->getAnschluss(0)->getDurchmesser() / 2;
            c0 = local(crossing->startPoint());
            c1 = local(crossing->endPoint());
        }
        std::vector<AcGePoint3d> targets = l.connections;
        for (std::size_t i = 0; i < l.connections.size(); ++i) targets.push_back(l.target(i));
        for (const AcDbObjectId& id : engine.madeIds) {
            if (!isLive(id) || !isKind(id, nvkDbNetComponent::desc())) continue;
            AcDbObjectPointer<nvkDbConnectedObject> disc(id, AcDb::kForRead);
            for (int k = 0; k < disc->anschlussAnzahl(false); ++k) targets.push_back(local(disc->getAnschluss(k)->getPosition()));
        }
        std::vector<double> levels{0.0};
        for (const AcGePoint3d& c : targets) levels.push_back(c.z);
        const double bypass = crossingRadius + l.bypassDepth;
        // A crossing pipe, or another branch a leg is led around.
        auto passes = [&](double z) { return l.bypassBelow ? z <= -bypass + kOn : z >= bypass - kOn; };
        for (const AcDbObjectId& id : engine.madeIds) {
            if (!isLive(id)) continue;
            if (!isKind(id, nvkDbNetComponent::desc()) && !standInIds.count(id)) {
                // A branch reaches its connection at the connection's size: the DN chosen in the
                // dialog for a fixture's or radiator's attribute (a wall disc's ports are its own).
                AcDbObjectPointer<nvkDbConnectedObject> part(id, AcDb::kForRead);
                for (int k = 0; k < part->anschlussAnzahl(false); ++k) {
                    const AcGePoint3d at = local(part->getAnschluss(k)->getPosition());
                    for (const AcGePoint3d& c : l.connections)
                        if (at.distanceTo(c) <= engine.tol.equalPoint())
                            EXPECT_EQ(part->getAnschluss(k)->getDn(), l.components ? kComponentDn : engine.prefDn)
                                << "at the connection " << text(c) << " port " << k << " of a "
                                                                            << narrow(part->isA()->name());
                }
            }
            if (isKind(id, nvkDbTStueck::desc())) {
                AcDbObjectPointer<nvkDbTStueck> tee(id, AcDb::kForRead);
                const std::string at = " tee at " + text(local(tee->axisPoint()));
                EXPECT_EQ(tee->isostaerkeA(), l.insulation) << at;
                EXPECT_EQ(tee->isostaerkeE(), l.insulation) << at;
                EXPECT_EQ(tee->isostaerkeT(), l.insulation) << at;
                for (int k = 0; k < 2; ++k) EXPECT_EQ(tee->getAnschluss(k)->getDn(), l.dn) << at;
                continue;
            }
            if (!isKind(id, nvkDbRohr::desc())) continue;
            AcDbObjectPointer<nvkDbRohr> pipe(id, AcDb::kForRead);
            const AcGePoint3d a = local(pipe->startPoint()), b = local(pipe->endPoint());
            const std::string at = " pipe " + text(a) + " " + text(b);
            EXPECT_GE(a.distanceTo(b), kLeastPipe - 1e-6) << "shorter than the shortest pipe:" << at;
            // A bypass keeps its bends apart: the gap to a 45-degree bend is at least the sum of
            // the socket depths and never less than 20.
            for (int k = 0; k < 2; ++k) {
                const AcDbObjectId next = pipe->getAnschluss(k)->getConBauteilId();
                if (next.isNull() || !isKind(next, nvkDbBogen::desc())) continue;
                AcDbObjectPointer<nvkDbBogen> bend(next, AcDb::kForRead);
                if (std::fabs(bend->angle() - 45.0) < 1e-6 || std::fabs(bend->angle() - kPi / 4) < 1e-9)
                    EXPECT_GE(a.distanceTo(b), 20.0 - 1e-6) << "too near a 45-degree bend:" << at;
            }
            if (onAxis(a) && onAxis(b)) {
                EXPECT_EQ(pipe->getAnschluss(0)->getDn(), l.dn) << "network piece:" << at;
                EXPECT_EQ(pipe->isostaerke(), l.insulation) << "network piece:" << at;
            }
            if (l.crossing) {
                const double clear = segmentDistance(a, b, c0, c1) - crossingRadius - pipe->getAnschluss(0)->getDurchmesser() / 2;
                EXPECT_GE(clear, -1e-6) << "into the crossing pipe:" << at;
            }
            const AcGeVector3d d = b - a;
            const double across = std::hypot(d.x, d.y);
            if (across < kOn) {
                // A radiator leg's piece up or down to its connection copies the network pipe's
                // properties, its insulation among them.
                if (l.heating) EXPECT_EQ(pipe->isostaerke(), l.insulation) << "a radiator riser:" << at;
                bool under = std::any_of(targets.begin(), targets.end(), [&](const AcGePoint3d& c) {
                    return std::hypot(c.x - a.x, c.y - a.y) <= engine.tol.equalPoint();
                });
                // A level port is met 150 in front of it by a height bend set on by its start
                // point: the riser stands under that bend's outlet, further along the port.
                for (std::size_t i = 0; l.components && i < l.connections.size(); ++i) {
                    if (!l.levelPorts[i]) continue;
                    const AcGeVector3d n = l.portNormal(i);
                    const AcGeVector3d off(a.x - l.connections[i].x, a.y - l.connections[i].y, 0);
                    under |= off.dotProduct(n) >= 150 - engine.tol.equalPoint() &&
                             (off - n * off.dotProduct(n)).length() <= engine.tol.equalPoint();
                }
                EXPECT_TRUE(under) << "a riser under no connection:" << at;
            } else if (std::fabs(d.z) < kOn) {
                // A radiator leg's level run past a crossing pipe, between the 45-degree bend that
                // leaves the branch and the one that turns back to the leg's height, copies the
                // network pipe's properties. Not copies, and so not checked: the joint pieces
                // from the tee (or from the end bend) to the first 45-degree bend, the sloped
                // pipe between the two bends that return to the leg's height, and the pipe
                // between an end bend's replacement and the bypass's first 45-degree bend.
                int bends45 = 0;
                for (int k = 0; k < 2; ++k) {
                    const AcDbObjectId next = pipe->getAnschluss(k)->getConBauteilId();
                    if (next.isNull() || !isKind(next, nvkDbBogen::desc())) continue;
                    AcDbObjectPointer<nvkDbBogen> bend(next, AcDb::kForRead);
                    if (std::fabs(bend->angle() - 45.0) < 1e-6 || std::fabs(bend->angle() - kPi / 4) < 1e-9) ++bends45;
                }
                if (l.heating && bends45 == 2)
                    EXPECT_EQ(pipe->isostaerke(), l.insulation) << "a radiator leg's run past a crossing:" << at;
                const bool level = passes(a.z) || std::any_of(levels.begin(), levels.end(), [&](double z) {
                                                      return std::fabs(a.z - z) <= engine.tol.equalPoint();
                                                  });
                EXPECT_TRUE(level) << "level at a height of no rule:" << at;
            } else {
                EXPECT_NEAR(std::fabs(d.z), across, 1e-3) << "neither level, upright nor at 45 degrees:" << at;
            }
        }
    }

    void runLayout(const Layout& l, const AcGeMatrix3d& pose = AcGeMatrix3d(), bool posed = false)
    {
        toLayout = pose.inverse();
        const std::wstring layer = l.heating ? L"EG_A1_H_01_ROHRE_VL" : L"EG_A1_S_01_ROHRE_TWK";
        const std::wstring other = l.heating ? L"EG_A1_H_01_ROHRE_RL" : L"EG_A1_S_01_ROHRE_TWW";
        const std::wstring tag = l.heating ? L"VL" : L"KW";
        std::vector<AcDbObjectId> network;
        AcDbObjectIdArray picked;
        for (std::size_t i = 0; i + 1 < l.joints.size(); ++i) {
            network.push_back(addCopperPipe(l.dn, {l.joints[i], 0, 0}, {l.joints[i + 1], 0, 0}, layer));
            picked.append(network.back());
            if (l.insulation > 0) {
                AcDbObjectPointer<nvkDbRohr> pipe(network.back(), AcDb::kForWrite);
                ASSERT_EQ(pipe->setIsostaerke(l.insulation), Acad::eOk);
            }
            if (i > 0) join(network[i - 1], 1, network[i], 0);
        }
        const double lo = l.joints.front(), hi = l.joints.back();
        AcDbObjectId feedStart, feedEnd;
        if (l.startFed) join(feedStart = addCopperPipe(l.dn, {lo - 1000, 0, 0}, {lo, 0, 0}, layer), 1, network.front(), 0);
        if (l.endFed) join(network.back(), 1, feedEnd = addCopperPipe(l.dn, {hi, 0, 0}, {hi + 1000, 0, 0}, layer), 0);
        crossingId = AcDbObjectId();
        if (l.crossing)
            crossingId = addCopperPipe(20, {l.crossingX0, l.crossingY, l.crossingZ}, {l.crossingX1, l.crossingY, l.crossingZ}, other);
        std::vector<AcDbObjectId> radiators;
        for (std::size_t i = 0; i < l.connections.size(); ++i) {
            const AcGePoint3d& c = l.connections[i];
            if (l.components)
                radiators.push_back(addComponent({{c, l.portNormal(i), kComponentDn, L"", L"Heizung_VL"}}));
            else
                radiators.push_back(addFixture(c - AcGeVector3d(10, 0, 0), {{tag, L""}}));
            picked.append(radiators.back());
        }
        if (posed) transformEverything(pose);
        HostLog::instance().clear();
        select(picked);
        const wchar_t* dialog = l.heating ? L"30048" : L"30047";
        if (l.bypassBelow) queueDialog(std::wstring(dialog) + L" check 24046 1");
        if (l.wallDiscs) queueDialog(std::wstring(dialog) + L" check 24047 1");
        if (l.bypassDepth != 5) queueDialog(std::wstring(dialog) + L" set 24050 " + std::to_wstring(l.bypassDepth));
        if (l.prefDn > 0) queueDialog(std::wstring(dialog) + L" select 24053 \"DN " + std::to_wstring(l.prefDn) + L"\"");
        queueDialog(std::wstring(dialog) + L" click IDOK");
        if (l.heating)
            engine.genPipesHz();
        else
            engine.genPipesTw();

        ASSERT_EQ(engine.bypassDepth, l.bypassDepth) << "the dialog's bypass depth";
        // The failure count is the number of connections not reached.
        unsigned notReached = 0;
        for (std::size_t i = 0; i < l.connections.size(); ++i)
            notReached += (l.components ? portJoined(radiators[i], 0) : reachesNear(l.connections[i])) ? 0 : 1;
        standInIds = findStandIns(l);
        if (l.anyStandIns) {
            // Each is named on the command line; one of the connection's own size is not told
            // from a leg's joint pipe by its look.
            const std::size_t named = occurrences(HostLog::instance().text(), kRunOnNamed);
            EXPECT_LE(standInIds.size(), named) << "end legs reached through the network's own pipe";
            EXPECT_EQ(engine.failureCount, notReached + named);
        } else {
            EXPECT_EQ(standInIds.size(), l.standIns) << "end legs reached through the network's own pipe";
            EXPECT_EQ(engine.failureCount, notReached + standInIds.size());
        }
        expectStandInsCopyTheNetwork(l);

        // Every port joined, on its connection, or at a network end that was free before.
        std::vector<AcGePoint3d> open;
        if (!l.components) open = l.connections;
        if (!l.startFed) open.push_back({lo, 0, 0});
        if (!l.endFed) open.push_back({hi, 0, 0});
        // A tee put in beyond a free end whose start or end bend was taken back ends the network
        // there: its outer run end stays open, as the free end did.
        std::vector<double> teeEnds;
        for (const FreePort& port : freePortsOfMadeParts()) {
            const AcGePoint3d at = local(port.position);
            if (!onAxis(at) || port.kind != nvkDbTStueck::desc()->name()) continue;
            const double x = at.x;
            if ((!l.startFed && x < lo) || (!l.endFed && x > hi)) {
                open.push_back(at);
                teeEnds.push_back(x);
            }
        }
        expectJoinedOrNear(open);
        expectNothingLoose();
        expectLinksMeet();
        expectNothingInOnePlace();
        expectPiecesAndHeights(l);

        // The network: one stretch, through every joint, its fed ends joined again, no network
        // pipe gone without a piece in its place, longer only up to a bend or tee put in.
        std::vector<AcDbObjectId> axisParts(network.begin(), network.end());
        for (const AcDbObjectId& id : engine.madeIds) axisParts.push_back(id);
        const auto cover = axisCover(axisParts);
        EXPECT_EQ(cover.size(), 1u) << "the network is broken";
        if (cover.size() != 1) return;
        const double a = cover[0].first, b = cover[0].second;
        for (std::size_t i = 1; i + 1 < l.joints.size(); ++i)
            EXPECT_TRUE(a <= l.joints[i] && l.joints[i] <= b) << "a joint lost at " << l.joints[i];
        if (l.startFed) {
            EXPECT_NEAR(a, lo, 1e-3);
            EXPECT_TRUE(portJoined(feedStart, 1));
        }
        if (l.endFed) {
            EXPECT_NEAR(b, hi, 1e-3);
            EXPECT_TRUE(portJoined(feedEnd, 0));
        }
        for (std::size_t i = 0; i + 1 < l.joints.size(); ++i) {
            const double overlap = std::min(b, l.joints[i + 1]) - std::max(a, l.joints[i]);
            EXPECT_GT(overlap, 1.0) << "the network pipe " << l.joints[i] << ".." << l.joints[i + 1] << " is lost";
        }
        auto endsAtAFitting = [&](double x) {
            for (double t : teeEnds)
                if (std::fabs(t - x) < 1e-3) return true;
            for (const AcDbObjectId& id : engine.madeIds) {
                if (!isLive(id) || !(isKind(id, nvkDbBogen::desc()) || isKind(id, nvkDbTStueck::desc()))) continue;
                AcDbObjectPointer<nvkDbConnectedObject> part(id, AcDb::kForRead);
                const AcGePoint3d axis = local(part->axisPoint());
                if (onAxis(axis) && std::fabs(axis.x - x) < 1e-3) return true;
            }
            return false;
        };
        if (a < lo - 1e-3) {
            EXPECT_TRUE(endsAtAFitting(a)) << "longer at the start without a fitting: " << a;
        }
        if (b > hi + 1e-3) {
            EXPECT_TRUE(endsAtAFitting(b)) << "longer at the end without a fitting: " << b;
        }
    }
};

TEST_F(GeneratorRandomLayoutTest, TheNetworkStaysWholeAndEveryConnectionIsMadeOrCounted)
{
    constexpr int kLayouts = 240;
    for (int seed = 1; seed <= kLayouts; ++seed) {
        std::mt19937 rng(static_cast<std::mt19937::result_type>(seed));
        const Layout layout = draw(rng);
        SCOPED_TRACE(testing::Message() << "seed " << seed << ": " << layout.text());
        resetRun();
        runLayout(layout);
        eraseAll();
    }
}

// Small layouts taken from the random ones, each once as it was found.
TEST_F(GeneratorRandomLayoutTest, LayoutsOnceFoundHoldTheGeometry)
{
    auto layout = [](bool heating, std::vector<double> joints, bool startFed, bool endFed, double insulation,
                     std::vector<AcGePoint3d> connections) {
        Layout l;
        l.heating = heating;
        l.joints = std::move(joints);
        l.startFed = startFed;
        l.endFed = endFed;
        l.insulation = insulation;
        l.connections = std::move(connections);
        return l;
    };
    auto crossing = [](Layout l, double x0, double x1, double y) {
        l.crossing = true;
        l.crossingX0 = x0;
        l.crossingX1 = x1;
        l.crossingY = y;
        return l;
    };
    const struct {
        const char* name;
        Layout layout;
    } cases[] = {
        // The pieces the network pipe is cut into keep its insulation.
        {"insulated water network fed at both ends", layout(false, {0, 2000}, true, true, 20, {{1000, 600, 300}})},
        {"insulated heating network fed at both ends", layout(true, {0, 2000}, true, true, 9, {{1000, 600, 300}})},
        {"insulated water network free at its end", layout(false, {0, 2500, 5500}, false, false, 20, {{4440, 600, 0}})},
        // A crossing pipe that ends on the branch's way is passed like one running across it.
        {"water: a crossing pipe ends on the branch",
         crossing(layout(false, {0, 2500, 5500}, false, false, 0, {{5040, 1200, 0}, {3150, -1100, 300}}), 3840, 5040, 250)},
        {"heating: a crossing pipe ends beside the branch's axis",
         crossing(layout(true, {0, 2000}, false, false, 0, {{1530, 500, -400}}), 1540, 2740, 200)},
        // A radiator leg led past a crossing pipe keeps the network's insulation on its level run.
        {"insulated heating network: a leg passes below a crossing pipe", [&] {
             Layout l = crossing(layout(true, {0, 1000}, true, true, 20, {{470, 1000, 300}}), -130, 1070, 200);
             l.bypassBelow = true;
             return l;
         }()},
        {"insulated heating network: a leg from the free end passes a crossing pipe", [&] {
             Layout l = crossing(layout(true, {0, 2500, 5500, 8500}, false, false, 20, {{9070, 1100, -400}}), 8470,
                                 9670, 200);
             l.prefDn = 15;
             l.bypassDepth = 60;
             return l;
         }()},
        // A connection too near beyond a free end for the reducer and pipes between the end bend
        // and the corner under it: the network's own pipe runs on to the corner (or to a
        // connection level with the network), insulated as the network, counted.
        {"insulated heating network: a radiator near beyond the free end", [&] {
             Layout l = layout(true, {0, 2000}, true, false, 20, {{2500, 150, 300}});
             l.components = true;
             l.levelPorts = {false};
             l.standIns = 1;
             return l;
         }()},
        {"insulated heating network: a block connection near beyond the free end, level with it", [&] {
             Layout l = layout(true, {0, 2000}, true, false, 9, {{2500, 100, 0}});
             l.prefDn = 15;
             l.standIns = 1;
             return l;
         }()},
        // The joint pipe between the end bend and the corner is cut to the gap exactly, also
        // where the chain as found already comes within the search's tolerance of it.
        {"heating: a level radiator port beyond the free end, the leg passing below", [&] {
             Layout l = layout(true, {0, 3000}, false, false, 0, {{3800, 330, 900}});
             l.dn = 15;
             l.bypassBelow = true;
             l.bypassDepth = 0;
             l.prefDn = 22;
             l.components = true;
             l.levelPorts = {true};
             return l;
         }()},
        {"bare heating network: block connections near beyond both free ends", [&] {
             Layout l = layout(true, {0, 2500}, false, false, 0, {{-400, -200, 700}, {2900, 180, -400}});
             l.prefDn = 15;
             l.standIns = 2;
             return l;
         }()},
    };
    // Each placed, and again turned and mirrored: the same checks and the same counts, kinds and
    // lengths.
    const AcGeMatrix3d turned = AcGeMatrix3d::translation(AcGeVector3d(-4321.5, 987.25, 0)) *
                                AcGeMatrix3d::rotation(2.2, AcGeVector3d::kZAxis, AcGePoint3d(-300, 700, 0)) *
                                AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d(50, 0, 0), AcGeVector3d(0.3, 1, 0).normal()));
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << ": " << c.layout.text());
        resetRun();
        runLayout(c.layout);
        const Outcome placed = outcome();
        eraseAll();
        SCOPED_TRACE("turned and mirrored");
        resetRun();
        runLayout(c.layout, turned, true);
        expectSameOutcome(placed, outcome());
        eraseAll();
    }
    toLayout = AcGeMatrix3d();
}

// Every sixth layout again moved and turned about the upright, every twelfth also mirrored across
// an upright plane: the same checks hold in the layout's frame, and the run gives the same
// counts, kinds and pipe lengths as placed.
TEST_F(GeneratorRandomLayoutTest, MovedTurnedAndMirroredLayoutsGiveWhatThePlacedOnesGive)
{
    constexpr int kLayouts = 240;
    for (int seed = 6; seed <= kLayouts; seed += 6) {
        std::mt19937 rng(static_cast<std::mt19937::result_type>(seed));
        Layout layout = draw(rng);
        layout.wallDiscs = !layout.heating && seed % 18 == 0;
        SCOPED_TRACE(testing::Message() << "seed " << seed << ": " << layout.text());
        resetRun();
        runLayout(layout);
        const Outcome placed = outcome();
        eraseAll();
        AcGeMatrix3d pose = AcGeMatrix3d::translation(AcGeVector3d(1234.5, -678.25, 0)) *
                            AcGeMatrix3d::rotation(0.37 * seed, AcGeVector3d::kZAxis, AcGePoint3d(300, 200, 0));
        if (seed % 12 == 0)
            pose = pose * AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d(100, 0, 0), AcGeVector3d(1, 0.6, 0).normal()));
        SCOPED_TRACE(seed % 12 == 0 ? "turned and mirrored" : "turned");
        resetRun();
        runLayout(layout, pose, true);
        expectSameOutcome(placed, outcome());
        eraseAll();
    }
    toLayout = AcGeMatrix3d();
}

// A connection straight over a crossing pipe's axis, or short of it by less than the pipe's outer
// radius (11), would put the corner under it inside that pipe: the leg is not made and the
// connection is counted. Short of the axis the leg is made (its
// joint parts do not fit there, so the network's own pipe runs on to the corner, named and
// counted); beyond it the leg would cross the pipe 20 before its corner, with no room to pass
// it, and is counted as not made.
TEST_F(GeneratorRandomLayoutTest, ALegWhoseCornerWouldStandInsideACrossingPipeIsCounted)
{
    const struct {
        double y;
        bool reached;
    } cases[] = {{180, true}, {200, false}, {195, false}, {220, false}};
    for (const auto& c : cases) {
        Layout l;
        l.heating = true;
        l.joints = {0, 2500, 5500, 8500};
        l.insulation = 20;
        l.connections = {{9070, c.y, -400}};
        l.crossing = true;
        l.crossingX0 = 8470;
        l.crossingX1 = 9670;
        l.crossingY = 200;
        l.prefDn = 15;
        l.bypassDepth = 60;
        l.anyStandIns = true;
        SCOPED_TRACE(testing::Message() << "connection at y " << c.y << ": " << l.text());
        resetRun();
        runLayout(l);
        EXPECT_EQ(reachesNear(l.connections[0]), c.reached);
        EXPECT_EQ(engine.failureCount, 1u);
        eraseAll();
    }
}

// A leg whose riser or level run would pass through a pipe of the drawing (one lying between the
// network's height and the connection's, or just above the run, nearer than the two pipes' outer
// radii and so not met as a crossing on the run's axis) is not made and the connection is
// counted; the network stays as it was. Clear of the pipe the leg is made.
TEST_F(GeneratorRandomLayoutTest, ALegThatWouldRunThroughAPipeIsCounted)
{
    const struct {
        const char* name;
        bool heating;
        AcGePoint3d connection;
        double crossingY, crossingZ;
        bool reached;
    } cases[] = {
        {"heating: a riser down through a pipe", true, {1000, 600, -400}, 600, -200, false},
        {"heating: a riser up through a pipe", true, {1000, 600, 700}, 605, 350, false},
        {"heating: a riser beside a pipe", true, {1000, 600, -400}, 640, -200, true},
        {"heating: a level run under a pipe just above it", true, {1000, 600, 300}, 300, 15, false},
        {"heating: a level run clear under a pipe", true, {1000, 600, 300}, 300, 40, true},
        {"water: a riser up through a pipe", false, {1000, 600, 700}, 600, 350, false},
        {"water: a level run under a pipe just above it", false, {1000, 600, 300}, 300, -15, false},
    };
    for (const auto& c : cases) {
        Layout l;
        l.heating = c.heating;
        l.joints = {0, 2000};
        l.startFed = l.endFed = true;
        l.connections = {c.connection};
        l.crossing = true;
        l.crossingX0 = 400;
        l.crossingX1 = 1600;
        l.crossingY = c.crossingY;
        l.crossingZ = c.crossingZ;
        SCOPED_TRACE(testing::Message() << c.name << ": " << l.text());
        resetRun();
        runLayout(l);
        EXPECT_EQ(reachesNear(c.connection), c.reached);
        EXPECT_EQ(engine.failureCount, c.reached ? 0u : 1u);
        eraseAll();
    }
}

TEST_F(GeneratorRandomLayoutTest, RadiatorsJustBeyondAFreeEndAreReachedOrCounted)
{
    constexpr int kLayouts = 120;
    for (int seed = 1; seed <= kLayouts; ++seed) {
        std::mt19937 rng(static_cast<std::mt19937::result_type>(seed));
        const Layout layout = drawNearAFreeEnd(rng);
        SCOPED_TRACE(testing::Message() << "seed " << seed << ": " << layout.text());
        resetRun();
        runLayout(layout);
        eraseAll();
    }
}

TEST_F(GeneratorRandomLayoutTest, WithWallDiscsTheNetworkStaysWholeAndEveryFixtureIsMadeOrCounted)
{
    constexpr int kLayouts = 240;
    for (int seed = 1; seed <= kLayouts; ++seed) {
        std::mt19937 rng(static_cast<std::mt19937::result_type>(seed));
        Layout layout = draw(rng);
        if (layout.heating) continue;
        layout.wallDiscs = true;
        SCOPED_TRACE(testing::Message() << "seed " << seed << ": " << layout.text());
        resetRun();
        runLayout(layout);
        eraseAll();
    }
}

}  // namespace
