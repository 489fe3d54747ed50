/*
 * Checks the services behind a drawing's parts: insulation thicknesses and materials, storeys and
 * height texts, part data, layer names, classification, grips, and the records of trades and
 * media. The managers reached through instance() are shared by the whole test process, so a test
 * that fills one clears it or puts the former records back before it ends. Data kept per drawing
 * is tried on local AcDbDatabase objects; where a service follows the working database, that is
 * set first and reset to null before the databases go. The earlier tests build their data in code,
 * while the SampleInstallation tests lean on the sample data files, some of them altered or
 * written on the spot.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <utility>
#include <string>
#include <vector>
#include <sstream>
#include <fstream>

#include "AcDbDatabase.h"
#include "CGripUtil.h"
#include "CNode.h"
#include "SolidbaseDbData.h"
#include "nvkBauteilKlassifizierung.h"
#include "nvkBauteildaten.h"
#include "nvkFrameworkManager.h"
#include "nvkGewerkeManager.h"
#include "nvkGeschossManager.h"
#include "nvkIsoDictRec.h"
#include "nvkIsoThicknessManager.h"
#include "nvkIsoManager.h"
#include "AcDbDictionary.h"
#include "ArxDrawingSettingsStorage.h"
#include "NORVAKVARS.h"

namespace {

// Each child of the root is one thickness type, with its descriptions joined by colons under
// BEZEICHNUNG and one R leaf per step as diameter:thickness. A lookup takes the smallest step not
// below the given diameter, so 25 goes to step 40 and yields 20, while 300 lies past the last step
// and keeps that step's 50.
TEST(nvkIsoThicknessManager, ThicknessByTypeOrDescriptionAndDn)
{
    CNode root(L"Daemmdicken");
    CNode* half = root.AddChild(L"EnEV 50%");
    half->AddLeaf(L"BEZEICHNUNG", L"Mineralwolle 50:Kautschuk 50");
    // The steps come out of order (40, 15, 100), so the lookup cannot rely on the order of the
    // leaves: diameter 10 has to find 15:10 although 40:20 is read first.
    half->AddLeaf(L"R", L"40:20");
    half->AddLeaf(L"R", L"15:10");
    half->AddLeaf(L"R", L"100:50");
    // A type without steps still appears in the list of types, but its thickness is 0, the same
    // answer an unknown type gets.
    root.AddChild(L"leer");
    nvkIsoThicknessManager* manager = nvkIsoThicknessManager::instance();
    manager->loadFromNode(root);
    EXPECT_EQ(manager->getThicknessTypes(), (std::vector<std::wstring>{L"EnEV 50%", L"leer"}));
    struct Case {
        const char* name;
        std::wstring type;
        double dn;
        double expected;
    };
    const Case cases[] = {
        {"exact step", L"EnEV 50%", 40, 20},
        {"between steps takes the next larger", L"EnEV 50%", 25, 20},
        {"below the first step", L"EnEV 50%", 10, 10},
        {"above the last step", L"EnEV 50%", 300, 50},
        {"by description", L"Kautschuk 50", 15, 10},
        {"type without steps", L"leer", 15, 0},
        {"unknown", L"EnEV 200%", 15, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(manager->calcThicknessFor(c.type, c.dn), c.expected);
    }
    // The table would otherwise stay in the shared manager and be seen by later tests.
    manager->clear();
}

// Storeys travel with the drawing: they are entered while one database is the working one, written
// out with saveAs, and must be back as soon as the file, read into a fresh database, becomes the
// working database.
TEST(nvkGeschossManager, AReopenedDrawingBringsItsStoreysBack)
{
    // Connects the settings storage to the drawings; it has to be in place before the first storey
    // is added, since nothing below stores the storeys explicitly before saveAs.
    installDrawingSettingsInDrawings();
    // The process id in the name keeps test runs going on at the same time from overwriting each
    // other's file.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("storeys-" + std::to_string(getpid()) + ".dwg");
    nvkGeschossManager* storeys = nvkGeschossManager::instance();
    {
        AcDbDatabase drawn;
        // The storeys belong to whichever database is the working one, so this comes before clear
        // and addGeschoss.
        acdbHostApplicationServices()->setWorkingDatabase(&drawn);
        storeys->clear();
        nvkGeschossRecord ground;
        ground.name = L"EG";
        ground.levels[1] = 70;
        ground.levels[2] = 2600;
        ground.levels[3] = 2750;
        storeys->addGeschoss(ground);
        ASSERT_EQ(drawn.saveAs(file.wstring().c_str()), Acad::eOk);
        // The database dies at the end of this block, so the working database must stop pointing
        // to it first.
        acdbHostApplicationServices()->setWorkingDatabase(nullptr);
    }
    // Another drawing without storeys of its own, then the saved one opened again.
    AcDbDatabase other;
    acdbHostApplicationServices()->setWorkingDatabase(&other);
    // With the manager emptied under another drawing, the levels checked below can only come from
    // the reopened file.
    storeys->clear();
    // The arguments ask for no default drawing and no document; readDwgFile needs a database that
    // was built without the default contents.
    AcDbDatabase reopened(false, true);
    ASSERT_EQ(reopened.readDwgFile(file.wstring().c_str()), Acad::eOk);
    acdbHostApplicationServices()->setWorkingDatabase(&reopened);
    double levels[4] = {0, 0, 0, 0};
    EXPECT_TRUE(nvkGeschossManager::instance()->getCurGeschossHoehenMM(levels));
    EXPECT_EQ(levels[1], 70.0);
    EXPECT_EQ(levels[3], 2750.0);
    // A damaged storey text leaves the storeys in force.
    NORVAKVARS(nullptr, L"NVK_GESCHOSSE").set(L"GESCHOSSE", std::wstring(L"7\n1\tx\n"), VST_DRAWING);
    EXPECT_EQ(nvkGeschossManager::instance()->count(), 1);
    // Switching away first makes the clean-up act on the other drawing, and the null afterwards
    // comes before both local databases are destroyed.
    acdbHostApplicationServices()->setWorkingDatabase(&other);
    storeys->clear();
    acdbHostApplicationServices()->setWorkingDatabase(nullptr);
    // The storage hook is static and would otherwise stay connected for the tests that follow.
    NORVAKVARS::setDrawingStorage(nullptr);
    std::filesystem::remove(file);
}

// The arguments are the absolute height in millimetres, the format and the reference. Reference -1
// keeps the height absolute, while 0 to 3 subtract that level of the current storey and, in format
// 2, append its short name.
TEST(nvkGeschossManager, HeightTextsAbsoluteAndRelativeToTheCurrentStorey)
{
    nvkGeschossManager* storeys = nvkGeschossManager::instance();
    storeys->clear();
    struct Case {
        const char* name;
        double value;
        int format;
        int reference;
        std::wstring expected;
    };
    // Without a storey every reference is absolute.
    EXPECT_EQ(storeys->getHoehenString(1250, 2, 0), L"+1.25 m");
    nvkGeschossRecord og;
    og.name = L"1.OG";
    og.levels[0] = 3000;
    og.levels[1] = 3100;
    og.levels[2] = 5800;
    og.levels[3] = 6000;
    // No setCurGeschoss follows, so the cases also rely on the only storey being the current one.
    storeys->addGeschoss(og);
    // Format 0 gives whole millimetres, 1 gives metres with three decimals, and 2 gives signed
    // metres with two decimals and the unit. For example, 4250 against the raw floor at 3000
    // leaves 1250, or +1.25 m; 5750 against level 3 at 6000 leaves -250, or -0.25 m; a difference
    // of zero still carries the plus sign.
    const Case cases[] = {
        {"absolute", 4250, 2, -1, L"+4.25 m"},
        {"raw floor", 4250, 2, 0, L"+1.25 m RFB"},
        {"finished floor", 3100, 2, 1, L"+0.00 m FFB"},
        {"below the ceiling", 5750, 2, 3, L"-0.25 m OKD"},
        {"millimetres", 4250.4, 0, -1, L"4250"},
        {"metres", 4250, 1, 0, L"1.250"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(storeys->getHoehenString(c.value, c.format, c.reference), c.expected);
    }
    // The answer is the index of the storey whose height range holds the value: 4000 lies between
    // 3000 and 6000, while 100 is below the only storey and gives -1.
    EXPECT_EQ(storeys->getGeschossDatenFromAbsolut(4000), 0);
    EXPECT_EQ(storeys->getGeschossDatenFromAbsolut(100), -1);
    storeys->clear();
}

// This overload picks the storey by the height itself and returns whether one was found. If none
// holds the height, the text falls back to the current storey, or to the absolute height when
// there are no storeys.
TEST(nvkGeschossManager, HeightTextsOfThePickedStoreyWhicheverIsCurrent)
{
    nvkGeschossManager* storeys = nvkGeschossManager::instance();
    storeys->clear();
    std::wstring text;
    // Without a storey the text is absolute.
    EXPECT_FALSE(storeys->getHoehenString(1250, 2, text));
    EXPECT_EQ(text, L"+1.25 m");
    nvkGeschossRecord eg;
    eg.name = L"EG";
    eg.levels[0] = 0;
    eg.levels[1] = 100;
    eg.levels[2] = 2800;
    eg.levels[3] = 3000;
    // The upper storey is the lower one raised by 3000, giving 3000, 3100, 5800 and 6000. The two
    // meet exactly at 3000, which makes the boundary case below possible.
    nvkGeschossRecord og = eg;
    og.name = L"1.OG";
    for (double& level : og.levels) level += 3000;
    storeys->addGeschoss(eg);
    storeys->addGeschoss(og);
    // The lower storey is made current by hand, so the cases on the upper one show that picking
    // does not depend on the current storey.
    ASSERT_TRUE(storeys->setCurGeschoss(0));
    struct Case {
        const char* name;
        double value;
        int format;
        bool picked;
        std::wstring expected;
    };
    // A storey includes its raw floor, so 3000 belongs to the upper one and reads 0, and 5999
    // reads 2999. 6500 lies above the top at 6000 and is measured from the current raw floor at 0,
    // with false as the result.
    const Case cases[] = {
        {"on the current storey", 1250, 2, true, L"+1.25 m RFB"},
        {"on the storey above", 4250, 2, true, L"+1.25 m RFB"},
        {"at the upper storey's raw floor", 3000, 0, true, L"0"},
        {"millimetres above", 5999, 0, true, L"2999"},
        {"above every storey: the current one", 6500, 2, false, L"+6.50 m RFB"},
        {"below every storey", -200, 0, false, L"-200"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(storeys->getHoehenString(c.value, c.format, text), c.picked);
        EXPECT_EQ(text, c.expected);
    }
    // The reference form keeps to the current storey.
    EXPECT_EQ(storeys->getHoehenString(4250, 2, 0), L"+4.25 m RFB");
    storeys->clear();
}

// A part with one child is flattened with the parent first, then copied and changed one field at a
// time to show what each comparison looks at. The parts list ignores position text and length,
// whereas the item list tells parts apart by both.
TEST(nvkBauteildaten, PartDataTreeFlattensAndComparesForLists)
{
    auto* parent = new nvkBauteildaten();
    parent->setHeadData(3, 1010, 0, L"Werk Nord");
    parent->setMainData(L"WN", L"R-50", 2.5, L"m", 1.0, L"St.", 12.5);
    parent->setTextData(L"Rohr DN 50", L"Stahlrohr DN 50", L"Rohr", L"DN 50");
    parent->setBtSort(50);
    auto* child = new nvkBauteildaten();
    child->setHeadData(3, 2040, 0, L"Werk Nord");
    child->setMainData(L"WN", L"ISO-1", 1.0, L"St.", 1.0, L"St.", 0.0);
    parent->addChild(child);
    auto flat = parent->flatten();
    ASSERT_EQ(flat.size(), 2u);
    EXPECT_EQ(flat[1]->getBauteilArt(), 2040);

    nvkBauteildaten copy(*parent);
    EXPECT_TRUE(copy.isEqualBauteilForStueckliste(*parent));
    // The position number alone changes here, so the differing answers of the two comparisons come
    // from this field.
    copy.setPosText(L"12");
    EXPECT_TRUE(copy.isEqualBauteilForStueckliste(*parent));
    EXPECT_FALSE(copy.isEqualBauteilForPosliste(*parent));
    nvkBauteildaten otherLength(*parent);
    otherLength.setTextData(L"Rohr DN 50", L"Stahlrohr DN 50", L"Rohr L = 4.000 m", L"DN 50");
    EXPECT_TRUE(otherLength.isEqualBauteilForStueckliste(*parent)) << "one parts-list line per article";
    EXPECT_FALSE(otherLength.isEqualBauteilForPosliste(*parent)) << "item lists keep the lengths apart";
    // Adds to the quantity copied from the parent: 2.5 + 1.5 = 4.0.
    copy.addStlMenge(1.5);
    EXPECT_DOUBLE_EQ(copy.getStlMenge(), 4.0);
    // Copying a part brings its children along.
    EXPECT_EQ(copy.childCount(), 1);
    // Only the root is deleted, as the child was handed over with addChild; the pointers in flat
    // must not be used after this.
    delete parent;
}

// A layer name joins storey, plant, trade, plan type, component and medium with underscores.
// Composing, taking apart and looking up the plan type have to agree on that order.
TEST(nvkFrameworkManager, LayerNamesAndInstallationTypesByLayer)
{
    nvkFrameworkManager* framework = nvkFrameworkManager::instance();
    framework->clearPlanarten();
    AcCmColor red;
    red.setColorIndex(1);
    framework->addPlanart(nvkPlanartRecord(1, L"Heizung", red));
    // These selections supply the first four parts of the layer in getEntityPropsFor further down,
    // which is given only component and medium.
    framework->setCurrent(L"EG", L"A1", L"S", L"01");
    // The underscore separates the parts, so one inside a part is replaced: A_1 becomes A-1. Left
    // as it was, the name would have seven parts and could not be taken apart again.
    std::wstring layer = framework->getLayername(L"EG", L"A_1", L"S", L"01", L"ROHRE", L"HZV");
    EXPECT_EQ(layer, L"EG_A-1_S_01_ROHRE_HZV");
    std::wstring storey, plant, trade, planType, component, medium;
    ASSERT_TRUE(framework->deComposeLayername(layer, storey, plant, trade, planType, component, medium));
    EXPECT_EQ(component, L"ROHRE");
    EXPECT_FALSE(framework->deComposeLayername(L"0", storey, plant, trade, planType, component, medium));
    // The plan type is found from the whole layer name through its fourth part, 01, which matches
    // the record numbered 1.
    const nvkPlanartRecord* planart = framework->getPlanartFor(layer);
    ASSERT_NE(planart, nullptr);
    EXPECT_EQ(planart->bezeichnung(), L"Heizung");
    EXPECT_EQ(framework->getPlanartFor(L"02"), nullptr);
    // An empty medium is written as $OHNE$, so the layer keeps six parts; the colour comes from
    // the record of the current plan type.
    nvkEntPropsContainer props = framework->getEntityPropsFor(L"SCHRAUB", L"");
    EXPECT_EQ(props.layer, L"EG_A1_S_01_SCHRAUB_$OHNE$");
    EXPECT_EQ(props.color.colorIndex(), 1);
    framework->clearPlanarten();
}

// The unit factor is held for each database separately. A factor of 0 is refused and the earlier
// 10 stays, while the untouched database answers 1. The matrix scales by the factor, taking (1, 2,
// 3) to (10, 20, 30).
TEST(SolidbaseDbData, PerDrawingUnitFactorAndModifiedIds)
{
    AcDbDatabase a;
    AcDbDatabase b;
    SolidbaseDbData::instance(&a)->setZeinh(10.0);
    SolidbaseDbData::instance(&a)->setZeinh(0.0);  // refused
    EXPECT_DOUBLE_EQ(SolidbaseDbData::instance(&a)->zeinh(), 10.0);
    EXPECT_DOUBLE_EQ(SolidbaseDbData::instance(&b)->zeinh(), 1.0);
    AcGePoint3d p = AcGePoint3d(1, 2, 3).transformBy(SolidbaseDbData::instance(&a)->fromBaseToRealScaleMat());
    EXPECT_TRUE(p.isEqualTo(AcGePoint3d(10, 20, 30)));
    // The data is found through the database pointer, so it is dropped before the two local
    // databases are destroyed.
    SolidbaseDbData::forget(&a);
    SolidbaseDbData::forget(&b);
}

// Accepts every entity, even null, and fills in the trade alone. The pointer is tested because a
// caller may pass null for texts it does not want, as the test below does.
bool classifyAnything(const AcDbEntity*, std::wstring* trade, std::wstring*, std::wstring*, std::wstring*,
                      std::wstring*, std::wstring*, std::wstring*)
{
    if (trade) *trade = L"Rohrleitungsbau";
    return true;
}

// Answers for the kind 3D_PIPING alone; for other kinds it returns false before touching the
// outputs.
bool codesForPiping(const std::wstring& kind, const std::wstring&, const std::wstring&, const std::wstring&,
                    int& group, int& c1, int& c2, int& c3)
{
    if (kind != L"3D_PIPING") return false;
    group = 3;
    c1 = 2020;
    c2 = c3 = -1;
    return true;
}

// The functions are registered in pairs, and a pair added twice counts once. Texts and codes then
// come from the registered functions, and a kind that none of them accepts gives false.
TEST(nvkBauteilKlassifizierung, RegisteredFunctionsAnswerOnce)
{
    nvkBauteilKlassifizierung::addTypeFunctions(&classifyAnything, &codesForPiping);
    nvkBauteilKlassifizierung::addTypeFunctions(&classifyAnything, &codesForPiping);
    EXPECT_EQ(nvkBauteilKlassifizierung::typeFunctionCount(), 1);
    std::wstring trade;
    EXPECT_TRUE(nvkBauteilKlassifizierung::getPartTypeTexts(nullptr, &trade, nullptr, nullptr, nullptr, nullptr,
                                                            nullptr, nullptr));
    EXPECT_EQ(trade, L"Rohrleitungsbau");
    int group = 0, c1 = 0, c2 = 0, c3 = 0;
    EXPECT_TRUE(nvkBauteilKlassifizierung::getPartTypeCodes(L"3D_PIPING", L"ARMATUR", L"", L"", group, c1, c2, c3));
    EXPECT_EQ(c1, 2020);
    EXPECT_FALSE(nvkBauteilKlassifizierung::getPartTypeCodes(L"ELEKTRO", L"", L"", L"", group, c1, c2, c3));
    // One removal is enough in spite of the two registrations. It matters for later tests too,
    // since the list is static and classifyAnything would answer for any entity.
    nvkBauteilKlassifizierung::removeTypeFunctions(&classifyAnything, &codesForPiping);
    EXPECT_EQ(nvkBauteilKlassifizierung::typeFunctionCount(), 0);
}

// Holds the last status reported: -1 means the callback has not run, and -2 that it ran without a
// grip record.
int g_statusSeen = -1;
void noteStatus(CGripUtil* grip, const AcDbObjectId&, int status)
{
    g_statusSeen = grip ? status : -2;
}

// Follows one grip through its life: creating it adds a record, making it hot saves and switches
// off the icon and the snap mode, and the end status restores both and releases the record.
TEST(CGripUtil, HotGripHidesTheUcsIconAndTurnsSnapOffUntilTheEditEnds)
{
    CGripUtil::setUcsIconVisibility(true);
    CGripUtil::setOsnapMode(16384 + 1);
    // Counted relative to the start, so records left by other tests do not matter.
    int before = CGripUtil::liveRecordCount();
    AcDbGripData* grip = CGripUtil::createGripData(nullptr, L"nvkDbRohrInsulationDispRep::std", 1,
                                                   AcGePoint3d(5, 0, 0), AcGePoint3d(0, 0, 0), AcGeVector3d::kXAxis,
                                                   AcGeVector3d::kZAxis, nullptr, nullptr, nullptr, nullptr,
                                                   &noteStatus);
    // The record hangs on the grip as its application data. The pointer is good only until the end
    // status below, which releases the record.
    CGripUtil* record = CGripUtil::fromAppData(grip->appData());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->gripName, L"nvkDbRohrInsulationDispRep::std");
    EXPECT_EQ(CGripUtil::liveRecordCount(), before + 1);
    EXPECT_EQ(grip->hotGripFunc()(grip, AcDbObjectId(), 0), AcDbGripOperations::eOk);
    EXPECT_FALSE(CGripUtil::ucsIconVisible());
    EXPECT_EQ(CGripUtil::osnapMode(), 0);
    grip->gripOpStatFunc()(grip, AcDbObjectId(), AcDbGripOperations::kGripEnd);
    EXPECT_EQ(g_statusSeen, AcDbGripOperations::kGripEnd);
    EXPECT_TRUE(CGripUtil::ucsIconVisible());
    // The whole former value 16384 + 1 has to return, not merely some snap mode that is switched
    // on.
    EXPECT_EQ(CGripUtil::osnapMode(), 16385);
    EXPECT_EQ(CGripUtil::liveRecordCount(), before);
    EXPECT_EQ(grip->appData(), nullptr);
    // The grip data itself belongs to the caller; its record is already gone and appData is null
    // by now.
    delete grip;
}

// The first direction runs along the view, so nothing of it is left in the view plane and the
// second one, the Y axis, has to take its place.
TEST(CGripUtil, GlyphDirectionLiesInTheViewPlaneAndItsNormalFacesTheViewer)
{
    AcGeVector3d x = AcGeVector3d::kZAxis;  // along the view: not usable
    AcGeVector3d normal = AcGeVector3d::kXAxis;
    AcGeVector3d y = AcGeVector3d::kYAxis;
    CGripUtil::calcBestRichtAndNormVecForGlyph(x, normal, y, AcGeVector3d(0, 0, -1));
    EXPECT_TRUE(x.isEqualTo(AcGeVector3d::kYAxis));
    // A dot product of at most 0 means the normal does not point away from the viewer; a normal at
    // right angles to the view passes as well.
    EXPECT_LE(normal.dotProduct(AcGeVector3d(0, 0, -1)), 0.0);
}

// With true as the last argument a missing record is created; without it the search only looks, so
// an unknown name gives a null id and adds nothing.
TEST(nvkIsoDictRec, RecordsLiveInTheDrawingByName)
{
    AcDbDatabase db;
    AcDbObjectId id = nvkIsoDictRec::findIsoDictRec(&db, L"Mineralwolle", true);
    ASSERT_FALSE(id.isNull());
    EXPECT_EQ(nvkIsoDictRec::findIsoDictRec(&db, L"Mineralwolle"), id);
    EXPECT_TRUE(nvkIsoDictRec::findIsoDictRec(&db, L"Kautschuk").isNull());
    nvkIsoDictRec* record = nullptr;
    ASSERT_EQ(acdbOpenObject(record, id, AcDb::kForWrite), Acad::eOk);
    record->setLambda(0.035);
    EXPECT_EQ(record->name(), L"Mineralwolle");
    // An object left open for write cannot be opened again, so each opened record is closed before
    // the test goes on.
    record->close();
}

}  // namespace

namespace {

// Built from the source folder set at build time, so the tests do not depend on the directory they
// are started in.
std::filesystem::path sampleData()
{
    return std::filesystem::path(NORVAK_SOURCE_DIR) / "data";
}

// Runs the shipped tables through their loaders and checks a few known rows. A change to those
// rows in the data files has to be followed here.
TEST(SampleInstallation, InsulationAndInstallationTypesLoadFromTheShippedFiles)
{
    nvkIsoThicknessManager* thickness = nvkIsoThicknessManager::instance();
    std::wstring error;
    ASSERT_TRUE(thickness->loadFromFile((sampleData() / "insulation" / "Daemmdicken.tabelle").wstring(), &error));
    EXPECT_DOUBLE_EQ(thickness->calcThicknessFor(L"GEG100", 20), 30);
    EXPECT_DOUBLE_EQ(thickness->calcThicknessFor(L"Mindestdämmdicke 100 %", 18), 30);
    thickness->clear();

    AcDbDatabase db;
    std::filesystem::path materials = sampleData() / "insulation" / "Daemmstoffe.tabelle";
    int made = nvkIsoDictRec::loadIsoDictFromFile(&db, materials.wstring());
    EXPECT_GT(made, 0);
    EXPECT_EQ(nvkIsoDictRec::loadIsoDictFromFile(&db, materials.wstring()), 0);  // only into an empty drawing
    nvkIsoDictRec* record = nullptr;
    ASSERT_EQ(acdbOpenObject(record, nvkIsoDictRec::findIsoDictRec(&db, L"MW-Schale"), AcDb::kForRead), Acad::eOk);
    EXPECT_DOUBLE_EQ(record->lambda(), 0.035);
    EXPECT_EQ(record->artikel(), L"MW-SCHALE-035");
    record->close();
    EXPECT_EQ(nvkIsoManager::getIsoStrId(nvkIsoManager::findIsoDictRec(L"MW-Schale", &db)), L"MW-Schale");
    AcDbDictionary* dict = nvkIsoManager::getDict(AcDb::kForRead, &db);
    ASSERT_NE(dict, nullptr);
    // The count returned by the loader must match the dictionary, so each record made has an entry
    // of its own.
    EXPECT_EQ(static_cast<int>(dict->numEntries()), made);
    dict->close();
    AcDbDatabase empty;
    // Asking for the dictionary for reading does not create it in a drawing that has none.
    EXPECT_EQ(nvkIsoManager::getDict(AcDb::kForRead, &empty), nullptr);

    nvkFrameworkManager* framework = nvkFrameworkManager::instance();
    framework->clearPlanarten();
    EXPECT_GT(framework->loadPlanarten((sampleData() / "installation" / "Planarten.prd").wstring()), 0);
    // The bare plan type key is accepted here as well as a whole layer name.
    const nvkPlanartRecord* heating = framework->getPlanartFor(L"01");
    ASSERT_NE(heating, nullptr);
    EXPECT_EQ(heating->bezeichnung(), L"Heizung");
    EXPECT_EQ(heating->color().colorIndex(), 1);
    framework->clearPlanarten();
}

// A damaged insulation row: numbers no int or no number holds read as not given (the defaults),
// never as an undefined conversion or a NaN in the lists.
TEST(SampleInstallation, InsulationRowsWithNumbersNoFieldHoldsKeepTheDefaults)
{
    std::ifstream in(sampleData() / "insulation" / "Daemmstoffe.tabelle");
    std::stringstream text;
    text << in.rdbuf();
    std::string damaged = text.str();
    // Each replacement hits the first occurrence in the file, so the checks on MW-Schale hold only
    // while its row is the first to contain these values.
    for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
             {"LAMBDA=0.035", "LAMBDA=nan"},
             {"GEWICHT=90", "GEWICHT=inf"},
             {"AUSGABEART=0", "AUSGABEART=1e300"},
             {"FARBE=8", "FARBE=-1e300"},
             {"LINIENSTAERKE=18", "LINIENSTAERKE=1e300"}}) {
        const std::size_t at = damaged.find(from);
        // Stops the test when the shipped file no longer contains the text; otherwise an undamaged
        // value would be read.
        ASSERT_NE(at, std::string::npos) << from;
        damaged.replace(at, from.size(), to);
    }
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("iso_damaged_" + std::to_string(::getpid()) + ".tabelle");
    // The temporary stream is closed at the end of this statement, so the text is fully on disk
    // before the loader opens the file.
    std::ofstream(file) << damaged;
    AcDbDatabase db;
    EXPECT_GT(nvkIsoDictRec::loadIsoDictFromFile(&db, file.wstring()), 0);
    std::filesystem::remove(file);
    nvkIsoDictRec* record = nullptr;
    ASSERT_EQ(acdbOpenObject(record, nvkIsoDictRec::findIsoDictRec(&db, L"MW-Schale"), AcDb::kForRead), Acad::eOk);
    // An exact comparison also catches a NaN, which is equal to nothing.
    EXPECT_EQ(record->lambda(), 0.0);
    EXPECT_EQ(record->gewicht(), 0.0);
    EXPECT_EQ(record->ausgabeArt(), 0);
    // Index 256 is the colour ByLayer, and the line weight -1 below likewise means ByLayer.
    EXPECT_EQ(record->color().colorIndex(), 256);
    EXPECT_EQ(record->lineWeight(), -1);
    record->close();
}

}  // namespace

// Relies on every test that changes these managers putting the former records back; the exact
// count of two trades would otherwise depend on the order of the tests.
TEST(SampleInstallation, TradesAndMediaStartWithTheInstallationsRecords)
{
    // The managers' first records are the shipped ones (the data root is the sample data).
    const nvkBaseLayerPartManager* trades = nvkGewerkeManager::instance();
    const nvkBaseLayerPartManager* media = nvkMedienManager::instance();
    ASSERT_GE(media->getDict().size(), 3u);
    EXPECT_EQ(media->getBezeichnung(L"HVL"), L"Heizung Vorlauf");
    EXPECT_EQ(media->getLayerkuerzel(L"HVL"), L"HVL");
    EXPECT_EQ(media->getAtDictkuerzel(L"HRL")->color().colorIndex(), 5) << "a medium has the colour of its parts";
    EXPECT_TRUE(media->getAtDictkuerzel(L"$OHNE$")->color().isByLayer());
    ASSERT_EQ(trades->getDict().size(), 2u);
    EXPECT_EQ(trades->getActDictkuerzel(), L"S") << "the first trade is the active one";
    EXPECT_TRUE(trades->getAtDictkuerzel(L"S")->isMediumActive(L"HVL"));
    EXPECT_FALSE(trades->getAtDictkuerzel(L"A")->isMediumActive(L"HVL"));
    // Trade A does not take the medium HVL, yet parts without a medium are allowed in it.
    EXPECT_TRUE(trades->getAtDictkuerzel(L"A")->isMediumActive(L"$OHNE$"));
}

// Writes a small trade file with gaps and loads it over the shipped records. HZ has neither
// KUERZEL nor MEDIEN, so its key serves as layer code and all media are active; SAN gives both,
// which limits it to PWC and PWH.
TEST(SampleInstallation, ARecordFileWithoutMediaListsOrLayerCodesAndOneThatCannotBeRead)
{
    // A folder of this process's own: the test may run beside itself (another build's run).
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("solidbase_trades_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    CNode root(L"Gewerke");
    root.AddChild(L"HZ")->AddLeaf(L"BEZEICHNUNG", L"Heizung");
    CNode* sanitary = root.AddChild(L"SAN");
    sanitary->AddLeaf(L"KUERZEL", L"S");
    sanitary->AddLeaf(L"MEDIEN", L"PWC:PWH");
    ASSERT_TRUE(root.WriteToFile((folder / "Gewerke.prd").wstring(), false, false, true, 0, L':'));
    nvkGewerkeManager* trades = nvkGewerkeManager::instance();
    // A copy, not a reference, because loadRecords replaces the manager's list.
    const std::vector<nvkGewerkRecord> before = trades->getDict();
    EXPECT_EQ(trades->loadRecords((folder / "Gewerke.prd").wstring(), {L"HVL", L"PWC"}), 2);
    EXPECT_EQ(trades->getLayerkuerzel(L"HZ"), L"HZ");
    EXPECT_TRUE(trades->getAtDictkuerzel(L"HZ")->color().isByLayer()) << "no colour given";
    EXPECT_TRUE(trades->getAtDictkuerzel(L"HZ")->isMediumActive(L"HVL")) << "no list: every medium";
    EXPECT_EQ(trades->getLayerkuerzel(L"SAN"), L"S");
    EXPECT_FALSE(trades->getAtDictkuerzel(L"SAN")->isMediumActive(L"HVL"));
    std::wstring why;
    // A file that cannot be read gives -1 and a reason, and the two records loaded before stay in
    // force.
    EXPECT_EQ(trades->loadRecords((folder / "fehlt.prd").wstring(), {}, &why), -1);
    EXPECT_FALSE(why.empty());
    EXPECT_EQ(trades->getDict().size(), 2u) << "records kept";
    // Later tests expect the shipped trades in the shared manager.
    trades->setRecords(before);
    std::filesystem::remove_all(folder);
}
