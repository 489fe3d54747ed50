// The body builder: side faces, open side and cover, ladders in simplified display, the
// partition, cut-out holes, reducers and extension rings.
#include "nvkDbCableTrayBodyUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "AcGeLine3d.h"
#include "AcGeMatrix3d.h"
#include "AcGePlane.h"
#include "DwgMemoryFiler.h"
#include "nvkBezug.h"
#include "nvkDbCableTray.h"
#include "nvkDbCableTrayAnschluss.h"
#include "nvkDbCableTrayAusschnitt.h"
#include "traycore_test_support.h"

namespace {

constexpr double kPi = 3.141592653589793;

struct FaceInfo {
    int count;  // negative: a hole
    std::vector<int> indices;
    std::vector<int> edges;
};

std::vector<FaceInfo> facesOf(const nvkTrayBodyMesh& mesh)
{
    std::vector<FaceInfo> faces;
    std::size_t edge = 0;
    for (std::size_t i = 0; i < mesh.faces.size();) {
        FaceInfo face;
        face.count = mesh.faces[i];
        const int n = std::abs(face.count);
        for (int k = 0; k < n; ++k) {
            face.indices.push_back(mesh.faces[i + 1 + k]);
            face.edges.push_back(mesh.edges[edge++]);
        }
        faces.push_back(face);
        i += n + 1;
    }
    return faces;
}

void expectIndicesInRange(const nvkTrayBodyMesh& mesh)
{
    for (const FaceInfo& face : facesOf(mesh)) {
        for (int index : face.indices) {
            EXPECT_GE(index, 0);
            EXPECT_LT(index, static_cast<int>(mesh.vertices.size()));
        }
    }
    std::size_t edgeCount = 0;
    for (const FaceInfo& face : facesOf(mesh)) edgeCount += face.edges.size();
    EXPECT_EQ(edgeCount, mesh.edges.size());
}

}  // namespace

TEST(CableTrayBody, StraightTraySidesFollowOpenSideCoverAndLadder)
{
    struct Case {
        const char* name;
        int openSide;
        bool cover;
        int style;
        int displayMode;
        int faces;
    } cases[] = {{"open top", 2, false, kEsKabelrinne, 1, 3},
                 {"open side 1", 1, false, kEsKabelrinne, 1, 3},
                 {"covered", 2, true, kEsKabelrinne, 1, 4},
                 // Two sides, two rail bands and 5 rungs at a pitch of 220 over 1000.
                 {"ladder detailed", 2, false, kEsKabelleiter, 1, 2 + 2 + 5},
                 {"ladder simplified", 2, false, kEsKabelleiter, 0, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<nvkDbCableTray> part(makeStraight(1000.0, 200.0, 60.0));
        part->setIndexOpenSide(static_cast<char>(c.openSide));
        part->setHasDeckel(c.cover);
        part->setBauteilStyle(c.style);
        nvkDbCableTrayBodyUtils builder;
        builder.buildBodyFor(part.get(), c.displayMode);
        const nvkTrayBodyMesh& mesh = nvkTrayMesh();
        EXPECT_EQ(mesh.faceCount(), c.faces);
        if (c.faces <= 4) {
            EXPECT_EQ(mesh.vertices.size(), 8u);
        }
        expectIndicesInRange(mesh);
        EXPECT_FALSE(part->isGraphicsDirty());
        if (c.openSide == 1 && !c.cover) {
            for (const FaceInfo& face : facesOf(mesh)) {
                EXPECT_NE(face.indices, (std::vector<int>{2, 1, 5, 6}));
            }
        }
    }
}

TEST(CableTrayBody, PartitionIsCentredWhenItsPositionIsUnset)
{
    std::unique_ptr<nvkDbCableTray> part(makeStraight(1000.0, 200.0, 60.0));
    part->setTrennstegHoehe(40.0);
    nvkDbCableTrayBodyUtils builder;
    builder.buildBodyFor(part.get(), 1);
    EXPECT_DOUBLE_EQ(part->getParameterDouble(18), 100.0);
    EXPECT_DOUBLE_EQ(part->getParameterDouble(20), 60.0);
    const nvkTrayBodyMesh& mesh = nvkTrayMesh();
    ASSERT_EQ(mesh.vertices.size(), 12u);
    // The plate stands in the middle (y = 0), 50 mm high, over the whole run.
    EXPECT_NEAR(mesh.vertices[8].y, 0.0, 1e-9);
    EXPECT_NEAR(mesh.vertices[9].z - mesh.vertices[8].z, 50.0, 1e-9);
    EXPECT_NEAR(mesh.vertices[10].x, 1000.0, 1e-9);

    // Ports of different connection types get no side faces and no partition.
    part->getKanalAnschluss(1)->setVerbindungsTyp(1);
    builder.buildBodyFor(part.get(), 1);
    EXPECT_EQ(nvkTrayMesh().faceCount(), 0);
}

TEST(CableTrayBody, CutOutOnTheMinusXSideMakesOneHoleThere)
{
    std::unique_ptr<nvkDbCableTray> part(makeStraight(1000.0, 200.0, 60.0));
    part->setHasDeckel(true);
    part->addAusschnitt(100.0, 40.0, 500.0, 30.0, kPi, 0.0);
    nvkDbCableTrayBodyUtils builder;
    builder.buildBodyFor(part.get(), 1);
    const std::vector<FaceInfo> faces = facesOf(nvkTrayMesh());
    int holes = 0;
    for (std::size_t i = 0; i < faces.size(); ++i) {
        if (faces[i].count > 0) continue;
        ++holes;
        ASSERT_GT(i, 0u);
        // The face before the hole is side 3 (corners 0, 3 of both rings).
        EXPECT_EQ(faces[i - 1].indices, (std::vector<int>{0, 3, 7, 4}));
        EXPECT_EQ(faces[i].count, -4);
    }
    EXPECT_EQ(holes, 1);
    expectIndicesInRange(nvkTrayMesh());
}

TEST(CableTrayBody, ReducerHidesTheRingEdgesOfItsStraightSide)
{
    struct Case {
        double offset;
        int ringEdgeOfSide1;
    } cases[] = {{100.0, 0}, {50.0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        std::unique_ptr<nvkDbCableTray> part(makePart(kEtUebergangAsym, 2));
        for (auto [index, value] : {std::pair{0, 300.0}, {1, 60.0}, {2, 200.0}, {3, 60.0}, {4, 100.0}, {6, 0.0}}) {
            part->setParameterDouble(index, value);
        }
        part->setParameterDouble(5, c.offset);
        part->setDataWithStartPoint(AcDbObjectId(), AcGePoint3d(0, 0, 0), AcGeVector3d(1, 0, 0),
                                    AcGeVector3d(0, -1, 0));
        nvkDbCableTrayBodyUtils builder;
        builder.buildBodyFor(part.get(), 1);
        bool found = false;
        for (const FaceInfo& face : facesOf(nvkTrayMesh())) {
            if (face.indices == std::vector<int>{2, 1, 5, 6}) {
                found = true;
                EXPECT_EQ(face.edges[0], c.ringEdgeOfSide1);
                EXPECT_EQ(face.edges[2], c.ringEdgeOfSide1);
                EXPECT_EQ(face.edges[1], 1);
            }
        }
        EXPECT_TRUE(found);
        EXPECT_DOUBLE_EQ(part->getParameterDouble(5), c.offset);
    }
}

TEST(CableTrayBody, ExtensionRingsAlsoForNegativeExtensions)
{
    for (double extension : {40.0, -10.0}) {
        SCOPED_TRACE(extension);
        std::unique_ptr<nvkDbCableTray> part(makePart(kEtEtage, 2));
        for (auto [index, value] : {std::pair{0, 400.0}, {1, 60.0}, {2, 200.0}, {4, 200.0}, {5, 100.0}}) {
            part->setParameterDouble(index, value);
        }
        part->setParameterDouble(17, extension);
        part->setDataWithStartPoint(AcDbObjectId(), AcGePoint3d(0, 0, 0), AcGeVector3d(1, 0, 0),
                                    AcGeVector3d(0, -1, 0));
        nvkDbCableTrayBodyUtils builder;
        builder.buildBodyFor(part.get(), 1);
        const nvkTrayBodyMesh& mesh = nvkTrayMesh();
        EXPECT_EQ(builder.ringIndexOf(0), 4);
        EXPECT_EQ(builder.ringIndexOf(1), 12);
        EXPECT_GE(mesh.vertices.size(), 16u);
        expectIndicesInRange(mesh);
        // The body of the first side starts at the extension ring of port 0.
        bool startsAtExtension = false;
        for (const FaceInfo& face : facesOf(mesh)) {
            if (face.indices == std::vector<int>{5, 4, 12, 13}) startsAtExtension = true;
        }
        EXPECT_TRUE(startsAtExtension);
    }
}

TEST(CableTrayBody, StubsAndOtherPortCounts)
{
    std::unique_ptr<nvkDbCableTray> stub(makePart(kEtStutzen, 2));
    for (auto [index, value] : {std::pair{0, 100.0}, {1, 60.0}, {2, 220.0}, {4, 200.0}, {11, 20.0}}) {
        stub->setParameterDouble(index, value);
    }
    stub->setDataWithStartPoint(AcDbObjectId(), AcGePoint3d(0, 0, 0), AcGeVector3d(1, 0, 0), AcGeVector3d(0, -1, 0));
    nvkDbCableTrayBodyUtils builder;
    builder.buildBodyFor(stub.get(), 1);
    EXPECT_EQ(nvkTrayMesh().faceCount(), 3);
    expectIndicesInRange(nvkTrayMesh());

    std::unique_ptr<nvkDbCableTray> single(makePart(kEtKanal, 1));
    builder.buildBodyFor(single.get(), 1);
    EXPECT_EQ(nvkTrayMesh().faceCount(), 0);
}

TEST(CableTrayBody, RungsOfStraightRuns)
{
    struct Case {
        const char* name;
        double length, width, spacing;
        int rungs;
        double firstFrom, lastTo;
        int rails = 2;  // no rail bands without a rung width
    } cases[] = {{"3000 at 50/250", 3000, 50, 250, 10, 125, 2875},
                 {"shorter than the pitch", 100, 50, 250, 0, 0, 0},
                 // 700 / 200 = 3.5 would round to 4, the fourth from 675 to 725: past the end.
                 {"the last rung ends within the run", 700, 50, 150, 3, 75, 525},
                 {"no width and no spacing", 3000, 0, 0, 0, 0, 0, 0},
                 {"tiny pitch", 3000, 1e-9, 0, 3001, 0, 0},
                 {"negative width: neither rungs nor rails", 3000, -50, 150, 0, 0, 0, 0},
                 {"negative spacing counts as none", 3000, 50, -150, 60, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<nvkDbCableTray> part(makeStraight(c.length, 200.0, 60.0));
        part->setBauteilStyle(kEsKabelleiter);
        part->setLadderWidth(c.width);
        part->setLadderSpace(c.spacing);
        nvkDbCableTrayBodyUtils builder;
        builder.buildBodyFor(part.get(), 1);
        const nvkTrayBodyMesh& mesh = nvkTrayMesh();
        // Two side faces and two rail bands come before the rungs.
        EXPECT_EQ(mesh.faceCount(), 2 + c.rails + c.rungs);
        expectIndicesInRange(mesh);
        if (c.rungs > 0 && c.firstFrom > 0) {
            const std::vector<FaceInfo> faces = facesOf(mesh);
            const FaceInfo& first = faces[4];
            const FaceInfo& last = faces.back();
            EXPECT_NEAR(mesh.vertices[first.indices[0]].x, c.firstFrom, 1e-9);
            EXPECT_NEAR(mesh.vertices[last.indices[2]].x, c.lastTo, 1e-9);
        }
    }
}

TEST(CableTrayBody, RungsOfATaperedRunEndOnTheRails)
{
    std::unique_ptr<nvkDbCableTray> part(makeStraight(1000.0, 200.0, 60.0));
    part->setBauteilStyle(kEsKabelleiter);
    part->setLadderWidth(50.0);
    part->setLadderSpace(150.0);
    nvkDbCableTrayBodyUtils builder;
    builder.buildBodyFor(part.get(), 1);
    const AcGePoint3d p1(0, 100, 0), p2(0, -100, 0), p3(1000, 50, 0), p4(1000, -50, 0);
    nvkTrayBodyMesh& mesh = nvkTrayMesh();
    mesh.faces.clear();
    mesh.edges.clear();
    mesh.vertices.clear();
    const int rungs = builder.addLadderRungs(p1, p2, p3, p4, AcGeVector3d(1, 0, 0), true, false);
    EXPECT_EQ(rungs, 5 + 1);
    const AcGeLine3d railOne(p1, p3 - p1), railTwo(p2, p4 - p2);
    for (const FaceInfo& face : facesOf(mesh)) {
        EXPECT_TRUE(railOne.isOn(mesh.vertices[face.indices[0]]));
        EXPECT_TRUE(railTwo.isOn(mesh.vertices[face.indices[1]]));
        EXPECT_TRUE(railTwo.isOn(mesh.vertices[face.indices[2]]));
        EXPECT_TRUE(railOne.isOn(mesh.vertices[face.indices[3]]));
    }
}

TEST(CableTrayBody, LadderOffsetPiecesTakeTheirRailsFromThePortBlocks)
{
    for (double extension : {0.0, 40.0, -10.0}) {
        SCOPED_TRACE(extension);
        std::unique_ptr<nvkDbCableTray> part(makePart(kEtEtage, 2));
        for (auto [index, value] : {std::pair{0, 900.0}, {1, 60.0}, {2, 200.0}, {4, 200.0}, {5, 100.0}}) {
            part->setParameterDouble(index, value);
        }
        part->setParameterDouble(17, extension);
        part->setDataWithStartPoint(AcDbObjectId(), AcGePoint3d(0, 0, 0), AcGeVector3d(1, 0, 0),
                                    AcGeVector3d(0, -1, 0));
        part->setBauteilStyle(kEsKabelleiter);
        nvkDbCableTrayBodyUtils builder;
        builder.buildBodyFor(part.get(), 1);
        const nvkTrayBodyMesh& mesh = nvkTrayMesh();
        EXPECT_GT(mesh.faceCount(), 4);
        expectIndicesInRange(mesh);
    }
}

TEST(CableTrayBody, ALadderReadWithADamagedOpenSideIsDrawnOnItsOwnRings)
{
    // A ladder record whose stored open side lies outside the four sides (the byte before the
    // cover at the end of an undo record).
    std::unique_ptr<nvkDbCableTray> part(makeStraight(3000.0, 200.0, 60.0));
    part->setBauteilStyle(kEsKabelleiter);
    part->setLadderWidth(50.0);
    part->setLadderSpace(250.0);
    DwgMemoryFiler out(AcDb::kUndoFiler, nullptr);
    part->dwgOutFields(&out);
    DwgMemoryFiler tail(AcDb::kUndoFiler, nullptr);
    tail.writeInt8(7);
    tail.writeBool(false);
    std::vector<std::uint8_t> bytes = out.bytes();
    std::copy(tail.bytes().begin(), tail.bytes().end(), bytes.end() - static_cast<std::ptrdiff_t>(tail.bytes().size()));
    DwgMemoryFiler in(AcDb::kUndoFiler, nullptr);
    in.setBytes(bytes);
    nvkDbCableTray damaged;
    ASSERT_EQ(damaged.dwgInFields(&in), Acad::eOk);
    nvkDbCableTrayBodyUtils builder;
    builder.buildBodyFor(&damaged, 1);
    const nvkTrayBodyMesh& mesh = nvkTrayMesh();
    expectIndicesInRange(mesh);
    EXPECT_EQ(mesh.faceCount(), 4 + 10) << "two sides, two rails and the rungs";
    for (const AcGePoint3d& point : mesh.vertices) {
        EXPECT_TRUE(point.x >= -1e-9 && point.x <= 3000 + 1e-9 && std::fabs(point.y) <= 100 + 1e-9 &&
                    std::fabs(point.z) <= 30 + 1e-9)
            << point.x << " " << point.y << " " << point.z;
    }
}

// Moving one end of a short straight tray sideways or up turns it into an offset piece, whose
// ports the classification turns (half a turn or a quarter) so that the offset lies on their
// positive side. The tray must stay open on top, its openings in the faces they were cut in
// and its reference edge where it was (here the bottom edge): before, it lay on its back for
// one sideways direction and on its side for both vertical ones.
TEST(CableTrayBody, AnOffsetPieceStaysOpenOnTopWhicheverWayItsEndIsMoved)
{
    struct Case {
        const char* name;
        AcGeVector3d offset;
    } cases[] = {
        {"sideways to the right", AcGeVector3d(0, -10, 0)},
        {"sideways to the left", AcGeVector3d(0, 10, 0)},
        {"up", AcGeVector3d(0, 0, 15)},
        {"down", AcGeVector3d(0, 0, -15)},
    };
    for (const Case& c : cases) {
        for (bool mirrored : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (mirrored ? ", mirrored" : ""));
            std::unique_ptr<nvkDbCableTray> part(makeStraight(500.0, 100.0, 60.0));
            // One opening in the floor, one in a wall.
            ASSERT_NE(part->addAusschnitt(40.0, 20.0, 250.0, 20.0, 3.0 * kPi / 2.0, 0.0), nullptr);
            ASSERT_NE(part->addAusschnitt(40.0, 20.0, 250.0, 20.0, 0.0, 0.0), nullptr);
            ASSERT_EQ(part->setBezugType(kBezugUntenMitte), Acad::eOk);
            ASSERT_EQ(part->wasBinIch(), kEtKanalKurz);
            EXPECT_TRUE(part->bezugOffset().isEqualTo(AcGeVector3d(0, 0, -30)));
            // Mirrored across its run: the tray stays upright, its ports' frames change.
            if (mirrored)
                part->transformBy(AcGeMatrix3d().setToMirroring(AcGePlane(AcGePoint3d::kOrigin, AcGeVector3d::kYAxis)));
            const AcGeVector3d reference = part->bezugOffset();
            AcDbIntArray end;
            end.append(1);
            ASSERT_EQ(part->moveStretchPointsAt(end, c.offset), Acad::eOk);
            ASSERT_EQ(part->bauteilTyp(), kEtEtage);
            EXPECT_TRUE(part->bezugOffset().isEqualTo(reference)) << part->bezugOffset().z;
            nvkDbCableTrayBodyUtils builder;
            builder.buildBodyFor(part.get(), 1);
            const nvkTrayBodyMesh& mesh = nvkTrayMesh();
            const std::vector<FaceInfo> faces = facesOf(mesh);
            int holes = 0;
            for (std::size_t f = 1; f < faces.size(); ++f) {
                if (faces[f].count >= 0) continue;
                ++holes;
                // Cut in a face turned the same way: the floor's opening in the floor, the
                // wall's in a wall.
                const auto normalOf = [&](const FaceInfo& face) {
                    const AcGePoint3d& a = mesh.vertices[static_cast<std::size_t>(face.indices[0])];
                    const AcGePoint3d& b = mesh.vertices[static_cast<std::size_t>(face.indices[1])];
                    const AcGePoint3d& c = mesh.vertices[static_cast<std::size_t>(face.indices[2])];
                    return (b - a).crossProduct(c - a).normal();
                };
                ASSERT_GE(faces[f - 1].count, 3);
                EXPECT_GT(std::fabs(normalOf(faces[f - 1]).dotProduct(normalOf(faces[f]))), 0.9);
            }
            EXPECT_EQ(holes, 2);
            ASSERT_EQ(static_cast<int>(faces.size()) - holes, 3);  // floor and two walls
            // The highest face is a wall, standing the full height; a floor up there (no height)
            // or a wall lying flat means the tray is turned.
            double highest = -1e300, span = 0.0;
            for (const FaceInfo& face : faces) {
                if (face.count < 0) continue;
                double sum = 0.0, low = 1e300, high = -1e300;
                for (int index : face.indices) {
                    const double z = mesh.vertices[static_cast<std::size_t>(index)].z;
                    sum += z;
                    low = std::min(low, z);
                    high = std::max(high, z);
                }
                const double centre = sum / static_cast<double>(face.indices.size());
                if (centre > highest) {
                    highest = centre;
                    span = high - low;
                }
            }
            EXPECT_GE(span, 60.0 - 1e-6);
        }
    }
}

// A straight tray with openings in its floor and walls turns into an offset piece when one end
// is gripped sideways or up, or into a transition when one end is made narrower. Its openings
// must then lie in the faces the body draws, also far from the origin, turned and mirrored:
// before, they kept their old places, a few millimetres off the bent or sloped faces.
TEST(CableTrayBody, OpeningsLieInTheirFacesWhenAStraightTurnsIntoAFitting)
{
    struct Change {
        const char* name;
        AcGeVector3d offset;  // grip of the end; zero: the end is made narrower instead
        int kind;
    } changes[] = {
        {"end sideways to the right", AcGeVector3d(0, -10, 0), kEtEtage},
        {"end sideways to the left", AcGeVector3d(0, 10, 0), kEtEtage},
        {"end up", AcGeVector3d(0, 0, 15), kEtEtage},
        {"end down", AcGeVector3d(0, 0, -15), kEtEtage},
        {"end narrower", AcGeVector3d(0, 0, 0), kEtUebergangSym},
    };
    struct Place {
        const char* name;
        AcGeMatrix3d matrix;
    } places[] = {
        {"at the origin", AcGeMatrix3d::kIdentity},
        {"mirrored", AcGeMatrix3d().setToMirroring(AcGePlane(AcGePoint3d::kOrigin, AcGeVector3d::kYAxis))},
        {"turned at 1e6", AcGeMatrix3d::translation(AcGeVector3d(1e6, -2e6, 300)) *
                              AcGeMatrix3d::rotation(kPi / 6, AcGeVector3d::kZAxis, AcGePoint3d::kOrigin)},
        {"mirrored and turned at 1e8", AcGeMatrix3d::translation(AcGeVector3d(1e8, 3e7, 0)) *
                                           AcGeMatrix3d::rotation(kPi / 6, AcGeVector3d::kZAxis, AcGePoint3d::kOrigin) *
                                           AcGeMatrix3d().setToMirroring(AcGePlane(AcGePoint3d::kOrigin,
                                                                                   AcGeVector3d::kXAxis))},
    };
    for (const Change& change : changes) {
        for (const Place& place : places) {
            SCOPED_TRACE(std::string(change.name) + ", " + place.name);
            std::unique_ptr<nvkDbCableTray> part(makeStraight(500.0, 100.0, 60.0));
            // Openings in the floor and both walls, near the middle where the fitting bends.
            ASSERT_NE(part->addAusschnitt(40.0, 20.0, 250.0, 30.0, 3.0 * kPi / 2.0, 0.0), nullptr);
            ASSERT_NE(part->addAusschnitt(40.0, 20.0, 220.0, 25.0, 0.0, 0.0), nullptr);
            ASSERT_NE(part->addAusschnitt(30.0, 20.0, 300.0, 35.0, kPi, 0.0), nullptr);
            part->transformBy(place.matrix);
            std::vector<AcGePoint3d> before;
            for (int i = 0; i < part->ausschnittAnzahl(); ++i) before.push_back(part->getKanalAusschnitt(i)->getPosition());
            if (change.kind == kEtEtage) {
                AcGeVector3d offset = change.offset;
                offset.transformBy(place.matrix);
                AcDbIntArray end;
                end.append(1);
                ASSERT_EQ(part->moveStretchPointsAt(end, offset), Acad::eOk);
            } else {
                ASSERT_EQ(part->setAnschlussBreite(60.0, 1), Acad::eOk);
                part->wasBinIch();
            }
            ASSERT_EQ(part->bauteilTyp(), change.kind);
            // Each opening stays where it was cut, moved no farther than its face moved (the walls of
            // the transition move in by up to 20 mm).
            for (int i = 0; i < part->ausschnittAnzahl(); ++i) {
                EXPECT_LT(part->getKanalAusschnitt(i)->getPosition().distanceTo(before[static_cast<std::size_t>(i)]), 20.0 + 1e-6)
                    << i;
            }
            nvkDbCableTrayBodyUtils builder;
            builder.buildBodyFor(part.get(), 1);
            const nvkTrayBodyMesh& mesh = nvkTrayMesh();
            const std::vector<FaceInfo> faces = facesOf(mesh);
            const double tolerance = 1e-6 * std::max(1.0, mesh.vertices.front().asVector().length() / 1e5);
            int holes = 0;
            for (std::size_t f = 1; f < faces.size(); ++f) {
                if (faces[f].count >= 0) continue;
                ++holes;
                // The hole follows the face it is cut in.
                const FaceInfo& face = faces[f - 1];
                ASSERT_GE(face.count, 3);
                const AcGePoint3d& a = mesh.vertices[static_cast<std::size_t>(face.indices[0])];
                const AcGePoint3d& b = mesh.vertices[static_cast<std::size_t>(face.indices[1])];
                const AcGePoint3d& c = mesh.vertices[static_cast<std::size_t>(face.indices[2])];
                const AcGeVector3d normal = (b - a).crossProduct(c - a).normal();
                for (int index : faces[f].indices) {
                    const double off = (mesh.vertices[static_cast<std::size_t>(index)] - a).dotProduct(normal);
                    EXPECT_NEAR(off, 0.0, tolerance) << "hole " << holes;
                }
            }
            EXPECT_EQ(holes, 3);
        }
    }
}

// A cut-out names its face in the part's own port frames. A mirror turns those frames round,
// so the floor of a mirrored tray is named by another angle than before; the floor is always
// the side opposite the open one, and an opening cut there is drawn in the lowest face.
TEST(CableTrayBody, AnOpeningCutInTheSideOppositeTheOpenOneIsDrawnInTheFloor)
{
    struct Place {
        const char* name;
        AcGeMatrix3d matrix;
        int openSide;
    } places[] = {
        {"at the origin", AcGeMatrix3d::kIdentity, 2},
        {"mirrored", AcGeMatrix3d().setToMirroring(AcGePlane(AcGePoint3d::kOrigin, AcGeVector3d::kYAxis)), 0},
        {"mirrored and turned at 1e8",
         AcGeMatrix3d::translation(AcGeVector3d(1e8, 3e7, 0)) *
             AcGeMatrix3d::rotation(kPi / 6, AcGeVector3d::kZAxis, AcGePoint3d::kOrigin) *
             AcGeMatrix3d().setToMirroring(AcGePlane(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis)),
         0},
    };
    for (const Place& place : places) {
        SCOPED_TRACE(place.name);
        std::unique_ptr<nvkDbCableTray> part(makeStraight(2000.0, 200.0, 60.0));
        part->transformBy(place.matrix);
        ASSERT_EQ(part->getIndexOpenSide(), place.openSide);
        const int floorSide = (part->getIndexOpenSide() + 2) % 4;
        const double floorAngle = nvkTrayOpenSideOf(floorSide - 1) * kPi / 2.0;
        ASSERT_NE(part->addAusschnitt(100.0, 80.0, 1000.0, 100.0, floorAngle, 0.0), nullptr);
        part->recalcAusschnitt(-1);
        nvkDbCableTrayBodyUtils builder;
        builder.buildBodyFor(part.get(), 1);
        const nvkTrayBodyMesh& mesh = nvkTrayMesh();
        const std::vector<FaceInfo> faces = facesOf(mesh);
        const auto centreZ = [&](const FaceInfo& face) {
            double sum = 0.0;
            for (int index : face.indices) sum += mesh.vertices[static_cast<std::size_t>(index)].z;
            return sum / static_cast<double>(face.indices.size());
        };
        double lowest = 1e300;
        for (const FaceInfo& face : faces) {
            if (face.count >= 0) lowest = std::min(lowest, centreZ(face));
        }
        int holes = 0;
        for (std::size_t f = 1; f < faces.size(); ++f) {
            if (faces[f].count >= 0) continue;
            ++holes;
            EXPECT_NEAR(centreZ(faces[f - 1]), lowest, 1e-6);
            EXPECT_NEAR(centreZ(faces[f]), lowest, 1e-6);
        }
        EXPECT_EQ(holes, 1);
    }
}
