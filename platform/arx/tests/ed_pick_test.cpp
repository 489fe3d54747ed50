// Picking an entity by a typed point at an entity prompt: what is drawn within the aperture
// in the current view, the nearest first, the later one on top, nothing on hidden layers.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "AcDbBlockTableRecord.h"
#include "AcDbCircle.h"
#include "AcDbDatabase.h"
#include "AcDbLayerTableRecord.h"
#include "AcDbLine.h"
#include "AcDbSymbolTables.h"
#include "AcEdInput.h"
#include "AcEdOsnap.h"
#include "AcEdPick.h"
#include "AcEdUcs.h"
#include "HostInput.h"
#include "HostLog.h"

namespace {

// Fills a model space with entities known by short names, so that a pick can be compared with a
// word. The view and the working database are shared by the process; both are set here and put
// back in TearDown, while a test that changes the UCS has to restore it itself.
class PickTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        HostInput::instance().clear();
        HostLog::instance().clear();
        db = std::make_unique<AcDbDatabase>();
        // acedEntSel and acedOsnap take no database argument, so the entities must be in the
        // working one to be found.
        acdbHostApplicationServices()->setWorkingDatabase(db.get());
        AcDbLayerTable* layers = nullptr;
        ASSERT_EQ(db->getLayerTable(layers, AcDb::kForWrite), Acad::eOk);
        // The layer has to exist before "hidden" is put on it further down.
        auto* off = new AcDbLayerTableRecord();
        off->setName(L"AUS");
        off->setIsOff(true);
        layers->add(off);
        off->close();
        layers->close();
        savedView = arxCurrentView();
        // At this height a point 8 beside a line still picks it, while one 25 away does not.
        ArxViewState plan;
        plan.height = 1000.0;  // aperture 10
        ASSERT_EQ(arxSetCurrentView(plan), Acad::eOk);

        add("south", new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(100, 0, 0)));
        add("north", new AcDbLine(AcGePoint3d(0, 50, 0), AcGePoint3d(100, 50, 0)));
        add("ring", new AcDbCircle(AcGePoint3d(200, 0, 0), AcGeVector3d::kZAxis, 20));
        add("hidden", new AcDbLine(AcGePoint3d(0, 100, 0), AcGePoint3d(100, 100, 0)), L"AUS");
        // Drawn over "north" between x 40 and 60, added later.
        add("over", new AcDbLine(AcGePoint3d(40, 50, 0), AcGePoint3d(60, 50, 0)));
    }
    void TearDown() override
    {
        arxSetCurrentView(savedView);
        HostInput::instance().clear();
        // The host must let go of the database before it is destroyed on the next line.
        acdbHostApplicationServices()->setWorkingDatabase(nullptr);
        db.reset();
    }
    // Hands the entity to the database and remembers its id under the name. A failed ASSERT leaves
    // this method but not SetUp, which goes on with the next entity.
    void add(const std::string& name, AcDbEntity* entity, const wchar_t* layer = L"0")
    {
        AcDbBlockTableRecord* space = nullptr;
        ASSERT_EQ(acdbOpenObject(space, db->modelSpaceId(), AcDb::kForWrite), Acad::eOk);
        AcDbObjectId id;
        ASSERT_EQ(space->appendAcDbEntity(id, entity), Acad::eOk);
        space->close();
        // The entity is still open for write after it was appended, so the layer can be changed
        // before the close.
        ASSERT_EQ(entity->setLayer(layer), Acad::eOk);
        entity->close();
        names[id] = name;
    }
    // at() throws for an id that add did not record, so picking an unexpected object fails the
    // test instead of passing as an empty name.
    std::string nameOf(AcDbObjectId id) const { return id.isNull() ? "nothing" : names.at(id); }

    std::unique_ptr<AcDbDatabase> db;
    std::map<AcDbObjectId, std::string> names;
    ArxViewState savedView;
};

TEST_F(PickTest, NearestDrawnEntityWithinTheApertureOfTheView)
{
    struct Case {
        const char* name;
        // Distances are measured to what is drawn, as the view shows it. The point 30,44 is 6 from
        // the north line and 44 from the south one. The middle of the ring is 20 from its curve
        // and picks nothing. At 50,50 both "north" and "over" are 0 away, so the one added later
        // wins.
        AcGePoint3d at;
        // Points from the drawing towards the viewer. With (0,-1,0) the lines all fall on z 0, so
        // a point at z 5 is 5 from each of them and the last one added wins; at z 30 it is outside
        // the aperture.
        AcGeVector3d viewDirection;
        const char* picked;
    } cases[] = {
        {"on a line", {30, 0, 0}, {0, 0, 1}, "south"},
        {"beside a line within the aperture", {30, 8, 0}, {0, 0, 1}, "south"},
        {"between two lines, outside the aperture", {30, 25, 0}, {0, 0, 1}, "nothing"},
        {"nearer to the north line", {30, 44, 0}, {0, 0, 1}, "north"},
        {"on a circle, not in its middle", {220, 3, 0}, {0, 0, 1}, "ring"},
        {"in the middle of a circle", {200, 0, 0}, {0, 0, 1}, "nothing"},
        {"equal distance: the later one on top", {50, 50, 0}, {0, 0, 1}, "over"},
        {"a layer that is off", {50, 100, 0}, {0, 0, 1}, "nothing"},
        {"height does not count in plan", {30, 0, 700}, {0, 0, 1}, "south"},
        // Seen from the front (along +Y) the lines overlap; the point's Y does not count.
        {"seen from the front", {50, 500, 5}, {0, -1, 0}, "over"},
        {"seen from the front, too high", {50, 500, 30}, {0, -1, 0}, "nothing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ArxViewState view;
        view.height = 1000.0;
        view.direction = c.viewDirection;
        // Replaces the view of the fixture for each case; TearDown restores the one saved before.
        ASSERT_EQ(arxSetCurrentView(view), Acad::eOk);
        EXPECT_EQ(nameOf(arxEntityAtPick(db.get(), c.at)), c.picked);
    }
}

TEST_F(PickTest, EntitySelectionTakesAPointLikeAClick)
{
    HostInput::instance().push(L"30,44");
    ads_name picked;
    ads_point at = {0, 0, 0};
    ASSERT_EQ(acedEntSel(L"Select: ", picked, at), RTNORM);
    AcDbObjectId id;
    ASSERT_EQ(acdbGetObjectId(id, picked), Acad::eOk);
    EXPECT_EQ(nameOf(id), "north");
    EXPECT_DOUBLE_EQ(at[0], 30.0);
    // The point comes back as typed, with y 44, and is not moved onto the line at y 50.
    EXPECT_DOUBLE_EQ(at[1], 44.0);

    HostInput::instance().push(L"30,25");
    // A point that hits nothing ends the prompt with RTERROR and a message, and no second token is
    // asked for.
    EXPECT_EQ(acedEntSel(L"Select: ", picked, at), RTERROR);
    EXPECT_NE(HostLog::instance().text().find("Nothing selected."), std::string::npos);
}

TEST_F(PickTest, ATypedPickPointIsReadInTheCurrentUcs)
{
    // The UCS's origin on the north line: the point that names the south line in the world
    // names the north line here.
    AcGeMatrix3d ucs;
    // With the origin at y 50 the typed 30,0 means 30,50 in the world.
    ucs.setCoordSystem(AcGePoint3d(0, 50, 0), AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, AcGeVector3d::kZAxis);
    ASSERT_EQ(acedSetCurrentUCS(ucs), Acad::eOk);
    HostInput::instance().push(L"30,0");
    ads_name picked;
    ads_point at = {0, 0, 0};
    ASSERT_EQ(acedEntSel(L"Select: ", picked, at), RTNORM);
    AcDbObjectId id;
    ASSERT_EQ(acdbGetObjectId(id, picked), Acad::eOk);
    EXPECT_EQ(nameOf(id), "north");
    // TearDown does not reset the UCS, so it has to go back to the world here.
    ASSERT_EQ(acedSetCurrentUCS(AcGeMatrix3d()), Acad::eOk);
}

TEST_F(PickTest, NearestSnapWithinTheApertureInTheCurrentUcs)
{
    ads_point result = {-1, -1, -1};
    // Writes into the shared result, so that the checks below can see both a snap and an untouched
    // value.
    auto snap = [&result](double x, double y, const wchar_t* mode) {
        const ads_point pick = {x, y, 0};
        return acedOsnap(pick, mode, result);
    };
    ASSERT_EQ(snap(30, 4, L"_NEA"), RTNORM);
    EXPECT_TRUE(AcGePoint3d(result[0], result[1], result[2]).isEqualTo(AcGePoint3d(30, 0, 0)));
    // The point is 27 from the centre and so 7 outside the radius of 20, within the aperture of
    // 10; the nearest point on the ring is 200,20. The mode is taken in lower case and without the
    // underscore too.
    ASSERT_EQ(snap(200, 27, L"nea"), RTNORM) << "on the ring";
    EXPECT_TRUE(AcGePoint3d(result[0], result[1], result[2]).isEqualTo(AcGePoint3d(200, 20, 0)));
    // A marker: both failing calls below must leave it as it is.
    result[0] = -1;
    EXPECT_EQ(snap(30, 25, L"_NEA"), RTERROR) << "nothing within the aperture";
    EXPECT_EQ(snap(30, 4, L"_END"), RTERROR) << "no other mode";
    EXPECT_EQ(result[0], -1) << "left alone";
    // In a UCS moved 10 along X the point and the snap are UCS points.
    AcGeMatrix3d saved, moved;
    acedGetCurrentUCS(saved);
    moved.setToTranslation(AcGeVector3d(10, 0, 0));
    ASSERT_EQ(acedSetCurrentUCS(moved), Acad::eOk);
    // 20,4 in this UCS is 30,4 in the world. It snaps to 30,0 on the south line, which is returned
    // as 20,0 in the UCS.
    ASSERT_EQ(snap(20, 4, L"_NEA"), RTNORM);
    EXPECT_TRUE(AcGePoint3d(result[0], result[1], result[2]).isEqualTo(AcGePoint3d(20, 0, 0)));
    acedSetCurrentUCS(saved);
}

}  // namespace
