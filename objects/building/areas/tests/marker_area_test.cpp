// The marker area: fixed answers of a part without ports, the changed mark on erase and read,
// its record and DXF filers, end-point snaps and its filled view.
#include <gtest/gtest.h>

#include <cfloat>
#include <memory>

#include "AcDbExtents.h"
#include "AcDbObjectPointer.h"
#include "AcGePlane.h"
#include "AcGeMatrix3d.h"
#include "AcGiDrawRecorder.h"
#include "DwgMemoryFiler.h"
#include "DxfItemFiler.h"
#include "NvkStreamAcad.h"
#include "nvkDbContourArea.h"
#include "nvkDbMarkerArea.h"
#include "nvkMarkerAreaDispRep.h"
#include "nvkVpDispCfg.h"
#include "zonecore_test_support.h"

namespace {

AcGePoint3dArray points(std::initializer_list<AcGePoint3d> list)
{
    AcGePoint3dArray result;
    for (const AcGePoint3d& p : list) result.append(p);
    return result;
}

// Makes a marker that belongs to no drawing; the caller owns it. zonecoreInit runs before the
// constructor, so tests that build markers here need no set-up of their own.
std::unique_ptr<nvkDbMarkerArea> newMarker(const AcGePoint3dArray& outline)
{
    zonecoreInit();
    auto marker = std::make_unique<nvkDbMarkerArea>();
    marker->getFlMp().setKontur(outline);
    return marker;
}

// Counter-clockwise right triangle of 2000 × 1000 / 2 = 1,000,000 square units, which is 1 m² when
// one unit is a millimetre. The area checks below rest on these numbers.
const AcGePoint3dArray kTriangle = points({{0, 0, 0}, {2000, 0, 0}, {0, 1000, 0}});

}  // namespace

TEST(MarkerArea, AnswersOfAPartWithoutPorts)
{
    auto marker = newMarker(kTriangle);
    EXPECT_EQ(marker->anschlussAnzahl(), 0);
    EXPECT_EQ(marker->getAnschluss(0), nullptr);
    EXPECT_EQ(static_cast<const nvkDbMarkerArea&>(*marker).getAnschluss(0), nullptr);
    EXPECT_TRUE(marker->startPoint().isEqualTo(AcGePoint3d::kOrigin));
    EXPECT_TRUE(marker->endPoint().isEqualTo(AcGePoint3d::kOrigin));
    // Unlike the start and end points, which fall back to the origin, the middle and axis points
    // answer with DBL_MAX coordinates, so a caller can tell them from a real position.
    EXPECT_EQ(marker->midPoint().x, DBL_MAX);
    EXPECT_EQ(marker->axisPoint().z, DBL_MAX);
    EXPECT_EQ(marker->moveStartPoint(AcGePoint3d(1, 1, 1)), 0);
    EXPECT_EQ(marker->getBezugTypeAt(0), 4);
    EXPECT_EQ(marker->isCatalogRecordCondition(), 0);
    EXPECT_EQ(marker->getIsostaerke(), 0.0);
    EXPECT_TRUE(marker->getAreaText().empty());
    AcGePlane plane;
    int planarity = 0;
    EXPECT_EQ(marker->getPlane(plane, planarity), Acad::eNotApplicable);
    EXPECT_NE(marker->summaryInfo().find(L"1.00"), std::wstring::npos) << "1 m²";
}

// The mark is checked on two paths: erasing a marker that lives in a drawing, and reading into a
// fresh marker through each filer. The round trip at the end then compares the outline and shows
// which filers are refused.
TEST(MarkerArea, ErasingAndReadingSetTheChangedMark)
{
    WorkingDrawing drawing;
    auto* marker = new nvkDbMarkerArea();
    marker->getFlMp().setKontur(kTriangle);
    const AcDbObjectId id = appendEntity(drawing.db(), marker);
    {
        AcDbObjectPointer<nvkDbMarkerArea> open(id, AcDb::kForWrite);
        // A marker just appended is unmarked, so the mark seen after erase can only come from the
        // erase.
        EXPECT_FALSE(open->isChanged());
        open->erase();
        EXPECT_TRUE(open->isChanged());
    }
    auto source = newMarker(kTriangle);
    DwgMemoryFiler out(AcDb::kCopyFiler, drawing.db());
    ASSERT_EQ(source->dwgOutFields(&out), Acad::eOk);
    // Each entry reads into a new marker and names the status expected. The lambdas hold out,
    // source and drawing by reference, so these must outlive the loop.
    const struct {
        const char* name;
        std::function<Acad::ErrorStatus(nvkDbMarkerArea&)> read;
        Acad::ErrorStatus status;
    } cases[] = {
        {"drawing filer",
         [&](nvkDbMarkerArea& m) {
             DwgMemoryFiler in(AcDb::kCopyFiler, drawing.db());
             in.setBytes(out.bytes());
             return m.dwgInFields(&in);
         },
         Acad::eOk},
        {"version 2 refused",
         [&](nvkDbMarkerArea& m) {
             std::vector<std::uint8_t> bytes = out.bytes();
             DwgMemoryFiler in(AcDb::kCopyFiler, drawing.db());
             in.setBytes(std::vector<std::uint8_t>(bytes.begin(), bytes.end() - 5));
             // Re-write the last Int32 (tag and value) as version 2.
             DwgMemoryFiler tail(AcDb::kCopyFiler, drawing.db());
             // Writing one Int32 to a filer of its own yields its exact encoding, tag included.
             // Its size tells how many bytes to cut from the end of the record, and its bytes
             // replace them. This works only while the version is the last item the marker writes;
             // a field added after it would be overwritten instead.
             tail.writeInt32(2);
             bytes.resize(bytes.size() - tail.bytes().size());
             bytes.insert(bytes.end(), tail.bytes().begin(), tail.bytes().end());
             in.setBytes(bytes);
             return m.dwgInFields(&in);
         },
         Acad::eNewerVersion},
        {"copy DXF filer",
         [&](nvkDbMarkerArea& m) {
             DxfItemFiler copy(AcDb::kCopyFiler, nullptr);
             source->dxfOutFields(&copy);
             return m.dxfInFields(&copy);
         },
         Acad::eOk},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        nvkDbMarkerArea read;
        EXPECT_EQ(c.read(read), c.status);
        // The mark is expected whatever the status, so even the read refused with eNewerVersion
        // must leave the marker changed.
        EXPECT_TRUE(read.isChanged());
    }
    nvkDbMarkerArea roundTrip;
    DwgMemoryFiler in(AcDb::kCopyFiler, drawing.db());
    in.setBytes(out.bytes());
    ASSERT_EQ(roundTrip.dwgInFields(&in), Acad::eOk);
    EXPECT_EQ(roundTrip.versionRead(), 1);
    EXPECT_TRUE(roundTrip.getFlMp() == source->getFlMp());
    // A file filer is turned away in both directions, with different codes: eNotImplementedYet on
    // writing, eInvalidDxfCode on reading. The copy filer in the table above passes.
    DxfItemFiler file(AcDb::kFileFiler, nullptr);
    EXPECT_EQ(source->dxfOutFields(&file), Acad::eNotImplementedYet);
    EXPECT_EQ(roundTrip.dxfInFields(&file), Acad::eInvalidDxfCode);
}

TEST(MarkerArea, EndPointSnapsOnly)
{
    auto marker = newMarker(kTriangle);
    AcGePoint3dArray snaps;
    AcDbIntArray ids;
    const AcGeMatrix3d identity;
    EXPECT_EQ(marker->getOsnapPoints(AcDb::kOsModeEnd, 0, AcGePoint3d(), AcGePoint3d(), identity, snaps, ids),
              Acad::eOk);
    // One snap for each corner of the triangle.
    EXPECT_EQ(snaps.length(), 3);
    // Emptied so that the check after the midpoint query proves that query added nothing, rather
    // than finding the three end points again.
    snaps.removeAll();
    EXPECT_EQ(marker->getOsnapPoints(AcDb::kOsModeMid, 0, AcGePoint3d(), AcGePoint3d(), identity, snaps, ids),
              Acad::eNotApplicable);
    EXPECT_TRUE(snaps.isEmpty());
    AcGePoint3dArray stretch;
    EXPECT_EQ(marker->getStretchPoints(stretch), Acad::eOk);
    EXPECT_TRUE(stretch.isEmpty());
}

TEST(MarkerArea, ViewDrawsAFilledFace)
{
    WorkingDrawing drawing;
    nvkMarkerAreaDispRep view;
    nvkVpDispCfg config;
    AcGiDrawRecorder recorder;
    // Clears the recorder first, so the primitives examined after a call belong to that entity
    // alone, and hands back the answer of draw.
    auto drawn = [&](AcDbEntity* entity) {
        recorder.clear();
        NvkStreamAcad stream(entity, recorder.worldDraw(), &config);
        return view.draw(&stream, nullptr);
    };
    auto withHole = newMarker(points({{0, 0, 0}, {4000, 0, 0}, {4000, 3000, 0}, {0, 3000, 0}}));
    withHole->getFlMp().addLoch(points({{500, 500, 0}, {1000, 500, 0}, {1000, 1000, 0}}));
    // A stored polygon may hold a hole without points (the polygon itself adds none such).
    auto storedEmptyHole = newMarker(kTriangle);
    {
        // Builds the polygon record by hand: the outer ring, the number of holes, then each hole,
        // every ring being a point count followed by its points. An empty ring is therefore just
        // the count 0.
        DwgMemoryFiler record(AcDb::kCopyFiler, drawing.db());
        const auto writeRing = [&](std::initializer_list<AcGePoint3d> ring) {
            record.writeInt32(static_cast<Adesk::Int32>(ring.size()));
            for (const AcGePoint3d& p : ring) record.writePoint3d(p);
        };
        writeRing({{0, 0, 0}, {4000, 0, 0}, {4000, 3000, 0}, {0, 3000, 0}});
        record.writeInt32(2);
        writeRing({});
        writeRing({{500, 500, 0}, {1000, 500, 0}, {1000, 1000, 0}});
        // Writing leaves the filer at the end of the record; reading has to start from the
        // beginning.
        record.rewind();
        ASSERT_EQ(storedEmptyHole->getFlMp().readDwgFields(&record, 2), Acad::eOk);
        // Reading keeps the empty hole, so the view really does meet one when it draws.
        ASSERT_EQ(storedEmptyHole->getFlMp().lochCount(), 2);
    }
    const struct {
        const char* name;
        AcDbEntity* entity;
        int answer;
        // Expected shell face list: a corner count, then that many point indices, with a negative
        // count for a hole in the face before it. So 4, 0–3 is the rectangle and -3, 4–6 its hole.
        // The hole without points adds no entry, hence the same list in both cases.
        std::vector<Adesk::Int32> faces;
    } cases[] = {
        {"a stored hole without points", storedEmptyHole.release(), 1, {4, 0, 1, 2, 3, -3, 4, 5, 6}},
        {"two points", newMarker(points({{0, 0, 0}, {1, 0, 0}})).release(), 0, {}},
        {"triangle", newMarker(kTriangle).release(), 1, {3, 0, 1, 2}},
        {"with a hole", withHole.release(), 1, {4, 0, 1, 2, 3, -3, 4, 5, 6}},
        {"a room contour", new nvkDbContourArea(), 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Takes over the pointer released into the table, so the entity is deleted at the end of
        // its turn.
        std::unique_ptr<AcDbEntity> owner(c.entity);
        EXPECT_EQ(drawn(c.entity), c.answer);
        const auto& primitives = recorder.record().primitives;
        if (c.faces.empty()) {
            EXPECT_TRUE(primitives.empty());
            continue;
        }
        ASSERT_EQ(primitives.size(), 1u);
        EXPECT_EQ(primitives[0].kind, PrimitiveKind::Shell);
        EXPECT_EQ(primitives[0].faceList, c.faces);
        std::vector<ShellFace> faces;
        EXPECT_TRUE(parseShellFaces(primitives[0].faceList.data(), primitives[0].faceList.size(),
                                    primitives[0].points.size(), faces));
        // In closed rings there are as many edges as corners, so one flag per edge gives the
        // number of points: 4 + 3 = 7 for the rectangle with its hole.
        EXPECT_EQ(primitives[0].edgeVisibility.size(), primitives[0].points.size());
        EXPECT_EQ(primitives[0].traits.fillType, kAcGiFillAlways);
    }
}

TEST(MarkerArea, SummaryGivesTheAreaInSquareMetres)
{
    struct Case {
        const char* name;
        // At 0.1 the triangle's sides stand for 20,000 mm and 10,000 mm, giving 100 m² instead of
        // 1. The clockwise case shows that the direction of the outline does not turn the area
        // negative.
        double unit;  // drawing units per millimetre
        AcGePoint3dArray outline;
        const wchar_t* area;
    };
    const Case cases[] = {
        {"millimetres", 1.0, kTriangle, L": 1.00"},
        {"centimetres", 0.1, kTriangle, L": 100.00"},
        {"rounded to two decimals", 1.0, points({{0, 0, 0}, {1234, 0, 0}, {1234, 1000, 0}, {0, 1000, 0}}), L": 1.23"},
        {"clockwise outline", 1.0, points({{0, 0, 0}, {0, 1000, 0}, {2000, 0, 0}}), L": 1.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto marker = newMarker(c.outline);
        ASSERT_EQ(marker->setObjZeinh(c.unit), Acad::eOk);
        const std::wstring summary = marker->summaryInfo();
        // Compares everything from the last colon to the end, so text after the number would fail
        // the test too.
        const std::size_t at = summary.rfind(L':');
        ASSERT_NE(at, std::wstring::npos);
        EXPECT_EQ(summary.substr(at), c.area) << std::string(summary.begin(), summary.end());
    }
}
