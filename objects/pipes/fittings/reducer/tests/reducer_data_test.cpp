// The reducer towards its neighbours and the lists: take-over from a changed neighbour (with
// the self-erasure of a reducer that no longer reduces), parts-list data, PCF text and the
// information node.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "AcDbIdMapping.h"
#include "CLeaf.h"
#include "Catabase.h"
#include "CNode.h"
#include "base_test_part.h"
#include "connectedObjectModifyFlags.h"
#include "nvkBauteildaten.h"
#include "nvkPartsSet.h"
#include "reducer_test_support.h"

using namespace reducertest;

namespace {

// A reducer in model space with a pipe of DN dn joined at the given own port.
struct JoinedReducer {
    // Ids are kept instead of pointers, so each test opens the two parts in the mode it needs.
    AcDbObjectId reducer;
    AcDbObjectId neighbour;
};

// The neighbour's DN may differ from the reducer's own; that difference is what the size tests
// take over. Its outer diameter is simply set to 1.1 times the DN.
JoinedReducer joinReducer(AcDbDatabase* db, AcDbObjectId row, int ownPort, double neighbourDn)
{
    JoinedReducer ids;
    nvkDbUebergang* part = makeReducer(row);
    // The end point and the outward normal are read while the new part is still held by pointer;
    // after it joins the model space it is reached through its id.
    const AcGePoint3d at = ownPort == 0 ? part->startPoint() : part->endPoint();
    const AcGeVector3d out = part->getAnschluss(ownPort)->getNormal();
    ids.reducer = addToModelSpace(db, part);
    // The pipe runs away from the reducer; its port 1 or 0 touches it.
    auto* pipe = ownPort == 0 ? new BaseTestPart(at + out * 1000.0, at, neighbourDn, neighbourDn * 1.1)
                              : new BaseTestPart(at, at + out * 1000.0, neighbourDn, neighbourDn * 1.1);
    ids.neighbour = addToModelSpace(db, pipe);
    // The pipe is laid so that the run continues in one direction: its port 1 meets the reducer's
    // port 0, or its port 0 the reducer's port 1.
    const int pipePort = ownPort == 0 ? 1 : 0;
    EXPECT_EQ(nvkDbConnectedObject::connectAnschluesse(ids.reducer, ownPort, ids.neighbour, pipePort), Acad::eOk);
    return ids;
}

// The take-over answers 0 or 1, so an answer still at -1 shows that it was not reached.
struct TakeOverResult {
    int answer = -1;
    std::wstring message;
    bool erased = false;
};

// Runs the take-over as a caller would, with the reducer open for write, which the take-over
// asserts, and the pipe open for read. The state to check is copied into the result because both
// parts are closed again on return.
TakeOverResult takeOver(const JoinedReducer& ids, const connectedObjectModifyFlags& flags)
{
    TakeOverResult result;
    nvkDbUebergang* part = nullptr;
    EXPECT_EQ(acdbOpenObject(part, ids.reducer, AcDb::kForWrite), Acad::eOk);
    nvkDbConnectedObject* pipe = nullptr;
    EXPECT_EQ(acdbOpenObject(pipe, ids.neighbour, AcDb::kForRead), Acad::eOk);
    if (!part || !pipe) return result;
    // Looks for the pipe port that is linked back to the reducer, and falls back to port 0 if
    // neither is.
    int pipePort = 0;
    for (int i = 0; i < 2; ++i) {
        if (pipe->getAnschluss(i)->getConBauteilId() == ids.reducer) pipePort = i;
    }
    result.answer = part->takeOverNeighbourChange(flags, pipe, &pipe->getAnschluss(pipePort)->data(), result.message);
    // Read before the close, while the pointer may still be used; an erased reducer could not be
    // opened again in the ordinary way.
    result.erased = part->isErased();
    pipe->close();
    part->close();
    return result;
}

// Tells a missing entry, "<missing>", from one that is there but has no value leaf, which gives an
// empty string.
std::wstring leafValue(CNode* node, const std::wstring& key)
{
    CNode* child = node->FindChild(key);
    if (!child) return L"<missing>";
    CLeaf* leaf = child->FindLeaf(L"value");
    std::wstring value;
    if (leaf) leaf->GetOnlyValue(value);
    return value;
}

}  // namespace

TEST_F(ReducerTest, TakeOverOfANewSizeLooksUpTheRowOrStays)
{
    connectedObjectModifyFlags flags;
    // With this switch the neighbour's DN replaces the size at the joined port and the other size
    // stays. In the first case 100 arrives at port 0 of an 80/50 reducer, so the row looked up is
    // 100/50.
    flags.dimension = 1;
    struct Case {
        const char* name;
        double dn1, dn2;
        int port;
        double neighbourDn;
        int answer;
        bool erased;
        double newDn1, newDn2;
        const wchar_t* message;
    };
    const Case cases[] = {
        // Still a reduction, but the table has no 100/50 row: the reducer stays (the neighbours
        // keep their partner) and says why.
        {"no row for 100/50", 80, 50, 0, 100, 0, false, 80, 50,
         L"Kein Uebergang mit passender Dimension (DN 100/DN 50) vorhanden."},
        // Both sizes equal: the reducer no longer reduces and goes.
        {"equal sizes 50/50", 80, 50, 0, 50, 1, true, 80, 50, L""},
        // (The sample set lists 80/65 as an enlargement only, so 100/65 grows to 100/80 here.)
        {"new row at port 1", 100, 65, 1, 80, 1, false, 100, 80, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const JoinedReducer ids = joinReducer(db(), TestDrawing::row(m_konz, {c.dn1, c.dn2}), c.port, c.neighbourDn);
        const TakeOverResult result = takeOver(ids, flags);
        EXPECT_EQ(result.answer, c.answer);
        EXPECT_EQ(result.erased, c.erased);
        EXPECT_EQ(result.message, c.message);
        // An erased reducer does not open for plain reading, so the sizes listed for that case are
        // not compared.
        if (c.erased) continue;
        AcDbObjectPointer<nvkDbUebergang> part(ids.reducer, AcDb::kForRead);
        ASSERT_EQ(part.openStatus(), Acad::eOk);
        EXPECT_DOUBLE_EQ(part->getDimValue1(), c.newDn1);
        EXPECT_DOUBLE_EQ(part->getDimValue2(), c.newDn2);
    }
}

TEST_F(ReducerTest, TransitionWithoutRowStaysAndSaysWhy)
{
    {
        // The concentric table serves as a table of transitions here.
        AcDbObjectPointer<nvkDbUebergangDataDict> table(m_konz, AcDb::kForWrite);
        // Set before the reducer is made, since the part takes its kind from the table, as the
        // check of getUebergangArt below confirms.
        table->uebergangArt = nvkDbUebergangDataDict::kUebergang;
    }
    const JoinedReducer ids = joinReducer(db(), TestDrawing::row(m_konz, {80, 50}), 0, 50);
    connectedObjectModifyFlags flags;
    flags.dimension = 1;
    const TakeOverResult result = takeOver(ids, flags);
    // The neighbour brings 50 to port 0 and makes the sizes 50/50. That would erase a concentric
    // reducer, but the erasure is limited to concentric and eccentric kinds, so the transition
    // keeps its 80/50 row and reports the missing one.
    EXPECT_EQ(result.answer, 0);
    EXPECT_FALSE(result.erased);
    EXPECT_EQ(result.message, L"Kein Uebergang mit passender Dimension (DN 50/DN 50) vorhanden.");
    AcDbObjectPointer<nvkDbUebergang> part(ids.reducer, AcDb::kForRead);
    EXPECT_EQ(part->getUebergangArt(), nvkDbUebergang::kUebergang);
    EXPECT_DOUBLE_EQ(part->getDimValue1(), 80.0);
}

TEST_F(ReducerTest, TakeOverWithPositionMovesTheJoinedEndOntoTheNeighbour)
{
    // The pipe's DN 65 differs from the 50 at port 1 without effect, because the dimension switch
    // stays off and the row is looked up with the reducer's own sizes.
    const JoinedReducer ids = joinReducer(db(), TestDrawing::row(m_konz, {80, 50}), 1, 65);
    {
        // The neighbour moved away along the axis and sideways.
        AcDbObjectPointer<nvkDbConnectedObject> pipe(ids.neighbour, AcDb::kForWrite);
        ASSERT_EQ(pipe.openStatus(), Acad::eOk);
        pipe->transformBy(AcGeMatrix3d::translation(AcGeVector3d(20, 0, 5)));
    }
    connectedObjectModifyFlags flags;
    flags.position = 1;
    TakeOverResult result = takeOver(ids, flags);
    ASSERT_EQ(result.answer, 1);
    AcDbObjectPointer<nvkDbUebergang> part(ids.reducer, AcDb::kForRead);
    // The reducer is 89 long and starts at the origin, so its end follows the pipe from (89, 0, 0)
    // to (109, 0, 5).
    expectPoint(part->endPoint(), AcGePoint3d(89 + 20, 0, 5));
    // Closed here because the next take-over opens the reducer for write, which an open reader
    // would block.
    part.close();

    // Without the position switch the joined end only slides onto the neighbour's axis line.
    {
        AcDbObjectPointer<nvkDbConnectedObject> pipe(ids.neighbour, AcDb::kForWrite);
        pipe->transformBy(AcGeMatrix3d::translation(AcGeVector3d(30, 0, 5)));
    }
    connectedObjectModifyFlags none;
    result = takeOver(ids, none);
    ASSERT_EQ(result.answer, 1);
    AcDbObjectPointer<nvkDbUebergang> moved(ids.reducer, AcDb::kForRead);
    // The pipe's port is now at (139, 0, 10) with its axis along X. The point on that axis closest
    // to the old end (109, 0, 5) is (109, 0, 10), so the further shift of 30 along the axis is not
    // followed.
    expectPoint(moved->endPoint(), AcGePoint3d(89 + 20, 0, 10));
}

TEST_F(ReducerTest, TakeOverNeedsTheNeighbour)
{
    nvkDbUebergang* part = makeReducer(TestDrawing::row(m_konz, {80, 50}));
    const AcDbObjectId id = addToModelSpace(db(), part);
    AcDbObjectPointer<nvkDbUebergang> open(id, AcDb::kForWrite);
    connectedObjectModifyFlags flags;
    flags.dimension = 1;
    std::wstring message;
    // The dimension switch needs a neighbour's port, so the take-over answers 0 before it looks
    // for a table or row and before it could erase the part.
    EXPECT_EQ(open->takeOverNeighbourChange(flags, nullptr, nullptr, message), 0);
    EXPECT_FALSE(open->isErased());
}

TEST_F(ReducerTest, PartsListDataOfConcentricAndEccentricReducers)
{
    // Without a material database installed: the row's own article number, no article texts.
    matSetInstallationFolder(L"");
    {
        AcDbObjectPointer<nvkPartsDataDict> table(m_konz, AcDb::kForWrite);
        table->setTextFormat(nvkPartsDataDict::kLtext, L"<1-DN>x<2-DN>");
        // Has an opening bracket but no closing one, so it has to come back exactly as written.
        table->setTextFormat(nvkPartsDataDict::kPl, L"ohne Platzhalter <DN");
    }
    {
        AcDbObjectPointer<nvkPartsDataDict> table(m_exz, AcDb::kForWrite);
        table->setTextFormat(nvkPartsDataDict::kLtext, L"<1-DN>x<2-DN>");
        table->setTextFormat(nvkPartsDataDict::kDimtext, L"<1-D>/<2-D> T<1-T> L<L> <KG> kg <1-DESC>");
    }
    std::wstring combo;
    {
        AcDbObjectPointer<nvkPartsSet> set(m_setId, AcDb::kForRead);
        combo = set->getComboSelText();
    }
    // Computed from the set's own selection text, so the expected sort key follows the sample set
    // should that text change.
    long long comboSum = 0;
    for (wchar_t ch : combo) comboSum += 100LL * ch;

    struct Case {
        const char* name;
        AcDbObjectId table;
        int subCode;
        const wchar_t* article;
        const wchar_t* shortText;
        const wchar_t* longText;
        const wchar_t* plText;
        const wchar_t* dimText;
    };
    // The two kinds treat <DN> differently: the concentric texts keep it as written, since that
    // kind fills just the numbered sizes, while the eccentric short text shows 100.
    const Case cases[] = {
        {"concentric", m_konz, 10, L"ST-RK-DN100x80", L"Reduzierung <DN>", L"100x80", L"ohne Platzhalter <DN", L"DN <DN>"},
        {"eccentric", m_exz, 0, L"ST-RE-DN100x80", L"Reduzierung 100", L"100x80", L"",
         L"114.3/88.9 T3.60 L102 0.840 kg Schweißende (SE)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<nvkDbUebergang> part(makeReducer(TestDrawing::row(c.table, {100, 80})));
        std::unique_ptr<nvkBauteildaten> data(part->getBauteilDaten(nvkDbBaseObject::kBtAllData));
        ASSERT_TRUE(data);
        EXPECT_EQ(data->getBauteilKlasse(), 3);
        EXPECT_EQ(data->getBauteilArt(), 1040);
        EXPECT_EQ(data->getSubCode(), c.subCode);
        EXPECT_EQ(data->getArtikelNummer(), c.article);
        EXPECT_DOUBLE_EQ(data->getStlMenge(), 1.0);
        EXPECT_EQ(data->getStlEinheit(), L"St.");
        EXPECT_DOUBLE_EQ(data->getGewicht(), 0.84);
        // 1080 is 10 * 100 + 80 for the sizes 100/80.
        EXPECT_EQ(data->getBtSort(), 1080 + comboSum);
        EXPECT_EQ(data->getKurztext(), c.shortText);
        EXPECT_EQ(data->getLangtext(), c.longText);
        EXPECT_EQ(data->getPlText(), c.plText);
        EXPECT_EQ(data->getDimText(), c.dimText);
        EXPECT_EQ(data->childCount(), 0);
    }

    // Without a row there is nothing to list.
    nvkDbUebergang bare;
    // The part was made without a set, table or row, so the first open fails and the result comes
    // back empty, but not null.
    std::unique_ptr<nvkBauteildaten> empty(bare.getBauteilDaten(nvkDbBaseObject::kBtAllData));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->getBauteilArt(), 0);
    EXPECT_EQ(empty->getArtikelNummer(), L"");
}

TEST_F(ReducerTest, PartsListArticleTextsFromTheMaterialDatabase)
{
    // The destructor unloads the databases even when an assertion ends the test early, so the
    // material data does not carry over into tests that expect none.
    struct Articles {
        Articles()
        {
            const std::filesystem::path folder = std::filesystem::path(NORVAK_SOURCE_DIR) / "data" / "catabase";
            // The folder has to be set before the database is loaded from it; if the first call
            // fails, the second is not made.
            loaded = matSetInstallationFolder(folder.wstring()) == kMatOk && matLoadDatabase(L"RWB", 1) == kMatOk;
        }
        ~Articles() { matUnloadAll(); }
        bool loaded = false;
    } articles;
    ASSERT_TRUE(articles.loaded);
    {
        AcDbObjectPointer<nvkPartsDataDict> table(m_konz, AcDb::kForWrite);
        // The same placeholder stands in both formats to show that the short format receives the
        // short article text and the long format the long one.
        table->setTextFormat(nvkPartsDataDict::kKtext, L"<ARTICLE> (<ARTNR>)");
        table->setTextFormat(nvkPartsDataDict::kLtext, L"<ARTICLE>");
    }
    std::unique_ptr<nvkDbUebergang> part(makeReducer(TestDrawing::row(m_konz, {100, 80})));
    std::unique_ptr<nvkBauteildaten> data(part->getBauteilDaten(nvkDbBaseObject::kBtAllData));
    ASSERT_TRUE(data);
    // The set groups exist, so the article goes through the set resolution and comes back
    // under its database key.
    EXPECT_EQ(data->childCount(), 0);
    // With the database loaded the number carries the database name in front; without it the row's
    // bare number is listed. <ARTNR> in the short text shows the same key.
    EXPECT_EQ(data->getArtikelNummer(), L"RWB\\ST-RK-DN100x80");
    EXPECT_EQ(data->getKurztext(), L"Reduzierung konzentrisch DN100 x DN80 (RWB\\ST-RK-DN100x80)");
    EXPECT_EQ(data->getLangtext(), L"Reduzierung konzentrisch EN 10253-1, 114.3 x 3.6 / 88.9 x 3.2 mm, L = 102 mm");
    EXPECT_EQ(data->getStlEinheit(), L"St.");
}

TEST_F(ReducerTest, GasketTextsUseItsOwnPlaceholders)
{
    {
        AcDbObjectPointer<nvkPartsDataDict> table(m_gasket, AcDb::kForWrite);
        // <iD> and <oD> are filled for gaskets alone, and <T> shows the gasket's length, here 2.
        table->setTextFormat(nvkPartsDataDict::kKtext, L"PN<PN> DN<DN> <iD>/<oD> T<T>");
    }
    std::unique_ptr<nvkDbUebergang> part(makeReducer(TestDrawing::row(m_gasket, {100, 100})));
    std::unique_ptr<nvkBauteildaten> data(part->getBauteilDaten(nvkDbBaseObject::kBtAllData));
    EXPECT_EQ(data->getSubCode(), 30);
    EXPECT_EQ(data->getKurztext(), L"PN16.0 DN100 115.0/138.5 T2");
}

TEST_F(ReducerTest, PcfTextListsBothEndsAndTheFreeOnes)
{
    Placement p;
    p.point = AcGePoint3d(1000, 0, 0);
    std::unique_ptr<nvkDbUebergang> part(makeReducer(TestDrawing::row(m_konz, {100, 80}), p));
    // The reducer starts at x = 1000 and is 102 long, which puts its second end at 1102. Nothing
    // is joined yet, so both ends are also listed as open.
    EXPECT_EQ(part->getPcfText(), L"\n    END-POINT          1000.00 0.00 0.00 100"
                                  L"\n    END-POINT          1102.00 0.00 0.00 80"
                                  L"\n\nEND-POSITION-NULL    1000.00 0.00 0.00"
                                  L"\n\nEND-POSITION-NULL    1102.00 0.00 0.00");
    // Marks the port as taken without joining a part, so its open-end entry goes while both
    // END-POINT lines stay.
    part->getAnschluss(1)->setPermanentlyOccupied(true);
    EXPECT_EQ(part->getPcfText(), L"\n    END-POINT          1000.00 0.00 0.00 100"
                                  L"\n    END-POINT          1102.00 0.00 0.00 80"
                                  L"\n\nEND-POSITION-NULL    1000.00 0.00 0.00");
}

TEST_F(ReducerTest, InformationNodeNamesBothSizesAndThePressureRange)
{
    std::unique_ptr<nvkDbUebergang> reducer(makeReducer(TestDrawing::row(m_konz, {100, 80})));
    std::unique_ptr<CNode> node(reducer->getInfoNode());
    ASSERT_TRUE(node);
    EXPECT_EQ(leafValue(node.get(), L"IFC_ELEMENT_TYPE"), L"IFC_FLOW_FITTING");
    EXPECT_EQ(leafValue(node.get(), L"NVK_3D_NOMINAL_DIAMETER1:1-DN"), L"100");
    EXPECT_EQ(leafValue(node.get(), L"NVK_3D_NOMINAL_DIAMETER2:2-DN"), L"80");
    EXPECT_EQ(node->FindChild(L"NVK_3D_NOMINAL_DIAMETER:DN"), nullptr);
    // No pressure entry is expected because neither port of this reducer has a geometry that
    // depends on the pressure.
    EXPECT_EQ(node->FindChild(L"NVK_3D_NOMINAL_PRESSURE:PN"), nullptr);

    std::unique_ptr<nvkDbUebergang> gasket(makeReducer(TestDrawing::row(m_gasket, {100, 100})));
    struct Case {
        const char* name;
        double minPn;
        const wchar_t* text;
    };
    // The nominal pressure is 16 throughout: a lower minimum gives a range, while 0 (none) and an
    // equal minimum give the single number.
    const Case cases[] = {{"range", 6, L"6-16"}, {"no minimum", 0, L"16"}, {"same", 16, L"16"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A reference into the port itself, so the values set here are what getInfoNode reads.
        // Marking port 0 is enough, since it is asked first.
        NvkAnschlussBauteilData& data = gasket->getAnschluss(0)->data();
        data.setGeometriePnAbhaengig(true);
        data.setMinPn(c.minPn);
        data.setPn(16);
        std::unique_ptr<CNode> info(gasket->getInfoNode());
        EXPECT_EQ(leafValue(info.get(), L"NVK_3D_NOMINAL_DIAMETER:DN"), L"100");
        EXPECT_EQ(leafValue(info.get(), L"NVK_3D_NOMINAL_PRESSURE:PN"), c.text);
    }
}

TEST_F(ReducerTest, CopyIsFreeWherePartsStayedBehind)
{
    const JoinedReducer ids = joinReducer(db(), TestDrawing::row(m_konz, {100, 80}), 0, 100);
    AcDbObjectIdArray copied;
    // The pipe is left out of the copy on purpose, so the link at port 0 has no copied partner to
    // point to.
    copied.append(ids.reducer);
    AcDbIdMapping idMap;
    ASSERT_EQ(db()->deepCloneObjects(copied, db()->modelSpaceId(), idMap), Acad::eOk);
    // The pair goes in with the original's id as key; compute fills in the id of its copy.
    AcDbIdPair pair(ids.reducer, AcDbObjectId::kNull, false);
    ASSERT_TRUE(idMap.compute(pair));
    AcDbObjectPointer<nvkDbUebergang> copy(pair.value(), AcDb::kForRead);
    ASSERT_EQ(copy.openStatus(), Acad::eOk);
    // A link kept here would tie the copy to the pipe of the original.
    EXPECT_TRUE(copy->getAnschluss(0)->getConBauteilId().isNull());
    EXPECT_DOUBLE_EQ(copy->getDimValue2(), 80.0);
    copy.close();
    AcDbObjectPointer<nvkDbUebergang> original(ids.reducer, AcDb::kForRead);
    // Copying must leave the original's own link to the pipe as it was.
    EXPECT_EQ(original->getAnschluss(0)->getConBauteilId(), ids.neighbour);
}
