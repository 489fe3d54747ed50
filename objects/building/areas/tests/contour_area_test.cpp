// The room contour: heights kept on their points through every edit (failed edits answer
// false), roof points, filing of every version (the old room label resolved in the area's own
// drawing), DXF filers, snaps, stretching, transform, extents, summary and the body view.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>

#include "AbsurdNumberFiler.h"
#include "AcDbLine.h"
#include "AcDbExtents.h"
#include "AcDbObjectPointer.h"
#include "AcGePlane.h"
#include "AcGeMatrix3d.h"
#include "AcGiDrawRecorder.h"
#include "DwgMemoryFiler.h"
#include "DxfItemFiler.h"
#include "NORVAKVARS.h"
#include "NvkStreamAcad.h"
#include "SolidbaseUiWrapper.h"
#include "nvkContourAreaDispRep.h"
#include "nvkDbContourArea.h"
#include "nvkDbMarkerArea.h"
#include "nvkVpDispCfg.h"
#include "zonecore_test_support.h"

namespace {

// Lets a test write an outline as a plain list in braces; the order given becomes the index order
// of the corners.
AcGePoint3dArray points(std::initializer_list<AcGePoint3d> list)
{
    AcGePoint3dArray result;
    for (const AcGePoint3d& p : list) result.append(p);
    return result;
}

// A 4 m x 3 m room with a fifth point on its top edge (millimetres).
AcGePoint3dArray fivePoints()
{
    // Index 3 lies on the straight line between 2 and 4, so it is the one point a purge may drop.
    // The expected height lists below rely on this order.
    return points({{0, 0, 0}, {4000, 0, 0}, {4000, 3000, 0}, {2000, 3000, 0}, {0, 3000, 0}});
}

// The module is initialised before the first area is made, so tests that need no drawing can call
// this on its own. The result of setContour() is not looked at here; tests with unusual outlines
// check the area afterwards.
std::unique_ptr<nvkDbContourArea> newArea(const AcGePoint3dArray& outline = fivePoints())
{
    zonecoreInit();
    auto area = std::make_unique<nvkDbContourArea>();
    area->setContour(outline);
    return area;
}

// Goes through the public getters, so a comparison covers the number of heights as well as their
// values.
std::vector<double> heights(const nvkDbContourArea& area)
{
    std::vector<double> result;
    for (int i = 0; i < area.heightCount(); ++i) result.push_back(area.getPointHeight(i));
    return result;
}

// Writes the area's object-base part and then a stored contour of the given version by hand.
std::vector<std::uint8_t> oldRecord(AcDbDatabase* db, Adesk::Int32 version, bool filled)
{
    nvkDbContourArea source;
    DwgMemoryFiler filer(AcDb::kCopyFiler, db);
    // The qualified call writes the base part alone; the virtual one would add a contour of the
    // current version. What follows must keep the order in which dwgInFields() reads.
    source.nvkDbBaseObject::dwgOutFields(&filer);
    filer.writeInt32(version);
    nvkFlaecheMitPunkten polygon;
    // Three corners, to go with the three heights written from version 2 on.
    polygon.setKontur(points({{0, 0, 0}, {1000, 0, 0}, {1000, 1000, 0}}));
    polygon.writeDwgFields(&filer, 2);
    filer.writeBool(filled);
    if (version >= 2) {
        for (double h : {100.0, 200.0, 300.0}) filer.writeDouble(h);
    }
    // Type, reference point and label are not written, because versions 1 and 2 end here. A record
    // made with another version number is meant to be refused before that matters.
    return filer.bytes();
}

// Records what the contour view sends out, so tests can compare primitives instead of pixels. The
// drawing is declared first and therefore outlives the other members.
class ContourView : public ::testing::Test {
protected:
    int draw(nvkDbContourArea* area)
    {
        // Without this the primitives of an earlier call would be counted again in tests that draw
        // in a loop.
        recorder.clear();
        NvkStreamAcad stream(area, recorder.worldDraw(), &config);
        return view.draw(&stream, nullptr);
    }
    // The pointers lead into the recorder's own record, so they must not be used after the next
    // draw().
    std::vector<const DrawPrimitive*> primitives(PrimitiveKind kind) const
    {
        std::vector<const DrawPrimitive*> found;
        for (const DrawPrimitive& p : recorder.record().primitives) {
            if (p.kind == kind) found.push_back(&p);
        }
        return found;
    }
    // The view looks this setting up by itself, so it has to be set before draw() is called.
    void setDrawingType(int value) { GetNorvakVarsPtr()->set(L"SLDB_ZEICHNUNGSTYP", value, VST_DRAWING); }

    WorkingDrawing drawing;
    AcGiDrawRecorder recorder;
    nvkVpDispCfg config;
    nvkContourAreaDispRep view;
};

}  // namespace

TEST(ContourArea, HeightsAndRoofPoints)
{
    auto area = newArea();
    EXPECT_EQ(heights(*area), std::vector<double>(5, 0.0));
    // From here on the outline counts as metres while heights stay millimetres: 2500 times 0.001
    // lifts corner 2 by 2.5.
    area->setObjZeinh(0.001);  // metres
    area->modifyHeight(2, 2500.0);
    EXPECT_TRUE(area->getRoofPoint(2).isEqualTo(AcGePoint3d(4000, 3000, 2.5)));
    // Index 5 is one past the last of five heights. Reading it answers 0, and writing to it or to
    // -1 below must change nothing.
    EXPECT_EQ(area->getPointHeight(5), 0.0);
    area->modifyHeight(5, 10.0);
    area->modifyHeight(-1, 10.0);
    // A height the reader would refuse as damage (so that the saved area would not read back)
    // is not taken: the stored height stays.
    for (double absurd : {std::nan(""), 1e300, -HUGE_VAL}) area->modifyHeight(2, absurd);
    EXPECT_EQ(heights(*area), (std::vector<double>{0, 0, 2500, 0, 0}));
    area->setRefPoint(AcGePoint3d(100, 200, 0));
    area->setRefPoint(AcGePoint3d(std::nan(""), 0, 0));
    area->setRefPoint(AcGePoint3d(0, 1e300, 0));
    // Both bad points were refused, one for a NaN and one for a size beyond any drawing, so the
    // first mark is still there.
    EXPECT_TRUE(area->refPoint().isEqualTo(AcGePoint3d(100, 200, 0)));
}

TEST(ContourArea, EditsKeepOneHeightPerPoint)
{
    // Heights 0, 1, 2, 3, 4 on the five points before each edit.
    const struct {
        const char* name;
        std::function<bool(nvkDbContourArea&)> edit;
        // What the edit should answer. A refused edit must also leave all five heights as they
        // were.
        bool result;
        std::vector<double> heights;
    } cases[] = {
        {"insert at 1", [](nvkDbContourArea& a) { return a.insertContourPoint(1, AcGePoint3d(2000, -10, 0)); }, true,
         {0, 0, 1, 2, 3, 4}},
        {"insert past the end fails", [](nvkDbContourArea& a) { return a.insertContourPoint(9, AcGePoint3d(1, 1, 0)); },
         false, {0, 1, 2, 3, 4}},
        {"insert on a neighbour fails",
         [](nvkDbContourArea& a) { return a.insertContourPoint(1, AcGePoint3d(4000, 0, 0)); }, false, {0, 1, 2, 3, 4}},
        // The point lies off the outline: the polygon puts it onto the edge 1-2 and the height
        // goes there, so points 2, 3 and 4 keep theirs.
        {"insert on contour snapped elsewhere",
         [](nvkDbContourArea& a) { return a.insertPointOnContour(AcGePoint3d(4100, 1500, 0)); }, true,
         {0, 1, 0, 2, 3, 4}},
        {"insert on contour at a corner fails",
         [](nvkDbContourArea& a) { return a.insertPointOnContour(AcGePoint3d(4100, -100, 0)); }, false,
         {0, 1, 2, 3, 4}},
        {"remove 3", [](nvkDbContourArea& a) { return a.removeContourPoint(3); }, true, {0, 1, 2, 4}},
        {"remove out of range fails", [](nvkDbContourArea& a) { return a.removeContourPoint(7); }, false,
         {0, 1, 2, 3, 4}},
        {"modify checked across fails",
         [](nvkDbContourArea& a) { return a.modifyContourPoint(0, AcGePoint3d(2000, 5000, 0), true); }, false,
         {0, 1, 2, 3, 4}},
        // Point 3 lies on the top edge: it goes with its height, point 4 keeps its own.
        {"purge drops the straight point and its height",
         [](nvkDbContourArea& a) {
             // purgeContourPoints() returns nothing, so the case supplies the answer itself.
             a.purgeContourPoints();
             return true;
         },
         true, {0, 1, 2, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto area = newArea();
        // Each height equals the index of its point, so the list after the edit shows directly
        // which point kept which height.
        for (int i = 0; i < 5; ++i) area->modifyHeight(i, i);
        EXPECT_EQ(c.edit(*area), c.result);
        EXPECT_EQ(heights(*area), c.heights);
        // The rule behind all cases: as many heights as outline points, after accepted and refused
        // edits alike.
        EXPECT_EQ(area->heightCount(), area->polygon().konturPointCount());
    }
    // After the insert on the contour the new point is the one on the edge.
    auto area = newArea();
    // The point is 100 to the right of the edge from (4000, 0) to (4000, 3000). It is put onto
    // that edge at y = 1500 and becomes index 2.
    ASSERT_TRUE(area->insertPointOnContour(AcGePoint3d(4100, 1500, 0)));
    EXPECT_TRUE(area->polygon().getKonturPoint(2).isEqualTo(AcGePoint3d(4000, 1500, 0)));
}

// A corner that is no number, or beyond any drawing, is refused by every edit that takes
// points: the reader refuses such a corner as damage, so a drawing saved with it lost the
// area, and the polygon put a NaN point onto the outline as a spike to the origin.
TEST(ContourArea, EditsRefuseCornersTheReaderWouldRefuse)
{
    // The three bad points each spoil a different coordinate, x, y or z, so a check that leaves
    // one out would show.
    const double nan = std::nan("");
    const struct {
        const char* name;
        AcGePoint3d point;
    } absurdPoints[] = {{"no number", {nan, 1500, 0}}, {"far away", {5000, 1e300, 0}}, {"infinite", {5000, 1500, HUGE_VAL}}};
    // The room lies away from the origin, where a spike would show.
    const AcGePoint3dArray room =
        points({{1000, 1000, 0}, {5000, 1000, 0}, {5000, 4000, 0}, {3000, 4000, 0}, {1000, 4000, 0}});
    const struct {
        const char* name;
        std::function<bool(nvkDbContourArea&, const AcGePoint3d&)> edit;
    } cases[] = {
        {"set the contour",
         [&](nvkDbContourArea& a, const AcGePoint3d& p) {
             // Works on a copy, because the room is shared by all cases and must stay intact for
             // the next one.
             AcGePoint3dArray outline = room;
             outline[2] = p;
             return a.setContour(outline);
         }},
        {"modify a point", [](nvkDbContourArea& a, const AcGePoint3d& p) { return a.modifyContourPoint(2, p, false); }},
        {"modify a point checked",
         [](nvkDbContourArea& a, const AcGePoint3d& p) { return a.modifyContourPoint(2, p, true); }},
        {"insert a point", [](nvkDbContourArea& a, const AcGePoint3d& p) { return a.insertContourPoint(2, p); }},
        {"insert on the contour", [](nvkDbContourArea& a, const AcGePoint3d& p) { return a.insertPointOnContour(p); }},
        {"add a hole",
         [](nvkDbContourArea& a, const AcGePoint3d& p) {
             // Two good corners and one bad one: the whole hole has to be refused, not just the
             // corner.
             return a.addHole(points({{1500, 1500, 0}, {2000, 1500, 0}, p}));
         }},
    };
    WorkingDrawing drawing;
    for (const auto& c : cases) {
        for (const auto& absurd : absurdPoints) {
            SCOPED_TRACE(std::string(c.name) + ", " + absurd.name);
            // A new area for each pair, so a wrongly accepted point cannot influence the next
            // case.
            auto area = newArea(room);
            for (int i = 0; i < 5; ++i) area->modifyHeight(i, i);
            EXPECT_FALSE(c.edit(*area, absurd.point));
            EXPECT_EQ(area->polygon().getKonturPoints().length(), 5);
            // Corner 2 is the target of the modifying and inserting cases, so a partly applied
            // edit would show here first.
            EXPECT_TRUE(area->polygon().getKonturPoint(2).isEqualTo(AcGePoint3d(5000, 4000, 0)));
            EXPECT_EQ(area->polygon().lochCount(), 0);
            EXPECT_EQ(heights(*area), (std::vector<double>{0, 1, 2, 3, 4}));
            // What is kept reads back.
            DwgMemoryFiler out(AcDb::kCopyFiler, drawing.db());
            ASSERT_EQ(area->dwgOutFields(&out), Acad::eOk);
            nvkDbContourArea read;
            DwgMemoryFiler in(AcDb::kCopyFiler, drawing.db());
            in.setBytes(out.bytes().data(), out.bytes().size());
            // Writing and reading back proves the purpose of the refusals: whatever the area still
            // holds is something the reader accepts.
            EXPECT_EQ(read.dwgInFields(&in), Acad::eOk);
        }
    }
    // Stretching a corner by an absurd offset leaves it where it was.
    auto area = newArea(room);
    AcDbIntArray indices;
    indices.append(2);
    for (const AcGeVector3d& offset : {AcGeVector3d(nan, 0, 0), AcGeVector3d(0, 1e300, 0)}) {
        // The call reports success although nothing moved. A NaN in x spreads to every coordinate
        // once the part along the normal is taken out, and the moved corner is then skipped.
        EXPECT_EQ(area->moveStretchPointsAt(indices, offset), Acad::eOk);
        EXPECT_TRUE(area->polygon().getKonturPoint(2).isEqualTo(AcGePoint3d(5000, 4000, 0)));
    }
}

TEST(ContourArea, ReferencePointAndType)
{
    auto area = newArea();
    EXPECT_EQ(area->type(), nvkDbContourArea::eUndefined);
    EXPECT_FALSE(area->hasRefPoint());
    area->setRefPoint(AcGePoint3d(1, 2, 3));
    EXPECT_TRUE(area->hasRefPoint());
    // Setting the marker value is the way to remove a reference point, so the area must answer as
    // if it never had one.
    area->setRefPoint(AcGePoint3d(-1, -1, -1));
    EXPECT_FALSE(area->hasRefPoint());
    AcGePlane plane;
    int planarity = 0;
    EXPECT_FALSE(area->isPlanar());
    EXPECT_EQ(area->getPlane(plane, planarity), Acad::eNotApplicable);
}

TEST(ContourArea, SavedAndReopenedWithItsEdits)
{
    // The process id in the folder name keeps test runs at the same time from writing the same
    // file.
    const auto folder = std::filesystem::temp_directory_path() / ("zonecore_tests_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::wstring file = (folder / "contour.dwg").wstring();
    AcDbObjectId areaId;
    AcDbObjectId labelId;
    {
        // The block ends the first drawing before the file is read, so nothing below can lean on
        // objects still in memory.
        WorkingDrawing drawing;
        labelId = appendEntity(drawing.db(), new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));
        auto* area = new nvkDbContourArea();
        area->setContour(fivePoints());
        area->modifyHeight(2, 2500.0);
        // Inserting at 1 moves the height of corner 2 to index 3, which is why 2500 is expected
        // fourth after reopening.
        area->insertContourPoint(1, AcGePoint3d(2000, -500, 0));
        area->addHole(points({{500, 500, 0}, {1000, 500, 0}, {1000, 1000, 0}}));
        area->setType(nvkDbContourArea::eOutline);
        area->setRefPoint(AcGePoint3d(100, 200, 0));
        area->setLabelId(labelId);
        areaId = appendEntity(drawing.db(), area);
        ASSERT_EQ(drawing.db()->saveAs(file.c_str()), Acad::eOk);
    }
    // The first argument asks for no default contents, as a database needs when it is about to be
    // filled by readDwgFile().
    AcDbDatabase reopened(false, true);
    ASSERT_EQ(reopened.readDwgFile(file.c_str()), Acad::eOk);
    bool found = false;
    // Ids belong to one database, so areaId is of no use here and the area is searched for among
    // all objects.
    for (const AcDbObjectId& id : reopened.allObjectIds()) {
        AcDbObjectPointer<nvkDbContourArea> area(id, AcDb::kForRead);
        // Opening with the wrong class fails, which filters out every object that is not a contour
        // area.
        if (area.openStatus() != Acad::eOk) continue;
        found = true;
        EXPECT_EQ(area->versionRead(), 3);
        EXPECT_EQ(heights(*area.object()), (std::vector<double>{0, 0, 0, 2500, 0, 0}));
        EXPECT_EQ(area->polygon().lochCount(), 1);
        EXPECT_EQ(area->type(), nvkDbContourArea::eOutline);
        EXPECT_TRUE(area->refPoint().isEqualTo(AcGePoint3d(100, 200, 0)));
        ASSERT_FALSE(area->labelId().isNull());
        // Opening the label as a line proves that the id was translated to the reopened drawing
        // and does not just hold some value.
        AcDbObjectPointer<AcDbLine> label(area->labelId(), AcDb::kForRead);
        EXPECT_EQ(label.openStatus(), Acad::eOk);
    }
    // Without this the test would pass if the loop never met an area.
    EXPECT_TRUE(found);
}

TEST(ContourArea, OldVersionsReadTheirTypeAndRoomLabel)
{
    // Makes a working drawing that differs from the one the areas are read into, so a handle
    // looked up in the wrong drawing gives a wrong label.
    WorkingDrawing current;
    // The side drawing the areas are read into; the working drawing is another one.
    AcDbDatabase side(true, true);
    const AcDbObjectId label = appendEntity(&side, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));
    // A line of the working drawing with the same handle text must not be taken.
    for (int i = 0; i < 3; ++i) appendEntity(current.db(), new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));
    const struct {
        const char* name;
        Adesk::Int32 version;
        bool filled;
        nvkDbContourArea::EType type;
        std::vector<double> heights;
    } cases[] = {
        {"v1 outline", 1, false, nvkDbContourArea::eOutline, {0, 0, 0}},
        {"v1 filled", 1, true, nvkDbContourArea::eUndefined, {0, 0, 0}},
        {"v2 with heights", 2, true, nvkDbContourArea::eUndefined, {100, 200, 300}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* area = new nvkDbContourArea();
        // Versions 1 and 2 store no reference point. The value set beforehand shows that reading
        // them does not touch it.
        area->setRefPoint(AcGePoint3d(5, 5, 5));
        // The area needs an object id before the read, since the old label is looked up under that
        // id and skipped when it is null.
        const AcDbObjectId areaId = appendEntity(&side, area);
        // The setting holds the label's handle as text, the form in which areas before version 3
        // left it.
        GetNorvakVarsPtr()->set(L"RoomLabel", label.handle().text(), VST_OBJECT, areaId);
        AcDbObjectPointer<nvkDbContourArea> open(areaId, AcDb::kForWrite);
        DwgMemoryFiler filer(AcDb::kCopyFiler, &side);
        filer.setBytes(oldRecord(&side, c.version, c.filled));
        ASSERT_EQ(open->dwgInFields(&filer), Acad::eOk);
        EXPECT_EQ(open->versionRead(), c.version);
        // The stored flag is turned into a type: filled gives eUndefined and not filled gives
        // eOutline.
        EXPECT_EQ(open->type(), c.type);
        // Version 1 carries no heights, so one zero for each corner is expected. Version 2 brings
        // its own three.
        EXPECT_EQ(heights(*open.object()), c.heights);
        EXPECT_TRUE(open->refPoint().isEqualTo(AcGePoint3d(5, 5, 5))) << "left as it was";
        EXPECT_EQ(open->labelId(), label);
    }
}

TEST(ContourArea, RefusedVersionsAndDamage)
{
    WorkingDrawing drawing;
    // 0 and -2 lie below the first version and 4 above the current 3; all of them get the same
    // status.
    for (Adesk::Int32 version : {0, 4, -2}) {
        SCOPED_TRACE(version);
        nvkDbContourArea area;
        DwgMemoryFiler filer(AcDb::kCopyFiler, drawing.db());
        filer.setBytes(oldRecord(drawing.db(), version, true));
        EXPECT_EQ(area.dwgInFields(&filer), Acad::eNewerVersion);
    }
    auto area = newArea();
    // The hole puts its own data into the record, so the cuts below fall inside it too.
    area->addHole(points({{500, 500, 0}, {1000, 500, 0}, {1000, 1000, 0}}));
    DwgMemoryFiler out(AcDb::kCopyFiler, drawing.db());
    ASSERT_EQ(area->dwgOutFields(&out), Acad::eOk);
    // Cuts the record after every possible number of bytes, from none to all but the last. The
    // label id is stored last, so even the longest cut lacks a part and must fail.
    for (std::size_t size = 0; size < out.bytes().size(); ++size) {
        SCOPED_TRACE(size);
        nvkDbContourArea read;
        DwgMemoryFiler in(AcDb::kCopyFiler, drawing.db());
        in.setBytes(out.bytes().data(), size);
        EXPECT_NE(read.dwgInFields(&in), Acad::eOk);
    }
}

TEST(ContourArea, DxfFilers)
{
    auto area = newArea();
    DxfItemFiler file(AcDb::kFileFiler, nullptr);
    EXPECT_EQ(area->dxfOutFields(&file), Acad::eNotImplementedYet);
    // Reading refuses a DXF file with a status and a message on the filer, while writing gives
    // only a status.
    EXPECT_EQ(area->dxfInFields(&file), Acad::eInvalidDxfCode);
    EXPECT_STREQ(file.errorMessage(), L"dxfNotSupported");
    // Copy and bag filers are no files, so the same methods must accept them.
    for (AcDb::FilerType type : {AcDb::kCopyFiler, AcDb::kBagFiler}) {
        SCOPED_TRACE(type);
        DxfItemFiler filer(type, nullptr);
        ASSERT_EQ(area->dxfOutFields(&filer), Acad::eOk);
        nvkDbContourArea read;
        ASSERT_EQ(read.dxfInFields(&filer), Acad::eOk);
        // The version comes from the header that dxfOutFields() has just written into the same
        // filer.
        EXPECT_EQ(read.versionRead(), 3);
    }
}

TEST(ContourArea, SnapStretchTransformExtentsSummary)
{
    auto area = newArea();
    area->setRefPoint(AcGePoint3d(1000, 1000, 0));
    AcGePoint3dArray snaps;
    AcDbIntArray ids;
    const AcGeMatrix3d identity;
    EXPECT_EQ(area->getOsnapPoints(AcDb::kOsModeEnd, 0, AcGePoint3d(), AcGePoint3d(), identity, snaps, ids), Acad::eOk);
    // Five corners and the reference point.
    EXPECT_EQ(snaps.length(), 6);
    snaps.removeAll();
    EXPECT_EQ(area->getOsnapPoints(AcDb::kOsModeMid, 0, AcGePoint3d(), AcGePoint3d(), identity, snaps, ids), Acad::eOk);
    ASSERT_EQ(snaps.length(), 5);
    // The last midpoint belongs to the closing edge from (0, 3000) back to (0, 0).
    EXPECT_TRUE(snaps[4].isEqualTo(AcGePoint3d(0, 1500, 0)));
    snaps.removeAll();
    SolidbaseUiWrapper::setViewDirection(AcGeVector3d::kZAxis);
    // The pick floats 50 above the area. Looking along Z it drops to (3990, 1000, 0), and its foot
    // on the right edge is (4000, 1000, 0).
    EXPECT_EQ(area->getOsnapPoints(AcDb::kOsModeNear, 0, AcGePoint3d(3990, 1000, 50), AcGePoint3d(), identity, snaps,
                                   ids),
              Acad::eOk);
    // Asks whether the point is contained, because other edges add their own foot as well, for
    // example (0, 1000, 0) on the left.
    EXPECT_TRUE(snaps.contains(AcGePoint3d(4000, 1000, 0)));
    snaps.removeAll();
    // Seen edge-on the pick cannot be carried into the area.
    SolidbaseUiWrapper::setViewDirection(AcGeVector3d::kXAxis);
    // The view now runs parallel to the area's plane, so the line through the pick never meets it.
    EXPECT_EQ(area->getOsnapPoints(AcDb::kOsModeNear, 0, AcGePoint3d(3990, 1000, 50), AcGePoint3d(), identity, snaps,
                                   ids),
              Acad::eInvalidInput);
    EXPECT_TRUE(snaps.isEmpty());
    // The view direction is shared by the whole program, so it is put back for the checks and
    // tests that follow.
    SolidbaseUiWrapper::setViewDirection(AcGeVector3d::kZAxis);
    EXPECT_EQ(area->getOsnapPoints(AcDb::kOsModeCen, 0, AcGePoint3d(), AcGePoint3d(), identity, snaps, ids),
              Acad::eNotApplicable);

    AcGePoint3dArray stretch;
    EXPECT_EQ(area->getStretchPoints(stretch), Acad::eOk);
    EXPECT_EQ(stretch.length(), 5);
    AcDbIntArray indices;
    indices.append(1);
    // The offset has 70 along the normal, which must be dropped, and 100 within the plane, which
    // must be kept.
    ASSERT_EQ(area->moveStretchPointsAt(indices, AcGeVector3d(100, 0, 70)), Acad::eOk);
    EXPECT_TRUE(area->polygon().getKonturPoint(1).isEqualTo(AcGePoint3d(4100, 0, 0))) << "moved in its plane";

    AcDbExtents box;
    ASSERT_EQ(area->getGeomExtents(box), Acad::eOk);
    // The stretched corner sets the 4100, and the reference point lies inside the outline and adds
    // nothing.
    EXPECT_TRUE(box.maxPoint().isEqualTo(AcGePoint3d(4100, 3000, 0)));

    area->modifyHeight(0, 1000.0);
    // Scaling by 2 doubles the unit factor instead of the stored height, so 1000 millimetres lift
    // the corner by 2000 drawing units.
    ASSERT_EQ(area->transformBy(AcGeMatrix3d().setToScaling(2.0)), Acad::eOk);
    EXPECT_DOUBLE_EQ(area->objZeinh(), 2.0);
    EXPECT_TRUE(area->refPoint().isEqualTo(AcGePoint3d(2000, 2000, 0)));
    EXPECT_EQ(area->getPointHeight(0), 1000.0) << "heights stay millimetres";
    EXPECT_TRUE(area->getRoofPoint(0).isEqualTo(AcGePoint3d(0, 0, 2000)));

    // Starts from a new rectangle, as the first area has been stretched and scaled by now. 4000 by
    // 3000 millimetres make 12 square metres.
    auto plain = newArea(points({{0, 0, 0}, {4000, 0, 0}, {4000, 3000, 0}, {0, 3000, 0}}));
    EXPECT_NE(plain->summaryInfo().find(L"12.00"), std::wstring::npos) << "12 m²";
}

TEST_F(ContourView, NewAreaDrawsAFilledFace)
{
    auto area = newArea();
    // No type has been set, so this also shows that eUndefined is drawn filled.
    EXPECT_EQ(draw(area.get()), 1);
    const auto shells = primitives(PrimitiveKind::Shell);
    ASSERT_EQ(shells.size(), 1u);
    EXPECT_EQ(shells[0]->points.size(), 5u);
    // A face starts with its number of corners, followed by their indices into the point list.
    EXPECT_EQ(shells[0]->faceList, (std::vector<Adesk::Int32>{5, 0, 1, 2, 3, 4}));
    EXPECT_EQ(shells[0]->edgeVisibility, std::vector<std::uint8_t>(5, kAcGiVisible));
    EXPECT_EQ(shells[0]->traits.fillType, kAcGiFillAlways);
    EXPECT_TRUE(primitives(PrimitiveKind::Polyline).empty());
}

TEST_F(ContourView, HolesGoIntoTheFaceList)
{
    auto area = newArea(points({{0, 0, 0}, {4000, 0, 0}, {4000, 3000, 0}, {0, 3000, 0}}));
    area->addHole(points({{500, 500, 0}, {1000, 500, 0}, {1000, 1000, 0}}));
    area->setType(nvkDbContourArea::eFilled);
    ASSERT_EQ(draw(area.get()), 1);
    const auto shells = primitives(PrimitiveKind::Shell);
    ASSERT_EQ(shells.size(), 1u);
    EXPECT_EQ(shells[0]->points.size(), 7u);
    // The negative count marks a hole in the face before it. The hole's corners follow the four of
    // the outline in the point list, so its indices start at 4.
    EXPECT_EQ(shells[0]->faceList, (std::vector<Adesk::Int32>{4, 0, 1, 2, 3, -3, 4, 5, 6}));
    // One flag for each edge: four on the outline and three on the hole.
    EXPECT_EQ(shells[0]->edgeVisibility.size(), 7u);
}

TEST_F(ContourView, TypeOneLeavesTheLastPointOfALongOutlineWithoutRegion)
{
    const struct {
        const char* name;
        int count;
        bool crossing;
        // The last point is left out only when the outline crosses itself and has 12 points. The
        // other two cases each change one of those conditions and keep every point.
        std::size_t drawn;
    } cases[] = {
        {"12 points crossing", 12, true, 11},
        {"11 points crossing", 11, true, 11},
        {"12 points simple", 12, false, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AcGePoint3dArray outline;
        for (int i = 0; i < c.count; ++i) {
            // Evenly spaced points on a circle of radius 1000 give an outline that does not cross
            // itself.
            const double angle = 2.0 * M_PI * i / c.count;
            outline.append(AcGePoint3d(1000 * std::cos(angle), 1000 * std::sin(angle), 0));
        }
        // With the first two points swapped, the edge from old point 0 to point 2 crosses the
        // closing edge that now ends at old point 1.
        if (c.crossing) std::swap(outline[0], outline[1]);
        auto area = newArea(outline);
        area->setType(nvkDbContourArea::eFilled);
        ASSERT_EQ(draw(area.get()), 1);
        const auto shells = primitives(PrimitiveKind::Shell);
        ASSERT_EQ(shells.size(), 1u);
        EXPECT_EQ(shells[0]->points.size(), c.drawn);
        // The face must name the reduced count as well, or it would point past the end of the
        // point list.
        EXPECT_EQ(shells[0]->faceList.front(), static_cast<Adesk::Int32>(c.drawn));
    }
}

TEST_F(ContourView, OutlineWithCentreOrReferenceMark)
{
    const struct {
        const char* name;
        int drawingType;  // -1: not set
        bool refPoint;
        std::size_t circles;
        // The outline itself takes two polylines, one through the corners and one that closes it;
        // a mark adds a third.
        std::size_t polylines;
        double radius;
        Adesk::UInt16 markColour;
    } cases[] = {
        {"centre mark", 1, false, 1, 3, 500.0, 256},
        {"drawing type 2 has no mark", 2, false, 0, 2, 0.0, 256},
        {"reference mark", 1, true, 1, 3, 100.0, 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setDrawingType(c.drawingType);
        auto area = newArea(points({{0, 0, 0}, {4000, 0, 0}, {4000, 3000, 0}, {0, 3000, 0}}));
        area->setType(nvkDbContourArea::eOutline);
        // The mark lies 1000 below the bottom edge, straight under its middle, so the nearest
        // outline point is (2000, 0, 0).
        if (c.refPoint) area->setRefPoint(AcGePoint3d(2000, -1000, 0));
        ASSERT_EQ(draw(area.get()), 1);
        EXPECT_TRUE(primitives(PrimitiveKind::Shell).empty());
        const auto lines = primitives(PrimitiveKind::Polyline);
        ASSERT_EQ(lines.size(), c.polylines);
        EXPECT_EQ(lines[0]->points.size(), 4u);
        // The second polyline runs from the last corner back to the first.
        EXPECT_TRUE(lines[1]->points[0].isEqualTo(AcGePoint3d(0, 3000, 0)));
        EXPECT_TRUE(lines[1]->points[1].isEqualTo(AcGePoint3d(0, 0, 0)));
        const auto circles = primitives(PrimitiveKind::Circle);
        ASSERT_EQ(circles.size(), c.circles);
        // Without a mark there is no circle or third polyline to look at, and the checks below
        // would index past the end.
        if (c.circles == 0) continue;
        EXPECT_DOUBLE_EQ(circles[0]->radius, c.radius);
        if (c.refPoint) {
            EXPECT_EQ(lines[2]->traits.colorIndex, 40);
            // The leader ends on the outline, while the circle sits at the reference point itself.
            EXPECT_TRUE(lines[2]->points[1].isEqualTo(AcGePoint3d(2000, 0, 0)));
            EXPECT_TRUE(circles[0]->centre.isEqualTo(AcGePoint3d(2000, -1000, 0)));
        } else {
            EXPECT_TRUE(circles[0]->centre.isEqualTo(AcGePoint3d(2000, 1500, 0)));
            // The diagonal runs at 45 degrees and ends on the circle: 500 divided by the square
            // root of 2 is about 353.55, so it starts near (1646.45, 1146.45).
            const double half = 500.0 / std::sqrt(2.0);
            EXPECT_TRUE(lines[2]->points[0].isEqualTo(AcGePoint3d(2000 - half, 1500 - half, 0), AcGeTol(1e-6, 1e-6)));
        }
    }
}

TEST_F(ContourView, OtherEntitiesAreNotDrawnAndTheRegisteredViewDraws)
{
    nvkDbMarkerArea marker;
    recorder.clear();
    NvkStreamAcad stream(&marker, recorder.worldDraw(), &config);
    // The marker is an entity of another class, so the view must return 0 and leave the recorder
    // empty.
    EXPECT_EQ(view.draw(&stream, nullptr), 0);
    EXPECT_TRUE(recorder.record().primitives.empty());
    // Through the entity: the module registered the view under "A_Koerper".
    auto area = newArea();
    recorder.clear();
    // Takes the way a real display takes, through the entity, instead of calling the fixture's
    // view directly.
    recorder.drawEntity(area.get());
    EXPECT_EQ(primitives(PrimitiveKind::Shell).size(), 1u);
}

// Every stored number of a room contour (corners, heights, kind, reference mark) replaced in
// turn by -1, the largest or the smallest value of its type: the area reads as damaged and
// keeps what it held, or its view draws finite points only (any type number draws).
TEST_F(ContourView, AbsurdStoredNumbersReadAsDamagedOrDrawFinitePoints)
{
    auto area = newArea();
    area->modifyHeight(2, 2500.0);
    area->addHole(points({{500, 500, 0}, {1000, 500, 0}, {1000, 1000, 0}}));
    area->setType(nvkDbContourArea::eOutline);
    area->setRefPoint(AcGePoint3d(100, 200, 0));
    DwgMemoryFiler out(AcDb::kFileFiler, nullptr);
    ASSERT_EQ(area->dwgOutFields(&out), Acad::eOk);
    // With target -1 nothing is replaced; this filer only counts the numbers in the record and so
    // sets the limit of the loop.
    AbsurdNumberFiler counter(-1, 0);
    counter.setBytes(out.bytes());
    {
        nvkDbContourArea plain;
        // The unchanged record has to read without error, or the failures below would prove
        // nothing.
        ASSERT_EQ(plain.dwgInFields(&counter), Acad::eOk);
    }
    for (int target = 0; target < counter.numbersRead(); ++target) {
        for (int variant = 0; variant < 3; ++variant) {
            SCOPED_TRACE(testing::Message() << "number " << target << " variant " << variant);
            AbsurdNumberFiler in(target, variant);
            in.setBytes(out.bytes());
            // Starts with five corners and zero heights, while the record holds 2500 at index 2. A
            // read that fails halfway but has already stored something is caught by that
            // difference.
            auto read = newArea();
            if (read->dwgInFields(&in) != Acad::eOk) {
                EXPECT_EQ(read->polygon().konturPointCount(), 5) << "left as it was";
                EXPECT_EQ(heights(*read), (std::vector<double>{0, 0, 0, 0, 0}));
                continue;
            }
            for (double h : heights(*read)) EXPECT_TRUE(std::isfinite(h)) << in.replaced();
            // The return value is not checked, because a changed record may give an area with
            // nothing to draw; only the points sent out matter.
            draw(read.get());
            bool finite = true;
            for (const DrawPrimitive& p : recorder.record().primitives)
                for (const AcGePoint3d& q : worldPoints(p))
                    finite = finite && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z);
            // The replaced number is added to the message so that a failure can be traced to one
            // field.
            EXPECT_TRUE(finite) << in.replaced();
        }
    }
}
