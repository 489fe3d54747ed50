// The hose object: placement from the UI's points, its run and length, its ports and their
// row data, saving and reopening, damaged records, and the kept run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cwchar>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "AcDb3dSolid.h"
#include "AcDbDwgFiler.h"
#include "AcDbExtents.h"
#include "AcDbIdMapping.h"
#include "AcGeMatrix3d.h"
#include "DwgMemoryFiler.h"
#include "DxfItemFiler.h"
#include "flexible_test_support.h"
#include "CNode.h"
#include "connectedObjectModifyFlags.h"
#include "nvkBauteildaten.h"
#include "nvkIsoDictRec.h"
#include "nvkDynDimSeam.h"
#include "nvkPartsSet.h"
#include "NORVAKVARS.h"
#include "nvkPipesModule.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// An L-shaped hose: 1000 along X, then 1000 along Y; both leads straight, one corner.
AcGePoint3dArray lPoints()
{
    return pointArray({AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 0, 0), AcGePoint3d(1000, 1000, 0)});
}

// Non-fatal checks on each coordinate, so a wrong point reports all the axes that are off. The
// tolerance of 1e-9 absorbs rounding from sines and cosines, nothing larger.
void expectSamePoint(const AcGePoint3d& a, const AcGePoint3d& b)
{
    EXPECT_NEAR(a.x, b.x, 1e-9);
    EXPECT_NEAR(a.y, b.y, 1e-9);
    EXPECT_NEAR(a.z, b.z, 1e-9);
}

}  // namespace

// Takes one L-shaped hose through placement, row data and run. The numbers hang together: the bend
// radius of 150 from the row decides where the straights end, and so the length.
TEST(FlexibleObject, HoseBetweenTwoPortsTakesItsRowAndRun)
{
    HoseDrawing fixture;
    const AcDbObjectId id = fixture.addHose(lPoints(), 15.0);
    AcDbObjectPointer<nvkDbFlexRohr> hose(id, AcDb::kForRead);
    ASSERT_EQ(hose.openStatus(), Acad::eOk);

    // Ports at the ends, normals out of the hose.
    expectSamePoint(hose->startPoint(), AcGePoint3d(0, 0, 0));
    expectSamePoint(hose->endPoint(), AcGePoint3d(1000, 1000, 0));
    // A port normal points away from the hose, so the start normal is the reverse of the first
    // segment (+X becomes -X), while the end normal runs on along the last segment (+Y).
    EXPECT_TRUE(hose->getAnschluss(0)->getNormal().isEqualTo(AcGeVector3d(-1, 0, 0)));
    EXPECT_TRUE(hose->getAnschluss(1)->getNormal().isEqualTo(AcGeVector3d(0, 1, 0)));
    EXPECT_TRUE(hose->richtVecFirstAns().isEqualTo(AcGeVector3d(-1, 0, 0)));
    // Just the two end ports are counted here, as no cut-out has been appended.
    EXPECT_EQ(hose->anschlussAnzahl(true), 2);

    // Row data: DN 15 hose, 21 mm, threaded ends (type 2 from the table), bend radius 150.
    EXPECT_DOUBLE_EQ(hose->dn(), 15.0);
    EXPECT_DOUBLE_EQ(hose->durchmesser(), 21.0);
    // Half the outer diameter: 21 / 2 = 10.5.
    EXPECT_DOUBLE_EQ(hose->radius(), 10.5);
    EXPECT_DOUBLE_EQ(hose->standardBendRadius(), 150.0);
    EXPECT_DOUBLE_EQ(hose->minimumBendRadius(), 55.0);
    EXPECT_EQ(hose->getAnschluss(0)->getVerbindungsTyp(), 2);
    EXPECT_EQ(hose->getAnschluss(1)->getVerbindungsTyp(), 2);
    EXPECT_DOUBLE_EQ(hose->getAnschluss(1)->getPn(), 16.0);

    // Two straights of 850 and a quarter arc of radius 150.
    EXPECT_NEAR(hose->length(), 1700.0 + 150.0 * kPi / 2.0, 1e-6);
    // The midpoint is the middle of the straight line between the two ends, not a point on the
    // run: (0 + 1000) / 2 in X and in Y. The run itself passes the far side, around the corner at
    // (1000, 0, 0).
    expectSamePoint(hose->midpoint(), AcGePoint3d(500, 500, 0));
    const nvkFlexRun& run = hose->flexRun(hose->pathSettings(), {AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 0, 0),
                                                                 AcGePoint3d(1000, 1000, 0)},
                                          kFlexFitBody, kFlexDrawAttempts);
    // Fatal, because the entries read below mean nothing if the fit failed.
    ASSERT_TRUE(run.fitted);
    EXPECT_TRUE(run.firstStraight);
    EXPECT_TRUE(run.lastStraight);
    // The sizes are asserted before any entry is indexed. One corner gives three arc entries and
    // four straight points, the two in the middle being where the arc touches the legs.
    ASSERT_EQ(run.output.arcs.size(), 3u);
    ASSERT_EQ(run.output.straights.size(), 4u);
    // The touching points lie one radius from the corner (1000, 0, 0): 1000 - 150 = 850 on the X
    // leg and 0 + 150 = 150 on the Y leg.
    expectSamePoint(run.output.straights[1], AcGePoint3d(850, 0, 0));
    expectSamePoint(run.output.straights[2], AcGePoint3d(1000, 150, 0));
    // The radius stands first and the swept angle second. The sign of the angle depends on the
    // turning sense, so its size alone is compared.
    EXPECT_NEAR(run.output.radiiAngles[0], 150.0, 1e-9);
    EXPECT_NEAR(std::fabs(run.output.radiiAngles[1]), kPi / 2.0, 1e-9);
}

// With two points there is no corner to bend around. The hose either runs straight, or it has no
// run and its length is 0.
TEST(FlexibleObject, TwoPointsStraightOrNothing)
{
    HoseDrawing fixture;
    struct Case {
        const char* name;
        // Points out of the hose, so the value that fits a segment along +X is (-1, 0, 0).
        AcGeVector3d startDirection;
        double expected;
    };
    const Case cases[] = {
        {"along the segment", AcGeVector3d(-1, 0, 0), 800.0},
        {"across the segment", AcGeVector3d(0, 1, 0), 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nvkDbFlexRohr hose;
        const AcGePoint3dArray points = pointArray({AcGePoint3d(0, 0, 0), AcGePoint3d(800, 0, 0)});
        hose.setGeometry(points, c.startDirection, AcGeVector3d(1, 0, 0));
        hose.setDimensions(fixture.row(15.0));
        EXPECT_NEAR(hose.length(), c.expected, 1e-9);
    }
}

// Writes a hose in one drawing and reads it back in another. Length and PCF text are taken before
// saving and kept outside the block, so the values compared afterwards come from the file and not
// from a live object.
TEST(FlexibleObject, SavedAndReopenedUnchanged)
{
    const std::filesystem::path file = tubecoreTempFolder("flexible") / "hose.dwg";
    // Four points with a rise of 300 in the third, so that Z is stored as well and more than one
    // corner has to be fitted again after reading.
    const AcGePoint3dArray points =
        pointArray({AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 0, 0), AcGePoint3d(1000, 800, 300), AcGePoint3d(2000, 800, 300)});
    double length = 0.0;
    std::wstring pcf;
    {
        // The drawing lives in this block alone. It is gone before the file is opened again, so
        // nothing in it can answer for the reopened hose.
        HoseDrawing fixture;
        auto* hose = new nvkDbFlexRohr();
        hose->setGeometry(points, uiStartDirection(points), uiEndDirection(points));
        hose->setDimensions(fixture.row(20.0));
        hose->setIsoDictRecId(fixture.hoseTable);  // any id: the record is only carried
        hose->setFlexIsostaerke(0.0);
        addToModelSpace(fixture.drawing.db(), hose);
        AcDbObjectPointer<nvkDbFlexRohr> open(hose->objectId(), AcDb::kForRead);
        length = open->length();
        pcf = open->getPcfText();
        // A length of 0 would mean no fitted run, and two failed fits would then compare as equal
        // further down.
        ASSERT_GT(length, 0.0);
        ASSERT_EQ(fixture.drawing.db()->saveAs(file.wstring().c_str()), Acad::eOk);
    }
    // The first argument asks for an empty database without default contents, as readDwgFile
    // requires. The second keeps it apart from any document.
    AcDbDatabase reopened(false, true);
    ASSERT_EQ(reopened.readDwgFile(file.wstring().c_str()), Acad::eOk);
    int found = 0;
    for (const AcDbObjectId& id : reopened.allObjectIds()) {
        AcDbObjectPointer<nvkDbFlexRohr> hose(id, AcDb::kForRead);
        // The ids cover objects of all kinds in the drawing. The typed open fails for those that
        // are no hose, and these are passed over.
        if (hose.openStatus() != Acad::eOk) continue;
        ++found;
        const AcGePoint3dArray back = hose->getControlPoints();
        ASSERT_EQ(back.length(), points.length());
        for (int i = 0; i < points.length(); ++i) expectSamePoint(back[i], points[i]);
        EXPECT_EQ(hose->classVersionRead(), 1);
        EXPECT_DOUBLE_EQ(hose->dn(), 20.0);
        // 165 belongs to the DN 20 row, so the reopened hose has its own row data again and not
        // that of the DN 15 hose in the other tests.
        EXPECT_DOUBLE_EQ(hose->standardBendRadius(), 165.0);
        EXPECT_TRUE(hose->richtVecSecondAns().isEqualTo(AcGeVector3d(1, 0, 0)));
        EXPECT_NEAR(hose->length(), length, 1e-9);
        EXPECT_EQ(hose->getPcfText(), pcf);
    }
    // Guards the loop: had no hose been read back, none of the checks inside would have run and
    // the test would have passed empty.
    EXPECT_EQ(found, 1);
}

// Round trip through memory with the copy filer, without saving a drawing. The insulation
// thickness, the DN, the point count and the fitted length stand for the fields carried.
TEST(FlexibleObject, CopyFilerRoundTripKeepsEveryField)
{
    HoseDrawing fixture;
    nvkDbFlexRohr source;
    const AcGePoint3dArray points = lPoints();
    source.setGeometry(points, uiStartDirection(points), uiEndDirection(points));
    source.setDimensions(fixture.row(25.0));
    source.setFlexIsostaerke(20.0);
    DwgMemoryFiler filer(AcDb::kCopyFiler, nullptr);
    ASSERT_EQ(source.dwgOutFields(&filer), Acad::eOk);
    filer.rewind();
    nvkDbFlexRohr target;
    ASSERT_EQ(target.dwgInFields(&filer), Acad::eOk);
    // The reader must take exactly what the writer put down. A field added to one side alone
    // leaves bytes over here or fails the read above.
    EXPECT_TRUE(filer.atEnd());
    EXPECT_DOUBLE_EQ(target.isostaerke(), 20.0);
    EXPECT_DOUBLE_EQ(target.dn(), 25.0);
    EXPECT_EQ(target.getControlPoints().length(), 3);
    EXPECT_NEAR(target.length(), source.length(), 1e-9);
}

// Builds the record by hand, so that the stored point count can disagree with the points that
// follow it. A count must never be believed before the data bears it out: 2000000000 points of
// three doubles would ask for 48 GB.
TEST(FlexibleObject, DamagedPointCountEndsAtOnce)
{
    tubecoreInit();
    nvkDbFlexRohr model;
    struct Case {
        const char* name;
        Adesk::Int32 count;
        int pointsBehind;
        bool good;
    };
    // After the count come the points, one vector and three reals. With three points that is 9 + 3
    // + 3 = 15 reals, whereas a claimed four needs 18, so the record runs short. The last case has
    // the same layout with a true count and shows that the count alone causes the refusals.
    const Case cases[] = {
        {"huge count, three points", 2000000000, 3, false},
        {"negative count", -1, 3, false},
        {"four claimed, three there", 4, 3, false},
        {"three and three", 3, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DwgMemoryFiler filer(AcDb::kFileFiler, nullptr);
        // The qualified call writes the base class's part and nothing of the hose's own, which the
        // lines below add in the order the reader expects: version, two ports, point count,
        // points, vector, three reals.
        model.nvkDbPipeBaseObject::dwgOutFields(&filer);
        // The version of the hose's own part, 1 being the one a saved hose reads back with. It
        // comes before the ports so the reader can judge it first.
        filer.writeInt32(1);
        NvkAnschluss().writeDwgFields(&filer);
        NvkAnschluss().writeDwgFields(&filer);
        filer.writeInt32(c.count);
        for (int i = 0; i < c.pointsBehind; ++i) filer.writePoint3d(AcGePoint3d(i, 0, 0));
        filer.writeVector3d(AcGeVector3d());
        for (int i = 0; i < 3; ++i) filer.writeDouble(0.0);
        filer.rewind();
        nvkDbFlexRohr hose;
        const Acad::ErrorStatus status = hose.dwgInFields(&filer);
        if (c.good) {
            EXPECT_EQ(status, Acad::eOk);
            EXPECT_EQ(hose.getControlPoints().length(), 3);
        } else {
            EXPECT_NE(status, Acad::eOk);
            // A refused record must leave no points behind, not even the three that could be read.
            EXPECT_EQ(hose.getControlPoints().length(), 0);
        }
    }
}

// The record stops right after the version 2. The reader must therefore answer from the version
// alone, before it touches the ports; reading on would run into the end of the data.
TEST(FlexibleObject, NewerVersionRefused)
{
    tubecoreInit();
    nvkDbFlexRohr model;
    DwgMemoryFiler filer(AcDb::kFileFiler, nullptr);
    model.nvkDbPipeBaseObject::dwgOutFields(&filer);
    filer.writeInt32(2);
    filer.rewind();
    nvkDbFlexRohr hose;
    EXPECT_EQ(hose.dwgInFields(&filer), Acad::eNewerVersion);
}

// Insulation and ports travel through DXF, the path does not. The target therefore knows its end
// point, which belongs to a port, but holds no control points, and a caller has to supply the path
// again.
TEST(FlexibleObject, DxfCarriesAllButThePathPoints)
{
    HoseDrawing fixture;
    nvkDbFlexRohr source;
    const AcGePoint3dArray points = lPoints();
    source.setGeometry(points, uiStartDirection(points), uiEndDirection(points));
    source.setFlexIsostaerke(30.0);
    DxfItemFiler filer(AcDb::kCopyFiler, nullptr);
    ASSERT_EQ(source.dxfOutFields(&filer), Acad::eOk);
    filer.rewind();
    nvkDbFlexRohr target;
    ASSERT_EQ(target.dxfInFields(&filer), Acad::eOk);
    EXPECT_DOUBLE_EQ(target.isostaerke(), 30.0);
    EXPECT_EQ(target.getControlPoints().length(), 0);
    expectSamePoint(target.endPoint(), AcGePoint3d(1000, 1000, 0));

    DxfItemFiler file(AcDb::kFileFiler, nullptr);
    // The answer depends on the filer: the copy filer above was accepted, while a file filer is
    // turned away with this code.
    EXPECT_EQ(target.dxfInFields(&file), Acad::eInvalidDxfCode);
}

// The hose's own DXF items hold a point and three reals: a text, an integer or a value that is
// no number in their place is refused, and the hose keeps its offset and insulation.
TEST(FlexibleObject, DxfItemsOfTheWrongKindAreRefused)
{
    HoseDrawing fixture;
    nvkDbFlexRohr source;
    const AcGePoint3dArray points = lPoints();
    source.setGeometry(points, uiStartDirection(points), uiEndDirection(points));
    source.setFlexIsostaerke(30.0);
    DxfItemFiler written(AcDb::kCopyFiler, nullptr);
    ASSERT_EQ(source.dxfOutFields(&written), Acad::eOk);
    written.rewind();
    std::vector<resbuf> items;
    // Takes the written items apart one by one until the filer has no more, so that a single one
    // can be exchanged later.
    for (resbuf item; written.readItem(&item) == Acad::eOk;) items.push_back(item);
    // The subtractions below are unsigned, and a list shorter than four would wrap round to a huge
    // index.
    ASSERT_GE(items.size(), 4u);
    // The hose's own items are the last four: the offset point, then three reals of which the
    // insulation comes first. With 40 items the offset would be at 36 and the insulation at 37.
    // Anything written after them shifts these positions.
    const std::size_t offsetItem = items.size() - 4;
    const std::size_t insulationItem = items.size() - 3;
    const struct {
        const char* name;
        std::size_t at;
        std::function<void(DxfItemFiler&)> put;
    } cases[] = {
        {"offset as a text", offsetItem, [](DxfItemFiler& f) { f.writeItem(AcDb::kDxfText, L"1,2,3"); }},
        {"offset as an integer", offsetItem, [](DxfItemFiler& f) { f.writeInt32(AcDb::kDxfInt32, 7); }},
        {"offset no number", offsetItem,
         [](DxfItemFiler& f) { f.writePoint3d(AcDb::kDxfXCoord, AcGePoint3d(std::nan(""), 0, 0)); }},
        {"insulation as a text", insulationItem, [](DxfItemFiler& f) { f.writeItem(AcDb::kDxfText, L"20"); }},
        {"insulation no number", insulationItem,
         [](DxfItemFiler& f) { f.writeDouble(AcDb::kDxfReal, std::numeric_limits<double>::infinity()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DxfItemFiler damaged(AcDb::kCopyFiler, nullptr);
        // Rebuilds the list in its old order with one item replaced, so a refusal can only come
        // from that item.
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (i == c.at) c.put(damaged);
            else damaged.writeItem(items[i]);
        }
        damaged.rewind();
        nvkDbFlexRohr target;
        // Differs from the 30 in the written items. If the reader stored the thickness before
        // finding the damage, the check below would see 30 instead of 12.
        target.setFlexIsostaerke(12.0);
        EXPECT_NE(target.dxfInFields(&damaged), Acad::eOk);
        EXPECT_DOUBLE_EQ(target.isostaerke(), 12.0);
        // A new hose has no offset. This also covers the insulation cases, where the offset item
        // is good and is read before the bad one.
        EXPECT_TRUE(target.referenceOffset().isZeroLength());
    }
}

// The two move calls answer whether a move is allowed and leave the hose where it is. The least
// distance between the ends is 10, and exactly 10 still passes.
TEST(FlexibleObject, MoveChecksAtTheLeastLength)
{
    tubecoreInit();
    nvkDbFlexRohr hose;
    const AcGePoint3dArray points = pointArray({AcGePoint3d(0, 0, 0), AcGePoint3d(100, 0, 0)});
    hose.setGeometry(points, AcGeVector3d(-1, 0, 0), AcGeVector3d(1, 0, 0));
    struct Case {
        const char* name;
        bool start;
        AcGePoint3d point;
        int expected;
    };
    // The ends lie 100 apart on X. A start at 90 leaves 100 - 90 = 10 and is allowed, a start at
    // 91 leaves 9 and is not. The end is judged the same way from the other side: 10 passes, 9
    // fails.
    const Case cases[] = {
        {"start exactly 10 from the end", true, AcGePoint3d(90, 0, 0), 1},
        {"start closer", true, AcGePoint3d(91, 0, 0), 0},
        {"end exactly 10 from the start", false, AcGePoint3d(10, 0, 0), 1},
        {"end closer", false, AcGePoint3d(9, 0, 0), 0},
        {"start unchanged", true, AcGePoint3d(0, 0, 0), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.start ? hose.moveStartPoint(c.point) : hose.moveEndPoint(c.point), c.expected);
        // Holds after an answer of 1 too. The cases share one hose, so a move really carried out
        // would spoil the distances of those that follow.
        expectSamePoint(hose.startPoint(), AcGePoint3d(0, 0, 0));
    }
}

// A quarter turn about Z through the origin maps (x, y) to (-y, x). Points and directions must
// turn together: the end (1000, 1000) goes to (-1000, 1000), the corner (1000, 0) to (0, 1000) and
// the end direction (0, 1) to (-1, 0).
TEST(FlexibleObject, RotationKeepsUnitDirections)
{
    tubecoreInit();
    nvkDbFlexRohr hose;
    const AcGePoint3dArray points = lPoints();
    hose.setGeometry(points, uiStartDirection(points), uiEndDirection(points));
    ASSERT_EQ(hose.transformBy(AcGeMatrix3d::rotation(kPi / 2.0, AcGeVector3d::kZAxis, AcGePoint3d(0, 0, 0))),
              Acad::eOk);
    EXPECT_TRUE(hose.richtVecFirstAns().isEqualTo(AcGeVector3d(0, -1, 0)));
    EXPECT_TRUE(hose.richtVecSecondAns().isEqualTo(AcGeVector3d(-1, 0, 0)));
    EXPECT_NEAR(hose.richtVecFirstAns().length(), 1.0, 1e-12);
    expectSamePoint(hose.endPoint(), AcGePoint3d(-1000, 1000, 0));
    expectSamePoint(hose.getControlPoints()[1], AcGePoint3d(0, 1000, 0));
}

// The middle point lies 3000 off the line between the ends, yet the extents ignore it. They are
// taken from the sections at the two ports, so they may be smaller than the drawn hose.
TEST(FlexibleObject, ExtentsCoverOnlyTheEndSections)
{
    tubecoreInit();
    nvkDbFlexRohr hose;
    const AcGePoint3dArray points = pointArray({AcGePoint3d(0, 0, 0), AcGePoint3d(500, 3000, 0), AcGePoint3d(1000, 0, 0)});
    hose.setGeometry(points, AcGeVector3d(-1, 0, 0), AcGeVector3d(1, 0, 0));
    // No row is set here, so the diameter is put straight into the port. 20 gives the radius of 10
    // expected as the upper limit in Y.
    hose.getAnschluss(0)->data().setDurchmesser(20.0);
    AcDbExtents extents;
    ASSERT_EQ(hose.getGeomExtents(extents), Acad::eOk);
    EXPECT_LE(extents.maxPoint().y, 10.0 + 1e-9);
    // The end section stands at a right angle to X, so its radius adds nothing in that direction.
    EXPECT_NEAR(extents.maxPoint().x, 1000.0, 1e-9);
}

// The hose keeps a fitted run and hands it out again until its path changes. The fit counter shows
// whether work was done, and a fit made outside the hose shows that the kept result is the same.
TEST(FlexibleObject, KeptRunEqualsAFreshFitAndIsNotFittedAgain)
{
    HoseDrawing fixture;
    nvkDbFlexRohr hose;
    const AcGePoint3dArray points =
        pointArray({AcGePoint3d(0, 0, 0), AcGePoint3d(1200, 0, 0), AcGePoint3d(1200, 900, 0), AcGePoint3d(2500, 900, 400)});
    hose.setGeometry(points, uiStartDirection(points), uiEndDirection(points));
    hose.setDimensions(fixture.row(32.0));
    const double first = hose.length();
    // Read after the first length, so that the fit it caused is already counted. The two further
    // calls must not raise the number.
    const std::uint64_t runs = flexFitRunCount();
    EXPECT_DOUBLE_EQ(hose.length(), first);
    EXPECT_DOUBLE_EQ(hose.length(), first);
    EXPECT_EQ(flexFitRunCount(), runs);

    std::vector<AcGePoint3d> given(points.begin(), points.end());
    // The same settings, points and port normals as the hose uses for its length, passed to the
    // fit directly.
    const nvkFlexRun fresh = runFlexFit(hose.pathSettings(), given, hose.getAnschluss(0)->getNormal(),
                                        hose.getAnschluss(1)->getNormal(), kFlexFitLength, kFlexLengthAttempts);
    // Compared without tolerance: equal input through the same calculation has to give the very
    // same number, so any difference means the hose fitted with other input.
    EXPECT_EQ(flexRunLength(fresh), first);
    const nvkFlexRun& kept = hose.flexRun(hose.pathSettings(), given, kFlexFitLength, kFlexLengthAttempts);
    ASSERT_EQ(kept.output.straights.size(), fresh.output.straights.size());
    ASSERT_EQ(kept.output.radiiAngles.size(), fresh.output.radiiAngles.size());
    for (std::size_t i = 0; i < fresh.output.radiiAngles.size(); ++i) {
        EXPECT_EQ(kept.output.radiiAngles[i], fresh.output.radiiAngles[i]);
    }

    // A changed path is fitted again.
    AcGePoint3dArray moved = points;
    moved[2] = AcGePoint3d(1200, 1000, 0);
    hose.setControlPoints(moved);
    hose.recalcPath();
    const double second = hose.length();
    // The direct fit above may itself have raised the counter by one. More than runs + 1 is needed
    // to prove that the changed path caused another.
    EXPECT_GT(flexFitRunCount(), runs + 1);
    EXPECT_NE(second, first);
}

// The listed amounts all follow from the fitted length, with 1935.62 mm as the example: that is
// the item amount, 1.93562 m is the parts list amount, and at 0.30 per metre the weight is about
// 0.581.
TEST(FlexibleObject, PartsListDataOfAHose)
{
    HoseDrawing fixture;
    nvkDbFlexRohr hose;
    const AcGePoint3dArray points = lPoints();
    hose.setGeometry(points, uiStartDirection(points), uiEndDirection(points));
    hose.setDimensions(fixture.row(15.0));
    // The caller owns the returned data, hence the unique_ptr.
    std::unique_ptr<nvkBauteildaten> data(hose.getBauteilDaten(nvkDbBaseObject::kBtAllData));
    ASSERT_TRUE(data);
    EXPECT_EQ(data->getBauteilKlasse(), 3);
    EXPECT_EQ(data->getBauteilArt(), 1010);
    EXPECT_EQ(data->getArtikelNummer(), L"ST-SL-DN15");
    const double length = 1700.0 + 150.0 * kPi / 2.0;
    EXPECT_NEAR(data->getPoslMenge(), length, 1e-6);
    EXPECT_NEAR(data->getStlMenge(), length / 1000.0, 1e-9);
    EXPECT_NEAR(data->getGewicht(), 0.30 * length / 1000.0, 1e-9);
    EXPECT_EQ(data->getKurztext(), L"Wellschlauch DN15");
    // Sorted by DN within the parts set's selection text.
    AcDbObjectPointer<nvkPartsSet> set(hose.getPartsSetId(), AcDb::kForRead);
    ASSERT_EQ(set.openStatus(), Acad::eOk);
    // The sort key adds up the character codes of the selection text, multiplies the sum by 100
    // and adds the DN. A text of "AB" would give 65 + 66 = 131 and, with DN 15, the key 13115.
    // Hoses of one parts set thus stay together in order of DN.
    long long sum = 0;
    for (wchar_t c : set->getComboSelText()) sum += c;
    EXPECT_EQ(data->getBtSort(), 15 + 100 * sum);
}

TEST(FlexibleObject, PcfTextAndCurrentRowWithoutWriting)
{
    HoseDrawing fixture;
    const AcDbObjectId id = fixture.addHose(lPoints(), 15.0);
    // Open for read on purpose: neither the PCF text nor the repeated row below may need write
    // access.
    AcDbObjectPointer<nvkDbFlexRohr> hose(id, AcDb::kForRead);
    ASSERT_EQ(hose.openStatus(), Acad::eOk);
    // Both ends free and threaded: the two end points and two null positions.
    EXPECT_EQ(hose->getPcfText(),
              L"\n    END-POINT          0.00 0.00 0.00 15.00\n    END-POINT          1000.00 1000.00 0.00 15.00"
              L"\n\nEND-POSITION-NULL    0.00 0.00 0.00\n\nEND-POSITION-NULL    1000.00 1000.00 0.00");
    // The current row again: nothing to do, so a hose open for read takes it.
    EXPECT_EQ(hose->setDimensions(fixture.row(15.0)), 1);
}

// The setter answers 0 and leaves the value alone when it refuses, and answers 1 when it stores. A
// thickness by itself does not make the hose insulated, as the last check shows.
TEST(FlexibleObject, InsulationThicknessRefusesNegative)
{
    tubecoreInit();
    nvkDbFlexRohr hose;
    EXPECT_EQ(hose.setFlexIsostaerke(-1.0), 0);
    EXPECT_EQ(hose.isostaerke(), 0.0);
    EXPECT_EQ(hose.setFlexIsostaerke(25.0), 1);
    EXPECT_EQ(hose.isostaerke(), 25.0);
    EXPECT_FALSE(hose.hasFlexInsulation());  // no insulation record
}

// A thickness beyond any insulation (as typed at the hose's insulation grip) is refused like a
// negative one; the hose keeps its thickness.
TEST(FlexibleObject, InsulationThicknessOutsideTheRangeIsRefused)
{
    tubecoreInit();
    nvkDbFlexRohr hose;
    ASSERT_EQ(hose.setFlexIsostaerke(25.0), 1);
    struct Case {
        const char* name;
        double typed;
        int answer;
        double kept;
    };
    // The cases share one hose, and the accepted value stands last because it replaces the 25 that
    // the others expect to find. The value that is no number needs its own case, since every
    // ordered comparison with it is false and a plain "too large" test would let it through.
    const Case cases[] = {
        {"absurd", 1e300, 0, 25.0},
        {"beyond any drawing", 1e11, 0, 25.0},
        {"infinite", std::numeric_limits<double>::infinity(), 0, 25.0},
        {"no number", std::nan(""), 0, 25.0},
        {"just beyond the largest", nvkDbPipeBaseObject::kMaxInsulationThickness + 1.0, 0, 25.0},
        {"the largest", nvkDbPipeBaseObject::kMaxInsulationThickness, 1,
         nvkDbPipeBaseObject::kMaxInsulationThickness},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double typed = c.typed;
        EXPECT_EQ(hose.applyIsostaerke(typed), c.answer);
        EXPECT_EQ(hose.isostaerke(), c.kept);
    }
}

// The extents reach the insulation's surface: outer radius plus the whole thickness.
TEST(FlexibleObject, ExtentsHoldTheWholeInsulation)
{
    HoseDrawing fixture;
    AcDbObjectId isoRecId;
    // The record has to be in the drawing to have an id the hose can refer to. It is closed right
    // after, so that the hose can open it.
    auto* record = new nvkIsoDictRec();
    ASSERT_EQ(fixture.drawing.db()->addAcDbObject(isoRecId, record), Acad::eOk);
    record->close();
    nvkDbFlexRohr hose;
    const AcGePoint3dArray points = pointArray({AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 0, 0)});
    hose.setGeometry(points, AcGeVector3d(-1, 0, 0), AcGeVector3d(1, 0, 0));
    // Without a row the port carries the diameter: 20 / 2 = 10, plus a thickness of 30, makes the
    // 40 expected on both sides. Counting the thickness as part of a diameter would give 10 + 15 =
    // 25.
    hose.getAnschluss(0)->data().setDurchmesser(20.0);
    hose.setIsoDictRecId(isoRecId);
    ASSERT_EQ(hose.setFlexIsostaerke(30.0), 1);
    AcDbExtents extents;
    ASSERT_EQ(hose.getGeomExtents(extents), Acad::eOk);
    EXPECT_NEAR(extents.maxPoint().y, 40.0, 1e-9);
    EXPECT_NEAR(extents.minPoint().z, -40.0, 1e-9);
}

// The hose meets a neighbour whose dimension has changed. It either takes the row for the new DN,
// or stays at DN 15 and explains why in the message. The start point must hold in either case.
TEST(FlexibleObject, TakeOverOfANeighbourChange)
{
    HoseDrawing fixture;
    struct Case {
        const char* name;
        int neighbourType;
        double neighbourDn;
        int expected;
        double dnAfter;
        const wchar_t* message;
    };
    // Type 2 is what the hose's own ports carry, so it fits. 999 has no row in the table, and type
    // 7 is refused even though a row for DN 20 exists: a matching DN is not enough.
    const Case cases[] = {
        {"new DN with a row", 2, 20.0, 1, 20.0, L""},
        {"no row for the DN", 2, 999.0, 0, 15.0, L"Keine Rohrleitung mit passender Dimension (DN 999) vorhanden."},
        {"connection type does not fit", 7, 20.0, 0, 15.0, L"Verbindungstyp der Bauteile unpassend."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AcDbObjectId hoseId = fixture.addHose(lPoints(), 15.0);
        // The neighbour ends at the origin, where the hose starts, so its port 1 is joined to the
        // hose's port 0.
        auto* neighbour = new BaseTestPart(AcGePoint3d(-1000, 0, 0), AcGePoint3d(0, 0, 0), c.neighbourDn, 27.0);
        const AcDbObjectId neighbourId = addToModelSpace(fixture.drawing.db(), neighbour);
        ASSERT_EQ(nvkDbConnectedObject::connectAnschluesse(hoseId, 0, neighbourId, 1), Acad::eOk);

        AcDbObjectPointer<nvkDbConnectedObject> other(neighbourId, AcDb::kForRead);
        // A copy of the port's data. The type is changed in the copy alone, and the neighbour in
        // the drawing, open for read, keeps its own.
        NvkAnschlussBauteilData portData = other->getAnschluss(1)->data();
        portData.setVerbindungsTyp(c.neighbourType);
        AcDbObjectPointer<nvkDbFlexRohr> hose(hoseId, AcDb::kForWrite);
        connectedObjectModifyFlags flags;
        // Tells the hose which kind of change to follow, here the dimension.
        flags.dimension = 1;
        std::wstring message;
        EXPECT_EQ(hose->takeOverNeighbourChange(flags, other.object(), &portData, message), c.expected);
        EXPECT_EQ(message, c.message);
        EXPECT_DOUBLE_EQ(hose->dn(), c.dnAfter);
        EXPECT_TRUE(hose->startPoint().isEqualTo(AcGePoint3d(0, 0, 0)));
    }
}

// Looks for the entries by key and does not check their values. The keys are part of what readers
// of the node rely on, so a renamed one fails here.
TEST(FlexibleObject, InformationNodeNamesLengthsAndHeights)
{
    HoseDrawing fixture;
    nvkDbFlexRohr hose;
    const AcGePoint3dArray points = lPoints();
    hose.setGeometry(points, uiStartDirection(points), uiEndDirection(points));
    hose.setDimensions(fixture.row(15.0));
    std::unique_ptr<CNode> node(hose.getInfoNode());
    ASSERT_TRUE(node);
    for (const wchar_t* key : {L"IFC_ELEMENT_TYPE", L"TYP", L"NVK_3D_NOMINAL_DIAMETER:DN", L"NVK_3D_LENGTH:L",
                               L"NVK_IN_LENGTH:L [m]", L"NVK_3D_AXIS_LENGTH:LAXIS", L"NVK_3D_HEIGHT_AXIS_RELATIVE:MI_REL",
                               L"NVK_3D_HEIGHT_AXIS_ABSOLUT:MI_ABS", L"NVK_3D_HEIGHT_BOTTOM_EDGE_TO_BEC:UK_UKD",
                               L"NVK_3D_HEIGHT_UPPER_EDGE_ABSOLUT:OK_ABS"}) {
        // The keys hold plain ASCII characters, so narrowing them one by one loses nothing in the
        // trace.
        SCOPED_TRACE(std::string(key, key + std::wcslen(key)));
        EXPECT_NE(node->FindChild(key), nullptr);
    }
    // Without insulation the entry is absent altogether, not present with an empty value.
    EXPECT_EQ(node->FindChild(L"NVK_3D_INSULATION_MATERIAL:INS-DESCR"), nullptr);
}

// An insulation name longer than any fixed buffer still ends in its thickness.
TEST(FlexibleObject, ALongInsulationNameKeepsItsThickness)
{
    HoseDrawing fixture;
    // 600 characters; with " d=9" the expected text has 604. The thickness comes last, so a cut
    // anywhere would lose it first.
    const std::wstring name(600, L'M');
    AcDbObjectId recordId;
    auto* record = new nvkIsoDictRec();
    record->setName(name);
    fixture.drawing.db()->addAcDbObject(recordId, record);
    record->close();
    nvkDbFlexRohr hose;
    const AcGePoint3dArray points = lPoints();
    hose.setGeometry(points, uiStartDirection(points), uiEndDirection(points));
    hose.setDimensions(fixture.row(15.0));
    hose.setIsoDictRecId(recordId);
    ASSERT_EQ(hose.setFlexIsostaerke(9.0), 1);
    std::unique_ptr<CNode> node(hose.getInfoNode());
    ASSERT_TRUE(node);
    CNode* description = node->FindChild(L"NVK_3D_INSULATION_MATERIAL:INS-DESCR");
    ASSERT_NE(description, nullptr);
    CLeaf* value = description->FindLeaf(L"formattedValue");
    ASSERT_NE(value, nullptr);
    // The 9.0 is written as "9", without decimals.
    EXPECT_EQ(value->GetValue(), name + L" d=9");
}

// Every cut of a saved record is refused (and read without running past its end); only the
// whole record reads.
TEST(FlexibleObject, TruncatedRecordsAreRefused)
{
    HoseDrawing fixture;
    nvkDbFlexRohr source;
    const AcGePoint3dArray points = lPoints();
    source.setGeometry(points, uiStartDirection(points), uiEndDirection(points));
    source.setDimensions(fixture.row(15.0));
    DwgMemoryFiler whole(AcDb::kFileFiler, nullptr);
    ASSERT_EQ(source.dwgOutFields(&whole), Acad::eOk);
    const std::vector<std::uint8_t> bytes = whole.bytes();
    // Starts at 0, the empty record, and goes up to one byte short of the whole. Each cut gets a
    // new filer and a new hose, so nothing read earlier can help a later one.
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        DwgMemoryFiler filer(AcDb::kFileFiler, nullptr);
        filer.setBytes(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(cut)));
        nvkDbFlexRohr hose;
        // Not fatal, so one run names every cut that was wrongly accepted.
        if (hose.dwgInFields(&filer) == Acad::eOk) ADD_FAILURE() << "a record cut at " << cut << " was read";
    }
    // The counterpart to the loop: the same bytes uncut must read, which ties the refusals to the
    // missing end and not to the record itself.
    DwgMemoryFiler filer(AcDb::kFileFiler, nullptr);
    filer.setBytes(bytes);
    nvkDbFlexRohr hose;
    EXPECT_EQ(hose.dwgInFields(&filer), Acad::eOk);
}

namespace {

// Reads a record as a drawing file does, but hands back another value in place of every double
// that holds the marker value (the insulation thickness the record was written with).
class ThicknessSwapFiler : public DwgMemoryFiler {
public:
    ThicknessSwapFiler(double marker, double replacement)
        : DwgMemoryFiler(AcDb::kFileFiler, nullptr), m_marker(marker), m_replacement(replacement)
    {
    }
    Acad::ErrorStatus readDouble(double* value) override
    {
        const Acad::ErrorStatus es = DwgMemoryFiler::readDouble(value);
        // An exact comparison works because the marker passes through the record unchanged. The
        // value is exchanged after the base class has read it, so the position in the record moves
        // on as usual.
        if (*value == m_marker) {
            *value = m_replacement;
            ++swapped;
        }
        return es;
    }
    // Lets the test prove that exactly one value was exchanged. 0 would mean the marker was not
    // found, 2 that some other field happened to hold the same number.
    int swapped = 0;

private:
    double m_marker;
    double m_replacement;
};

}  // namespace

// A stored insulation thickness below 0 is no insulation a planner could give (the setter
// refuses it): a drawing holding one is damaged, as with a thickness that is no number. Read as
// stored it drew the insulation inside the hose and cut its extents short. A thickness above
// the setter's largest but within any drawing is read as stored.
TEST(FlexibleObject, StoredInsulationThicknessBelowZeroIsDamage)
{
    HoseDrawing fixture;
    // 37 + 5/16, which a double holds exactly, and a value that does not otherwise occur among the
    // hose's dimensions here.
    constexpr double kMarker = 37.3125;
    nvkDbFlexRohr source;
    const AcGePoint3dArray points = lPoints();
    source.setGeometry(points, uiStartDirection(points), uiEndDirection(points));
    source.setDimensions(fixture.row(15.0));
    ASSERT_EQ(source.setFlexIsostaerke(kMarker), 1);
    DwgMemoryFiler written(AcDb::kFileFiler, nullptr);
    ASSERT_EQ(source.dwgOutFields(&written), Acad::eOk);
    struct Case {
        const char* name;
        double stored;
        bool damaged;
    };
    // The limit lies at 0 itself without any tolerance: 0 is read, -1e-9 is damage. The upper
    // limit of the setter does not apply on reading, so 5000 comes back as stored.
    const Case cases[] = {{"a length", 25.0, false},          {"zero", 0.0, false},
                          {"slightly below zero", -1e-9, true}, {"below zero", -20.0, true},
                          {"far below zero", -1e9, true},        {"above the setter's largest", 5000.0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ThicknessSwapFiler filer(kMarker, c.stored);
        filer.setBytes(written.bytes());
        nvkDbFlexRohr hose;
        const Acad::ErrorStatus es = hose.dwgInFields(&filer);
        // Makes sure the case tested what it claims: the thickness, and no second field, was
        // replaced.
        EXPECT_EQ(filer.swapped, 1);
        if (c.damaged) {
            EXPECT_EQ(es, Acad::eDwgCorrupt);
        } else {
            EXPECT_EQ(es, Acad::eOk);
            EXPECT_EQ(hose.isostaerke(), c.stored);
        }
    }
}

// The hose has a partner at each end, and only the one at its end is copied with it. The copy must
// be joined to the copied partner and free at the other end, never tied to a part of the original
// run.
TEST(FlexibleObject, CopyIsFreeWhereItsPartnerStayedBehind)
{
    HoseDrawing fixture;
    AcDbDatabase* db = fixture.drawing.db();
    const AcDbObjectId hose = fixture.addHose(lPoints(), 15.0);
    const AcDbObjectId before = addToModelSpace(db, new BaseTestPart(AcGePoint3d(-1000, 0, 0), AcGePoint3d(0, 0, 0), 15));
    const AcDbObjectId after = fixture.addHose(
        pointArray({AcGePoint3d(1000, 1000, 0), AcGePoint3d(1000, 1500, 0), AcGePoint3d(1500, 1500, 0)}), 15.0);
    ASSERT_EQ(nvkDbConnectedObject::connectAnschluesse(hose, 0, before, 1), Acad::eOk);
    ASSERT_EQ(nvkDbConnectedObject::connectAnschluesse(hose, 1, after, 0), Acad::eOk);

    AcDbObjectIdArray ids;
    // The part at the start is left out of the list on purpose.
    ids.append(hose).append(after);
    AcDbIdMapping idMap;
    ASSERT_EQ(db->deepCloneObjects(ids, db->modelSpaceId(), idMap), Acad::eOk);
    // The pairs carry the original ids as keys; compute fills in the id of the copy.
    AcDbIdPair hosePair(hose, AcDbObjectId::kNull, false), afterPair(after, AcDbObjectId::kNull, false);
    ASSERT_TRUE(idMap.compute(hosePair));
    ASSERT_TRUE(idMap.compute(afterPair));

    AcDbObjectPointer<nvkDbFlexRohr> copy(hosePair.value(), AcDb::kForRead);
    ASSERT_EQ(copy.openStatus(), Acad::eOk);
    EXPECT_TRUE(copy->getAnschluss(0)->isFree());
    EXPECT_EQ(copy->getAnschluss(1)->getConBauteilId(), afterPair.value());
    EXPECT_EQ(copy->getControlPoints().length(), 3);
    AcDbObjectPointer<nvkDbFlexRohr> original(hose, AcDb::kForRead);
    // Copying must not loosen the original, which is still joined to the part that was not copied.
    EXPECT_EQ(original->getAnschluss(0)->getConBauteilId(), before);
}

// The start normal points out of the hose, so the body has to be built against it. Built along it,
// the body would reach from 0 to -800 instead of 0 to 800.
TEST(FlexibleObject, SolidRunsIntoTheHose)
{
    HoseDrawing fixture;
    nvkDbFlexRohr hose;
    hose.setGeometry(pointArray({AcGePoint3d(0, 0, 0), AcGePoint3d(800, 0, 0)}), AcGeVector3d(-1, 0, 0),
                     AcGeVector3d(1, 0, 0));
    hose.setDimensions(fixture.row(15.0));
    std::unique_ptr<AcDb3dSolid> solid(hose.getSolid());
    ASSERT_TRUE(solid);
    AcDbExtents extents;
    ASSERT_EQ(solid->getGeomExtents(extents), Acad::eOk);
    EXPECT_NEAR(extents.minPoint().x, 0.0, 1e-6);
    EXPECT_NEAR(extents.maxPoint().x, 800.0, 1e-6);
    // Half of 21. The tolerance is wider than along X, as this extent comes from a curved surface.
    EXPECT_NEAR(extents.maxPoint().y, 10.5, 1e-3);
}

// A row may set a fixed length. The end then moves to that distance from the start: 500 on a path
// of 800 along X puts it at (500, 0, 0).
TEST(FlexibleObject, FixedLengthRowPlacesTheEndIntoTheHose)
{
    HoseDrawing fixture;
    const AcDbObjectId rowId = fixture.row(25.0);
    {
        // Opened in a block of its own, so the row is closed again before the hose reads it.
        AcDbObjectPointer<nvkDbRohrDataDictRecord> row(rowId, AcDb::kForWrite);
        ASSERT_EQ(row.openStatus(), Acad::eOk);
        row->zusatzwert2 = 500.0;
    }
    auto* hose = new nvkDbFlexRohr();
    hose->setGeometry(pointArray({AcGePoint3d(0, 0, 0), AcGePoint3d(800, 0, 0)}), AcGeVector3d(-1, 0, 0),
                      AcGeVector3d(1, 0, 0));
    hose->setDimensions(rowId);
    const AcDbObjectId id = addToModelSpace(fixture.drawing.db(), hose);
    AcDbObjectPointer<nvkDbFlexRohr> open(id, AcDb::kForWrite);
    // The end point moves here, which is why the hose is open for write.
    open->recalcPath();
    EXPECT_TRUE(open->endPoint().isEqualTo(AcGePoint3d(500, 0, 0)));
    // 1 with a fixed length; the next test expects 0 for a row without one.
    EXPECT_EQ(open->isCatalogRecordCondition(), 1);
}

// A fixed length the row leaves unset (the largest double) fixes nothing: the hose keeps its end
// and is listed by length.
TEST(FlexibleObject, UnsetFixedLengthLeavesTheEnd)
{
    HoseDrawing fixture;
    const AcDbObjectId rowId = fixture.row(25.0);
    {
        AcDbObjectPointer<nvkDbRohrDataDictRecord> row(rowId, AcDb::kForWrite);
        ASSERT_EQ(row.openStatus(), Acad::eOk);
        row->zusatzwert2 = DBL_MAX;
    }
    auto* hose = new nvkDbFlexRohr();
    hose->setGeometry(pointArray({AcGePoint3d(0, 0, 0), AcGePoint3d(800, 0, 0)}), AcGeVector3d(-1, 0, 0),
                      AcGeVector3d(1, 0, 0));
    hose->setDimensions(rowId);
    const AcDbObjectId id = addToModelSpace(fixture.drawing.db(), hose);
    AcDbObjectPointer<nvkDbFlexRohr> open(id, AcDb::kForWrite);
    open->recalcPath();
    EXPECT_TRUE(open->endPoint().isEqualTo(AcGePoint3d(800, 0, 0)));
    EXPECT_EQ(open->isCatalogRecordCondition(), 0);
    std::unique_ptr<nvkBauteildaten> data(open->getBauteilDaten(nvkDbBaseObject::kBtAllData));
    ASSERT_TRUE(data);
    // "St." is the unit for pieces. A hose without a fixed length is listed by its length, 800
    // here, and not as one item.
    EXPECT_NE(data->getStlEinheit(), L"St.");
    EXPECT_NEAR(data->getPoslMenge(), 800.0, 1e-6);
}

// The dimensions run from end to end and stop at cut-outs that have a part connected. One
// connected at 400 on a hose of 1000 splits it into 400 and 600.
TEST(FlexibleObject, PlanDimensionsStopAtConnectedCutOuts)
{
    HoseDrawing fixture;
    nvkDbFlexRohr hose;
    hose.setGeometry(pointArray({AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 0, 0)}), AcGeVector3d(-1, 0, 0),
                     AcGeVector3d(1, 0, 0));
    hose.setDimensions(fixture.row(15.0));
    const AcDbObjectId branch = addToModelSpace(fixture.drawing.db(), new BaseTestPart());
    int index = -1;
    // Lies 50 beside the axis. The dimension still reads 400, as the place along the axis counts
    // and not the distance to the point.
    NvkAnschluss* joined = makeCutOut(AcGePoint3d(400, 50, 0));
    joined->setConnection(branch, 0);
    ASSERT_EQ(hose.appendAusschnitt(joined, index), 1);
    // The two end ports hold 0 and 1, so the first cut-out gets 2.
    EXPECT_EQ(index, 2);
    // Were this one dimensioned as well, there would be three texts, 400, 300 and 300, instead of
    // two.
    ASSERT_EQ(hose.appendAusschnitt(makeCutOut(AcGePoint3d(700, 0, 0)), index), 1);  // free: not dimensioned

    std::vector<CNvkAlignedDim*> dims;
    EXPECT_TRUE(hose.getInstallationPlanDimensions(dims, AcGeVector3d(0, 0, 1), AcGeVector3d(0, 1, 0), 0));
    ASSERT_EQ(dims.size(), 2u);
    std::vector<std::wstring> texts{dims[0]->text(), dims[1]->text()};
    // Sorted because the order in which the dimensions are returned is not what is tested.
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(texts[0], L"400");
    EXPECT_EQ(texts[1], L"600");
    // The dimensions are handed over to the caller, who has to delete them.
    for (CNvkAlignedDim* dim : dims) delete dim;

    // Seen along the start: none.
    EXPECT_FALSE(hose.getInstallationPlanDimensions(dims, AcGeVector3d(1, 0, 0), AcGeVector3d(0, 1, 0), 0));
}

// The drawing's weld gap comes off a hose welded at its ends only as a real width and never below
// nothing: a short welded hose was listed with a negative length and weight.
TEST(FlexibleObject, WeldGapIsBoundedByTheHoseAndTakenOnlyWhenAWidth)
{
    // A reference to the module's own pointer, so assigning to it switches the variables for the
    // whole module. The former pointer, which may be null, is kept to be put back at the end.
    NORVAKVARS*& store = nvkPipesVars();
    NORVAKVARS* const before = store;
    if (!store) store = GetNorvakVarsPtr();
    struct Case {
        const char* name;
        double gap;
        double length;
        double listedMillimetres;
    };
    // The gap counts once per welded end. 20 - 2 * 4 = 12 is a normal case; 15 - 2 * 10 and 20 - 2
    // * 12 would fall below zero and are listed as 0. A gap that is negative, infinite or no
    // number is left out, so the full 1000 stands.
    const Case cases[] = {
        {"a short hose between two welds", 10.0, 15.0, 0.0},
        {"one gap fits, the second not", 12.0, 20.0, 0.0},
        {"a gap that fits twice", 4.0, 20.0, 12.0},
        {"a negative gap lengthens nothing", -50.0, 1000.0, 1000.0},
        {"an infinite gap", std::numeric_limits<double>::infinity(), 1000.0, 1000.0},
        {"a gap of no number", std::nan(""), 1000.0, 1000.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new drawing for each case, since the hose table is altered below.
        HoseDrawing fixture;
        {
            AcDbObjectPointer<nvkDbPipeBaseDataDict> table(fixture.hoseTable, AcDb::kForWrite);
            ASSERT_EQ(table.openStatus(), Acad::eOk);
            // Type 1 at both ends makes the hose a welded one. It is set before the hose is added,
            // because the ports take their type from the table along with the row.
            table->setVerbindungstypAt(0, 1);
            table->setVerbindungstypAt(1, 1);
        }
        store->set(L"3DT_SCHWEISSSPALT", c.gap, 0);
        const AcDbObjectId id =
            fixture.addHose(pointArray({AcGePoint3d(0, 0, 0), AcGePoint3d(c.length, 0, 0)}), 25.0);
        // Both ends need a partner for this check: the left part ends where the hose starts, the
        // right one starts where it ends.
        const AcDbObjectId left =
            addToModelSpace(fixture.drawing.db(), new BaseTestPart(AcGePoint3d(-500, 0, 0), AcGePoint3d(0, 0, 0)));
        const AcDbObjectId right = addToModelSpace(
            fixture.drawing.db(), new BaseTestPart(AcGePoint3d(c.length, 0, 0), AcGePoint3d(c.length + 500, 0, 0)));
        ASSERT_EQ(nvkDbConnectedObject::connectAnschluesse(id, 0, left, 1), Acad::eOk);
        ASSERT_EQ(nvkDbConnectedObject::connectAnschluesse(id, 1, right, 0), Acad::eOk);
        AcDbObjectPointer<nvkDbFlexRohr> hose(id, AcDb::kForRead);
        ASSERT_EQ(hose.openStatus(), Acad::eOk);
        // The hose's own length stays the full one. The gap comes off in the parts list data
        // alone.
        ASSERT_NEAR(hose->length(), c.length, 1e-9);
        std::unique_ptr<nvkBauteildaten> data(hose->getBauteilDaten(nvkDbBaseObject::kBtAllData));
        ASSERT_TRUE(data);
        EXPECT_NEAR(data->getPoslMenge(), c.listedMillimetres, 1e-9);
        EXPECT_NEAR(data->getStlMenge(), c.listedMillimetres / 1000.0, 1e-12);
        EXPECT_GE(data->getGewicht(), 0.0);
    }
    // The gap goes back to 0 before the pointer is restored: the store may be used by later tests,
    // and afterwards the pointer may be null.
    store->set(L"3DT_SCHWEISSSPALT", 0.0, 0);
    store = before;
}
