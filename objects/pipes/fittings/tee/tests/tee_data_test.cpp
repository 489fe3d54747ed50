// What a tee tells others: PCF lines, information node and parts-list data against
// hand-written expectations, and the take-over from a changed neighbour.
#include <gtest/gtest.h>

#include <cmath>
#include <cwchar>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>

#include "AcDbIdMapping.h"
#include "CLeaf.h"
#include "CNode.h"
#include "Catabase.h"
#include "NvkAnschlussBauteilData.h"
#include "base_test_part.h"
#include "connectedObjectModifyFlags.h"
#include "nvkBezug.h"
#include "nvkBauteildaten.h"
#include "nvkPartsSet.h"
#include "tee_test_support.h"

using namespace teetest;

namespace {

// Placement shared by the tests: inlet at kP, run along kD, branch along kN. For the 50/50/40 row
// this puts the outlet 128 further in y (328), the centre halfway (264) and the branch end 62 out
// in x (162), which is where the expected coordinates below come from.
const AcGePoint3d kP(100.0, 200.0, 300.0);
const AcGeVector3d kD(0.0, 1.0, 0.0);
const AcGeVector3d kN(1.0, 0.0, 0.0);

// A missing node or leaf gives an empty text, so a comparison with a non-empty expectation fails
// instead of crashing.
std::wstring leafText(const CNode* node, const wchar_t* key)
{
    const CLeaf* leaf = node ? node->FindLeaf(key) : nullptr;
    std::wstring value;
    if (leaf) leaf->GetOnlyValue(value);
    return value;
}

// A working drawing with the sample set loaded and one catalogue row rewritten to the sizes of the
// test. Only the three nominal sizes and the port descriptions are changed; diameters, wall
// thicknesses, weight and article number remain those of the 50 x 40 row. That is why a 50/40/32
// tee still lists 60.3 as its outlet diameter and ST-T-DN50x40 as its article.
struct SteelTee {
    WorkingDrawing drawing;
    AcDbObjectId setId;
    AcDbObjectId tableId;
    AcDbObjectId rowId;

    // The reduced steel tee 50 x 40, its outlet and branch made 40 and 32.
    SteelTee(double dnA, double dnE, double dnT)
    {
        setId = drawing.loadSampleSet(L"RWB_STAHL_PN16");
        tableId = drawing.table(setId, L"RWB_TSTUECK");
        rowId = TestDrawing::row(tableId, {50, 50, 40});
        Opened<nvkDbTStueckDataDictRecord> row(rowId, AcDb::kForWrite);
        row->dnA = dnA;
        row->dnE = dnE;
        row->dnT = dnT;
        // Descriptions go by port number: 0 inlet, 1 outlet, 2 branch.
        row->setAnsDesc(0, L"Eingang");
        row->setAnsDesc(1, L"Ausgang");
        row->setAnsDesc(2, L"Abzweig");
    }
};

}  // namespace

// Compares the whole text, so order and column spacing count as well as the values. The angle is
// written in hundredths of a degree: 90 degrees become 9000.
TEST(TeeData, PcfTextOfAPlacedTee)
{
    SteelTee steel(50, 50, 40);
    std::unique_ptr<nvkDbTStueck> tee(makeTee(steel.rowId, kP, kD, kN, 0.0));
    const std::wstring free = L"\n    END-POINT          100.00 200.00 300.00 50"
                              L"\n    END-POINT          100.00 328.00 300.00 50"
                              L"\n    CENTRE-POINT       100.00 264.00 300.00"
                              L"\n    BRANCH1-POINT      162.00 264.00 300.00 40"
                              L"\n    ANGEL              9000";
    // With nothing joined, each of the three ports adds an open-end line after the component
    // lines, in the order inlet, outlet, branch.
    EXPECT_EQ(tee->getPcfText(), free + L"\n\nEND-POSITION-NULL    100.00 200.00 300.00"
                                        L"\n\nEND-POSITION-NULL    100.00 328.00 300.00"
                                        L"\n\nEND-POSITION-NULL    162.00 264.00 300.00");
    // A joined port gets no open-end line; a fractional DN is cut to its whole number.
    tee->getAnschluss(1)->setPermanentlyOccupied(true);
    // Written to the port only; the catalogue row keeps its 40.
    tee->getAnschluss(2)->data().setDn(40.9);
    EXPECT_EQ(tee->getPcfText(),
              L"\n    END-POINT          100.00 200.00 300.00 50"
              L"\n    END-POINT          100.00 328.00 300.00 50"
              L"\n    CENTRE-POINT       100.00 264.00 300.00"
              L"\n    BRANCH1-POINT      162.00 264.00 300.00 40"
              L"\n    ANGEL              9000"
              L"\n\nEND-POSITION-NULL    100.00 200.00 300.00"
              L"\n\nEND-POSITION-NULL    162.00 264.00 300.00");
}

// A port whose DN is beyond any whole number an int holds (a damaged stored port of a tee
// whose row is lost keeps it) still gives its whole number; nothing is converted out of range.
TEST(TeeData, PcfTextOfAHugeDnIsItsWholeNumber)
{
    SteelTee steel(50, 50, 40);
    std::unique_ptr<nvkDbTStueck> tee(makeTee(steel.rowId, kP, kD, kN, 0.0));
    struct Case {
        const char* name;
        double dn;
        const wchar_t* text;
    };
    const Case cases[] = {
        {"whole", 40.0, L" 40"},
        {"fraction dropped", 40.9, L" 40"},
        {"largest int", 2147483647.0, L" 2147483647"},
        {"beyond an int", 1e12, L" 1000000000000"},
        {"far beyond", -1e300, L" -1" },
    };
    // One tee serves all cases, because each overwrites the branch size before asking for the
    // text.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tee->getAnschluss(2)->data().setDn(c.dn);
        const std::wstring text = tee->getPcfText();
        const std::wstring line = L"\n    BRANCH1-POINT      162.00 264.00 300.00";
        const std::size_t at = text.find(line);
        ASSERT_NE(at, std::wstring::npos);
        // The size is what stands between the branch coordinates and the next line break. The
        // search starts at at + 1 because the match itself begins with a line break, which would
        // otherwise be found first and end the piece too early.
        const std::wstring dn = text.substr(at + line.size(), text.find(L'\n', at + 1) - at - line.size());
        // Only the beginning is compared, since the full digits of -1e300 run to some three
        // hundred characters.
        EXPECT_EQ(dn.substr(0, std::wcslen(c.text)), c.text);
    }
}

// Uses three different sizes, 50/40/32, so that a swap of outlet and branch shows up in the
// numbered attributes.
TEST(TeeData, InformationNodeNumbersInletBranchOutlet)
{
    SteelTee steel(50, 40, 32);
    struct Case {
        const char* name;
        double angle;
        bool angleChild;
        std::wstring angleText;
    };
    const Case cases[] = {
        {"right angle: no angle child", kPi / 2, false, L""},
        {"45 degrees", kPi / 4, true, L"45"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            Opened<nvkDbTStueckDataDict> table(steel.tableId, AcDb::kForWrite);
            // The table holds the branch angle in radians while the node reports degrees: kPi / 4
            // is expected as 45. It is set before the tee is made, so that the tee is built with
            // the angle of the case.
            table->abzweigWinkel = c.angle;
        }
        std::unique_ptr<nvkDbTStueck> tee(makeTee(steel.rowId, kP, kD, kN, 0.0));
        // The caller owns the returned node, hence the unique_ptr.
        std::unique_ptr<CNode> root(tee->getInfoNode());
        ASSERT_TRUE(root);
        EXPECT_EQ(root->GetName(), L"Attributes");
        // Two type entries and three sizes make five children; an angle other than 90 degrees adds
        // a sixth at the end.
        ASSERT_EQ(root->NrOfChildren(), c.angleChild ? 6 : 5);
        EXPECT_EQ(root->GetChildAt(0)->GetName(), L"IFC_ELEMENT_TYPE");
        EXPECT_EQ(leafText(root->GetChildAt(0), L"formattedValue"), L"IFC_FLOW_FITTING");
        EXPECT_EQ(root->GetChildAt(1)->GetName(), L"TYP");
        EXPECT_EQ(leafText(root->GetChildAt(1), L"formattedValue"), L"T-Stück");
        // Attribute 2 is the branch, attribute 3 the outlet.
        const std::pair<const wchar_t*, const wchar_t*> dns[] = {
            {L"NVK_3D_NOMINAL_DIAMETER1:1-DN", L"50"},
            {L"NVK_3D_NOMINAL_DIAMETER2:2-DN", L"32"},
            {L"NVK_3D_NOMINAL_DIAMETER3:3-DN", L"40"},
        };
        // Children 0 and 1 are the type entries, so the sizes sit at 2 to 4.
        for (int i = 0; i < 3; ++i) {
            const CNode* child = root->GetChildAt(2 + i);
            EXPECT_EQ(child->GetName(), dns[i].first);
            EXPECT_EQ(leafText(child, L"formattedValue"), dns[i].second);
            EXPECT_EQ(leafText(child, L"unit"), L"1000003");
        }
        if (c.angleChild) {
            const CNode* angle = root->GetChildAt(5);
            EXPECT_EQ(angle->GetName(), L"NVK_3D_ANGLE:DN");
            EXPECT_EQ(leafText(angle, L"formattedValue"), c.angleText);
            EXPECT_EQ(leafText(angle, L"unit"), L"23001");
        }
    }
}

// Fills the table's four text formats with placeholders and compares the results for two selection
// texts, then checks the reduced request and a tee without catalogue data.
TEST(TeeData, PartsListDataFromTableAndRow)
{
    // No material database installed: the row's own article number, no article texts.
    matSetInstallationFolder(L"");
    SteelTee steel(50, 40, 32);
    {
        Opened<nvkDbTStueckDataDict> table(steel.tableId, AcDb::kForWrite);
        table->setTextFormat(nvkPartsDataDict::kKtext, L"<1-DN>/<2-DN>/<3-DN>");
        table->setTextFormat(nvkPartsDataDict::kLtext,
                             L"<ARTICLE>|<MANU>|<ARTNR>|<1-D>|<2-D>|<3-D>|<1-T>|<2-T>|<3-T>|<ANG>|<KG>|"
                             L"<1-DESC>|<2-DESC>|<3-DESC>");
        table->setTextFormat(nvkPartsDataDict::kPl, L"T-Stück ohne Platzhalter");
        // The missing closing bracket is deliberate input: an unfinished placeholder has to come
        // out as plain text.
        table->setTextFormat(nvkPartsDataDict::kDimtext, L"DN <1-DN");
    }
    struct Case {
        const char* name;
        std::wstring combo;
        long long sort;
    };
    // The selection text enters the sort number through its character codes: A is 65 and B is 66,
    // so AB adds 1000 * 131 and gives 136432.
    const Case cases[] = {{"empty selection text", L"", 5432}, {"selection text AB", L"AB", 5432 + 1000 * (65 + 66)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // An empty selection text: the set would otherwise offer its name and maker.
            Opened<nvkPartsSet> set(steel.setId, AcDb::kForWrite);
            set->setComboSelText(c.combo);
            set->setName(L"");
            set->setHersteller(L"");
            // Stops the case if the set does not return the text just given, because the sort
            // number expected below depends on it.
            ASSERT_EQ(set->getComboSelText(), c.combo);
        }
        std::unique_ptr<nvkDbTStueck> tee(makeTee(steel.rowId, kP, kD, kN, 0.0));
        std::unique_ptr<nvkBauteildaten> data(tee->getBauteilDaten(nvkDbBaseObject::kBtAllData));
        ASSERT_TRUE(data);
        EXPECT_EQ(data->childCount(), 0);
        EXPECT_EQ(data->getBauteilKlasse(), 3);
        EXPECT_EQ(data->getBauteilArt(), 1030);
        EXPECT_EQ(data->getSubCode(), 0);
        EXPECT_EQ(data->getHersteller(), L"Rohrwerk Beispielstadt");
        EXPECT_EQ(data->getKDXKuerzel(), L"RWB");
        EXPECT_EQ(data->getArtikelNummer(), L"ST-T-DN50x40");
        EXPECT_DOUBLE_EQ(data->getStlMenge(), 1.0);
        EXPECT_EQ(data->getStlEinheit(), L"St.");
        EXPECT_DOUBLE_EQ(data->getPoslMenge(), 1.0);
        EXPECT_EQ(data->getPoslEinheit(), L"St.");
        EXPECT_DOUBLE_EQ(data->getGewicht(), 0.71);
        EXPECT_EQ(data->getBtSort(), c.sort);
        // The size placeholders count inlet, outlet, branch, giving 50/40/32. The description
        // placeholders in the long text count differently: 2 is the branch (Abzweig) and 3 the
        // outlet (Ausgang).
        EXPECT_EQ(data->getKurztext(), L"50/40/32");
        // Without a material database the article texts are empty.
        EXPECT_EQ(data->getLangtext(), L"|Rohrwerk Beispielstadt|ST-T-DN50x40|60.3|60.3|48.3|2.9|2.90|2.60|90.0°|0.710|"
                                       L"Eingang|Abzweig|Ausgang");
        EXPECT_EQ(data->getPlText(), L"T-Stück ohne Platzhalter");
        EXPECT_EQ(data->getDimText(), L"DN <1-DN");
    }

    // Only what the bits ask for.
    std::unique_ptr<nvkDbTStueck> tee(makeTee(steel.rowId, kP, kD, kN, 0.0));
    // The head request fills the part's kind but leaves article number and texts empty.
    std::unique_ptr<nvkBauteildaten> head(tee->getBauteilDaten(nvkDbBaseObject::kBtHeadData));
    EXPECT_EQ(head->getBauteilArt(), 1030);
    EXPECT_TRUE(head->getArtikelNummer().empty());
    EXPECT_TRUE(head->getKurztext().empty());

    // A tee without catalogue link gives empty data.
    nvkDbTStueck lonely;
    // The call still returns an object, with kind 0 and empty texts, not null.
    std::unique_ptr<nvkBauteildaten> empty(lonely.getBauteilDaten(nvkDbBaseObject::kBtAllData));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->getBauteilArt(), 0);
    EXPECT_TRUE(empty->getKurztext().empty());
}

// The same placeholder resolves by format: in the short text <ARTICLE> gives the article's short
// description, in the long text its long one. The article number gains the database prefix,
// RWB\ST-T-DN50x40 instead of the row's plain ST-T-DN50x40.
TEST(TeeData, PartsListArticleTextsFromTheMaterialDatabase)
{
    // The folder has to be set before a database can be loaded from it. Both calls are asserted,
    // since without the article data the expectations below mean nothing.
    ASSERT_EQ(matSetInstallationFolder((std::filesystem::path(NORVAK_SOURCE_DIR) / "data" / "catabase").wstring()), 0);
    ASSERT_EQ(matLoadDatabase(L"RWB", 1), 0);
    SteelTee steel(50, 50, 40);
    {
        Opened<nvkDbTStueckDataDict> table(steel.tableId, AcDb::kForWrite);
        table->setTextFormat(nvkPartsDataDict::kKtext, L"<ARTICLE> (<ARTNR>)");
        table->setTextFormat(nvkPartsDataDict::kLtext, L"<ARTICLE>");
    }
    std::unique_ptr<nvkDbTStueck> tee(makeTee(steel.rowId, kP, kD, kN, 0.0));
    std::unique_ptr<nvkBauteildaten> data(tee->getBauteilDaten(nvkDbBaseObject::kBtAllData));
    // The database is shared state outside the fixture. It is unloaded before the first check on
    // the data, so that a failing assertion cannot leave it loaded for later tests; the texts are
    // already built by then.
    matUnloadAll();
    ASSERT_TRUE(data);
    // The set groups exist, so the article goes through the set resolution and comes back
    // under its database key.
    EXPECT_EQ(data->childCount(), 0);
    EXPECT_EQ(data->getArtikelNummer(), L"RWB\\ST-T-DN50x40");
    EXPECT_EQ(data->getKurztext(), L"T-Stück reduziert DN50 x DN40 (RWB\\ST-T-DN50x40)");
    EXPECT_EQ(data->getLangtext(), L"T-Stück EN 10253-1, 60.3 x 2.9 / 48.3 x 2.6 mm");
}

// --- Take-over ---

namespace {

// Fixture for the take-over tests: a tee and a pipe, both in the drawing's model space and joined
// there. It keeps ids, not pointers, so each test opens the objects with the access it needs and
// lets go of them before the next step.
struct Joined {
    SteelTee steel{50, 50, 40};
    AcDbObjectId teeId;
    AcDbObjectId neighbourId;

    // A tee 50/50/40 and a pipe part joined at the tee's port k (the pipe's end port 1).
    explicit Joined(int k, double thickness = 0.0)
    {
        teeId = addToModelSpace(steel.drawing.db(), makeTee(steel.rowId, kP, kD, kN, 0.0));
        AcGePoint3d at;
        AcGeVector3d out;
        {
            // Position and direction are copied out in a block of their own, so the tee is no
            // longer held open when the two parts are connected by id.
            Opened<nvkDbTStueck> tee(teeId, AcDb::kForRead);
            at = tee->getAnschluss(k)->getPosition();
            out = tee->getAnschluss(k)->getNormal();
        }
        // The pipe ends exactly on the tee's port and runs 1000 outward along its normal, so its
        // end port 1 lies on the port and both share one axis. It is DN 50 at every port, also at
        // the branch of 40; the size a test announces comes through takeOver.
        auto* pipe = new BaseTestPart(at + out * 1000.0, at, 50.0, 60.3);
        pipe->setTestIso(thickness);
        neighbourId = addToModelSpace(steel.drawing.db(), pipe);
        // EXPECT and not ASSERT: the fatal form returns from the function, which a constructor
        // does not allow.
        EXPECT_EQ(nvkDbConnectedObject::connectAnschluesse(teeId, k, neighbourId, 1), Acad::eOk);
    }

    // Announces a changed size and connection type to the tee without writing them to the pipe,
    // which is open for read only. With withData false the tee gets the neighbour but no port
    // data. Returns the tee's answer, 1 or 0.
    int takeOver(const connectedObjectModifyFlags& flags, double dn, int type, std::wstring& message,
                 bool withData = true)
    {
        Opened<nvkDbTStueck> tee(teeId, AcDb::kForWrite);
        Opened<nvkDbConnectedObject> other(neighbourId, AcDb::kForRead);
        // A copy: the pipe's stored port keeps its own size and type, so a new size on the tee can
        // only have come from the data handed over.
        NvkAnschlussBauteilData data = other->getAnschluss(1)->data();
        data.setDn(dn);
        data.setVerbindungsTyp(type);
        return tee->takeOverNeighbourChange(flags, other.object, withData ? &data : nullptr, message);
    }
};

}  // namespace

// Runs the size change at each port with both outcomes. Type 1 fits the run ports and type 0 does
// not, while the branch accepts either. The last case asks for 50/50/65, which has no row, and its
// message names the sizes looked for, not those the tee has.
TEST(TeeTakeOver, NominalSizeAtEachPort)
{
    struct Case {
        const char* name;
        int k;
        double dn;
        int type;
        int answer;
        double dnA, dnE, dnT;
        std::wstring message;
    };
    const Case cases[] = {
        {"inlet of an equal run changes both run ports", 0, 65, 1, 1, 65, 65, 40, L""},
        {"outlet of an equal run changes both run ports", 1, 65, 1, 1, 65, 65, 40, L""},
        {"branch changes the branch only", 2, 32, 1, 1, 50, 50, 32, L""},
        {"branch takes any connection type", 2, 32, 0, 1, 50, 50, 32, L""},
        {"inlet refuses a connection type that does not fit", 0, 65, 0, 0, 50, 50, 40,
         L"Verbindungstyp der Bauteile unpassend."},
        {"no row of those sizes", 2, 65, 1, 0, 50, 50, 40,
         L"Kein T-Stück mit passender Dimension (50/50/65) vorhanden."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new drawing for each case, so a size taken in one does not become the starting size of
        // the next.
        Joined joined(c.k);
        connectedObjectModifyFlags flags;
        flags.dimension = 1;
        std::wstring message;
        EXPECT_EQ(joined.takeOver(flags, c.dn, c.type, message), c.answer);
        EXPECT_EQ(message, c.message);
        Opened<nvkDbTStueck> tee(joined.teeId, AcDb::kForRead);
        EXPECT_DOUBLE_EQ(tee->dnA(), c.dnA);
        EXPECT_DOUBLE_EQ(tee->dnE(), c.dnE);
        EXPECT_DOUBLE_EQ(tee->dnT(), c.dnT);
        // The tee must still point to the original row exactly when the change was refused, and to
        // another one when it was taken.
        EXPECT_EQ(tee->getPartRecId() == joined.steel.rowId, c.answer == 0);
    }
}

TEST(TeeTakeOver, SwitchesThatNeedThePortRefuseWithoutIt)
{
    Joined joined(0);
    connectedObjectModifyFlags flags;
    flags.dimension = 1;
    std::wstring message;
    // The neighbour is joined, but without port data its port is not looked up, so the size switch
    // has nothing to read.
    EXPECT_EQ(joined.takeOver(flags, 65, 1, message, false), 0);
    // Open for write because the tee is called directly below, and the take-over demands write
    // access even when it ends in a refusal.
    Opened<nvkDbTStueck> tee(joined.teeId, AcDb::kForWrite);
    EXPECT_DOUBLE_EQ(tee->dnA(), 50);
    EXPECT_EQ(tee->takeOverNeighbourChange(flags, nullptr, nullptr, message), 0);
}

TEST(TeeTakeOver, InsulationAndPositionFollowTheNeighbour)
{
    Joined joined(0, 30.0);
    {
        // The neighbour moved away from the inlet.
        Opened<nvkDbPipeBaseObject> pipe(joined.neighbourId, AcDb::kForWrite);
        // The shift has a part along the inlet's axis (-10 in y) and a part across it (4 in z).
        // With the position switch the tee has to follow both.
        pipe->transformBy(AcGeMatrix3d::translation(AcGeVector3d(0, -10, 4)));
    }
    connectedObjectModifyFlags flags;
    flags.isostaerke = 1;
    flags.position = 1;
    std::wstring message;
    // The size switch is off, so the 50 passed here changes nothing; the tee's sizes are looked up
    // again as they are.
    EXPECT_EQ(joined.takeOver(flags, 50, 1, message), 1);
    Opened<nvkDbTStueck> tee(joined.teeId, AcDb::kForRead);
    // Equal run: inlet and outlet take the neighbour's thickness, the branch keeps its own.
    EXPECT_DOUBLE_EQ(tee->isostaerkeA(), 30.0);
    EXPECT_DOUBLE_EQ(tee->isostaerkeE(), 30.0);
    EXPECT_DOUBLE_EQ(tee->isostaerkeT(), 0.0);
    expectPoint(tee->startPoint(), kP + AcGeVector3d(0, -10, 4));
}

// A neighbour whose insulation thickness is damaged gives the tee nothing: the tee keeps its
// thicknesses and its own description text, as it keeps them when no insulation is found.
TEST(TeeTakeOver, ADamagedNeighbourThicknessLeavesTheTeesInsulation)
{
    // The first value is the control that must be taken; the other four, too large, infinite or
    // not a number, must all be refused.
    const double cases[] = {30.0, 5000.0, 1e300, std::numeric_limits<double>::infinity(), std::nan("")};
    for (double found : cases) {
        SCOPED_TRACE(found);
        Joined joined(0, found);
        {
            Opened<nvkDbPipeBaseObject> pipe(joined.neighbourId, AcDb::kForWrite);
            pipe->setIsoDescription(L"Mineralwolle");
            Opened<nvkDbTStueck> tee(joined.teeId, AcDb::kForWrite);
            // Sets the tee's own thickness and text to values that differ from the neighbour's, so
            // that keeping and taking can be told apart.
            ASSERT_EQ(tee->applyIsostaerke(10.0, 10.0, 10.0), 1);
            tee->setIsoDescription(L"eigene");
        }
        connectedObjectModifyFlags flags;
        flags.isostaerke = 1;
        std::wstring message;
        // The refused thickness does not refuse the take-over: the answer stays 1.
        EXPECT_EQ(joined.takeOver(flags, 50, 1, message), 1);
        Opened<nvkDbTStueck> tee(joined.teeId, AcDb::kForRead);
        const bool taken = found == 30.0;
        EXPECT_EQ(tee->isostaerkeA(), taken ? 30.0 : 10.0);
        EXPECT_EQ(tee->isostaerkeE(), taken ? 30.0 : 10.0);
        // The branch keeps its 10 in both outcomes, because the change comes in at the inlet and
        // spreads over the equal run only.
        EXPECT_EQ(tee->isostaerkeT(), 10.0);
        EXPECT_EQ(tee->getIsoDescription(), taken ? L"Mineralwolle" : L"eigene");
    }
}

// A neighbour without insulation of its own (a flange, a valve) passes the look-up on to the
// part beyond it: the tee takes that part's thickness, text and insulation record together, so
// that the insulation it takes is drawn and listed.
TEST(TeeTakeOver, ThroughAPartWithoutInsulationTheRecordComesWithTheThickness)
{
    Joined joined(0);  // the neighbour at the inlet has no insulation of its own
    AcGePoint3d far;
    {
        Opened<nvkDbConnectedObject> middle(joined.neighbourId, AcDb::kForRead);
        // Port 0 is the far end of the neighbour, the one turned away from the tee; the insulated
        // pipe is joined there.
        far = middle->getAnschluss(0)->getPosition();
    }
    auto* pipe = new BaseTestPart(far + AcGeVector3d(0, -500, 0), far, 50.0, 60.3);
    pipe->setTestIso(30.0);
    pipe->setIsoDescription(L"Mineralwolle");
    pipe->setIsoDictRecId(joined.steel.setId);  // stands in for an insulation record
    const AcDbObjectId pipeId = addToModelSpace(joined.steel.drawing.db(), pipe);
    // The joint is made by id, so the new pipe has to be in the drawing first. The chain is then
    // insulated pipe, bare neighbour, tee.
    ASSERT_EQ(nvkDbConnectedObject::connectAnschluesse(pipeId, 1, joined.neighbourId, 0), Acad::eOk);
    connectedObjectModifyFlags flags;
    flags.isostaerke = 1;
    // Both switches are set, so thickness and record are asked for in one look-up.
    flags.isoDictRec = 1;
    std::wstring message;
    EXPECT_EQ(joined.takeOver(flags, 50, 1, message), 1);
    Opened<nvkDbTStueck> tee(joined.teeId, AcDb::kForRead);
    EXPECT_EQ(tee->isostaerkeA(), 30.0);
    EXPECT_EQ(tee->getIsoDescription(), L"Mineralwolle");
    EXPECT_EQ(tee->getIsoDictRecId(), joined.steel.setId);
    EXPECT_TRUE(tee->hasInsulation());
}

// Clones the tee alone, without the pipe at its branch. The copy must keep size and place but lose
// the joint, while the original stays connected.
TEST(TeeCopy, ACopyComesOutFreeWherePartnersStayBehind)
{
    Joined joined(2);
    AcDbDatabase* db = joined.steel.drawing.db();
    AcDbObjectIdArray teeOnly;
    teeOnly.append(joined.teeId);
    AcDbIdMapping idMap;
    ASSERT_EQ(db->deepCloneObjects(teeOnly, db->modelSpaceId(), idMap), Acad::eOk);
    // The pair goes in with the original's id as key; compute fills in the id of the clone and
    // fails if there is none.
    AcDbIdPair pair(joined.teeId, AcDbObjectId::kNull, false);
    ASSERT_TRUE(idMap.compute(pair));
    Opened<nvkDbTStueck> copy(pair.value(), AcDb::kForRead);
    EXPECT_TRUE(copy->getAnschluss(2)->getConBauteilId().isNull());
    EXPECT_DOUBLE_EQ(copy->dnT(), 40.0);
    expectPoint(copy->branchPoint(), AcGePoint3d(162, 264, 300));
    Opened<nvkDbTStueck> original(joined.teeId, AcDb::kForRead);
    EXPECT_EQ(original->getAnschluss(2)->getConBauteilId(), joined.neighbourId);
}

TEST(TeeTakeOver, WithoutThePositionSwitchTheTeeMovesOntoTheNeighboursAxis)
{
    Joined joined(0);
    {
        Opened<nvkDbPipeBaseObject> pipe(joined.neighbourId, AcDb::kForWrite);
        // The neighbour's axis now runs in y through (100, 190, 304). The point on it nearest to
        // the inlet (100, 200, 300) is (100, 200, 304), so the tee is expected to move by 4 in z
        // and not to follow the -10 in y.
        pipe->transformBy(AcGeMatrix3d::translation(AcGeVector3d(0, -10, 4)));
    }
    connectedObjectModifyFlags flags;
    // The size passed is the one the tee already has, which leaves the move as the change to look
    // at.
    flags.dimension = 1;
    std::wstring message;
    EXPECT_EQ(joined.takeOver(flags, 50, 1, message), 1);
    Opened<nvkDbTStueck> tee(joined.teeId, AcDb::kForRead);
    // Only across the neighbour's axis: the gap along it stays.
    expectPoint(tee->startPoint(), kP + AcGeVector3d(0, 0, 4));
}

TEST(TeeTakeOver, ReferenceEdgeOfTheNeighbourAtTheBranch)
{
    Joined joined(2);
    {
        Opened<nvkDbPipeBaseObject> pipe(joined.neighbourId, AcDb::kForWrite);
        pipe->setBezugType(5);
    }
    // Worked out before the take-over with the same translation the tee uses, from the axes of the
    // two ports as they are joined now.
    int expected = 0;
    {
        Opened<nvkDbTStueck> tee(joined.teeId, AcDb::kForRead);
        Opened<nvkDbConnectedObject> pipe(joined.neighbourId, AcDb::kForRead);
        const NvkAnschluss* other = pipe->getAnschluss(1);
        const NvkAnschluss* own = tee->getAnschluss(2);
        expected = nvkBezug::translate(other->getXVec(), other->getYVec(), own->getXVec(), own->getYVec(),
                                       pipe->getBezugTypeAt(1));
        // 4 is the value the untouched inlet shows below. If the translated edge were also 4, the
        // test could not tell a taken edge from one left alone.
        ASSERT_NE(expected, 4);
    }
    connectedObjectModifyFlags flags;
    flags.bezug = 1;
    std::wstring message;
    EXPECT_EQ(joined.takeOver(flags, 40, 1, message), 1);
    Opened<nvkDbTStueck> tee(joined.teeId, AcDb::kForRead);
    EXPECT_EQ(tee->getBezugTypeT(), expected);
    // Only the joined port takes the edge; the inlet stays as it was.
    EXPECT_EQ(tee->getBezugTypeAt(0), 4);
    EXPECT_FALSE(tee->bezugOffsetAt(2).isZeroLength());
}
