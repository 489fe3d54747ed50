// Mirrored cable-tray parts: the body of a mirrored copy is, face by face, the mirror image of
// the original's body (open side, cut-outs and rungs included), and its reference edge is the
// mirror image of the original's.
#include "nvkDbCableTrayBodyUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "AcGeMatrix3d.h"
#include "AcGePlane.h"
#include "GeometryConstants.h"
#include "nvkBezug.h"
#include "nvkDbCableTray.h"
#include "nvkDbCableTrayAusschnitt.h"
#include "nvkDbCabletrayDataDict.h"
#include "traycore_mesh_checks.h"
#include "traycore_test_support.h"

namespace {

using Values = std::vector<std::pair<int, double>>;
using Loop = std::vector<AcGePoint3d>;

std::unique_ptr<nvkDbCableTray> placed(int kind, int ports, const Values& values, const AcGeVector3d& across)
{
    std::unique_ptr<nvkDbCableTray> part(makePart(kind, ports));
    for (const auto& [index, value] : values) part->setParameterDouble(index, value);
    // Straight parts take their size from a row; without one the ports carry it.
    part->setAnschlussHoehe(part->getParameterDouble(1), -1);
    part->setAnschlussBreite(part->getParameterDouble(2), -1);
    part->setDataWithStartPoint(AcDbObjectId(), AcGePoint3d(100, 200, 300), AcGeVector3d(1, 0, 0), across);
    return part;
}

// Every loop of the body (faces and holes) as its corner points.
std::vector<Loop> bodyLoops(nvkDbCableTray& part)
{
    nvkTrayMesh().circleSegments = 16;
    nvkDbCableTrayBodyUtils builder;
    builder.buildBodyFor(&part, 1);
    const nvkTrayBodyMesh& mesh = nvkTrayMesh();
    std::vector<Loop> loops;
    for (const MeshFace& face : meshFaces(mesh)) {
        Loop loop;
        for (int index : face.indices) loop.push_back(mesh.vertices[static_cast<std::size_t>(index)]);
        loops.push_back(loop);
    }
    return loops;
}

bool sameCorners(const Loop& a, const Loop& b)
{
    if (a.size() != b.size()) return false;
    const AcGeTol tol(1e-6, 1e-6);
    return std::all_of(a.begin(), a.end(), [&](const AcGePoint3d& p) {
        return std::any_of(b.begin(), b.end(), [&](const AcGePoint3d& q) { return p.isEqualTo(q, tol); });
    });
}

// How many loops of the copy's body are not the mirror image of one of the original's, and
// the other way round.
int facesNotMirrored(nvkDbCableTray& original, nvkDbCableTray& copy, const AcGeMatrix3d& mirror)
{
    std::vector<Loop> expected = bodyLoops(original);
    // A body of faces with area, so that a wrong face cannot hide in a flat one.
    EXPECT_GT(expected.size(), 2u);
    double largest = 0.0;
    for (const Loop& loop : expected) {
        for (const AcGePoint3d& point : loop) largest = std::max(largest, point.distanceTo(loop.front()));
    }
    EXPECT_GT(largest, 50.0);
    for (Loop& loop : expected) {
        for (AcGePoint3d& point : loop) point.transformBy(mirror);
    }
    const std::vector<Loop> actual = bodyLoops(copy);
    int wrong = 0;
    for (const Loop& loop : actual) {
        if (std::none_of(expected.begin(), expected.end(), [&](const Loop& e) { return sameCorners(loop, e); })) ++wrong;
    }
    for (const Loop& loop : expected) {
        if (std::none_of(actual.begin(), actual.end(), [&](const Loop& a) { return sameCorners(loop, a); })) ++wrong;
    }
    return wrong;
}

std::unique_ptr<nvkDbCableTray> mirroredCopy(const nvkDbCableTray& original, const AcGeMatrix3d& mirror)
{
    auto copy = std::make_unique<nvkDbCableTray>();
    EXPECT_EQ(copy->copyFrom(&original), Acad::eOk);
    EXPECT_EQ(copy->transformBy(mirror), Acad::eOk);
    return copy;
}

struct PartCase {
    const char* name;
    std::unique_ptr<nvkDbCableTray> (*make)();
};

std::unique_ptr<nvkDbCableTray> straightWithCutOuts()
{
    auto part = placed(kEtKanal, 2, {{0, 3000}, {1, 60}, {2, 200}, {4, 200}}, AcGeVector3d(0, -1, 0));
    // One cut-out in each of the four sides, off the middle of its side.
    part->addAusschnitt(100.0, 30.0, 500.0, 20.0, 0.0, 0.0);
    part->addAusschnitt(80.0, 40.0, 1200.0, 50.0, kPi / 2, 0.0);
    part->addAusschnitt(100.0, 30.0, 1900.0, 40.0, kPi, 0.0);
    part->addAusschnitt(60.0, 50.0, 2500.0, 140.0, 3 * kPi / 2, 0.0);
    part->recalcAusschnitt(-1);
    return part;
}

std::unique_ptr<nvkDbCableTray> ladder()
{
    auto part = placed(kEtKanal, 2, {{0, 2000}, {1, 60}, {2, 300}, {4, 300}}, AcGeVector3d(0, -1, 0));
    part->setBauteilStyle(kEsKabelleiter);
    part->setLadderWidth(30.0);
    part->setLadderSpace(270.0);
    return part;
}

std::unique_ptr<nvkDbCableTray> bend()
{
    return placed(kEtBogen, 2, {{1, 60}, {2, 200}, {4, 200}, {11, 100}, {15, 90}, {5, 50}, {6, 80}},
                  AcGeVector3d(0, -1, 0));
}

std::unique_ptr<nvkDbCableTray> ladderBend()
{
    auto part = bend();
    part->setBauteilStyle(kEsKabelleiter);
    part->setLadderWidth(30.0);
    part->setLadderSpace(270.0);
    return part;
}

// A bend that rises: it turns about a horizontal axis and lies on its side, open to the top.
std::unique_ptr<nvkDbCableTray> verticalBend()
{
    auto part = placed(kEtBogen, 2, {{1, 200}, {2, 60}, {4, 60}, {11, 100}, {15, 90}}, AcGeVector3d(0, 0, 1));
    part->setIndexOpenSide(3);
    return part;
}

std::unique_ptr<nvkDbCableTray> tee()
{
    return placed(kEtTStueck, 3,
                  {{0, 700}, {1, 60}, {2, 200}, {4, 200}, {8, 100}, {9, 100}, {10, 150}, {11, 50}, {12, 50}, {17, 40}},
                  AcGeVector3d(0, -1, 0));
}

// A tee and a cross whose run narrows and whose corners are cut to their branches' room.
std::unique_ptr<nvkDbCableTray> reducingTee()
{
    return placed(kEtTStueck, 3,
                  {{0, 700}, {1, 60}, {2, 200}, {4, 100}, {8, 100}, {9, 130}, {10, 150}, {11, 50}, {12, 50}, {17, 10}},
                  AcGeVector3d(0, -1, 0));
}

std::unique_ptr<nvkDbCableTray> reducingCross()
{
    return placed(kEtKreuzung, 4,
                  {{0, 800}, {1, 60}, {2, 200}, {4, 100}, {5, 150}, {6, 100}, {8, 100}, {9, 80}, {10, 150},
                   {11, 50}, {12, 30}, {13, 50}, {14, 70}, {17, 10}},
                  AcGeVector3d(0, -1, 0));
}

std::unique_ptr<nvkDbCableTray> reducer()
{
    return placed(kEtUebergangAsym, 2, {{0, 300}, {1, 60}, {2, 200}, {3, 40}, {4, 100}, {5, 50}, {6, 10}, {17, 30}},
                  AcGeVector3d(0, -1, 0));
}

std::unique_ptr<nvkDbCableTray> offsetPiece()
{
    return placed(kEtEtage, 2, {{0, 500}, {1, 60}, {2, 200}, {4, 200}, {5, 100}, {17, 30}}, AcGeVector3d(0, -1, 0));
}

const PartCase kParts[] = {{"straight with cut-outs", &straightWithCutOuts},
                           {"ladder", &ladder},
                           {"horizontal bend", &bend},
                           {"ladder bend", &ladderBend},
                           {"vertical bend", &verticalBend},
                           {"tee", &tee},
                           {"reducing tee", &reducingTee},
                           {"reducing cross", &reducingCross},
                           {"asymmetric reducer", &reducer},
                           {"offset piece", &offsetPiece}};

struct MirrorCase {
    const char* name;
    AcGeMatrix3d matrix;
};

std::vector<MirrorCase> mirrors()
{
    return {{"about x = -500", AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d(-500, 0, 0), AcGeVector3d::kXAxis))},
            {"about y = 1000", AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d(0, 1000, 0), AcGeVector3d::kYAxis))},
            {"about a slanted line", AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d(0, 0, 0), AcGeVector3d(1, 2, 0)))},
            {"about z = 0 (upside down)", AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d::kOrigin, AcGeVector3d::kZAxis))}};
}

}  // namespace

TEST(CableTrayMirror, EveryFaceOfTheCopyIsTheMirrorImageOfTheOriginal)
{
    traycoreInit();
    for (const PartCase& part : kParts) {
        for (const MirrorCase& mirror : mirrors()) {
            SCOPED_TRACE(std::string(part.name) + ", " + mirror.name);
            std::unique_ptr<nvkDbCableTray> original = part.make();
            std::unique_ptr<nvkDbCableTray> copy = mirroredCopy(*original, mirror.matrix);
            EXPECT_EQ(facesNotMirrored(*original, *copy, mirror.matrix), 0);
            // Mirrored twice is the original again, open side and all.
            std::unique_ptr<nvkDbCableTray> back = mirroredCopy(*copy, mirror.matrix);
            EXPECT_EQ(back->getIndexOpenSide(), original->getIndexOpenSide());
            EXPECT_EQ(facesNotMirrored(*original, *back, AcGeMatrix3d::kIdentity), 0);
        }
    }
}

TEST(CableTrayMirror, CutOutsOfTheCopyStayInTheirPlaceWhenPlacedAgain)
{
    traycoreInit();
    for (const MirrorCase& mirror : mirrors()) {
        SCOPED_TRACE(mirror.name);
        std::unique_ptr<nvkDbCableTray> original = straightWithCutOuts();
        std::unique_ptr<nvkDbCableTray> copy = mirroredCopy(*original, mirror.matrix);
        // The cut-outs are placed again from their local coordinates and side.
        copy->recalcAusschnitt(-1);
        ASSERT_EQ(copy->ausschnittAnzahl(), original->ausschnittAnzahl());
        for (int i = 0; i < original->ausschnittAnzahl(); ++i) {
            AcGePoint3d expected = original->getKanalAusschnitt(i)->getPosition();
            expected.transformBy(mirror.matrix);
            EXPECT_TRUE(copy->getKanalAusschnitt(i)->getPosition().isEqualTo(expected, AcGeTol(1e-6, 1e-6))) << i;
            AcGeVector3d normal = original->getKanalAusschnitt(i)->getNormal();
            normal.transformBy(mirror.matrix);
            EXPECT_TRUE(copy->getKanalAusschnitt(i)->getNormal().isEqualTo(normal, AcGeTol(1e-6, 1e-6))) << i;
        }
        EXPECT_EQ(facesNotMirrored(*original, *copy, mirror.matrix), 0);
    }
}

TEST(CableTrayMirror, TheReferenceEdgeIsTheMirrorImageOfTheOriginals)
{
    traycoreInit();
    for (int type = kBezugObenLinks; type <= kBezugUntenRechts; ++type) {
        for (const MirrorCase& mirror : mirrors()) {
            SCOPED_TRACE(testing::Message() << "type " << type << ", " << mirror.name);
            std::unique_ptr<nvkDbCableTray> original = bend();
            original->setBezugTypeAt(0, type);
            std::unique_ptr<nvkDbCableTray> copy = mirroredCopy(*original, mirror.matrix);
            AcGePoint3d expected = original->bezugPointAt(0);
            expected.transformBy(mirror.matrix);
            EXPECT_TRUE(copy->bezugPointAt(0).isEqualTo(expected, AcGeTol(1e-6, 1e-6)));
            expected = original->bezugPointAtMid();
            expected.transformBy(mirror.matrix);
            EXPECT_TRUE(copy->bezugPointAtMid().isEqualTo(expected, AcGeTol(1e-6, 1e-6)));
            // The edge the reference-edge view draws: three points (start, corner, end).
            AcGePoint3dArray edges, copyEdges;
            original->getBezugskanten(0, 1, 50.0, edges);
            copy->getBezugskanten(0, 1, 50.0, copyEdges);
            const int copyType = copy->getBezugType();
            ASSERT_TRUE(nvkBezug::isValid(copyType));
            ASSERT_GE(edges.length(), 27);
            ASSERT_GE(copyEdges.length(), 27);
            for (int i = 0; i < 3; ++i) {
                AcGePoint3d point = edges[type * 3 + i];
                point.transformBy(mirror.matrix);
                EXPECT_TRUE(copyEdges[copyType * 3 + i].isEqualTo(point, AcGeTol(1e-6, 1e-6))) << i;
            }
        }
    }
}

// A scaling that also turns or mirrors the part (an alignment with scaling): the copy's body is
// the image of the original's, not a scaled body left on the old axes.
TEST(CableTrayMirror, ScaledAndTurnedOrMirroredCopiesAreTheImageOfTheOriginal)
{
    traycoreInit();
    const AcGeMatrix3d turn = AcGeMatrix3d::rotation(kPi / 2, AcGeVector3d::kZAxis, AcGePoint3d(100, 0, 0));
    const AcGeMatrix3d mirror = AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d(0, 1000, 0), AcGeVector3d::kYAxis));
    const AcGeMatrix3d scale = AcGeMatrix3d::scaling(2.0, AcGePoint3d(10, 20, 0));
    const MirrorCase matrices[] = {{"scaled", scale}, {"scaled and turned", scale * turn},
                                   {"scaled and mirrored", scale * mirror},
                                   {"halved, turned and mirrored", AcGeMatrix3d::scaling(0.5) * turn * mirror}};
    for (const PartCase& part : kParts) {
        for (const MirrorCase& matrix : matrices) {
            SCOPED_TRACE(std::string(part.name) + ", " + matrix.name);
            std::unique_ptr<nvkDbCableTray> original = part.make();
            std::unique_ptr<nvkDbCableTray> copy = mirroredCopy(*original, matrix.matrix);
            EXPECT_EQ(facesNotMirrored(*original, *copy, matrix.matrix), 0);
            EXPECT_NEAR(copy->objZeinh(), original->objZeinh() * matrix.matrix.scale(), 1e-12);
            EXPECT_EQ(copy->getParameterDouble(2), original->getParameterDouble(2));
        }
    }
}

namespace {

bool samePoint(const AcGePoint3d& actual, AcGePoint3d expected, const AcGeMatrix3d& mirror)
{
    expected.transformBy(mirror);
    return actual.isEqualTo(expected, AcGeTol(1e-6, 1e-6));
}

// Ports, reference points (at both ends and in the middle) and body of the copy are the
// mirror image of the original's.
void expectMirrorImage(const nvkDbCableTray& original, nvkDbCableTray& copy, const AcGeMatrix3d& mirror)
{
    ASSERT_EQ(copy.anschlussAnzahl(false), original.anschlussAnzahl(false));
    for (int i = 0; i < original.anschlussAnzahl(false); ++i) {
        const nvkDbCableTrayAnschluss* port = original.getKanalAnschluss(i);
        const nvkDbCableTrayAnschluss* copied = copy.getKanalAnschluss(i);
        EXPECT_TRUE(samePoint(copied->getPosition(), port->getPosition(), mirror)) << "port " << i;
        AcGeVector3d normal = port->getNormal();
        normal.transformBy(mirror);
        EXPECT_TRUE(copied->getNormal().isEqualTo(normal, AcGeTol(1e-6, 1e-6))) << "port " << i;
        EXPECT_DOUBLE_EQ(copied->getBreite(), port->getBreite()) << "port " << i;
    }
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(samePoint(copy.bezugPointAt(i), original.bezugPointAt(i), mirror)) << "reference point " << i;
    }
    EXPECT_TRUE(samePoint(copy.bezugPointAtMid(), original.bezugPointAtMid(), mirror));
    // The edge the reference-edge view draws is the mirror image of the original's edge.
    AcGePoint3dArray edges, copyEdges;
    original.getBezugskanten(0, 1, 50.0, edges);
    copy.getBezugskanten(0, 1, 50.0, copyEdges);
    const int type = original.getBezugType(), copyType = copy.getBezugType();
    ASSERT_TRUE(nvkBezug::isValid(copyType));
    // Nine edges of equally many points each (two for a straight run, three round a corner).
    const int perEdge = edges.length() / 9;
    ASSERT_GE(perEdge, 2);
    ASSERT_EQ(edges.length(), 9 * perEdge);
    ASSERT_EQ(copyEdges.length(), edges.length());
    for (int i = 0; i < perEdge; ++i) {
        EXPECT_TRUE(samePoint(copyEdges[copyType * perEdge + i], edges[type * perEdge + i], mirror))
            << "edge point " << i;
    }
    EXPECT_EQ(facesNotMirrored(const_cast<nvkDbCableTray&>(original), copy, mirror), 0);
}

}  // namespace

// A copy made the way the host's MIRROR makes it (a filed clone, then the mirroring transform)
// keeps its reference edge on the mirrored side: left becomes right where the mirror swaps the
// sides, and a new width grows away from that edge, not into the wall the original stood at.
TEST(CableTrayMirror, TheReferenceEdgeStaysOnTheMirroredSideWhenTheWidthChanges)
{
    traycoreInit();
    // Straight trays take a new width only from a catalogue row; the fittings carry it.
    TrayDrawing drawing;
    nvkDbCabletrayDataDict* trays = nullptr;
    ASSERT_EQ(acdbOpenObject(trays, drawing.table(drawing.loadSampleSet(), L"NTK_RINNE"), AcDb::kForRead),
              Acad::eOk);
    const AcDbObjectId wideRow = trays->getAt(60.0, 400.0);
    trays->close();
    ASSERT_FALSE(wideRow.isNull());
    const struct {
        PartCase part;
        AcDbObjectId row;
    } parts[] = {{{"straight", &ladder}, wideRow}, {{"bend", &bend}, {}}, {{"tee", &tee}, {}}};
    const int types[] = {kBezugMitteLinks, kBezugMitteRechts, kBezugObenLinks, kBezugUntenRechts,
                         kBezugUntenLinks, kBezugObenRechts, kBezugObenMitte, kBezugUntenMitte};
    const MirrorCase planes[] = {
        {"upright plane", AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d(-500, 0, 0), AcGeVector3d::kXAxis))},
        {"XZ plane", AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d::kOrigin, AcGeVector3d::kYAxis))},
        {"slanted plane", AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d(10, 20, 30), AcGeVector3d(1, 2, 3)))}};
    for (const auto& [part, row] : parts) {
        for (int type : types) {
            for (const MirrorCase& plane : planes) {
                SCOPED_TRACE(testing::Message() << part.name << ", type " << type << ", " << plane.name);
                std::unique_ptr<nvkDbCableTray> original = part.make();
                original->setBezugTypeAt(0, type);
                std::unique_ptr<nvkDbCableTray> copy(static_cast<nvkDbCableTray*>(original->clone()));
                ASSERT_TRUE(copy);
                ASSERT_EQ(copy->transformBy(plane.matrix), Acad::eOk);
                expectMirrorImage(*original, *copy, plane.matrix);
                // Re-dimensioned to a wider tray: both keep their reference edge in place.
                const double height = original->getKanalAnschluss(0)->getHoehe();
                const AcGePoint3d edge = original->bezugPointAtMid();
                ASSERT_EQ(original->takeOverDimensions(row, nullptr, 400.0, height), 1);
                ASSERT_EQ(copy->takeOverDimensions(row, nullptr, 400.0, height), 1);
                EXPECT_DOUBLE_EQ(copy->getParameterDouble(2), 400.0);
                EXPECT_DOUBLE_EQ(copy->getKanalAnschluss(0)->getBreite(), 400.0);
                EXPECT_TRUE(original->bezugPointAtMid().isEqualTo(edge, AcGeTol(1e-6, 1e-6)));
                expectMirrorImage(*original, *copy, plane.matrix);
            }
        }
    }
}

// Re-fitting a mirrored reducing tee or transition at a reference edge gives the mirror image
// of the original re-fitted at the mirror image of that edge (top and bottom swap names, left
// and right keep theirs).
TEST(CableTrayMirror, RealigningAMirroredCopyAtTheMirroredEdgeGivesTheMirrorImage)
{
    traycoreInit();
    const PartCase parts[] = {{"reducing tee", &reducingTee}, {"asymmetric reducer", &reducer}};
    const int types[] = {kBezugMitteLinks, kBezugMitteRechts, kBezugObenLinks, kBezugUntenRechts, kBezugObenMitte};
    const MirrorCase planes[] = {
        {"upright plane", AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d(-500, 0, 0), AcGeVector3d::kXAxis))},
        {"slanted plane", AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d(10, 20, 30), AcGeVector3d(1, 2, 3)))}};
    for (const PartCase& part : parts) {
        for (int port = 0; port < 2; ++port) {
            for (int type : types) {
                for (const MirrorCase& plane : planes) {
                    SCOPED_TRACE(testing::Message() << part.name << ", port " << port << ", type " << type << ", "
                                                    << plane.name);
                    std::unique_ptr<nvkDbCableTray> original = part.make();
                    std::unique_ptr<nvkDbCableTray> copy(static_cast<nvkDbCableTray*>(original->clone()));
                    ASSERT_TRUE(copy);
                    ASSERT_EQ(copy->transformBy(plane.matrix), Acad::eOk);
                    original->realignWithBezug(port, type);
                    copy->realignWithBezug(port, nvkBezug::spiegelbild(type, false));
                    expectMirrorImage(*original, *copy, plane.matrix);
                }
            }
        }
    }
}

namespace {

using Segment = std::pair<AcGePoint3d, AcGePoint3d>;

// The lines drawn on top of the body seen from `view`: bend silhouettes and angle seams, then
// the body edges by kind.
std::vector<Segment> linesOnTheBody(nvkDbCableTray& part, const AcGeVector3d& view)
{
    nvkTrayMesh().circleSegments = 16;
    nvkTrayMesh().viewDirection = view;
    nvkDbCableTrayBodyUtils builder;
    builder.buildBodyFor(&part, 1);
    const nvkTrayBodyMesh& mesh = nvkTrayMesh();
    std::vector<Segment> lines;
    for (std::size_t i = 0; i + 1 < mesh.seamLines.size(); i += 2) lines.emplace_back(mesh.seamLines[i], mesh.seamLines[i + 1]);
    std::vector<std::pair<int, int>> edges;
    builder.collectBodyEdges(edges);
    for (const auto& [a, b] : edges) {
        lines.emplace_back(mesh.vertices[static_cast<std::size_t>(a)], mesh.vertices[static_cast<std::size_t>(b)]);
    }
    nvkTrayMesh().viewDirection = AcGeVector3d::kZAxis;
    return lines;
}

bool sameSegment(const Segment& a, const Segment& b)
{
    const AcGeTol tol(1e-6, 1e-6);
    return (a.first.isEqualTo(b.first, tol) && a.second.isEqualTo(b.second, tol)) ||
           (a.first.isEqualTo(b.second, tol) && a.second.isEqualTo(b.first, tol));
}

}  // namespace

// The silhouettes and edges drawn on a mirrored copy, seen in the mirrored view, are the mirror
// image of the original's lines.
TEST(CableTrayMirror, LinesOnTheBodyOfTheCopyAreTheMirrorImage)
{
    traycoreInit();
    const AcGeVector3d views[] = {AcGeVector3d(-1, -1, 0.5), AcGeVector3d(1, 1, 0.5), AcGeVector3d(0.3, -1, -0.4)};
    for (const PartCase& part : kParts) {
        for (const MirrorCase& mirror : mirrors()) {
            for (const AcGeVector3d& view : views) {
                SCOPED_TRACE(testing::Message() << part.name << ", " << mirror.name << ", view " << view.x << ","
                                                << view.y << "," << view.z);
                std::unique_ptr<nvkDbCableTray> original = part.make();
                std::unique_ptr<nvkDbCableTray> copy = mirroredCopy(*original, mirror.matrix);
                std::vector<Segment> expected = linesOnTheBody(*original, view);
                for (Segment& segment : expected) {
                    segment.first.transformBy(mirror.matrix);
                    segment.second.transformBy(mirror.matrix);
                }
                AcGeVector3d mirroredView = view;
                mirroredView.transformBy(mirror.matrix);
                const std::vector<Segment> actual = linesOnTheBody(*copy, mirroredView);
                EXPECT_EQ(actual.size(), expected.size());
                int unmatched = 0;
                for (const Segment& segment : actual) {
                    if (std::none_of(expected.begin(), expected.end(),
                                     [&](const Segment& e) { return sameSegment(segment, e); }))
                        ++unmatched;
                }
                EXPECT_EQ(unmatched, 0);
            }
        }
    }
}
