// The operations the straight pipe shares with the flexible pipe, the bend and the tee: the
// class-version reader and the old-record reader, the pipe port queries and the insulation grip.
#include <gtest/gtest.h>

#include "CGripUtil.h"
#include "DwgMemoryFiler.h"
#include "base_test_part.h"
#include "nvkPipeShared.h"
#include "straight_test_support.h"

// The newest version the reader is told to accept here is 3: a written 2 or 3 comes back with eOk,
// while 4 gives eNewerVersion and leaves the caller's version as it was.
TEST(StraightShared, ClassVersionFollowsTheBaseReadersAnswer)
{
    tubecoreInit();
    struct Case {
        const char* name;
        Acad::ErrorStatus baseStatus;
        bool writeVersion;
        Adesk::Int32 written;
        Acad::ErrorStatus expected;
        Adesk::Int32 expectedVersion;
    };
    const Case cases[] = {
        {"current", Acad::eOk, true, 3, Acad::eOk, 3},
        {"old layout", Acad::eOk, true, 2, Acad::eOk, 2},
        {"newer", Acad::eOk, true, 4, Acad::eNewerVersion, -1},
        {"old base record takes the base's version", Acad::eMakeMeProxy, false, 0, Acad::eOk, 0},
        {"other base status passes", Acad::eFilerError, false, 0, Acad::eFilerError, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BaseTestPart part;
        DwgMemoryFiler filer(AcDb::kFileFiler, nullptr);
        // The rows with writeVersion false leave the filer empty, so their answer has to come from
        // baseStatus and the part.
        if (c.writeVersion) filer.writeInt32(c.written);
        filer.rewind();
        Adesk::Int32 version = -1;
        EXPECT_EQ(nvkPipeReadClassVersion(&filer, c.baseStatus, part, 3, version), c.expected);
        // An expected 0 marks the part's own storedVersion(), which the eMakeMeProxy row needs
        // because nothing was written for it.
        EXPECT_EQ(version, c.expectedVersion == 0 ? part.storedVersion() : c.expectedVersion);
    }
}

// The 77 is there to be left alone: after the eOk the filer still has data, so the legacy reader
// did not consume it.
TEST(StraightShared, OldRecordsReadNothingMore)
{
    tubecoreInit();
    BaseTestPart part;
    DwgMemoryFiler filer(AcDb::kFileFiler, nullptr);
    filer.writeInt32(77);
    filer.rewind();
    EXPECT_EQ(nvkPipeDwgInFieldsLegacy(part, &filer, 2), Acad::eOk);
    EXPECT_FALSE(filer.atEnd());
}

TEST(StraightShared, PortsAreTheTwoOwnThenTheCutOuts)
{
    tubecoreInit();
    BaseTestPart part;
    NvkAnschluss a, b;
    int index = 0;
    part.appendAusschnitt(makeCutOut(AcGePoint3d(100, 0, 0)), index);
    part.appendAusschnitt(makeCutOut(AcGePoint3d(200, 0, 0)), index);
    // The flag decides whether cut-outs count: 2 own ports + 2 cut-outs = 4, or just the 2 own
    // ports.
    EXPECT_EQ(nvkPipePortCount(part, true), 4);
    EXPECT_EQ(nvkPipePortCount(part, false), 2);
    EXPECT_EQ(nvkPipePortAt(part, a, b, 0), &a);
    EXPECT_EQ(nvkPipePortAt(part, a, b, 1), &b);
    // Cut-outs are numbered after the two own ports, so port 3 is cut-out 3 - 2 = 1; port 4 equals
    // the count and, like -1, answers null.
    EXPECT_EQ(nvkPipePortAt(part, a, b, 3), part.getAusschnitt(1));
    EXPECT_EQ(nvkPipePortAt(part, a, b, 4), nullptr);
    EXPECT_EQ(nvkPipePortAt(part, a, b, -1), nullptr);
}

TEST(StraightShared, SocketDepthsAndFixedLengthFromTheRow)
{
    StraightDrawing d;
    StraightRowValues v;
    v.dn = 4711;
    v.muffenTiefeA = 40;
    v.muffenTiefeE = 60;
    v.zusatzwert2 = 500;
    const AcDbObjectId row = d.row(v);
    struct Case {
        bool switched;
        int port;
        double expected;
    };
    // Switching swaps the two depths between ports 0 and 1; a port outside that pair answers 0.
    const Case cases[] = {{false, 0, 40}, {false, 1, 60}, {true, 0, 60}, {true, 1, 40}, {false, 2, 0}, {true, -1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.switched << " " << c.port);
        EXPECT_EQ(nvkPipeMuffenTiefeAt(row, c.switched, c.port), c.expected);
    }
    EXPECT_EQ(nvkPipeMuffenTiefeAt(AcDbObjectId(), false, 0), 0.0);
    EXPECT_EQ(nvkPipeRowHasFixedLength(row), 1);
    EXPECT_EQ(nvkPipeRowHasFixedLength(AcDbObjectId()), 0);
    v.dn = 4712;
    v.zusatzwert2 = 0;
    EXPECT_EQ(nvkPipeRowHasFixedLength(d.row(v)), 0);
    // Another kind of catalogue object is not a pipe row.
    EXPECT_EQ(nvkPipeRowHasFixedLength(d.pipeTable), 0);
}

// From port 1 edge 0 is seen as 6, while 3 stays 3; port 2, which is neither pipe end, answers 4.
TEST(StraightShared, ReferenceEdgeSeenFromAPort)
{
    EXPECT_EQ(nvkPipeBezugTypeAt(0, 0), 0);
    EXPECT_EQ(nvkPipeBezugTypeAt(0, 1), 6);
    EXPECT_EQ(nvkPipeBezugTypeAt(3, 1), 3);
    EXPECT_EQ(nvkPipeBezugTypeAt(0, 2), 4);
}

TEST(StraightShared, EndOnANeighboursCutOut)
{
    StraightDrawing d;
    auto* main = new BaseTestPart(AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 0, 0));
    int cut = -1;
    main->appendAusschnitt(makeCutOut(AcGePoint3d(500, 0, 0)), cut);
    auto* branch = new BaseTestPart(AcGePoint3d(500, 0, 0), AcGePoint3d(500, 500, 0));
    auto* inLine = new BaseTestPart(AcGePoint3d(1000, 0, 0), AcGePoint3d(2000, 0, 0));
    const AcDbObjectId mainId = addToModelSpace(d.drawing.db(), main);
    const AcDbObjectId branchId = addToModelSpace(d.drawing.db(), branch);
    const AcDbObjectId inLineId = addToModelSpace(d.drawing.db(), inLine);
    // connectAnschluesse works on ids, so the parts go into the database first; the index
    // appendAusschnitt filled in serves as the port number on the main part.
    ASSERT_EQ(nvkDbConnectedObject::connectAnschluesse(branchId, 0, mainId, cut), Acad::eOk);
    ASSERT_EQ(nvkDbConnectedObject::connectAnschluesse(inLineId, 0, mainId, 1), Acad::eOk);
    nvkDbConnectedObject* open = nullptr;
    ASSERT_EQ(acdbOpenObject(open, branchId, AcDb::kForRead), Acad::eOk);
    EXPECT_TRUE(nvkPipeEndJoinsCutOut(*open->getAnschluss(0)));
    EXPECT_FALSE(nvkPipeEndJoinsCutOut(*open->getAnschluss(1)));
    // Closed before the pointer is reused for the next part; otherwise the branch would stay open
    // for read.
    open->close();
    ASSERT_EQ(acdbOpenObject(open, inLineId, AcDb::kForRead), Acad::eOk);
    // This end is joined too, but to the main part's own port 1, which is no cut-out.
    EXPECT_FALSE(nvkPipeEndJoinsCutOut(*open->getAnschluss(0)));
    open->close();
}

TEST(StraightShared, InsulationGripHoverTextAndHotGrip)
{
    tubecoreInit();
    EXPECT_STREQ(nvkInsulationGripToolTip(nullptr), L"Isolierungstärke ändern");
    BaseTestPart part;
    // Both settings start different from what the hot grip must leave, icon off and snap mode 0,
    // so the checks below cannot pass by default.
    CGripUtil::setUcsIconVisibility(true);
    CGripUtil::setOsnapMode(33);
    AcDbGripData* grip = CGripUtil::createGripData(&part, L"nvkDbRohrInsulationDispRep::std", 1,
                                                   AcGePoint3d(500, -20, 0), AcGePoint3d(500, 0, 0),
                                                   AcGeVector3d(0, -1, 0), AcGeVector3d(0, 0, 1),
                                                   &nvkInsulationGripToolTip, &onInsulationGripHot, nullptr,
                                                   nullptr, nullptr);
    EXPECT_EQ(onInsulationGripHot(grip, AcDbObjectId(), 0), AcDbGripOperations::eOk);
    // The origin is the second point handed to createGripData, not the grip point at y = -20.
    EXPECT_TRUE(CGripUtil::ucsOrigin().isEqualTo(AcGePoint3d(500, 0, 0)));
    EXPECT_TRUE(CGripUtil::ucsXAxis().isEqualTo(AcGeVector3d(0, -1, 0)));
    EXPECT_TRUE(CGripUtil::ucsYAxis().isEqualTo(AcGeVector3d(0, 0, 1)));
    EXPECT_FALSE(CGripUtil::ucsIconVisible());
    EXPECT_EQ(CGripUtil::osnapMode(), 0);
    delete grip;
}
