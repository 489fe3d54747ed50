// Both generator commands on many small drawings laid out at random (fixed seeds): a network of
// one to three pipes along the x axis, free or joined ends, a pipe of the other medium crossing
// the way, fixtures (with or without wall discs) or radiators around it. After every run the
// network is whole, every port is joined or where it may stay open, and every connection not
// reached is counted.
#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "AcDbObjectPointer.h"
#include "NvkAnschluss.h"
#include "generator_test_support.h"
#include "nvkDbBogen.h"
#include "nvkDbConnectedObject.h"
#include "nvkDbRohr.h"
#include "nvkDbTStueck.h"

namespace {

constexpr double kOn = 1e-6;

bool onAxis(const AcGePoint3d& p) { return std::fabs(p.y) < kOn && std::fabs(p.z) < kOn; }

class GeneratorRandomLayoutTest : public GeneratorTest {
protected:
    struct Layout {
        bool heating = false;
        bool bypassBelow = false;
        std::vector<double> joints;  // x of the network's ends and joints, ascending
        bool startFed = false, endFed = false;
        bool crossing = false;
        bool wallDiscs = false;  // fixtures only
        double crossingX0 = 0, crossingX1 = 0, crossingY = 0;
        std::vector<AcGePoint3d> connections;
        std::string text() const
        {
            std::ostringstream s;
            s << (heating ? "heating" : "water") << (bypassBelow ? " below" : "") << " joints";
            for (double x : joints) s << ' ' << x;
            s << (startFed ? " fed start" : " free start") << (endFed ? " fed end" : " free end");
            if (crossing) s << " crossing " << crossingX0 << ".." << crossingX1 << " at y " << crossingY;
            for (const AcGePoint3d& c : connections) s << " | " << c.x << ',' << c.y << ',' << c.z;
            return s.str();
        }
    };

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
        return l;
    }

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
                if (!port || !onAxis(port->getPosition())) continue;
                a = std::min(a, port->getPosition().x);
                b = std::max(b, port->getPosition().x);
            }
            if (a > b) continue;
            if (onAxis(part->axisPoint())) {
                a = std::min(a, part->axisPoint().x);
                b = std::max(b, part->axisPoint().x);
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
                    touches |= onAxis(port->getPosition());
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
            found |= port.position.distanceTo(point) <= engine.tol.equalPoint();
        return found;
    }
    void expectJoinedOrNear(const std::vector<AcGePoint3d>& allowed) const
    {
        for (const FreePort& port : freePortsOfMadeParts()) {
            const AcGePoint3d& at = port.position;
            const bool near = std::any_of(allowed.begin(), allowed.end(), [&](const AcGePoint3d& p) {
                return at.distanceTo(p) <= engine.tol.equalPoint();
            });
            EXPECT_TRUE(near) << "open port at " << at.x << "," << at.y << "," << at.z;
        }
    }

    void runLayout(const Layout& l)
    {
        const std::wstring layer = l.heating ? L"EG_A1_H_01_ROHRE_VL" : L"EG_A1_S_01_ROHRE_TWK";
        const std::wstring other = l.heating ? L"EG_A1_H_01_ROHRE_RL" : L"EG_A1_S_01_ROHRE_TWW";
        const std::wstring tag = l.heating ? L"VL" : L"KW";
        std::vector<AcDbObjectId> network;
        AcDbObjectIdArray picked;
        for (std::size_t i = 0; i + 1 < l.joints.size(); ++i) {
            network.push_back(addCopperPipe(20, {l.joints[i], 0, 0}, {l.joints[i + 1], 0, 0}, layer));
            picked.append(network.back());
            if (i > 0) join(network[i - 1], 1, network[i], 0);
        }
        const double lo = l.joints.front(), hi = l.joints.back();
        AcDbObjectId feedStart, feedEnd;
        if (l.startFed) join(feedStart = addCopperPipe(20, {lo - 1000, 0, 0}, {lo, 0, 0}, layer), 1, network.front(), 0);
        if (l.endFed) join(network.back(), 1, feedEnd = addCopperPipe(20, {hi, 0, 0}, {hi + 1000, 0, 0}, layer), 0);
        if (l.crossing) addCopperPipe(20, {l.crossingX0, l.crossingY, 0}, {l.crossingX1, l.crossingY, 0}, other);
        for (const AcGePoint3d& c : l.connections) picked.append(addFixture(c - AcGeVector3d(10, 0, 0), {{tag, L""}}));
        select(picked);
        const wchar_t* dialog = l.heating ? L"30048" : L"30047";
        if (l.bypassBelow) queueDialog(std::wstring(dialog) + L" check 24046 1");
        if (l.wallDiscs) queueDialog(std::wstring(dialog) + L" check 24047 1");
        queueDialog(std::wstring(dialog) + L" click IDOK");
        if (l.heating)
            engine.genPipesHz();
        else
            engine.genPipesTw();

        // The failure count is the number of connections not reached.
        unsigned notReached = 0;
        for (const AcGePoint3d& c : l.connections) notReached += reachesNear(c) ? 0 : 1;
        EXPECT_EQ(engine.failureCount, notReached);

        // Every port joined, on its connection, or at a network end that was free before.
        std::vector<AcGePoint3d> open = l.connections;
        if (!l.startFed) open.push_back({lo, 0, 0});
        if (!l.endFed) open.push_back({hi, 0, 0});
        // A tee put in beyond a free end whose start or end bend was taken back ends the network
        // there: its outer run end stays open, as the free end did.
        std::vector<double> teeEnds;
        for (const FreePort& port : freePortsOfMadeParts()) {
            if (!onAxis(port.position) || port.kind != nvkDbTStueck::desc()->name()) continue;
            const double x = port.position.x;
            if ((!l.startFed && x < lo) || (!l.endFed && x > hi)) {
                open.push_back(port.position);
                teeEnds.push_back(x);
            }
        }
        expectJoinedOrNear(open);
        expectNothingLoose();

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
                if (onAxis(part->axisPoint()) && std::fabs(part->axisPoint().x - x) < 1e-3) return true;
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
