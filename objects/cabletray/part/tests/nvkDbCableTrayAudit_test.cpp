// Audit and relink of cable-tray parts, and the take-over from a changed neighbour.
#include "nvkDbCableTray.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "AcDbAuditInfo.h"
#include "AcGeMatrix3d.h"
#include "DwgMemoryFiler.h"
#include "connectedObjectTakeOverOptions.h"
#include "nvkDbCableTrayAnschluss.h"
#include "nvkDbCableTrayAusschnitt.h"
#include "nvkDbCabletrayDataDict.h"
#include "nvkPartsSetsManager.h"
#include "traycore_test_support.h"

namespace {

// A part in the drawing linked to the 60 mm row of the sample trays, opened for write.
nvkDbCableTray* linkedStraight(TrayDrawing& drawing, AcDbObjectId& id)
{
    const AcDbObjectId set = drawing.loadSampleSet();
    nvkDbCabletrayDataDict* table = nullptr;
    acdbOpenObject(table, drawing.table(set, L"NTK_RINNE"), AcDb::kForRead);
    double width = 0;
    AcDbObjectId row;
    table->getClosestHoehe(60.0, width, row);
    table->close();
    nvkDbCableTray* part = makeStraight(3000.0, 200.0, 60.0);
    part->setMaterialId(row);
    id = drawing.append(part);
    acdbOpenObject(part, id, AcDb::kForWrite);
    return part;
}

// A file record of the part written while it was linked, read into a fresh part without its
// row (as a drawing opened where the parts set is not loaded).
std::unique_ptr<nvkDbCableTray> unlinkedCopy(const nvkDbCableTray& part)
{
    DwgMemoryFiler out(AcDb::kFileFiler, nullptr);
    part.dwgOutFields(&out);
    auto copy = std::make_unique<nvkDbCableTray>();
    DwgMemoryFiler in(AcDb::kFileFiler, nullptr);
    in.setBytes(out.bytes());
    copy->dwgInFields(&in);
    copy->setPartRecId(AcDbObjectId());
    return copy;
}

}  // namespace

TEST(CableTrayAudit, ParameterErrorsAreFoundAndRepaired)
{
    TrayDrawing drawing;
    AcDbObjectId id;
    nvkDbCableTray* part = linkedStraight(drawing, id);
    part->setParameterDouble(1, 0.0);
    AcDbAuditInfo report(false);
    EXPECT_EQ(part->audit(&report), Acad::eLeftErrorsUnfixed);
    EXPECT_EQ(report.numErrors(), 1);
    EXPECT_DOUBLE_EQ(part->getParameterDouble(1), 0.0);
    AcDbAuditInfo fix(true);
    EXPECT_EQ(part->audit(&fix), Acad::eFixedAllErrors);
    EXPECT_DOUBLE_EQ(part->getParameterDouble(1), 60.0);
    AcDbAuditInfo clean(true);
    EXPECT_EQ(part->audit(&clean), Acad::eOk);
    part->close();
}

TEST(CableTrayAudit, BrokenPartsAreErasedWhenFixing)
{
    struct Case {
        const char* name;
        void (*damage)(nvkDbCableTray&);
    } cases[] = {
        {"bend of half a degree", [](nvkDbCableTray& p) {
             p.setBauteilTyp(kEtBogen);
             p.setParameterDouble(15, 0.5);
         }},
        {"port without width", [](nvkDbCableTray& p) {
             p.getKanalAnschluss(0)->setBreite(0.0);
         }},
        // A size of no number passed every check and was written into the parameters at each
        // audit, counted as an error repaired every time.
        {"port width not a number", [](nvkDbCableTray& p) {
             p.getKanalAnschluss(0)->setBreite(std::numeric_limits<double>::quiet_NaN());
         }},
        {"port height infinite", [](nvkDbCableTray& p) {
             p.getKanalAnschluss(1)->setHoehe(std::numeric_limits<double>::infinity());
         }},
        // A negative size passed as well and was copied into the parameters likewise.
        {"port width negative", [](nvkDbCableTray& p) {
             p.getKanalAnschluss(0)->setBreite(-200.0);
         }},
        {"port height negative", [](nvkDbCableTray& p) {
             p.getKanalAnschluss(1)->setHoehe(-60.0);
         }},
        // A size beyond any drawing was copied into the parameters, which the part's own
        // reader refuses: the audit left a part that no longer read back.
        {"port width 1e300", [](nvkDbCableTray& p) {
             p.getKanalAnschluss(0)->setBreite(1e300);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrayDrawing drawing;
        AcDbObjectId id;
        nvkDbCableTray* part = linkedStraight(drawing, id);
        c.damage(*part);
        AcDbAuditInfo fix(true);
        part->audit(&fix);
        EXPECT_TRUE(part->isErased());
        part->close();
    }
}

TEST(CableTrayAudit, OlderOffsetFormIsTurned)
{
    std::unique_ptr<nvkDbCableTray> part(makePart(kEtEtage, 2));
    for (auto [index, value] : {std::pair{0, 400.0}, {1, 60.0}, {2, 200.0}, {4, 200.0}}) {
        part->setParameterDouble(index, value);
    }
    part->setDataWithStartPoint(AcDbObjectId(), AcGePoint3d(0, 0, 0), AcGeVector3d(1, 0, 0), AcGeVector3d(0, -1, 0));
    part->setParameterDouble(5, 0.0);
    part->setParameterDouble(6, 150.0);
    AcDbAuditInfo fix(true);
    part->audit(&fix);
    EXPECT_DOUBLE_EQ(part->getParameterDouble(5), 150.0);
    EXPECT_DOUBLE_EQ(part->getParameterDouble(6), 0.0);
    EXPECT_DOUBLE_EQ(part->getAnschlussBreite(0), 60.0);
    EXPECT_DOUBLE_EQ(part->getAnschlussHoehe(0), 200.0);
    EXPECT_TRUE(part->getKanalAnschluss(0)->getXVec().isEqualTo(AcGeVector3d(0, 0, -1)));
}

TEST(CableTrayAudit, MissingRowIsReportedOrRecovered)
{
    TrayDrawing drawing;
    AcDbObjectId id;
    nvkDbCableTray* linked = linkedStraight(drawing, id);
    std::unique_ptr<nvkDbCableTray> lost = unlinkedCopy(*linked);
    linked->close();
    EXPECT_EQ(lost->partsSetName(), L"Kabeltrassen Stahl sendzimirverzinkt");
    EXPECT_EQ(lost->dictStrId(), L"NTK_RINNE");

    AcDbAuditInfo report(false);
    EXPECT_EQ(lost->audit(&report), Acad::eLeftErrorsUnfixed);
    ASSERT_EQ(report.messages().size(), 1u);
    EXPECT_NE(report.messages()[0].find(L"material (Kabeltrassen Stahl sendzimirverzinkt/NTK_RINNE) is missing"), std::wstring::npos);

    AcDbAuditInfo fix(true);
    EXPECT_EQ(lost->audit(&fix), Acad::eFixedAllErrors);
    EXPECT_FALSE(lost->getPartRecId().isNull());
    EXPECT_NE(fix.messages()[0].find(L"missing material recovered"), std::wstring::npos);

    std::unique_ptr<nvkDbCableTray> nameless(makeStraight(1000.0));
    AcDbAuditInfo none(true);
    EXPECT_EQ(nameless->audit(&none), Acad::eLeftErrorsUnfixed);
    EXPECT_NE(none.messages()[0].find(L"material is missing  -> NOT recoverable"), std::wstring::npos);
}

TEST(CableTrayAudit, AFailedRelinkDoesNotBlockTheNextOne)
{
    std::unique_ptr<nvkDbCableTray> lost;
    {
        TrayDrawing drawing;
        AcDbObjectId id;
        nvkDbCableTray* linked = linkedStraight(drawing, id);
        lost = unlinkedCopy(*linked);
        linked->close();
    }
    TrayDrawing other;
    const std::vector<std::wstring> folders = nvkPartsSetsManager::instance()->partsSetsFolders();
    // The set is neither in this drawing nor in any folder: the relink fails in its search.
    nvkPartsSetsManager::instance()->setPartsSetsFolders({});
    EXPECT_FALSE(lost->relinkCatalogRow());
    nvkPartsSetsManager::instance()->setPartsSetsFolders(folders);
    EXPECT_TRUE(lost->relinkCatalogRow());
    EXPECT_FALSE(lost->getPartRecId().isNull());
}

TEST(CableTrayAudit, TheRelinkLoadsThePartsSetIntoThePartsOwnDrawing)
{
    std::unique_ptr<nvkDbCableTray> lost;
    {
        TrayDrawing linkedIn;
        AcDbObjectId id;
        nvkDbCableTray* linked = linkedStraight(linkedIn, id);
        lost = unlinkedCopy(*linked);
        linked->close();
    }
    // The part lies in a drawing that is not the working one (an audit of a drawing read
    // beside it).
    TrayDrawing own;
    const AcDbObjectId id = own.append(lost.release());
    TrayDrawing working;
    nvkDbCableTray* part = nullptr;
    ASSERT_EQ(acdbOpenObject(part, id, AcDb::kForWrite), Acad::eOk);
    AcDbAuditInfo fix(true);
    EXPECT_EQ(part->audit(&fix), Acad::eFixedAllErrors);
    // The recovered row counts as one error found and fixed in the audit's totals.
    EXPECT_EQ(fix.numErrors(), 1);
    EXPECT_EQ(fix.numFixes(), 1);
    const AcDbObjectId row = part->getPartRecId();
    const std::wstring setName = part->partsSetName();
    part->close();
    ASSERT_FALSE(row.isNull());
    AcDbObject* rowObject = nullptr;
    ASSERT_EQ(acdbOpenObject(rowObject, row, AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(rowObject->database(), own.db());
    rowObject->close();
    EXPECT_TRUE(nvkPartsSetsManager::instance()->findPartsSet(setName, working.db()).isNull())
        << "the working drawing gains no parts set";
}

TEST(CableTrayTakeOver, RefusesWithoutNeighbourAndReportsMissingSizes)
{
    TrayDrawing drawing;
    AcDbObjectId id;
    nvkDbCableTray* part = linkedStraight(drawing, id);
    std::unique_ptr<nvkDbCableTray> neighbour(makeStraight(1000.0, 999.0, 60.0));
    neighbour->setPartsSetId(part->getPartsSetId());
    std::wstring message;
    connectedObjectTakeOverOptions options;
    options.dimension = 1;
    EXPECT_EQ(part->takeOverFrom(options, nullptr, neighbour->getKanalAnschluss(1), message), 0);
    EXPECT_EQ(part->takeOverFrom(options, neighbour.get(), nullptr, message), 0);
    EXPECT_TRUE(message.empty());
    // A 999 wide port has no row in the sample set (up to 600).
    neighbour->getKanalAnschluss(1)->setBreite(9999.0);
    EXPECT_EQ(part->takeOverFrom(options, neighbour.get(), neighbour->getKanalAnschluss(1), message), 0);
    EXPECT_NE(message.find(L"9999/60"), std::wstring::npos);
    part->close();
}

TEST(CableTrayTakeOver, FitTheLengthMovesTheStartOntoTheNeighbour)
{
    TrayDrawing drawing;
    nvkDbCableTray* part = makeStraight(1000.0);
    const AcDbObjectId id = drawing.append(part);
    ASSERT_EQ(acdbOpenObject(part, id, AcDb::kForWrite), Acad::eOk);
    std::unique_ptr<nvkDbCableTray> neighbour(makeStraight(500.0));
    neighbour->transformBy(AcGeMatrix3d::translation(AcGeVector3d(-700, 0, 0)));
    nvkDbCableTrayAnschluss* port = neighbour->getKanalAnschluss(1);
    port->setConnection(id, 0);
    connectedObjectTakeOverOptions options;
    options.laengeAnpassen = 1;
    std::wstring message;
    EXPECT_EQ(part->takeOverFrom(options, neighbour.get(), port, message), 1);
    EXPECT_TRUE(part->startPoint().isEqualTo(AcGePoint3d(-200, 0, 0)));
    EXPECT_TRUE(part->endPoint().isEqualTo(AcGePoint3d(1000, 0, 0)));
    part->close();
}

// A neighbour whose port size no tray can have (no number, negative, beyond any tray) is not
// taken over: the part keeps its row and its size.
TEST(CableTrayTakeOver, ANeighbourOfNoTraySizeIsNotTakenOver)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        double width;
        double height;
    } cases[] = {
        {"width negative", -300.0, 60.0}, {"width no number", nan, 60.0}, {"width 1e300", 1e300, 60.0},
        {"height negative", 300.0, -60.0}, {"height no number", 300.0, nan}, {"height infinite", 300.0, inf},
        {"height 1e300", 300.0, 1e300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrayDrawing drawing;
        AcDbObjectId id;
        nvkDbCableTray* part = linkedStraight(drawing, id);
        const AcDbObjectId rowBefore = part->getPartRecId();
        std::unique_ptr<nvkDbCableTray> neighbour(makeStraight(1000.0, 300.0, 60.0));
        neighbour->setPartsSetId(part->getPartsSetId());
        neighbour->getKanalAnschluss(1)->setBreite(c.width);
        neighbour->getKanalAnschluss(1)->setHoehe(c.height);
        connectedObjectTakeOverOptions options;
        options.dimension = 1;
        std::wstring message;
        EXPECT_EQ(part->takeOverFrom(options, neighbour.get(), neighbour->getKanalAnschluss(1), message), 0);
        EXPECT_EQ(part->getPartRecId(), rowBefore);
        EXPECT_DOUBLE_EQ(part->getAnschlussBreite(0), 200.0);
        EXPECT_DOUBLE_EQ(part->getAnschlussHoehe(0), 60.0);
        EXPECT_DOUBLE_EQ(part->getParameterDouble(1), 60.0);
        EXPECT_DOUBLE_EQ(part->getParameterDouble(2), 200.0);
        part->close();
    }
}

// A part with cut-outs takes a neighbour's size into the cut-out it meets, never into its own
// ports, also when no neighbour port is named (then no cut-out changes); a part without
// cut-outs takes the size into its parameters.
TEST(CableTrayTakeOver, APartWithCutOutsSizesOnlyTheCutOutAtTheNeighbour)
{
    std::unique_ptr<nvkDbCableTray> part(makeStraight(2000.0, 200.0, 60.0));
    ASSERT_NE(part->addAusschnitt(100.0, 40.0, 500.0, 30.0, 0.0, 0.0), nullptr);
    ASSERT_NE(part->addAusschnitt(100.0, 40.0, 1500.0, 30.0, 0.0, 0.0), nullptr);
    std::unique_ptr<nvkDbCableTray> neighbour(makeStraight(500.0, 150.0, 35.0));
    neighbour->transformBy(AcGeMatrix3d::translation(part->getKanalAusschnitt(1)->getPosition() - AcGePoint3d::kOrigin));
    struct Case {
        const char* name;
        const NvkAnschluss* port;
        double second;
    } cases[] = {{"no neighbour port", nullptr, 100.0}, {"the neighbour at the second cut-out", neighbour->getKanalAnschluss(0), 150.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(part->takeOverDimensions(AcDbObjectId(), c.port, 300.0, 85.0), 1);
        EXPECT_DOUBLE_EQ(part->getParameterDouble(1), 60.0);
        EXPECT_DOUBLE_EQ(part->getParameterDouble(2), 200.0);
        EXPECT_DOUBLE_EQ(part->getAnschlussBreite(0), 200.0);
        EXPECT_DOUBLE_EQ(part->getKanalAusschnitt(0)->getBreite(), 100.0);
        EXPECT_DOUBLE_EQ(part->getKanalAusschnitt(1)->getBreite(), c.second);
    }
    std::unique_ptr<nvkDbCableTray> plain(makeStraight(2000.0, 200.0, 60.0));
    EXPECT_EQ(plain->takeOverDimensions(AcDbObjectId(), nullptr, 300.0, 85.0), 1);
    EXPECT_DOUBLE_EQ(plain->getParameterDouble(1), 85.0);
    EXPECT_DOUBLE_EQ(plain->getParameterDouble(2), 300.0);
}

namespace {

std::wstring articleOf(const nvkDbCableTray& part)
{
    std::wstring article;
    nvkDbCabletrayDataDictRecord* row = nullptr;
    if (acdbOpenObject(row, part.getPartRecId(), AcDb::kForRead) == Acad::eOk) {
        article = row->getArtikelNr();
        row->close();
    }
    return article;
}

}  // namespace

// A tray 60 high keeps an article 60 high when a lost row is relinked and when it takes over a
// neighbour's width (both took the last row holding the width: 110 high).
TEST(CableTrayTakeOver, TheRowTakenOverOrRelinkedHasThePartsHeight)
{
    TrayDrawing drawing;
    AcDbObjectId id;
    nvkDbCableTray* part = linkedStraight(drawing, id);
    EXPECT_EQ(articleOf(*part), L"KR60");
    std::unique_ptr<nvkDbCableTray> neighbour(makeStraight(1000.0, 300.0, 60.0));
    neighbour->setPartsSetId(part->getPartsSetId());
    connectedObjectTakeOverOptions options;
    options.dimension = 1;
    std::wstring message;
    EXPECT_EQ(part->takeOverFrom(options, neighbour.get(), neighbour->getKanalAnschluss(1), message), 1);
    EXPECT_EQ(articleOf(*part), L"KR60");
    EXPECT_DOUBLE_EQ(part->getAnschlussBreite(0), 300.0);
    std::unique_ptr<nvkDbCableTray> lost = unlinkedCopy(*part);
    part->close();
    AcDbAuditInfo fix(true);
    EXPECT_EQ(lost->audit(&fix), Acad::eFixedAllErrors);
    EXPECT_EQ(articleOf(*lost), L"KR60");
}

// A tee or cross whose run end takes over a neighbour's width keeps its place and its
// orientation, with the branch on its side and both run ends where they were, whichever end
// becomes the wider: turned end for end, it put its narrow end against the wide neighbour and
// its branch on the other side of the run.
TEST(CableTrayTakeOver, ATeeOrCrossWhoseOtherEndBecomesWiderKeepsItsPlace)
{
    struct Case {
        const char* name;
        int ports, at;
        double width;
    } cases[] = {{"tee, port 1 grown to 300", 3, 1, 300.0}, {"tee, port 0 narrowed to 100", 3, 0, 100.0},
                 {"tee, port 1 narrowed to 150", 3, 1, 150.0}, {"cross, port 1 grown to 300", 4, 1, 300.0},
                 {"cross, port 0 narrowed to 100", 4, 0, 100.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<nvkDbCableTray> part(makePart(c.ports == 3 ? kEtTStueck : kEtKreuzung, c.ports));
        const std::pair<int, double> values[] = {{0, 800}, {1, 60}, {2, 200}, {4, 200}, {5, 150}, {6, 100}, {8, 100},
                                                 {9, 100}, {10, 150}, {11, 50}, {12, 50}, {13, 50}, {14, 50}};
        for (const auto& [index, value] : values) part->setParameterDouble(index, value);
        if (c.ports == 3) part->setParameterDouble(5, 0.0);
        part->setDataWithStartPoint(AcDbObjectId(), AcGePoint3d(0, 0, 0), AcGeVector3d(1, 0, 0), AcGeVector3d(0, -1, 0));
        std::vector<AcGePoint3d> before;
        for (int i = 0; i < c.ports; ++i) before.push_back(part->getKanalAnschluss(i)->getPosition());
        std::unique_ptr<nvkDbCableTray> neighbour(makeStraight(500.0, c.width, 60.0));
        neighbour->transformBy(AcGeMatrix3d::translation(before[static_cast<std::size_t>(c.at)] - AcGePoint3d::kOrigin));
        EXPECT_EQ(part->takeOverDimensions(AcDbObjectId(), neighbour->getKanalAnschluss(0), c.width, 60.0), 1);
        EXPECT_DOUBLE_EQ(part->getAnschlussBreite(c.at), c.width);
        EXPECT_DOUBLE_EQ(part->getAnschlussBreite(1 - c.at), 200.0);
        for (int end : {0, 1}) {
            const nvkDbCableTrayAnschluss* port = part->getKanalAnschluss(end);
            EXPECT_NEAR(port->getPosition().x, before[static_cast<std::size_t>(end)].x, 1e-9) << end;
            EXPECT_NEAR(port->getNormal().x, end == 0 ? -1.0 : 1.0, 1e-9) << end;
        }
        EXPECT_GT(part->getKanalAnschluss(2)->getPosition().y, 0.0);
        EXPECT_GT(part->getKanalAnschluss(2)->getNormal().y, 0.5);
        if (c.ports == 4) EXPECT_LT(part->getKanalAnschluss(3)->getPosition().y, 0.0);
    }
}
