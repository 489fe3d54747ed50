// The flange among its neighbours: take-over from a changed neighbour, the insulation lookup
// passing through flanges, and copies of joined flanges.
#include <gtest/gtest.h>

#include "AcDbIdMapping.h"
#include "connectedObjectModifyFlags.h"
#include "flange_test_support.h"
#include "nvkDbBogen.h"
#include "nvkDbRohr.h"

namespace {

// A flange of DN 100 at the origin along +X (port 1, the weld end, at x = 70) and a pipe whose
// port 0 meets it there, joined.
struct Joined {
    // Owns the drawing that both ids below point into, so the ids are usable only while this
    // Joined lives.
    FlangeDrawing fx;
    AcDbObjectId flange;
    AcDbObjectId pipe;

    // The defaults give a pipe that fits. A test passes other values to spoil one property at a
    // time, and the link is still expected to succeed when the ends lie apart, as with a pipe
    // starting at (300, 30, 0).
    explicit Joined(double pipeDn = 100.0, int pipeType = 1, const AcGePoint3d& pipeStart = AcGePoint3d(70, 0, 0))
    {
        flange = addFlange(fx.db(), fx.row(100), AcGePoint3d(0, 0, 0), AcGeVector3d(1, 0, 0), AcGeVector3d(0, 0, 1));
        // The last argument stays 114.3 whatever pipeDn is, so a case with DN 80 or 999 differs in
        // the DN alone.
        auto* part = new BaseTestPart(pipeStart, pipeStart + AcGeVector3d(1000, 0, 0), pipeDn, 114.3);
        // Set while the part is still at hand as a pointer; after the next line the fixture
        // reaches it through its id.
        part->getAnschluss(0)->setVerbindungsTyp(pipeType);
        pipe = addToModelSpace(fx.db(), part);
        // EXPECT rather than ASSERT, because a fatal GoogleTest assertion returns from the
        // function and cannot be used in a constructor. A failed link is reported and the test
        // runs on.
        EXPECT_EQ(nvkDbConnectedObject::connectAnschluesse(flange, 1, pipe, 0), Acad::eOk);
    }

    // Runs the flange's take-over with the pipe's port 0 as the changed neighbour.
    int takeOver(const connectedObjectModifyFlags& flags, std::wstring& message)
    {
        // Both parts are opened here and closed again on return, so a caller must not hold either
        // one open and can reopen the flange afterwards to read the result. The port data passed
        // on belongs to the open pipe and is used only within this call.
        AcDbObjectPointer<nvkDbPipeBaseObject> other(pipe, AcDb::kForWrite);
        AcDbObjectPointer<nvkDbFlansch> own(flange, AcDb::kForWrite);
        return own->takeOverNeighbourChange(flags, other.object(), &other->getAnschluss(0)->data(), message);
    }
};

}  // namespace

TEST(FlangeTakeOver, NeighbourChangesAndRefusals)
{
    // The first part of a case is the set-up and the two switches; answer, message, dn and start
    // are what must be found afterwards.
    struct Case {
        const char* name;
        double pipeDn;
        int pipeType;
        AcGePoint3d pipeStart;
        int dimension;
        int position;
        int answer;
        const wchar_t* message;
        double dn;
        AcGePoint3d start;
    };
    // In the first case the start is 100 - 66 = 34. In the second the pipe's axis is the line y =
    // 30, so the flange shifts by 30 in Y and keeps its x of 0 instead of following the pipe end
    // to x = 300. Both refusals have the two switches on and still expect DN 100 at the origin: a
    // refused take-over must leave the flange unchanged.
    const Case cases[] = {
        // DN 80 flanges are 66 long: the weld end follows the pipe end at x = 100.
        {"new DN, moved onto the pipe", 80, 1, AcGePoint3d(100, 0, 0), 1, 1, 1, L"", 80, AcGePoint3d(34, 0, 0)},
        // Without the move switch the end only comes onto the pipe's axis line.
        {"kept DN, brought onto the axis line", 100, 1, AcGePoint3d(300, 30, 0), 0, 0, 1, L"", 100,
         AcGePoint3d(0, 30, 0)},
        {"no row for the DN", 999, 1, AcGePoint3d(70, 0, 0), 1, 1, 0,
         L"Kein Flansch mit passender Dimension (DN 999) vorhanden.", 100, AcGePoint3d(0, 0, 0)},
        // The weld end (table port E) does not take a flange connection (type 0 fits port A only).
        {"flange connection at the weld end", 100, 0, AcGePoint3d(70, 0, 0), 1, 1, 0,
         L"Verbindungstyp der Bauteile unpassend.", 100, AcGePoint3d(0, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new drawing per case, so a flange resized or moved by one case cannot influence the
        // next.
        Joined joined(c.pipeDn, c.pipeType, c.pipeStart);
        connectedObjectModifyFlags flags;
        flags.dimension = c.dimension;
        flags.position = c.position;
        std::wstring message;
        EXPECT_EQ(joined.takeOver(flags, message), c.answer);
        EXPECT_EQ(message, c.message);
        AcDbObjectPointer<nvkDbFlansch> flange(joined.flange, AcDb::kForRead);
        EXPECT_EQ(flange->getDimValue1(), c.dn);
        EXPECT_TRUE(samePoint(flange->startPoint(), c.start));
    }
}

// Counterpart to the axis line case above: same pipe position and no switch set, but null port
// data. That is not an error here, so the answer is 1, yet without the port there is no line to
// move onto.
TEST(FlangeTakeOver, WithoutMoveSwitchOrPortDataTheFlangeStaysWhereItIs)
{
    // The pipe lies off the flange's axis; its link alone does not pull the flange onto it.
    Joined joined(100, 1, AcGePoint3d(300, 30, 0));
    // Opened by hand instead of through takeOver(), which passes the port data along and so cannot
    // produce the null.
    AcDbObjectPointer<nvkDbPipeBaseObject> other(joined.pipe, AcDb::kForWrite);
    AcDbObjectPointer<nvkDbFlansch> own(joined.flange, AcDb::kForWrite);
    std::wstring message;
    EXPECT_EQ(own->takeOverNeighbourChange(connectedObjectModifyFlags(), other.object(), nullptr, message), 1);
    EXPECT_TRUE(samePoint(own->startPoint(), AcGePoint3d(0, 0, 0)));
}

TEST(FlangeTakeOver, MissingPortDataOrNeighbourAnswers0)
{
    Joined joined;
    AcDbObjectPointer<nvkDbFlansch> flange(joined.flange, AcDb::kForWrite);
    AcDbObjectPointer<nvkDbPipeBaseObject> pipe(joined.pipe, AcDb::kForRead);
    std::wstring message;
    connectedObjectModifyFlags flags;
    // This one switch makes the difference to the previous test: with no switch set null port data
    // is accepted, with druck set it is refused.
    flags.druck = 1;
    EXPECT_EQ(flange->takeOverNeighbourChange(flags, pipe.object(), nullptr, message), 0);
    // The reverse situation: the port data is valid and no switch is set, but a null neighbour is
    // refused all the same.
    EXPECT_EQ(
        flange->takeOverNeighbourChange(connectedObjectModifyFlags(), nullptr, &pipe->getAnschluss(0)->data(), message),
        0);
}

TEST(FlangeTakeOver, ReferenceEdgeTakenFromTheNeighbour)
{
    // The pipe's bottom edge (bottom middle, seen from its port 0) becomes the flange's bottom
    // edge, and a left edge its left edge seen the same way round.
    struct Case {
        const char* name;
        int pipeType;
    };
    // One edge in the middle of a side, one corner and one lateral edge, so a swap of left and
    // right or of rows and columns shows up. Type 4 is left out because it gives right = 0 and up
    // = 0, which has no direction to compare.
    const Case cases[] = {{"bottom middle", 5}, {"top left", 0}, {"middle right", 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Joined joined;
        AcGeVector3d expected;
        {
            // The inner scope closes the pipe before takeOver() opens it for write again.
            AcDbObjectPointer<nvkDbPipeBaseObject> pipe(joined.pipe, AcDb::kForWrite);
            pipe->setBezugType(c.pipeType);
            // The pipe's edge in world terms: columns run along its port's X, rows down its Y.
            const NvkAnschluss* port = pipe->getAnschluss(0);
            // Types count down the columns, three to a column. Type 5 gives right = 5 / 3 - 1 = 0
            // and up = 1 - 2 = -1, the bottom middle; type 0 gives -1 and 1, the top left; type 7
            // gives 1 and 0, the middle right.
            const int right = c.pipeType / 3 - 1, up = 1 - c.pipeType % 3;
            expected = (port->getXVec() * right + port->getYVec() * up).normal();
        }
        connectedObjectModifyFlags flags;
        flags.bezug = 1;
        std::wstring message;
        EXPECT_EQ(joined.takeOver(flags, message), 1);
        AcDbObjectPointer<nvkDbFlansch> flange(joined.flange, AcDb::kForRead);
        // Measured at port 1, the end joined to the pipe. Both vectors are normalised, so the test
        // checks the direction of the edge and not its distance from the axis.
        EXPECT_TRUE(sameVector(flange->bezugOffsetAt(1).normal(), expected));
    }
}

TEST(FlangeInsulation, LookupPassesThroughFlanges)
{
    FlangeDrawing fx;
    const AcDbObjectId flange =
        addFlange(fx.db(), fx.row(100), AcGePoint3d(0, 0, 0), AcGeVector3d(1, 0, 0), AcGeVector3d(0, 0, 1));
    auto* before = new BaseTestPart(AcGePoint3d(-1000, 0, 0), AcGePoint3d(0, 0, 0), 100);
    // The two neighbours get different thicknesses, 30 and 40, so the value found tells which side
    // it came from.
    before->setTestIso(30);
    auto* after = new BaseTestPart(AcGePoint3d(70, 0, 0), AcGePoint3d(1070, 0, 0), 100);
    after->setTestIso(40);
    const AcDbObjectId a = addToModelSpace(fx.db(), before);
    const AcDbObjectId b = addToModelSpace(fx.db(), after);
    ASSERT_EQ(nvkDbConnectedObject::connectAnschluesse(a, 1, flange, 0), Acad::eOk);
    ASSERT_EQ(nvkDbConnectedObject::connectAnschluesse(flange, 1, b, 0), Acad::eOk);
    // Asked at a port, the flange answers the insulation of the part on its other side.
    struct Case {
        int port;
        double thickness;
    };
    // Port 0 is joined to the part with 30 and must answer 40; port 1 is joined to the part with
    // 40 and must answer 30.
    for (const Case& c : {Case{0, 40.0}, Case{1, 30.0}}) {
        SCOPED_TRACE(c.port);
        double thickness = 0;
        AcDbObjectId record;
        std::wstring description;
        EXPECT_EQ(nvkDbPipeBaseObject::findIsoDataAmAnschluss(flange, c.port, thickness, record, description), 1);
        EXPECT_EQ(thickness, c.thickness);
    }
}

TEST(FlangeInsulation, TakeOverPassesThroughAFlangeHeldOpenForWrite)
{
    // P1 (insulation 30) - flange F - P2. The editing framework holds F open for write while
    // it asks P2 to take the change over; P2 still finds P1's insulation through F.
    struct Case {
        const char* name;
        bool bend;
    };
    for (const Case& c : {Case{"pipe", false}, Case{"bend", true}}) {
        SCOPED_TRACE(c.name);
        FlangeDrawing fx;
        const AcDbObjectId flange =
            addFlange(fx.db(), fx.row(100), AcGePoint3d(0, 0, 0), AcGeVector3d(1, 0, 0), AcGeVector3d(0, 0, 1));
        auto* before = new BaseTestPart(AcGePoint3d(-1000, 0, 0), AcGePoint3d(0, 0, 0), 100);
        before->setTestIso(30);
        const AcDbObjectId p1 = addToModelSpace(fx.db(), before);
        // Bend and pipe need different set-up calls but share this base pointer, so the linking
        // and checking below is the same for both.
        nvkDbPipeBaseObject* after = nullptr;
        if (c.bend) {
            auto* bend = new nvkDbBogen();
            bend->setObjZeinh(1.0);
            bend->setSystemDruckAt(0, 10.0);
            bend->setBezugTypeAt(0, 4);
            // A quarter turn starting at the flange's weld end, x = 70, where the straight pipe of
            // the other case starts too.
            bend->setDataWithStartPoint(TestDrawing::row(fx.drawing.table(fx.setId, L"RWB_BOGEN90_3D"), 100),
                                        AcGePoint3d(70, 0, 0), AcGeVector3d(1, 0, 0), AcGeVector3d(0, 1, 0),
                                        3.141592653589793 / 2);
            after = bend;
        } else {
            auto* pipe = new nvkDbRohr();
            pipe->setObjZeinh(1.0);
            pipe->setSystemDruckAt(0, 10.0);
            pipe->setDimensions(TestDrawing::row(fx.drawing.table(fx.setId, L"RWB_ROHR"), 100));
            pipe->setBezugAt(0, 4);
            pipe->setGeometry(AcGePoint3d(70, 0, 0), AcGePoint3d(1070, 0, 0), AcGeVector3d(0, 0, 1));
            after = pipe;
        }
        const AcDbObjectId p2 = addToModelSpace(fx.db(), after);
        ASSERT_EQ(nvkDbConnectedObject::connectAnschluesse(p1, 1, flange, 0), Acad::eOk);
        ASSERT_EQ(nvkDbConnectedObject::connectAnschluesse(flange, 1, p2, 0), Acad::eOk);
        connectedObjectModifyFlags flags;
        flags.isostaerke = 1;
        std::wstring message;
        {
            // An object open for write normally refuses to be opened a second time, so a lookup
            // that simply reopened F by its id would stop here. This scope also has to end before
            // P2 is opened for reading below.
            AcDbObjectPointer<nvkDbFlansch> held(flange, AcDb::kForWrite);
            AcDbObjectPointer<nvkDbPipeBaseObject> neighbour(p2, AcDb::kForWrite);
            // Fatal checks, since the next call dereferences both pointers.
            ASSERT_EQ(held.openStatus(), Acad::eOk);
            ASSERT_EQ(neighbour.openStatus(), Acad::eOk);
            EXPECT_EQ(neighbour->takeOverNeighbourChange(flags, held.object(), &held->getAnschluss(1)->data(), message),
                      1);
        }
        EXPECT_EQ(message, L"");
        AcDbObjectPointer<nvkDbPipeBaseObject> result(p2, AcDb::kForRead);
        // No insulation is set on P2 above, so 30 shows that the value came from P1 through the
        // flange.
        EXPECT_EQ(result->getIsostaerke(), 30.0);
    }
}

TEST(FlangeInsulation, ClosedRingOfFlangesAnswers0)
{
    FlangeDrawing fx;
    AcDbObjectId ring[3];
    for (int i = 0; i < 3; ++i) {
        ring[i] =
            addFlange(fx.db(), fx.row(100), AcGePoint3d(100.0 * i, 0, 0), AcGeVector3d(1, 0, 0), AcGeVector3d(0, 0, 1));
    }
    // The modulo closes the ring: 0 to 1, 1 to 2, and 2 to (2 + 1) % 3 = 0. No port stays free, so
    // a lookup that merely followed the links would go round without end. The flanges stand 100
    // apart and are 70 long; the links alone form the ring.
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(nvkDbConnectedObject::connectAnschluesse(ring[i], 1, ring[(i + 1) % 3], 0), Acad::eOk);
    }
    // Asking at both ports sends the lookup round the ring in either direction.
    for (int port = 0; port < 2; ++port) {
        SCOPED_TRACE(port);
        double thickness = -1;
        AcDbObjectId record;
        // Filled beforehand so that the check below proves the failed lookup empties it. The
        // thickness after a failure is not checked.
        std::wstring description = L"stale";
        EXPECT_EQ(nvkDbPipeBaseObject::findIsoDataAmAnschluss(ring[0], port, thickness, record, description), 0);
        EXPECT_TRUE(record.isNull());
        EXPECT_TRUE(description.empty());
    }
}

TEST(FlangeCopies, CopyJoinsCopiesAndIsFreeWhereItsPartnerStayedBehind)
{
    FlangeDrawing fx;
    const AcDbObjectId first =
        addFlange(fx.db(), fx.row(100), AcGePoint3d(0, 0, 0), AcGeVector3d(1, 0, 0), AcGeVector3d(0, 0, 1));
    const AcDbObjectId second =
        addFlange(fx.db(), fx.row(100), AcGePoint3d(140, 0, 0), AcGeVector3d(-1, 0, 0), AcGeVector3d(0, 0, 1));
    const AcDbObjectId pipe =
        addToModelSpace(fx.db(), new BaseTestPart(AcGePoint3d(140, 0, 0), AcGePoint3d(1140, 0, 0), 100));
    // Face to face at their ports 1 (x = 70); the second's port 0 joins the pipe.
    ASSERT_EQ(nvkDbConnectedObject::connectAnschluesse(first, 1, second, 1), Acad::eOk);
    ASSERT_EQ(nvkDbConnectedObject::connectAnschluesse(second, 0, pipe, 0), Acad::eOk);

    AcDbObjectIdArray ids;
    // The pipe is left out on purpose, so the copy of the second flange has a link whose partner
    // is not copied with it.
    ids.append(first).append(second);
    AcDbIdMapping idMap;
    ASSERT_EQ(fx.db()->deepCloneObjects(ids, fx.db()->modelSpaceId(), idMap), Acad::eOk);
    // The pairs go in with the originals as keys; compute() fills in the ids of the copies, which
    // the cases below read through value().
    AcDbIdPair pairFirst(first, AcDbObjectId::kNull, false), pairSecond(second, AcDbObjectId::kNull, false);
    ASSERT_TRUE(idMap.compute(pairFirst));
    ASSERT_TRUE(idMap.compute(pairSecond));

    struct Case {
        const char* name;
        AcDbObjectId part;
        int port;
        AcDbObjectId partner;
        int partnerPort;
    };
    // A null partner id with port number -1 is how a free port reads. The last row looks at an
    // original, to show that copying did not take its pipe away.
    const Case cases[] = {
        {"copies join each other", pairFirst.value(), 1, pairSecond.value(), 1},
        {"and back", pairSecond.value(), 1, pairFirst.value(), 1},
        {"the copy is free where the pipe stayed", pairSecond.value(), 0, AcDbObjectId::kNull, -1},
        {"the original keeps the pipe", second, 0, pipe, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AcDbObjectPointer<nvkDbFlansch> flange(c.part, AcDb::kForRead);
        // Stops at a copy that cannot be opened as a flange, before the pointer is used.
        ASSERT_TRUE(flange);
        EXPECT_EQ(flange->getAnschluss(c.port)->getConBauteilId(), c.partner);
        EXPECT_EQ(flange->getAnschluss(c.port)->getConAnsNr(), c.partnerPort);
    }
}
