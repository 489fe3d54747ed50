// The tee connection on a moved, turned or mirrored drawing: the pipe and the connection placed
// elsewhere, turned about the upright or mirrored across an upright plane (as a planner's MOVE,
// ROTATE and MIRROR leave them) give the parts the placed drawing gives, moved, turned or
// mirrored with it: the same kinds and sizes, the same lengths, each port where the placed
// one's goes, all joined.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "AcDbObjectPointer.h"
#include "AcGeMatrix3d.h"
#include "AcGePlane.h"
#include "AcRxClass.h"
#include "HostInput.h"
#include "NvkAnschluss.h"
#include "nvkBezug.h"
#include "nvkDbConnectedObject.h"
#include "nvkDbRohr.h"
#include "nvkPartsDataDict.h"
#include "nvkTeeConnection.h"
#include "tee_fixture.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Holds a port in drawing coordinates, so a port of the placed drawing has to go through the
// transform before it is compared with one of the transformed drawing.
struct PortShape {
    AcGePoint3d position;
    AcGeVector3d normal;
    double dn = 0.0;
    AcGePoint3d reference;
};

// Holds copies and no object ids, because the placed drawing's fixture is gone by the time its
// shapes are compared.
struct PartShape {
    std::string className;
    double length = 0.0;
    std::vector<PortShape> ports;
};

std::string text(const AcGePoint3d& p)
{
    std::ostringstream out;
    out << "(" << p.x << ", " << p.y << ", " << p.z << ")";
    return out.str();
}

// Ids that do not open as a connected object are skipped, so the list can be shorter than the ids
// given. Ports keep their index order, which sameShape relies on.
std::vector<PartShape> shapes(const std::vector<AcDbObjectId>& ids)
{
    std::vector<PartShape> all;
    for (const AcDbObjectId& id : ids) {
        AcDbObjectPointer<nvkDbConnectedObject> part(id, AcDb::kForRead);
        if (part.openStatus() != Acad::eOk) continue;
        PartShape s;
        const std::wstring name = part->isA()->name();
        // Narrows the name character by character, which suits plain ASCII class names.
        s.className.assign(name.begin(), name.end());
        s.length = part->length();
        for (int i = 0; i < part->anschlussAnzahl(false); ++i) {
            const NvkAnschluss* port = part->getAnschluss(i);
            s.ports.push_back({port->getPosition(), port->getNormal(), port->getDn(), part->bezugPointAt(i)});
        }
        all.push_back(s);
    }
    return all;
}

// Only positions, normals and reference points go through the matrix. Class, length and DN must
// agree as they are, since moving, turning and mirroring change no size. Ports are paired by
// index, so a part with the same ports in swapped order does not match.
bool sameShape(const PartShape& placed, const PartShape& other, const AcGeMatrix3d& m)
{
    if (placed.className != other.className || placed.ports.size() != other.ports.size()) return false;
    // The tolerance grows with the length: about 0.001 for a length of 1000, and still 1e-6 for a
    // length of 0.
    if (std::fabs(placed.length - other.length) > 1e-6 * (1.0 + std::fabs(placed.length))) return false;
    for (std::size_t i = 0; i < placed.ports.size(); ++i) {
        // transformBy changes the point it is called on, so a copy is transformed and the placed
        // shape stays usable for the next candidate.
        const AcGePoint3d p = AcGePoint3d(placed.ports[i].position).transformBy(m);
        const AcGeVector3d n = AcGeVector3d(placed.ports[i].normal).transformBy(m).normal();
        if (p.distanceTo(other.ports[i].position) > 1e-6 * (1.0 + p.asVector().length())) return false;
        // Both normals are brought to unit length first, so this bound measures direction alone,
        // roughly as an angle in radians.
        if ((n - other.ports[i].normal.normal()).length() > 1e-6) return false;
        if (placed.ports[i].dn != other.ports[i].dn) return false;
        const AcGePoint3d r = AcGePoint3d(placed.ports[i].reference).transformBy(m);
        if (r.distanceTo(other.ports[i].reference) > 1e-6 * (1.0 + r.asVector().length())) return false;
    }
    return true;
}

// The first placed part that has no counterpart in the other drawing, described; empty when
// every part has one and the counts agree.
std::string firstUnmatched(const std::vector<PartShape>& placed, std::vector<PartShape> other, const AcGeMatrix3d& m)
{
    // Collects the whole message. A differing count is noted first without returning, so the text
    // goes on to name a part that causes it.
    std::ostringstream out;
    if (placed.size() != other.size()) out << placed.size() << " parts placed, " << other.size() << " transformed; ";
    for (const PartShape& p : placed) {
        const auto match = std::find_if(other.begin(), other.end(), [&](const PartShape& o) { return sameShape(p, o, m); });
        if (match != other.end()) {
            // A counterpart is used up once matched, so two equal placed parts need two equal
            // parts in the other drawing.
            other.erase(match);
            continue;
        }
        out << p.className << " of length " << p.length << " from " << text(p.ports.front().position)
            << " has no counterpart";
        // Lists the still unmatched parts of the same class, each found point beside the expected
        // one, so a failure shows which port or edge went astray.
        for (const PartShape& o : other) {
            if (o.className != p.className) continue;
            out << "; a " << o.className << " ports";
            for (std::size_t i = 0; i < o.ports.size() && i < p.ports.size(); ++i)
                out << " " << text(o.ports[i].position) << " for " << text(AcGePoint3d(p.ports[i].position).transformBy(m))
                    << " edge " << text(o.ports[i].reference) << " for "
                    << text(AcGePoint3d(p.ports[i].reference).transformBy(m));
        }
        return out.str();
    }
    // Reached only when every placed part found its counterpart; whatever remains was made in the
    // transformed drawing alone.
    if (!other.empty()) out << other.front().className << " from " << text(other.front().ports.front().position) << " is extra";
    return out.str();
}

struct Transform {
    const char* name;
    AcGeMatrix3d matrix;
};

// Every rotation is about the Z axis and every mirror plane contains the Z direction, so upright
// pipes stay upright. Only the translation changes heights, by 300.
std::vector<Transform> everyTransform()
{
    // The plane's normal has no Z part, which keeps the plane upright, and it lies oblique to both
    // X and Y, so the mirroring mixes the two coordinates.
    const AcGeMatrix3d upright =
        AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d(300, 100, 0), AcGeVector3d(1, 0.4, 0).normal()));
    return {
        {"moved", AcGeMatrix3d::translation(AcGeVector3d(2345.5, -1234.25, 300.0))},
        {"turned 37 degrees", AcGeMatrix3d::rotation(37.0 * kPi / 180.0, AcGeVector3d::kZAxis, AcGePoint3d(500, 200, 0))},
        {"turned 200 degrees", AcGeMatrix3d::rotation(200.0 * kPi / 180.0, AcGeVector3d::kZAxis)},
        {"mirrored across the XZ plane", AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d(0, 0, 0), AcGeVector3d::kYAxis))},
        {"mirrored across an upright plane", upright},
        {"turned and mirrored",
         upright * AcGeMatrix3d::rotation(1.1, AcGeVector3d::kZAxis, AcGePoint3d(-400, 900, 0))},
    };
}

struct Connection {
    const char* name;
    AcGePoint3d start, end;  // the source pipe; its end is the connection
    std::vector<const wchar_t*> answers;
    int edge;  // the reference edge of the pipe and the source
};

// Runs the tee connection on a fresh drawing whose pipe and source pipe were transformed after
// they were placed; the live parts afterwards (the source pipe left out), and the result.
std::vector<AcDbObjectId> connectTransformed(TeeFixture& f, const Connection& c, const AcGeMatrix3d& m, int& result)
{
    {
        // This block closes the pipe and its table again before the loop below opens the same pipe
        // for write.
        AcDbObjectPointer<nvkDbRohr> pipe(f.mainPipe, AcDb::kForRead);
        AcDbObjectPointer<nvkPartsDataDict> table(pipe->getPartDictId(), AcDb::kForWrite);
        table->setDataCategory(L"1");
    }
    const AcDbObjectId source = f.addPipe(100, c.start, c.end);
    // The edge is set before the transform, so both pipes are moved as finished pipes. The placed
    // run takes the same path with the identity matrix, which leaves the transform as the only
    // difference between runs.
    for (const AcDbObjectId& id : {f.mainPipe, source}) {
        AcDbObjectPointer<nvkDbRohr> pipe(id, AcDb::kForWrite);
        pipe->setBezugAt(0, c.edge);
        EXPECT_EQ(pipe->transformBy(m), Acad::eOk);
    }
    // Read after the transform, so the connection starts from where the source pipe's end now lies
    // and not from c.end.
    nvk3dBaseConstructData data = f.portOf(source, 1);
    HostInput::instance().clear();
    // The pipe is named by its handle, ahead of the answers. No coordinates are entered, so the
    // same input serves every transform.
    HostInput::instance().push(TeeFixture::handleOf(f.mainPipe));
    for (const wchar_t* a : c.answers) HostInput::instance().push(a);
    result = insertTStueckConnection(&data, f.teeServices);
    std::vector<AcDbObjectId> parts;
    // The main pipe is not filtered out, so it is compared along with the new parts if it is still
    // live.
    for (const AcDbObjectId& id : f.liveIds())
        if (id != source) parts.push_back(id);
    return parts;
}

}  // namespace

// Each connection runs once untransformed to give the expected shapes, then once per transform on
// a fresh fixture: 7 connections with 1 + 6 runs each make 49 runs.
TEST(TeeConnectionTransformed, MovedTurnedAndMirroredInputGivesThePlacedPartsTransformed)
{
    const Connection connections[] = {
        {"above, pointing at the pipe: first variant", {1000, 1800, 1000}, {1000, 800, 1000}, {L""}, kBezugAchse},
        {"above, pointing at the pipe: last variant", {1000, 1800, 1000}, {1000, 800, 1000}, {L"PREV", L""}, kBezugAchse},
        {"beside and above, pointing down: first variant", {1000, -800, 2000}, {1000, -800, 1000}, {L""}, kBezugAchse},
        {"beside and above, pointing down: last variant", {1000, -800, 2000}, {1000, -800, 1000}, {L"PREV", L""},
         kBezugAchse},
        {"beside, pointing along the pipe", {500, 800, 1000}, {1000, 800, 1000}, {L""}, kBezugAchse},
        {"above, pipes by their left edges", {1000, 1800, 1000}, {1000, 800, 1000}, {L""}, kBezugMitteLinks},
        {"beside and above, pipes by their top left edges", {1000, -800, 2000}, {1000, -800, 1000}, {L"PREV", L""},
         kBezugObenLinks},
    };
    for (const Connection& c : connections) {
        SCOPED_TRACE(c.name);
        std::vector<PartShape> placed;
        int placedResult = -1;
        {
            // The inner scope ends this fixture before the next one is built; only the copied
            // shapes leave it.
            TeeFixture f;
            const std::vector<AcDbObjectId> parts = connectTransformed(f, c, AcGeMatrix3d(), placedResult);
            ASSERT_EQ(placedResult, 1);
            placed = shapes(parts);
            // Without at least three parts the comparison below could pass on drawings where
            // hardly anything was built.
            ASSERT_GT(placed.size(), 2u);
        }
        for (const Transform& t : everyTransform()) {
            SCOPED_TRACE(t.name);
            TeeFixture f;
            int result = -1;
            const std::vector<AcDbObjectId> parts = connectTransformed(f, c, t.matrix, result);
            EXPECT_EQ(result, placedResult);
            EXPECT_EQ(firstUnmatched(placed, shapes(parts), t.matrix), "");
            // Every port of the new parts is joined, as on the placed drawing; the pipe's far
            // ends stay free.
            std::vector<AcDbObjectId> inner;
            for (const AcDbObjectId& id : parts) {
                AcDbObjectPointer<nvkDbRohr> pipe(id, AcDb::kForRead);
                // A part that opens as a pipe is left out, since its free far end would be
                // reported; the remaining parts must be joined at every port.
                if (pipe.openStatus() == Acad::eOk) continue;
                inner.push_back(id);
            }
            EXPECT_EQ(TeeFixture::unjoinedPort(inner), "");
        }
    }
}
