// The straight pipe's parts-list data and information node against hand-written expectations.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>

#include "CLeaf.h"
#include "CNode.h"
#include "Catabase.h"
#include "NORVAKVARS.h"
#include "base_test_part.h"
#include "nvkBauteildaten.h"
#include "nvkGeschossManager.h"
#include "nvkIsoDictRec.h"
#include "nvkPartsSet.h"
#include "straight_test_support.h"

namespace {

// The copper set with a pipe table whose texts carry every placeholder, connection types
// A and E, and the weld gap of the drawing.
struct ListSetting {
    StraightDrawing d;
    // The types and texts are written before pipe() creates any pipe. The table is held only
    // inside the constructor, so it is free when the parts-list code opens it for reading.
    ListSetting(int typeA, int typeE, double weldGap)
    {
        Held<nvkDbPipeBaseDataDict> table(d.pipeTable, AcDb::kForWrite);
        table->setVerbindungstypAt(0, typeA);
        table->setVerbindungstypAt(1, typeE);
        table->setHerstellerName(L"Kupferpress Muster");
        table->setHerstellerKuerzel(L"KPM");
        table->setTextFormat(nvkPartsDataDict::kKtext, L"Rohr DN <DN> T <T> L <L>");
        table->setTextFormat(nvkPartsDataDict::kLtext, L"<ARTICLE> | <MANU> <ARTNR> D<D> <KG> kg");
        table->setTextFormat(nvkPartsDataDict::kPl, L"<ARTICLE> <1-DESC>/<2-DESC>");
        // Has an opening bracket but no closing one, so it must come back exactly as written.
        table->setTextFormat(nvkPartsDataDict::kDimtext, L"DN <DN without a closing mark");
        GetNorvakVarsPtr()->set(L"3DT_SCHWEISSSPALT", weldGap, 0);
    }
    // The gap lives in a global store that outlasts this object. Without the reset the next test
    // would start with this one's gap.
    ~ListSetting() { GetNorvakVarsPtr()->set(L"3DT_SCHWEISSSPALT", 0.0, 0); }

    // A pipe of that length in the drawing, its ends joined to neighbours when asked.
    AcDbObjectId pipe(const StraightRowValues& v, double length, bool joinStart, bool joinEnd)
    {
        // The pipe runs along X from the origin, so its length is simply the X value of its end.
        StraightPipeSpec spec;
        spec.row = d.row(v);
        spec.end = AcGePoint3d(length, 0, 0);
        const AcDbObjectId id = addToModelSpace(d.drawing.db(), makePipe(spec));
        if (joinStart) {
            const AcDbObjectId n = addToModelSpace(d.drawing.db(), new BaseTestPart(AcGePoint3d(-500, 0, 0), AcGePoint3d(0, 0, 0)));
            // The neighbour ends where the pipe starts, so the pipe's port 0 meets the neighbour's
            // port 1. At the other end it is the reverse: port 1 of the pipe meets port 0 of the
            // neighbour.
            nvkDbConnectedObject::connectAnschluesse(id, 0, n, 1);
        }
        if (joinEnd) {
            const AcDbObjectId n =
                addToModelSpace(d.drawing.db(), new BaseTestPart(AcGePoint3d(length, 0, 0), AcGePoint3d(length + 500, 0, 0)));
            nvkDbConnectedObject::connectAnschluesse(id, 1, n, 0);
        }
        return id;
    }
};

// Opens the pipe only for the call. The data object holds its own values and belongs to the test.
std::unique_ptr<nvkBauteildaten> listData(AcDbObjectId pipeId, int bits = nvkBauteildaten::kAllData)
{
    Held<nvkDbRohr> pipe(pipeId, AcDb::kForRead);
    return std::unique_ptr<nvkBauteildaten>(pipe->getBauteilDaten(bits));
}

}  // namespace

// Both ends are joined and of type 1, so each loses the 2 mm gap: 1234 - 2 - 2 = 1230. The text,
// both quantities and the weight have to agree on that length.
TEST(StraightPartsList, WeldGapShortensTheListedLength)
{
    ListSetting s(1, 1, 2.0);
    StraightRowValues v;
    v.dn = 50;
    v.wandstaerke = 2.9;
    const auto data = listData(s.pipe(v, 1234, true, true));
    EXPECT_EQ(data->getKurztext(), L"Rohr DN 50 T 2.90 L 1.230");
    EXPECT_EQ(data->getBauteilKlasse(), 3);
    EXPECT_EQ(data->getBauteilArt(), 1010);
    EXPECT_EQ(data->getHersteller(), L"Kupferpress Muster");
    // Same connection type at both ends: listed by length.
    EXPECT_EQ(data->getStlEinheit(), L"m");
    EXPECT_NEAR(data->getStlMenge(), 1.230, 1e-12);
    EXPECT_EQ(data->getPoslEinheit(), L"mm");
    EXPECT_NEAR(data->getPoslMenge(), 1230.0, 1e-9);
    // 3.5 is the row's weight per metre, left at its default here.
    EXPECT_NEAR(data->getGewicht(), 3.5 * 1.230, 1e-12);
    EXPECT_EQ(data->getKDXKuerzel(), L"KPM");
    EXPECT_EQ(data->getArtikelNummer(), L"R-50");
    // Only joined ends lose the gap.
    const auto open = listData(s.pipe(v, 1234, true, false));
    // With the end left open only the start loses the gap: 1234 - 2 = 1232.
    EXPECT_EQ(open->getKurztext(), L"Rohr DN 50 T 2.90 L 1.232");
}

// The weld gap never lists a pipe below nothing, and a gap that is no width takes nothing off.
TEST(StraightPartsList, WeldGapIsBoundedByThePipeAndTakenOnlyWhenAWidth)
{
    struct Case {
        const char* name;
        double gap;
        double length;
        double listedMillimetres;
    };
    // In the first case 15 - 10 leaves 5, which the second gap would push below nothing, so 0 is
    // listed. In the fourth, 20 - 4 - 4 leaves 12. The last three gaps are not finite positive
    // widths and are ignored.
    const Case cases[] = {
        {"a short pipe between two welds", 10.0, 15.0, 0.0},
        {"a gap as long as the pipe", 20.0, 20.0, 0.0},
        {"one gap fits, the second not", 12.0, 20.0, 0.0},
        {"a gap that fits twice", 4.0, 20.0, 12.0},
        {"a negative gap lengthens nothing", -50.0, 1000.0, 1000.0},
        {"an infinite gap", std::numeric_limits<double>::infinity(), 1000.0, 1000.0},
        {"a gap of no number", std::nan(""), 1000.0, 1000.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, so the gap is set before the pipe is listed and put back to 0
        // at the end of the pass.
        ListSetting s(1, 1, c.gap);
        StraightRowValues v;
        const auto data = listData(s.pipe(v, c.length, true, true));
        EXPECT_NEAR(data->getPoslMenge(), c.listedMillimetres, 1e-9);
        EXPECT_NEAR(data->getStlMenge(), c.listedMillimetres / 1000.0, 1e-12);
        // The weight is worked out from the shortened metres, so it must stop at 0 together with
        // them.
        EXPECT_GE(data->getGewicht(), 0.0);
    }
}

// Covers the choice between pieces and metres: a set fixed length gives one piece, otherwise bars
// are counted if the end types differ and a bar length is set, and everything else goes by length.
TEST(StraightPartsList, PiecesOrLength)
{
    struct Case {
        const char* name;
        int typeA, typeE;
        // A bar or fixed length counts as unset at 0 or at the largest double; the cases use both
        // forms.
        double bar, fixed, length;
        double expected;
        const wchar_t* unit;
    };
    // Bars are rounded up: 13000 / 6000 is about 2.17 and gives 3, while 2000 / 6000 is below one
    // and gives 1. By length, 13000 becomes 13.0 metres.
    const Case cases[] = {
        {"bars when the ends differ", 23, 1, 6000, 0, 13000, 3, L"St."},
        {"one bar at least", 23, 1, 6000, 0, 2000, 1, L"St."},
        {"by length when the ends match", 1, 1, 6000, 0, 13000, 13.0, L"m"},
        {"fixed piece whatever its length", 1, 1, 6000, 500, 3000, 1, L"St."},
        {"unset bar length lists by length", 23, 1, DBL_MAX, 0, 2500, 2.5, L"m"},
        {"unset fixed length lists by length", 1, 1, 6000, DBL_MAX, 2500, 2.5, L"m"},
        {"unset fixed length lists bars when the ends differ", 23, 1, 6000, DBL_MAX, 13000, 3, L"St."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ListSetting s(c.typeA, c.typeE, 0.0);
        StraightRowValues v;
        v.stangenLaenge = c.bar;
        v.zusatzwert2 = c.fixed;
        // The ends are free and the gap is 0, so the listed length is the drawn one. Main data
        // alone is enough for the unit and quantity.
        const auto data = listData(s.pipe(v, c.length, false, false), nvkBauteildaten::kMainData);
        EXPECT_EQ(data->getStlEinheit(), c.unit);
        EXPECT_NEAR(data->getStlMenge(), c.expected, 1e-12);
    }
}

// The listed length is the drawn length plus both depths: 1000 + 50 + 60 = 1110. The short text
// must show the same sum in metres.
TEST(StraightPartsList, SocketDepthsLengthenAPipeListedByLength)
{
    ListSetting s(1, 1, 0.0);
    StraightRowValues v;
    // The depths count only when the socket diameter equals the pipe diameter, so this line is
    // what switches them on.
    v.muffenDurchmesserA = v.durchmesser;
    v.muffenTiefeA = 50;
    v.muffenTiefeE = 60;
    const auto data = listData(s.pipe(v, 1000, false, false));
    EXPECT_NEAR(data->getPoslMenge(), 1110.0, 1e-9);
    EXPECT_NEAR(data->getStlMenge(), 1.110, 1e-12);
    EXPECT_EQ(data->getKurztext(), L"Rohr DN 50 T 2.90 L 1.110");
}

// A socket depth the row leaves unset (the largest double) adds nothing to the listed length.
TEST(StraightPartsList, UnsetSocketDepthsAddNothing)
{
    ListSetting s(1, 1, 0.0);
    StraightRowValues v;
    v.muffenDurchmesserA = v.durchmesser;
    // One unset depth drops both, so the 60 of the other end is not added either.
    v.muffenTiefeA = DBL_MAX;
    v.muffenTiefeE = 60;
    const auto data = listData(s.pipe(v, 1000, false, false));
    EXPECT_NEAR(data->getPoslMenge(), 1000.0, 1e-9);
    EXPECT_NEAR(data->getStlMenge(), 1.0, 1e-12);
}

// Checks the filled-in long, PL and dimension texts against the catalogue's own entry, then the
// sort key, and last that a request for head data fills nothing else.
TEST(StraightPartsList, TextsAndSortKey)
{
    // The catalogue is read from the source tree, so the test needs its data folder there. The
    // loaded name has to be the maker code set in ListSetting, since that code begins the article
    // key.
    ASSERT_EQ(matSetInstallationFolder((std::filesystem::path(NORVAK_SOURCE_DIR) / "data" / "catabase").wstring()), 0);
    ASSERT_EQ(matLoadDatabase(L"KPM", 1), 0);
    std::wstring shortText, longText;
    const unsigned long id = matIdOfKey(L"KPM\\CU-R-15x1");
    // An unknown article would give empty texts on both sides of the comparisons below, and they
    // would pass without testing anything.
    ASSERT_NE(id, 0u);
    matShortText(shortText, id);
    matLongText(longText, id);

    ListSetting s(1, 1, 0.0);
    StraightRowValues v;
    v.dn = 15;
    v.durchmesser = 15;
    v.gewicht = 0.4;
    // Together with the maker code KPM this forms the key looked up above.
    v.artikelNr = L"CU-R-15x1";
    const AcDbObjectId pipeId = s.pipe(v, 2500, false, false);
    const auto data = listData(pipeId);
    // The weight in the text is 0.4 per metre times 2.5 metres, printed with three decimals as
    // 1.000.
    EXPECT_EQ(data->getLangtext(), longText + L" | Kupferpress Muster CU-R-15x1 D15.0 1.000 kg");
    EXPECT_EQ(data->getPlText(), shortText + L" Anfang/Ende");
    EXPECT_EQ(data->getDimText(), L"DN <DN without a closing mark");
    std::wstring selection;
    {
        Held<nvkPartsSet> set(s.d.setId, AcDb::kForRead);
        selection = set->getComboSelText();
    }
    // Rebuilt by hand: the DN of 15 plus 100 times each character code of the selection text.
    long long expected = 15;
    for (wchar_t c : selection) expected += 100LL * c;
    EXPECT_EQ(data->getBtSort(), expected);
    // Only the requested parts are filled.
    const auto head = listData(pipeId, nvkBauteildaten::kHeadData);
    EXPECT_EQ(head->getBauteilArt(), 1010);
    EXPECT_TRUE(head->getKurztext().empty());
    EXPECT_TRUE(head->getArtikelNummer().empty());
    // The catalogue is loaded for the whole process, so it is unloaded again to keep its articles
    // out of other tests.
    matUnloadAll();
}

// A pipe in no drawing has no parts set, so the method returns at its first check. The result must
// still be an object, with its class left at 0 although head data was requested.
TEST(StraightPartsList, WithoutRowTheDataIsEmpty)
{
    tubecoreInit();
    nvkDbRohr pipe;
    pipe.setGeometry(AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 0, 0), AcGeVector3d::kZAxis);
    std::unique_ptr<nvkBauteildaten> data(pipe.getBauteilDaten(nvkBauteildaten::kAllData));
    ASSERT_TRUE(data);
    EXPECT_EQ(data->getBauteilKlasse(), 0);
    EXPECT_TRUE(data->getKurztext().empty());
}

// --- Information node ---

namespace {

// Returns a marker text instead of failing, so a failed comparison shows whether the node or only
// its leaf is missing.
std::wstring attribute(CNode* root, const std::wstring& key, const wchar_t* leaf = L"formattedValue")
{
    CNode* node = root->FindChild(key);
    if (!node) return L"<none>";
    CLeaf* value = node->FindLeaf(leaf);
    return value ? value->GetValue() : L"<no leaf>";
}

}  // namespace

// An insulation name longer than any fixed buffer still ends in its thickness.
TEST(StraightInfoNode, ALongInsulationNameKeepsItsThickness)
{
    // The height texts come from a shared storey manager, so storeys left by another test are
    // removed first.
    nvkGeschossManager::instance()->clear();
    StraightDrawing d;
    StraightRowValues v;
    v.dn = 4900;
    StraightPipeSpec spec;
    spec.row = d.row(v);
    spec.isostaerke = 20;
    const std::wstring name(1100, L'M');
    auto* record = new nvkIsoDictRec();
    record->setName(L"MW");
    record->setBezeichnung(name);
    // Adding the record fills spec.isoRecId, so this has to come before makePipe reads the spec.
    d.drawing.db()->addAcDbObject(spec.isoRecId, record);
    // A newly added object stays open for writing until it is closed, and getInfoNode could not
    // open it for reading before that.
    record->close();
    std::unique_ptr<nvkDbRohr> pipe(makePipe(spec));
    std::unique_ptr<CNode> root(pipe->getInfoNode());
    EXPECT_EQ(attribute(root.get(), L"NVK_3D_INSULATION_MATERIAL:INS-DESCR"), name + L" d=20");
}

// Walks one pipe through three slopes, 0.5, 400 and 0 mm, because the axis and the edges use
// different limits for showing one height or two.
TEST(StraightInfoNode, AttributesOfALevelAndASlopingPipe)
{
    nvkGeschossManager::instance()->clear();
    StraightDrawing d;
    StraightRowValues v;
    v.dn = 4900;
    StraightPipeSpec spec;
    spec.row = d.row(v);
    spec.start = AcGePoint3d(0, 0, 3000);
    // The rise of 0.5 lies under the 1 mm limit of the axis heights but above the 1e-10 limit of
    // the edge heights.
    spec.end = AcGePoint3d(2000, 0, 3000.5);
    spec.isostaerke = 20;
    auto* record = new nvkIsoDictRec();
    record->setName(L"MW");
    record->setBezeichnung(L"Mineralwolle");
    d.drawing.db()->addAcDbObject(spec.isoRecId, record);
    record->close();
    std::unique_ptr<nvkDbRohr> pipe(makePipe(spec));
    std::unique_ptr<CNode> root(pipe->getInfoNode());
    EXPECT_EQ(attribute(root.get(), L"IFC_ELEMENT_TYPE"), L"IFC_FLOW_SEGMENT");
    EXPECT_EQ(attribute(root.get(), L"TYP"), L"Rohr");
    EXPECT_EQ(attribute(root.get(), L"NVK_3D_NOMINAL_DIAMETER:DN"), L"4900");
    EXPECT_EQ(attribute(root.get(), L"NVK_3D_DIAMETER:D"), L"54.0");
    EXPECT_EQ(attribute(root.get(), L"NVK_3D_WALL_THICKNESS:T"), L"2.90");
    EXPECT_EQ(attribute(root.get(), L"NVK_3D_INSULATION_THICKNESS:INS_T"), L"20");
    EXPECT_EQ(attribute(root.get(), L"NVK_3D_INSULATION_MATERIAL:INS-DESCR"), L"Mineralwolle d=20");
    EXPECT_EQ(attribute(root.get(), L"NVK_3D_LENGTH:L"), L"2000");
    EXPECT_EQ(attribute(root.get(), L"NVK_IN_LENGTH:L [m]"), L"2.00");
    EXPECT_EQ(attribute(root.get(), L"NVK_3D_AXIS_LENGTH:LAXIS"), L"2000");
    // Half a millimetre of slope: one axis height, but two edge heights.
    EXPECT_EQ(attribute(root.get(), L"NVK_3D_HEIGHT_AXIS_RELATIVE:MI_REL"), L"+3.00 m");
    // The absolute height is a plain number in metres, without the sign and unit that the storey
    // texts carry.
    EXPECT_EQ(attribute(root.get(), L"NVK_3D_HEIGHT_AXIS_ABSOLUT:MI_ABS"), L"3.00");
    // The extents reach the insulation's surface: 3000 - (54 / 2 + 20).
    EXPECT_EQ(attribute(root.get(), L"NVK_3D_HEIGHT_BOTTOM_EDGE_RELATIVE:UK_REL"), L"+2.95 m/+2.95 m");
    // The top is 3000.5 + 47 = 3047.5 at the higher end and 3047 at the lower one. Both round to
    // 3.05, yet two values are shown because the pipe is not level.
    EXPECT_EQ(attribute(root.get(), L"NVK_3D_HEIGHT_UPPER_EDGE_ABSOLUT:OK_ABS"), L"3.05/3.05");

    ASSERT_EQ(pipe->setGeometry(AcGePoint3d(0, 0, 3000), AcGePoint3d(2000, 0, 3400), AcGeVector3d::kZAxis), 1);
    // The node is a snapshot built on each call, so it has to be fetched again after the geometry
    // changes.
    root.reset(pipe->getInfoNode());
    // The higher end comes first although it is the pipe's end point here, not its start.
    EXPECT_EQ(attribute(root.get(), L"NVK_3D_HEIGHT_AXIS_RELATIVE:MI_REL"), L"+3.40 m/+3.00 m");
    EXPECT_EQ(attribute(root.get(), L"NVK_3D_HEIGHT_AXIS_ABSOLUT:MI_ABS"), L"3.40/3.00");
    // A level pipe shows one value everywhere.
    ASSERT_EQ(pipe->setGeometry(AcGePoint3d(0, 0, 3000), AcGePoint3d(2000, 0, 3000), AcGeVector3d::kZAxis), 1);
    root.reset(pipe->getInfoNode());
    EXPECT_EQ(attribute(root.get(), L"NVK_3D_HEIGHT_BOTTOM_EDGE_RELATIVE:UK_REL"), L"+2.95 m");
    EXPECT_EQ(attribute(root.get(), L"NVK_3D_HEIGHT_BOTTOM_EDGE_ABSOLUT:UK_ABS"), L"2.95");
    // The top of the level pipe is 3000 + 27 + 20 = 3047, shown once as 3.05.
    EXPECT_EQ(attribute(root.get(), L"NVK_3D_HEIGHT_UPPER_EDGE_TO_BEC:OK_UKD"), L"+3.05 m");
}

// --- PCF text ---

TEST(StraightPcf, WeldedStartFreeEndAndBranches)
{
    StraightDrawing d;
    {
        Held<nvkDbPipeBaseDataDict> table(d.pipeTable, AcDb::kForWrite);
        // The start gets type 1 and the end type 23. Only the start is joined below, which leaves
        // the end free in the first text.
        table->setVerbindungstypAt(0, 1);
        table->setVerbindungstypAt(1, 23);
    }
    StraightRowValues v;
    v.dn = 50;
    StraightPipeSpec spec;
    spec.row = d.row(v);
    spec.start = AcGePoint3d(100, 200, 300);
    spec.end = AcGePoint3d(1100.5, 200, 300);
    const AcDbObjectId pipeId = addToModelSpace(d.drawing.db(), makePipe(spec));
    const AcDbObjectId n =
        addToModelSpace(d.drawing.db(), new BaseTestPart(AcGePoint3d(-400, 200, 300), AcGePoint3d(100, 200, 300)));
    nvkDbConnectedObject::connectAnschluesse(pipeId, 0, n, 1);
    // Held for writing because the test changes the end port between the two texts.
    Held<nvkDbRohr> pipe(pipeId, AcDb::kForWrite);
    // The joined start at X = 100 gives the weld entry. The free end at X = 1100.5 closes the text
    // with its END-POSITION-NULL entry.
    EXPECT_EQ(pipe->getPcfText(),
              L"\n\nSCHWEISSNAHT#Schweißnaht DN 50.00, Stärke nicht bekannt"
              L"\n    END-POINT          100.00 200.00 300.00 50.00"
              L"\n    END-POINT          100.00 200.00 300.00 50.00"
              L"\n    END-POINT          100.00 200.00 300.00 50.00"
              L"\n    END-POINT          1100.50 200.00 300.00 50.00"
              L"\n\nEND-POSITION-NULL    1100.50 200.00 300.00");
    // The middle of X is (100 + 1100.5) / 2 = 600.25.
    EXPECT_TRUE(pipe->midpoint().isEqualTo(AcGePoint3d(600.25, 200, 300)));
    pipe->getAnschluss(1)->setVerbindungsTyp(5);
    // With the port marked as occupied and of type 5, the end appears as a branch point with a
    // centre point after it, and the END-POSITION-NULL entry is gone.
    pipe->getAnschluss(1)->setPermanentlyOccupied(true);
    EXPECT_EQ(pipe->getPcfText(),
              L"\n\nSCHWEISSNAHT#Schweißnaht DN 50.00, Stärke nicht bekannt"
              L"\n    END-POINT          100.00 200.00 300.00 50.00"
              L"\n    END-POINT          100.00 200.00 300.00 50.00"
              L"\n    BRANCH1-POINT          1100.50 200.00 300.00 50.00"
              L"\n    CENTRE-POINT          100.00 200.00 300.00 50.00");
}

// A row whose DN is no number or beyond any size (a damaged drawing's copy of the catalogue)
// sorts as DN 0 instead of converting the number to an integer it does not fit.
TEST(StraightPartsList, SortKeyOfADamagedDnCountsNoDn)
{
    // Covers no number, both signs of a huge value, infinity and the largest double, which the
    // catalogue uses for unset values.
    const double cases[] = {std::nan(""), 1e300, -1e300, std::numeric_limits<double>::infinity(), DBL_MAX};
    for (double dn : cases) {
        SCOPED_TRACE(dn);
        ListSetting s(1, 1, 0.0);
        StraightRowValues v;
        // The sort key is part of the main data, so no other block is requested.
        v.dn = dn;
        const auto data = listData(s.pipe(v, 1000, false, false), nvkBauteildaten::kMainData);
        std::wstring selection;
        {
            Held<nvkPartsSet> set(s.d.setId, AcDb::kForRead);
            selection = set->getComboSelText();
        }
        // Starts from 0 instead of the DN, so only the selection text is left in the key.
        long long expected = 0;
        for (wchar_t c : selection) expected += 100LL * c;
        EXPECT_EQ(data->getBtSort(), expected);
    }
}
