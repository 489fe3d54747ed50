/*
 * Checks the path from drawing precision to drawn lines, and the filing of a view. nvkVpDispCfg
 * turns a deviation and a radius into a segment count, NvkStreamAcad gets the deviation from the
 * running draw and passes it on, and NvkAnschlussDispRep draws its arrows through such a stream.
 * The last test writes and reads that view through DWG and DXF filers held in memory, with version
 * numbers that are current and too new.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "AcDbDatabase.h"
#include "AcGiDrawRecorder.h"
#include "DwgMemoryFiler.h"
#include "DxfItemFiler.h"
#include "NvkAnschlussDispRep.h"
#include "NvkDispRepMgr.h"
#include "NvkStreamAcad.h"
#include "core_test_support.h"
#include "nvkVpDispCfg.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// A chord over one of n segments lies r * (1 - cos(pi / n)) off the arc, so n must be at least pi
// / acos(1 - d / r). The count is then rounded up to a multiple of 4 and held between 8 and 64.
// For r 100 and 32 segments the gap is about 0.48, within 0.5; 28 segments would give about 0.63.
// The limits win over the deviation: r 1000 stays at 64 segments, although the gap is then about
// 1.2.
TEST(VpDispCfg, CircleSegmentsKeepTheSagittaWithinTheDeviation)
{
    nvkVpDispCfg config;
    const struct {
        const char* name;
        double deviation;
        double radius;
        int segments;
    } cases[] = {
        {"coarse: the minimum", 0.5, 2.0, 8},
        {"radius not above the deviation", 1.0, 1.0, 8},
        {"r 100, d 0.5: 32 (pi / acos(0.995) = 31.4)", 0.5, 100.0, 32},
        {"r 50, d 0.5: 24 (22.2 rounded to a multiple of 4)", 0.5, 50.0, 24},
        {"fine: the maximum", 0.01, 1000.0, 64},
        {"no deviation: the maximum", 0.0, 10.0, 64},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int segments = 0;
        EXPECT_EQ(config.calcSegmentsInCircle(AcDbObjectId::kNull, c.deviation, c.radius, segments), 1);
        EXPECT_EQ(segments, c.segments);
        EXPECT_EQ(segments % 4, 0);
    }
    int segments = 0;
    // A negative radius is answered with 0, yet the count is still set to the minimum of 8.
    EXPECT_EQ(config.calcSegmentsInCircle(AcDbObjectId::kNull, 0.5, -1.0, segments), 0);
    EXPECT_EQ(segments, 8);
    EXPECT_EQ(config.calcSegmentsInArc(AcDbObjectId::kNull, 0.5, 100.0, kPi / 2, segments), 1);
    EXPECT_EQ(segments, 8) << "a quarter of 32";
    // Limits are rounded up to multiples of 4 as well, 6 to 8 and 18 to 20, so a count held at a
    // limit still divides by 4.
    config.setSegmentLimits(6, 18);
    EXPECT_EQ(config.minSegments(), 8);
    EXPECT_EQ(config.maxSegments(), 20);
}

TEST(StreamAcad, SegmentsComeFromTheDrawsDeviationAndTheConfiguration)
{
    registerSbTestClasses();
    SbTestPart part;
    nvkVpDispCfg config;
    AcGiDrawRecorder recorder;
    // The same 0.5 as in the configuration test, now given by the draw, so radius 100 must again
    // lead to 32 segments.
    recorder.setDeviation(kAcGiMaxDevForFacet, 0.5);
    NvkStreamAcad stream(&part, recorder.worldDraw(), &config);
    int segments = 0;
    double step = 0.0;
    stream.calcSegments({0, 0, 0}, 100.0, segments, step);
    EXPECT_EQ(segments, 32);
    EXPECT_DOUBLE_EQ(step, 2 * kPi / 32);
    // With an arc angle the count is shared out: half a circle gets 16 of the 32 segments, and the
    // step of pi / 16 is the same as for the full circle.
    stream.calcSegments({0, 0, 0}, 100.0, kPi, segments, step);
    EXPECT_EQ(segments, 16);
    EXPECT_DOUBLE_EQ(step, kPi / 16);
    // Shows that the stream asked the draw for its deviation, and for the facet kind.
    ASSERT_FALSE(recorder.record().deviationQueries.empty());
    EXPECT_EQ(recorder.record().deviationQueries.back().type, kAcGiMaxDevForFacet);
}

TEST(StreamAcad, ViewDirectionAndDatabaseFollowTheDraw)
{
    registerSbTestClasses();
    SbTestPart part;
    AcDbDatabase db;
    AcGiDrawRecorder recorder;
    // The camera stands at -Y. The view direction runs from the target to the camera and has unit
    // length, so (0, -10, 0) is read back as (0, -1, 0).
    recorder.setView({0, -10, 0}, {0, 0, 0}, {0, 0, 1});
    recorder.setDatabase(&db);
    NvkStreamAcad viewport(&part, recorder.viewportDraw(), nullptr);
    EXPECT_TRUE(viewport.viewDirection().isEqualTo({0, -1, 0}));
    EXPECT_EQ(viewport.database(), &db);
    EXPECT_TRUE(viewport.isViewportDraw());
    EXPECT_NE(viewport.getVpDispCfg(), nullptr) << "the manager's configuration when none is given";

    NvkStreamAcad world(&part, recorder.worldDraw(), nullptr);
    // The world draw comes from the same recorder but does not take its camera: the direction is
    // +Z until it is set by hand.
    EXPECT_TRUE(world.viewDirection().isEqualTo({0, 0, 1}));
    world.setViewDirection({1, 0, 0});
    EXPECT_TRUE(world.viewDirection().isEqualTo({1, 0, 0}));
    EXPECT_FALSE(world.isSolidOutput());
    EXPECT_EQ(world.axisSettings().color.colorIndex(), 1) << "the configuration's axis settings";
    EXPECT_EQ(world.bezugSettings().color.colorIndex(), 3);
    EXPECT_EQ(world.axisSettings().lineWeight, AcDb::kLnWt013);
    world.openSection();
    world.openSection(2);
    world.closeSection();
    // Two sections opened and one closed leave one. The 2 given to openSection does not count as
    // two sections.
    EXPECT_EQ(world.openSections(), 1);
}

TEST(ConnectionArrows, FreePortsRedConnectedPortsGreen)
{
    AcDbDatabase db;
    const AcDbObjectId a = addTestPart(db, {0, 0, 0}, {1000, 0, 0}, 100.0);
    const AcDbObjectId b = addTestPart(db, {1000, 0, 0}, {2000, 0, 0}, 100.0);
    // Joins the end of a to the start of b at (1000, 0, 0), so part a has one free port, 0, and
    // one connected port, 1.
    ASSERT_EQ(nvkDbConnectedObject::connectAnschluesse(a, 1, b, 0), Acad::eOk);
    NvkDispRepMgr* manager = NvkDispRepMgr::instance();
    // With the arrow view as the class's only view, every polyline in the record belongs to an
    // arrow.
    manager->unregisterAllViews(SbTestPart::desc());
    ASSERT_EQ(manager->registerView(NvkAnschlussDispRep::desc(), SbTestPart::desc(), L"I_Anschlusspfeile",
                                    NvkAnschlussDispRep::GetDisplayName()),
              Acad::eOk);
    SbTestPart* part = nullptr;
    ASSERT_EQ(acdbOpenObject(part, a, AcDb::kForRead), Acad::eOk);
    AcGiDrawRecorder recorder;
    recorder.drawEntity(part);
    // The record no longer needs the part or the views, so both are released before the checks; a
    // failed assertion below leaves neither behind.
    part->close();
    manager->unregisterAllViews(SbTestPart::desc());

    const DrawRecord& record = recorder.record();
    const struct {
        const char* name;
        std::size_t index;
        AcGePoint3d from;
        AcGePoint3d to;
        Adesk::UInt16 color;
    } cases[] = {
        {"port 0 free, along -X, diameter 110", 0, {0, 0, 0}, {-110, 0, 0}, NvkAnschlussDispRep::kFreeColor},
        {"port 1 connected, along +X", 2, {1000, 0, 0}, {1110, 0, 0}, NvkAnschlussDispRep::kConnectedColor},
    };
    // The lines come in the order shaft 0, head 0, shaft 1, head 1. A shaft is therefore at index
    // 0 or 2 and its head one further on.
    const std::vector<std::size_t> lines = record.indicesOf(PrimitiveKind::Polyline);
    ASSERT_EQ(lines.size(), 4u) << "a shaft and a head per port";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DrawPrimitive& shaft = record.primitives.at(lines.at(c.index));
        ASSERT_EQ(shaft.points.size(), 2u);
        EXPECT_TRUE(shaft.points[0].isEqualTo(c.from));
        EXPECT_TRUE(shaft.points[1].isEqualTo(c.to, AcGeTol(1e-9, 1e-9)));
        EXPECT_EQ(shaft.traits.colorIndex, c.color);
        EXPECT_EQ(record.primitives.at(lines.at(c.index + 1)).points.size(), 3u);
        // The middle point of the head is the tip, where the shaft ends.
        EXPECT_TRUE(record.primitives.at(lines.at(c.index + 1)).points[1].isEqualTo(c.to, AcGeTol(1e-9, 1e-9)));
    }
    EXPECT_EQ(NvkAnschlussDispRep::GetDisplayName(), L"Anschlusspfeile");
}

TEST(ViewFiling, VersionOneReadsBackNewerIsRefusedDxfFilesAreRefused)
{
    NvkAnschlussDispRep view;
    DwgMemoryFiler out(AcDb::kFileFiler, nullptr);
    ASSERT_EQ(view.dwgOutFields(&out), Acad::eOk);
    DwgMemoryFiler in(AcDb::kFileFiler, nullptr);
    in.setBytes(out.bytes());
    NvkAnschlussDispRep read;
    EXPECT_EQ(read.dwgInFields(&in), Acad::eOk);
    EXPECT_EQ(read.versionRead(), 1);

    const struct {
        const char* name;
        bool baseNewer;
    } cases[] = {{"view base newer", true}, {"arrow view newer", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DwgMemoryFiler newer(AcDb::kFileFiler, nullptr);
        // Calling a base class's method by its qualified name writes only the levels below the one
        // under test; a version one too high follows. In the first case the view base must refuse
        // it, in the second the base reads well and the arrow view itself must refuse.
        if (c.baseNewer) {
            view.AcDbObject::dwgOutFields(&newer);
            newer.writeInt32(NvkDbDispRep::kCurrentVersion + 1);
        } else {
            view.NvkDbDispRep::dwgOutFields(&newer);
            newer.writeInt32(NvkAnschlussDispRep::kCurrentVersion + 1);
        }
        DwgMemoryFiler reader(AcDb::kFileFiler, nullptr);
        reader.setBytes(newer.bytes());
        NvkAnschlussDispRep target;
        EXPECT_EQ(target.dwgInFields(&reader), Acad::eNewerVersion);
    }

    // A DXF filer of the file kind is refused both ways, with different codes for writing and
    // reading. A bag filer is accepted both ways.
    DxfItemFiler file(AcDb::kFileFiler, nullptr);
    EXPECT_EQ(view.dxfOutFields(&file), Acad::eNotImplementedYet);
    EXPECT_EQ(read.dxfInFields(&file), Acad::eInvalidDxfCode);
    DxfItemFiler bag(AcDb::kBagFiler, nullptr);
    ASSERT_EQ(view.dxfOutFields(&bag), Acad::eOk);
    for (const resbuf* item : bag.items()) EXPECT_NE(item->restype, AcDb::kDxfInt32) << "no version in a bag";
    // Reading has to start at the first item, not behind the last one written.
    bag.rewind();
    EXPECT_EQ(read.dxfInFields(&bag), Acad::eOk);
}

}  // namespace
