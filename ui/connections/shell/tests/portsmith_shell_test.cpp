// Opening markers as connections, placing them with "ans" in the current UCS, and switching
// their display with "tvis".
#include <gtest/gtest.h>

#include <cmath>

#include "AcDbAnschluss.h"
#include "AcDbBlockTableRecord.h"
#include "AcDbLine.h"
#include "AcDbSymbolTables.h"
#include "AcEdUcs.h"
#include "HostInput.h"
#include "HostLog.h"
#include "NvkAnschlussBauteilData.h"
#include "TestDrawing.h"
#include "nvkPortsmithCommands.h"
#include "openConnection.h"

namespace {

// Collects the ids of the markers in model space by trying to open each entity as an
// AcDbAnschluss. Entities of another class fail that open and are skipped; each marker is closed
// again at once.
std::vector<AcDbObjectId> markers(AcDbDatabase* db)
{
    std::vector<AcDbObjectId> found;
    AcDbBlockTable* table = nullptr;
    db->getBlockTable(table, AcDb::kForRead);
    AcDbBlockTableRecord* space = nullptr;
    table->getAt(ACDB_MODEL_SPACE, space, AcDb::kForRead);
    table->close();
    for (AcDbObjectId id : space->entityIds()) {
        AcDbAnschluss* marker = nullptr;
        if (acdbOpenObject(marker, id, AcDb::kForRead) == Acad::eOk) {
            found.push_back(id);
            marker->close();
        }
    }
    space->close();
    return found;
}

bool near(const AcGeVector3d& a, const AcGeVector3d& b) { return (a - b).length() < 1e-9; }

// One marker with DN 80 and one line cover both open modes, a wrong class and a null id. The
// second half changes PN through the handed-out pointer and reads it back from a fresh open.
TEST(OpenConnection, AnswersTheDataOfMarkersOnly)
{
    TestDrawing drawing;
    NvkAnschlussBauteilData data;
    data.setDn(80);
    auto* marker = new AcDbAnschluss();
    marker->setBauteilData(data);
    const AcDbObjectId markerId = addToModelSpace(drawing.db(), marker);
    const AcDbObjectId lineId = addToModelSpace(drawing.db(), new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));

    struct Case {
        const char* name;
        AcDbObjectId id;
        AcDb::OpenMode mode;
        Acad::ErrorStatus status;
    };
    const Case cases[] = {
        {"a marker for write", markerId, AcDb::kForWrite, Acad::eOk},
        {"a marker for read", markerId, AcDb::kForRead, Acad::eOk},
        {"a line", lineId, AcDb::kForWrite, Acad::eNotThatKindOfClass},
        {"no object", AcDbObjectId(), AcDb::kForWrite, Acad::eNullObjectId},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenedConnection opened = openConnection(c.id, c.mode);
        EXPECT_EQ(opened.status, c.status);
        EXPECT_EQ(opened.data != nullptr, c.status == Acad::eOk);
        if (opened.data) {
            EXPECT_EQ(opened.data->getDn(), 80.0);
        }
        // The refused cases are closed too, where the marker is null and nothing happens; a line
        // still open afterwards would therefore be openConnection's own doing.
        opened.close();
        EXPECT_TRUE(drawing.nothingLeftOpen());
    }

    // An edit through the data lands in the marker.
    OpenedConnection opened = openConnection(markerId, AcDb::kForWrite);
    // Stops here on failure, because data would be null in the next line.
    ASSERT_TRUE(opened.ok());
    opened.data->setPn(16);
    // While it is open for write nobody else opens it.
    EXPECT_EQ(openConnection(markerId, AcDb::kForWrite).status, Acad::eWasOpenForWrite);
    // The write open has to end first, otherwise the read open below would be refused as well.
    opened.close();
    AcDbAnschluss* reread = nullptr;
    ASSERT_EQ(acdbOpenObject(reread, markerId, AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(reread->getBauteilData().getPn(), 16.0);
    reread->close();
}

// Each case sets a UCS, queues its answer, if any, and expects origin + x * xAxis + y * yAxis in
// world coordinates. With origin (100,0,0) and xAxis (0,1,0) the answer 10,0,0 gives (100,10,0);
// in the upright UCS 5,7,0 gives 5 * (1,0,0) + 7 * (0,0,1) = (5,0,7). Cases without a usable point
// must leave no marker in model space.
TEST(InsertConnection, TakesThePickedPointAndTheAxesOfTheCurrentUcs)
{
    struct Case {
        const char* name;
        AcGePoint3d origin;
        AcGeVector3d xAxis, yAxis;
        const wchar_t* answer;  // null: nothing to answer
        bool inserted;
        AcGePoint3d position;
    };
    const Case cases[] = {
        {"world UCS", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, L"10,20,0", true, {10, 20, 0}},
        {"UCS turned a quarter about Z and moved", {100, 0, 0}, {0, 1, 0}, {-1, 0, 0}, L"10,0,0", true, {100, 10, 0}},
        {"UCS standing upright", {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, L"5,7,0", true, {5, 0, 7}},
        {"escape", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, L"*CANCEL*", false, {}},
        // Refused and asked again; the empty queue then cancels.
        {"a point beyond the drawing's range", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, L"1e300,0,0", false, {}},
        {"no answer", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, nullptr, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestDrawing drawing;
        AcGeMatrix3d ucs;
        // The Z axis is derived so that the system stays right-handed: in the upright case (1,0,0)
        // x (0,0,1) = (0,-1,0).
        ucs.setCoordSystem(c.origin, c.xAxis, c.yAxis, c.xAxis.crossProduct(c.yAxis));
        ASSERT_EQ(acedSetCurrentUCS(ucs), Acad::eOk);
        // The input queue is shared between cases; an answer left over would be taken as this
        // case's point.
        HostInput::instance().clear();
        if (c.answer) HostInput::instance().push(c.answer);
        portsmithInsertConnection();
        const std::vector<AcDbObjectId> found = markers(drawing.db());
        ASSERT_EQ(found.size(), c.inserted ? 1u : 0u);
        if (c.inserted) {
            AcDbAnschluss* marker = nullptr;
            ASSERT_EQ(acdbOpenObject(marker, found[0], AcDb::kForRead), Acad::eOk);
            EXPECT_TRUE(marker->position().isEqualTo(c.position)) << marker->position().x << "," << marker->position().y
                                                                 << "," << marker->position().z;
            EXPECT_TRUE(near(marker->xAxis(), c.xAxis));
            EXPECT_TRUE(near(marker->yAxis(), c.yAxis));
            marker->close();
        }
        EXPECT_TRUE(drawing.nothingLeftOpen());
        // The default matrix is the identity, so the next case or test starts in the world UCS.
        acedSetCurrentUCS(AcGeMatrix3d());
    }
}

TEST(ToggleVisibility, TwiceGivesTheDisplayAsItWas)
{
    for (bool start : {true, false}) {
        SCOPED_TRACE(start ? "shown" : "hidden");
        AcDbAnschluss::setVisibleFlag(start);
        // Only the two switches below may count towards the two regenerations expected.
        HostLog::instance().clear();
        portsmithToggleVisibility();
        EXPECT_EQ(AcDbAnschluss::isVisibleFlag(), !start);
        portsmithToggleVisibility();
        EXPECT_EQ(AcDbAnschluss::isVisibleFlag(), start);
        // Each switch asks the host to regenerate the drawing.
        const std::string log = HostLog::instance().text();
        std::size_t count = 0;
        // Searching on from at + 1 steps past the last hit; from at itself it would find the same
        // text forever.
        for (std::size_t at = log.find("acedCommand: _regen"); at != std::string::npos; at = log.find("acedCommand: _regen", at + 1)) ++count;
        EXPECT_EQ(count, 2u) << log;
    }
    // The flag is static and outlives this test, so it is left as shown for later ones.
    AcDbAnschluss::setVisibleFlag(true);
}

}  // namespace
