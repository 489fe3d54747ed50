// A route continued from pipes of a moved, turned or mirrored drawing: the pipes placed, then
// moved, turned about the upright or mirrored across an upright plane (as a planner's MOVE,
// ROTATE and MIRROR leave them), continued to the transformed end point, give the parts the
// placed drawing gives, moved, turned or mirrored with it: the same kinds, sizes and lengths,
// each port where the placed one's goes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "AcGeMatrix3d.h"
#include "AcGePlane.h"
#include "AcRxClass.h"
#include "HostInput.h"
#include "NvkAnschluss.h"
#include "nvk3dBaseConstructData.h"
#include "nvkDbConnectedObject.h"
#include "nvkBezug.h"
#include "nvkDbBogen.h"
#include "nvkDbRohr.h"
#include "nvkDrawTrasseBogenJigger.h"
#include "nvkDrawTrasseRohrJigger.h"
#include "nvkPipeJoining.h"
#include "nvkPipeRouteStart.h"
#include "route_fixture.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// A copy of the values that get compared, because the placed route's parts are erased before the
// transformed route is drawn. The vectors ports, sizes and references run in parallel, one entry
// per port, and sameShape indexes references by the port number, so they must be filled together.
struct PartShape {
    std::string className;
    double length = 0.0;
    std::vector<AcGePoint3d> ports;
    std::vector<double> sizes;
    std::vector<AcGePoint3d> references;
};

std::string text(const AcGePoint3d& p)
{
    std::ostringstream out;
    out << "(" << p.x << ", " << p.y << ", " << p.z << ")";
    return out.str();
}

// Only the placed shape is mapped through m; the other one already lies in the transformed
// drawing. Ports are compared index by index, so a part with its two ends swapped does not count
// as the same.
bool sameShape(const PartShape& placed, const PartShape& other, const AcGeMatrix3d& m)
{
    if (placed.className != other.className || placed.ports.size() != other.ports.size()) return false;
    if (placed.sizes != other.sizes) return false;
    // The tolerance is relative with a floor of 1e-6: a length of 1000 may differ by about 0.001,
    // a length of 0 by 0.000001.
    if (std::fabs(placed.length - other.length) > 1e-6 * (1.0 + std::fabs(placed.length))) return false;
    for (std::size_t i = 0; i < placed.ports.size(); ++i) {
        // transformBy changes the point in place, so it works on a temporary copy and the placed
        // shape stays usable for the next comparison.
        const AcGePoint3d p = AcGePoint3d(placed.ports[i]).transformBy(m);
        if (p.distanceTo(other.ports[i]) > 1e-6 * (1.0 + p.asVector().length())) return false;
        // The ports alone would not show a reference edge that ended up on the wrong side of the
        // pipe; the reference points do.
        const AcGePoint3d r = AcGePoint3d(placed.references[i]).transformBy(m);
        if (r.distanceTo(other.references[i]) > 1e-6 * (1.0 + r.asVector().length())) return false;
    }
    return true;
}

// Returns an empty string when both lists pair up completely, otherwise a description of the first
// difference. The list other is taken by value because each matched part is removed from it, so
// two equal parts need two counterparts. The order in which parts were drawn does not matter.
std::string firstUnmatched(const std::vector<PartShape>& placed, std::vector<PartShape> other, const AcGeMatrix3d& m)
{
    std::ostringstream out;
    if (placed.size() != other.size()) out << placed.size() << " parts placed, " << other.size() << " transformed; ";
    for (const PartShape& p : placed) {
        const auto match = std::find_if(other.begin(), other.end(), [&](const PartShape& o) { return sameShape(p, o, m); });
        if (match != other.end()) {
            other.erase(match);
            continue;
        }
        out << p.className << " of length " << p.length << " from " << text(AcGePoint3d(p.ports.front()).transformBy(m))
            << " (transformed) has no counterpart";
        if (!other.empty()) out << "; left over e.g. " << other.front().className << " from " << text(other.front().ports.front());
        return out.str();
    }
    if (!other.empty()) out << other.front().className << " from " << text(other.front().ports.front()) << " is extra";
    return out.str();
}

struct Transform {
    const char* name;
    AcGeMatrix3d matrix;
};

std::vector<Transform> everyTransform()
{
    // The normal has no Z component, so the plane contains the upright direction and heights are
    // kept. The last entry uses it again: in that product the right-hand matrix acts first, so the
    // drawing is turned by 1.1 radians and then mirrored.
    const AcGeMatrix3d upright =
        AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d(300, 100, 0), AcGeVector3d(1, 0.4, 0).normal()));
    return {
        {"as placed", AcGeMatrix3d()},
        {"moved", AcGeMatrix3d::translation(AcGeVector3d(2345.5, -1234.25, 300.0))},
        {"turned 37 degrees", AcGeMatrix3d::rotation(37.0 * kPi / 180.0, AcGeVector3d::kZAxis, AcGePoint3d(500, 200, 0))},
        {"turned 200 degrees", AcGeMatrix3d::rotation(200.0 * kPi / 180.0, AcGeVector3d::kZAxis)},
        {"mirrored across the XZ plane", AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d(0, 0, 0), AcGeVector3d::kYAxis))},
        {"mirrored across an upright plane", upright},
        {"turned and mirrored", upright * AcGeMatrix3d::rotation(1.1, AcGeVector3d::kZAxis, AcGePoint3d(-400, 900, 0))},
    };
}

// continueTransformed draws one complete route into the emptied drawing, and shapes then reads
// back whatever parts are live. shapes must therefore be called before the next
// continueTransformed, which erases them.
class RouteTransformedTest : public RouteFixture {
protected:
    struct Bundle {
        const char* name;
        std::vector<double> spacings;  // across the run (left of +X), the first the reference
        int edge;                      // the reference edge of every pipe
    };

    std::vector<PartShape> shapes() const
    {
        std::vector<PartShape> all;
        for (const AcDbObjectId& id : live<nvkDbConnectedObject>()) {
            nvkDbConnectedObject* part = nullptr;
            if (acdbOpenObject(part, id, AcDb::kForRead) != Acad::eOk) continue;
            PartShape s;
            // The parts are opened through their common base class, so isA gives the actual class
            // and keeps a bend from matching a pipe.
            const std::wstring name = part->isA()->name();
            s.className.assign(name.begin(), name.end());
            s.length = part->length();
            for (int i = 0; i < part->anschlussAnzahl(false); ++i) {
                s.ports.push_back(part->getAnschluss(i)->getPosition());
                s.sizes.push_back(part->getAnschluss(i)->getDn());
                s.references.push_back(part->bezugPointAt(i));
            }
            part->close();
            all.push_back(s);
        }
        return all;
    }

    // The bundle (each line a pipe joined before the selected one) placed and transformed, continued with one route segment to the transformed
    // end point; false when the route did not start or draw.
    bool continueTransformed(const Bundle& b, const AcGeMatrix3d& m)
    {
        // shapes collects every live part, so leftovers of the previous run would turn up as extra
        // parts.
        eraseAllParts();
        std::vector<AcDbObjectId> all, selected;
        for (double y : b.spacings) {
            const AcDbObjectId before = pipeAlongX(pipe50, y, 0, 0, 1000);
            const AcDbObjectId chosen = pipeAlongX(pipe50, y, 0, 1000, 2000);
            nvkJoinPorts(before, 1, chosen, 0);
            // Both pipes of a line are transformed, or their joint at x = 1000 would come apart,
            // but only the second one is selected for continuing.
            all.push_back(before);
            all.push_back(chosen);
            selected.push_back(chosen);
        }
        for (const AcDbObjectId& id : all) {
            nvkDbRohr* pipe = nullptr;
            EXPECT_EQ(acdbOpenObject(pipe, id, AcDb::kForWrite), Acad::eOk);
            if (!pipe) return false;
            // Aligned by their left edges, as along a wall.
            pipe->setBezugAt(0, b.edge);
            // The edge is set before the transform, so it belongs to the placed drawing and has to
            // be carried along, also through a mirroring.
            EXPECT_EQ(pipe->transformBy(m), Acad::eOk);
            pipe->close();
        }
        // The route start reads its answers from this queue, so they are all pushed beforehand:
        // the keyword, the handles in the order of the spacings with the reference first, then
        // Enter to end the selection.
        HostInput::instance().clear();
        HostInput::instance().push(L"WEITER");
        for (const AcDbObjectId& id : selected) HostInput::instance().push(id.handle().text());
        HostInput::instance().pushEnter();
        // Each data object is declared before the jigger that gets its raw pointer, so it is
        // destroyed after that jigger.
        std::unique_ptr<nvk3dBaseConstructData> data(nvkPipeRouteStartData(nullptr));
        if (!data) return why("the route did not start");
        nvkDrawTrasseRohrJigger pipes;
        pipes.setData(data.get());
        if (!pipes.createStepPart()) return why("no step part");
        pipes.updateMenuStates();
        // The selected pipes end at x = 2000, so this point lies 500 further along the run,
        // carried through the same transform.
        pipes.applySample(AcGePoint3d(2500, 0, 0).transformBy(m));
        pipes.updateGeometry();
        if (pipes.handleDragResult(0) != 1) return why("the segment was not accepted");
        pipes.endStep();
        std::unique_ptr<nvk3dBaseConstructData> turn(pipes.nextData());
        if (!turn) return why("no turn after the segment");
        // The route turns towards the placed drawing's +Y, transformed.
        const AcGeVector3d outlet = AcGeVector3d(0, 1, 0).transformBy(m).normal();
        nvkDrawTrasseBogenJigger bends;
        bends.setData(turn.get());
        if (!bends.createStepPart()) return why("no bend step part");
        bends.updateMenuStates();
        bool turned = false;
        // Which angle leads to the outlet depends on the transform, so the four quarter turns are
        // tried until the bend's outlet direction agrees with it.
        for (int k = 0; k < 4 && !turned; ++k) {
            bends.applyAngleSample(k * kPi / 2);
            bends.update();
            turned = bends.referenceBend()->ausgangVec().normal().dotProduct(outlet) > 1 - 1e-9;
        }
        if (!turned) return why("the route does not turn towards the outlet");
        if (bends.handleDragResult(0) != 1) return why("the turn was not accepted");
        bends.endStep();
        std::unique_ptr<nvk3dBaseConstructData> next(bends.nextData());
        if (!next) return why("no segment after the turn");
        nvkDrawTrasseRohrJigger more;
        more.setData(next.get());
        if (!more.createStepPart()) return why("no step part after the turn");
        more.updateMenuStates();
        // No transform here: the bend's end point and the outlet direction are both already in the
        // transformed drawing.
        more.applySample(AcGePoint3d(bends.referenceBend()->endPoint()) + outlet * 1500.0);
        more.updateGeometry();
        if (more.handleDragResult(0) != 1) return why("the segment after the turn was not accepted");
        more.endStep();
        std::unique_ptr<nvk3dBaseConstructData> last(more.nextData());
        return true;
    }

    // The ASSERT macros need a function returning void, so the bool helper records the failure
    // here and returns false, which stops the test at the caller's ASSERT_TRUE.
    bool why(const char* reason)
    {
        ADD_FAILURE() << reason;
        return false;
    }
};

}  // namespace

TEST_F(RouteTransformedTest, AContinuedRouteOfAMovedTurnedOrMirroredBundleIsThePlacedRouteTransformed)
{
    const Bundle bundles[] = {
        {"two lines", {0, 200}, kBezugAchse},
        {"two lines by their left edges", {0, 200}, kBezugMitteLinks},
        {"three lines, the outer one selected before the middle one", {0, 150, 120}, kBezugAchse},
        {"two lines, the second right of the run, by their top right edges", {0, -200}, kBezugObenRechts},
    };
    for (const Bundle& b : bundles) {
        SCOPED_TRACE(b.name);
        ASSERT_TRUE(continueTransformed(b, AcGeMatrix3d()));
        const std::vector<PartShape> placed = shapes();
        // Two empty lists would compare as equal, so the placed route must have left at least one
        // part per line.
        ASSERT_GE(placed.size(), b.spacings.size());
        for (const Transform& t : everyTransform()) {
            SCOPED_TRACE(t.name);
            ASSERT_TRUE(continueTransformed(b, t.matrix));
            EXPECT_EQ(firstUnmatched(placed, shapes(), t.matrix), "");
        }
    }
}
