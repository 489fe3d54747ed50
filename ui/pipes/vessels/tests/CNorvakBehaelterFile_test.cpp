// The node-tree form of a vessel: the ".beh2" file round trip, the tree's layout, refused trees
// and the drawing variable "BEHAELTER_DATEN".
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include <unistd.h>

#include "CLeaf.h"
#include "CNode.h"
#include "LeafValueEdit.h"
#include "CNorvakBehaelterStutzen.h"
#include "nvkBehaelterKataloge.h"
#include "nvkVesselLimits.h"
#include "vessel_fixture.h"

namespace {

// Creates the folder but not the file, so a name that no test has written stands for a missing
// file. The process id in the folder name keeps test programs running at the same time out of each
// other's files.
std::filesystem::path scratchFile(const std::string& name)
{
    // Built from the process id alone, so each call within one run gives the same folder, and
    // create_directories accepts one that already exists.
    const auto folder = std::filesystem::temp_directory_path() / ("vessel_file_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    return folder / name;
}

// Builds the sample that the round trip, layout and refusal tests share. Its values are picked to
// be hard to store: a description containing the separator, an angle with ten decimals, a nozzle
// without a flange. Other tests rely on its three nozzles, one each in stutzenKoerper,
// stutzenDeckel and stutzenHinten, so adding or moving one shifts the child indices and nozzle
// numbers they use.
std::unique_ptr<CNorvakBehaelter> describedVessel(const VesselDrawing& drawing)
{
    auto vessel = drawing.standingVessel();
    // The ':' is the same character that separates the values of a leaf, so this text comes back
    // whole only if writing escapes it.
    vessel->beschreibung = L"Heizung: Vorlauf";
    vessel->setBodenKatalogByText(false, L"Korbbogenboden DIN 28013");
    vessel->fussForm = 1;
    vessel->fussBreite = 80;
    vessel->fussTiefe = 60;
    vessel->setDruck(6.0);
    CNorvakBehaelterStutzen* body = VesselDrawing::addNozzle(*vessel, vessel->stutzenKoerper, 80, 250, 0.1234567891, 700);
    body->axialeAbweichung = 0.25;
    body->ausrichtung = 0.5;
    body->beschreibung = L"Rücklauf: oben";
    // M_PI / 3 has no finite decimal form. Stored with ten decimals it becomes 1.0471975512, about
    // 3e-12 away from the double, which is why nozzle angles are compared with a tolerance and not
    // for equality.
    CNorvakBehaelterStutzen* top = VesselDrawing::addNozzle(*vessel, vessel->stutzenDeckel, 100, 300, M_PI / 3, 250);
    top->radial = 1;
    top->setFlanschKatalogByText(L"kein Flansch");
    VesselDrawing::addNozzle(*vessel, vessel->stutzenHinten, 50, 100, 10, 20);
    return vessel;
}

// Compares field by field with EXPECT, so one run reports each field that differs. The tolerances
// follow the precision of the text form: ten decimals can be off by up to 5e-11, which 1e-10
// covers, while auskragung gets the coarser 1e-6. Nennweite and druck must come back as the same
// double.
void expectSameNozzle(const CNorvakBehaelterStutzen& a, const CNorvakBehaelterStutzen& b)
{
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.beschreibung, b.beschreibung);
    EXPECT_DOUBLE_EQ(a.nennweite, b.nennweite);
    EXPECT_DOUBLE_EQ(a.druck, b.druck);
    EXPECT_NEAR(a.winkel, b.winkel, 1e-10);
    EXPECT_NEAR(a.abstand, b.abstand, 1e-10);
    EXPECT_NEAR(a.auskragung, b.auskragung, 1e-6);
    EXPECT_NEAR(a.ausrichtung, b.ausrichtung, 1e-10);
    EXPECT_NEAR(a.axialeAbweichung, b.axialeAbweichung, 1e-10);
    EXPECT_EQ(a.radial, b.radial);
    EXPECT_EQ(a.rohrKatalog, b.rohrKatalog);
    EXPECT_EQ(a.rohrSatz, b.rohrSatz);
    EXPECT_EQ(a.flanschKatalog, b.flanschKatalog);
    EXPECT_EQ(a.flanschSatz, b.flanschSatz);
}

// The vessel a dialog holds before a tree is read into it: one body nozzle DN 25.
std::unique_ptr<CNorvakBehaelter> vesselInTheDialog(const VesselDrawing& drawing)
{
    // DN 25 and "bleibt" occur nowhere in describedVessel, so a tree that was read even partly can
    // be told from one that was refused. expectVesselInTheDialogKept checks for exactly these two
    // marks; change them together.
    auto vessel = drawing.newVessel();
    VesselDrawing::addNozzle(*vessel, vessel->stutzenKoerper, 25, 50, 0, 10);
    vessel->beschreibung = L"bleibt";
    return vessel;
}

// The ASSERT leaves only this helper, not the calling test. It has to come first, because element
// 0 may be accessed only once the list is known to hold a nozzle.
void expectVesselInTheDialogKept(const CNorvakBehaelter& vessel)
{
    ASSERT_EQ(vessel.stutzenKoerper.GetSize(), 1) << "the vessel in the dialog stays";
    EXPECT_DOUBLE_EQ(vessel.stutzenKoerper[0]->nennweite, 25);
    EXPECT_EQ(vessel.beschreibung, L"bleibt");
}

}  // namespace

TEST(VesselFile, SavedVesselLoadsWithEveryFieldCatalogueAndRow)
{
    VesselDrawing drawing;
    auto saved = describedVessel(drawing);
    const auto path = scratchFile("round.beh2");
    ASSERT_TRUE(saved->saveFile(path.wstring()));
    auto loaded = drawing.newVessel();
    // The saved vessel has no nozzle in stutzenLinks, so this one must be gone after loading.
    // Without it the test could not tell replacing the lists from adding to them.
    VesselDrawing::addNozzle(*loaded, loaded->stutzenLinks, 15, 10, 0, 0);
    ASSERT_EQ(loaded->loadFile(path.wstring()), 1);
    EXPECT_EQ(loaded->beschreibung, L"Heizung: Vorlauf") << "the ':' is escaped, not a separator";
    // Form, position, heights, foot spacing and foot count are not set in describedVessel itself;
    // they come from the fixture's standing vessel. A change there has to be repeated in these
    // expected numbers.
    EXPECT_EQ(loaded->form, 0);
    EXPECT_EQ(loaded->lage, 2);
    EXPECT_DOUBLE_EQ(loaded->hoehe, 2000);
    EXPECT_DOUBLE_EQ(loaded->hoeheUeberBoden, 500);
    EXPECT_DOUBLE_EQ(loaded->fussBreite, 80);
    EXPECT_DOUBLE_EQ(loaded->fussTiefe, 60);
    EXPECT_DOUBLE_EQ(loaded->fussAbstandX, 600);
    EXPECT_DOUBLE_EQ(loaded->fussAbstandY, 600);
    EXPECT_EQ(loaded->fussForm, 1);
    EXPECT_EQ(loaded->fussAnzahl, 4);
    EXPECT_DOUBLE_EQ(loaded->nennweite, 1000);
    EXPECT_EQ(getDataDictStrId(loaded->rohrKatalog), L"BEH");
    EXPECT_EQ(getDataDictStrId(loaded->deckelKatalog), L"KL");
    EXPECT_EQ(getDataDictStrId(loaded->bodenKatalog), L"KB");
    EXPECT_EQ(loaded->rohrSatz, saved->rohrSatz);
    EXPECT_EQ(loaded->bodenSatz, saved->bodenSatz);
    EXPECT_EQ(loaded->deckelSatz, saved->deckelSatz);
    EXPECT_EQ(loaded->stutzenLinks.GetSize(), 0) << "the nozzles of the file replace the record's";
    for (int list = 0; list < CNorvakBehaelter::kListCount; ++list) {
        SCOPED_TRACE(list);
        // An ASSERT in the test body ends the test, so the loop below never indexes a loaded list
        // that is shorter than the saved one.
        ASSERT_EQ(loaded->listAt(list)->GetSize(), saved->listAt(list)->GetSize());
        for (std::intptr_t i = 0; i < saved->listAt(list)->GetSize(); ++i)
            expectSameNozzle(*(*loaded->listAt(list))[i], *(*saved->listAt(list))[i]);
    }
    // The comparison above shows only that both sides agree. This checks the value itself:
    // choosing "kein Flansch" leaves the nozzle with a null flange row, and that survives the
    // file.
    EXPECT_TRUE(loaded->stutzenDeckel[0]->flanschSatz.isNull()) << "kein Flansch";
}

TEST(VesselFile, TreeHoldsTheShapesLeafAndOneNodePerNozzle)
{
    VesselDrawing drawing;
    auto round = describedVessel(drawing);
    // The caller owns the tree that toNode returns, hence the unique_ptr here and the reset
    // further down.
    std::unique_ptr<CNode> tree(round->toNode());
    EXPECT_EQ(tree->GetName(), L"Behaelter");
    ASSERT_EQ(tree->NrOfLeaves(), 3);
    EXPECT_EQ(tree->GetLeafAt(0)->GetKey(), L"VER");
    EXPECT_EQ(tree->GetLeafAt(1)->GetKey(), L"Allgemein");
    EXPECT_EQ(tree->GetLeafAt(2)->GetKey(), L"RundDaten");
    EXPECT_EQ(tree->NrOfChildren(), 3);
    EXPECT_EQ(tree->GetChildAt(0)->GetName(), L"Stutzen");
    // Value positions count from 1, as in the refusal messages: value 4 of the root's "Allgemein"
    // is the pressure, and 6.0 is written as "6.000000".
    EXPECT_EQ(tree->GetLeafAt(1)->GetStrLeafValue(4), L"6.000000");
    // Child 1 is the body nozzle although describedVessel adds it first. Children follow the order
    // of the lists, not of creation, and the nozzle of stutzenDeckel comes before those of
    // stutzenKoerper.
    EXPECT_EQ(tree->GetChildAt(1)->FindLeaf(L"Allgemein")->GetStrLeafValue(4), L"0.1234567891")
        << "angles with ten decimals";

    // The same vessel switched to the rectangular form: toNode chooses the shape's leaf by form,
    // so "RechteckDaten" takes the place of "RundDaten" and the two are never written together
    // here.
    round->form = 1;
    round->breite = 1000;
    round->tiefe = 800;
    tree.reset(round->toNode());
    ASSERT_TRUE(tree->FindLeaf(L"RechteckDaten"));
    EXPECT_FALSE(tree->FindLeaf(L"RundDaten"));
    EXPECT_EQ(tree->FindLeaf(L"Allgemein")->GetStrLeafValue(14), L"1") << "body count still written";
}

// Each case reads a fresh copy of one good tree and changes only the root's name and version. A
// wrong name or a version above 1 is refused; version 0 and a version that is not a number are
// still read.
TEST(VesselFile, TreesOfAnotherKindOrNewerVersionAreRefusedAndNozzlesStay)
{
    VesselDrawing drawing;
    auto source = describedVessel(drawing);
    std::unique_ptr<CNode> good(source->toNode());
    const std::wstring text = good->WriteToString(L':');
    // The result is what fromNode must return: 1 when the tree was read, 0 when it was refused.
    struct Case {
        const char* name;
        const wchar_t* rootName;
        const wchar_t* version;
        int result;
    } cases[] = {
        {"a manifold tree", L"Verteiler", L"1", 0},
        {"version 2", L"Behaelter", L"2", 0},
        {"version 1", L"Behaelter", L"1", 1},
        {"version 0", L"Behaelter", L"0", 1},
        {"version not a number", L"Behaelter", L"x", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CNode tree;
        ASSERT_TRUE(tree.ReadFromString(text, L':'));
        tree.SetName(c.rootName);
        tree.FindLeaf(L"VER")->SetValue(c.version);
        auto target = vesselInTheDialog(drawing);
        EXPECT_EQ(target->fromNode(&tree), c.result);
        if (c.result) {
            // The size alone proves little, since the vessel in the dialog also holds one body
            // nozzle. The description, which was "bleibt" before, shows that the tree was read.
            EXPECT_EQ(target->stutzenKoerper.GetSize(), 1);
            EXPECT_EQ(target->stutzenKoerper[0]->name, L"Stutzen Nr.1");
            EXPECT_EQ(target->beschreibung, L"Heizung: Vorlauf");
        } else {
            expectVesselInTheDialogKept(*target);
        }
    }
}

TEST(VesselFile, CountsBeyondTheChildrenGiveDefaultNozzlesAndUnreadableFilesChangeNothing)
{
    VesselDrawing drawing;
    CNode tree(L"Behaelter");
    tree.AddLeaf(L"VER", L"1");
    // Value 14, the body count, is 2, yet the tree has no children. Both nozzles are therefore
    // created with their defaults, and the vessel is read even though no "RundDaten" leaf is
    // present.
    tree.AddLeaf(L"Allgemein", L"x:0:2:6:100:0:50:50:0:0:0:0:0:2:0:0:0:0");
    auto vessel = drawing.newVessel();
    ASSERT_EQ(vessel->fromNode(&tree), 1);
    ASSERT_EQ(vessel->stutzenKoerper.GetSize(), 2);
    EXPECT_FALSE(vessel->stutzenKoerper[1]->rohrKatalog.isNull()) << "a created nozzle has its defaults";
    // No test writes this file, so loadFile returns 0 and the two nozzles from the tree above must
    // remain.
    EXPECT_EQ(vessel->loadFile(scratchFile("fehlt.beh2").wstring()), 0);
    EXPECT_EQ(vessel->stutzenKoerper.GetSize(), 2);
}

// The nozzles take the "Stutzen" children in order across the lists, passing over children of
// another name; children beyond the counts are ignored, and a nozzle node of a newer version
// leaves its nozzle as created.
TEST(VesselFile, NozzlesTakeTheStutzenChildrenInListOrder)
{
    VesselDrawing drawing;
    auto source = drawing.standingVessel();
    CNode tree(L"Behaelter");
    tree.AddLeaf(L"VER", L"1");
    // One bottom nozzle, two body nozzles, one back nozzle (counts 12 to 18).
    tree.AddLeaf(L"Allgemein", L"x:0:2:6:2000:500:50:50:0:0:0:1:0:2:0:0:0:1");
    // Appends one nozzle node with the given name and version. The order of the calls below is the
    // order of the children, which is what this test is about.
    auto nozzleNode = [&](const wchar_t* name, const wchar_t* version) {
        CNorvakBehaelterStutzen nozzle(source.get());
        nozzle.name = name;
        nozzle.setNennweite(50);
        CNode* node = nozzle.toNode();
        node->FindLeaf(L"VER")->SetValue(version);
        tree.AddChild(node);
    };
    // With counts of one bottom, two body and one back nozzle, A goes to the bottom, B and C to
    // the body and D to the back. Both "Fremd" children are passed over, and E is left unused
    // because the four places are filled.
    tree.AddChild(L"Fremd");
    nozzleNode(L"A", L"1");
    nozzleNode(L"B", L"1");
    tree.AddChild(L"Fremd");
    nozzleNode(L"C", L"2");
    nozzleNode(L"D", L"1");
    nozzleNode(L"E", L"1");
    auto vessel = drawing.newVessel();
    ASSERT_EQ(vessel->fromNode(&tree), 1);
    ASSERT_EQ(vessel->stutzenBoden.GetSize(), 1);
    ASSERT_EQ(vessel->stutzenKoerper.GetSize(), 2);
    ASSERT_EQ(vessel->stutzenHinten.GetSize(), 1);
    EXPECT_EQ(vessel->stutzenBoden[0]->name, L"A");
    EXPECT_EQ(vessel->stutzenKoerper[0]->name, L"B");
    EXPECT_NE(vessel->stutzenKoerper[1]->name, L"C") << "a newer nozzle node is not read";
    // C is not read but still uses up its place. If it were skipped like "Fremd", D would land in
    // the body list and E at the back.
    EXPECT_EQ(vessel->stutzenHinten[0]->name, L"D");
}

// Each case damages one value of an otherwise valid tree. It expects a refusal, a message naming
// the leaf, the position and the text as stored, and an unchanged vessel in the dialog.
TEST(VesselFile, CountsAndSizesOutOfRangeRefuseTheTreeNamingLeafAndValue)
{
    VesselDrawing drawing;
    auto round = describedVessel(drawing);
    std::unique_ptr<CNode> roundTree(round->toNode());
    auto rectangle = describedVessel(drawing);
    rectangle->form = 1;
    rectangle->breite = 1000;
    rectangle->tiefe = 800;
    std::unique_ptr<CNode> rectangleTree(rectangle->toNode());
    // The field named holds the part of the message that must appear. It repeats leaf, position
    // and value, so a changed case needs both places edited. For a nozzle the leaf is prefixed
    // with its number, as in "Stutzen 2/Allgemein".
    struct Case {
        const char* name;
        bool rectangular;
        int nozzle;  // 0: a leaf of the root, k: the k-th nozzle's "Allgemein"
        const wchar_t* leaf;
        int position;
        const wchar_t* value;
        const wchar_t* named;
    } cases[] = {
        {"2,000,000,000 body nozzles", false, 0, L"Allgemein", 14, L"2000000000", L"\"Allgemein\", Wert 14: \"2000000000\""},
        {"1001 nozzles on the bottom", false, 0, L"Allgemein", 12, L"1001", L"\"Allgemein\", Wert 12: \"1001\""},
        {"a negative count", false, 0, L"Allgemein", 18, L"-1", L"\"Allgemein\", Wert 18: \"-1\""},
        {"a height of 1e300", false, 0, L"Allgemein", 5, L"1e300", L"\"Allgemein\", Wert 5: \"1e300\""},
        {"a pressure of 5000 bar", false, 0, L"Allgemein", 4, L"5000", L"\"Allgemein\", Wert 4: \"5000\""},
        {"a height beyond any double", false, 0, L"Allgemein", 6, L"1e999", L"\"Allgemein\", Wert 6: \"1e999\""},
        {"a foot of -50", false, 0, L"Allgemein", 7, L"-50", L"\"Allgemein\", Wert 7: \"-50\""},
        {"DN -5", false, 0, L"RundDaten", 4, L"-5", L"\"RundDaten\", Wert 4: \"-5\""},
        {"100000 feet", false, 0, L"RundDaten", 5, L"100000", L"\"RundDaten\", Wert 5: \"100000\""},
        {"20000 feet along X", true, 0, L"RechteckDaten", 3, L"20000", L"\"RechteckDaten\", Wert 3: \"20000\""},
        {"a width of 1e300", true, 0, L"RechteckDaten", 1, L"1e300", L"\"RechteckDaten\", Wert 1: \"1e300\""},
        {"a nozzle DN -5", false, 2, L"Allgemein", 2, L"-5", L"\"Stutzen 2/Allgemein\", Wert 2: \"-5\""},
        {"a nozzle at 1e300", false, 1, L"Allgemein", 5, L"1e300", L"\"Stutzen 1/Allgemein\", Wert 5: \"1e300\""},
        {"a nozzle projecting 1e300", false, 3, L"Allgemein", 6, L"1e300", L"\"Stutzen 3/Allgemein\", Wert 6: \"1e300\""},
        {"a nozzle tilted by 4 rad", false, 1, L"Allgemein", 8, L"4", L"\"Stutzen 1/Allgemein\", Wert 8: \"4\""},
        // Damaged numbers are not read as their leading digits.
        {"a damaged height", false, 0, L"Allgemein", 5, L"1000x", L"\"Allgemein\", Wert 5: \"1000x\""},
        {"a damaged count", false, 0, L"Allgemein", 14, L"1x", L"\"Allgemein\", Wert 14: \"1x\""},
        {"a count with a fraction", false, 0, L"Allgemein", 14, L"1.5", L"\"Allgemein\", Wert 14: \"1.5\""},
        {"a width of letters", true, 0, L"RechteckDaten", 1, L"abc", L"\"RechteckDaten\", Wert 1: \"abc\""},
        {"a damaged DN", false, 0, L"RundDaten", 4, L"100 100", L"\"RundDaten\", Wert 4: \"100 100\""},
        {"a damaged nozzle position", false, 1, L"Allgemein", 5, L"250mm", L"\"Stutzen 1/Allgemein\", Wert 5: \"250mm\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CNode tree;
        ASSERT_TRUE(tree.ReadFromString((c.rectangular ? rectangleTree : roundTree)->WriteToString(L':'), L':'));
        // Nozzle numbers count from 1 and child indices from 0, so nozzle 2 is child 1, the body
        // nozzle. The number 0 picks the root.
        CNode* holder = c.nozzle ? tree.GetChildAt(c.nozzle - 1) : &tree;
        replaceLeafValue(*holder->FindLeaf(c.leaf), c.position, c.value);
        auto target = vesselInTheDialog(drawing);
        std::wstring refusal;
        EXPECT_EQ(target->fromNode(&tree, &refusal), 0);
        EXPECT_NE(refusal.find(c.named), std::wstring::npos) << std::string(refusal.begin(), refusal.end());
        expectVesselInTheDialogKept(*target);
    }
}

// Every value of every leaf of a round and a rectangular vessel's tree, and of its nozzles',
// replaced in turn by a text a damaged drawing or file may hold: the tree is refused and the
// vessel in the dialog stays, or the vessel reads with every number finite and in its range,
// every kind and flag one the record knows, and it can be drawn.
TEST(VesselFile, AbsurdValuesInEveryStoredFieldAreRefusedOrReadSafely)
{
    using namespace vesselLimits;
    VesselDrawing drawing;
    auto round = describedVessel(drawing);
    auto rectangle = describedVessel(drawing);
    rectangle->form = 1;
    rectangle->breite = 1000;
    rectangle->tiefe = 800;
    rectangle->fussRaster = 1;
    // Each text probes a different check. "nan" makes every ordered comparison false, so it slips
    // past a test such as x > max; 1e300 is finite but far too large; 99999999999 does not fit a
    // 32-bit int; "3" is a sound number but no valid form or flag; "abc" is no number at all.
    const std::wstring absurd[] = {L"nan", L"1e300", L"-1e300", L"-1", L"99999999999", L"3", L"abc"};
    auto expectSafe = [](const CNorvakBehaelter& v) {
        EXPECT_TRUE(v.form == 0 || v.form == 1) << v.form;
        EXPECT_TRUE(v.lage == 1 || v.lage == 2) << v.lage;
        EXPECT_TRUE(v.fussForm == 0 || v.fussForm == 1) << v.fussForm;
        EXPECT_TRUE(v.fussRaster == 0 || v.fussRaster == 1) << v.fussRaster;
        // kMaxLength serves here as a common outer bound, for pressures and angles too. It catches
        // absurd numbers but does not check the narrower range of each field.
        for (double x : {v.druck, v.hoehe, v.hoeheUeberBoden, v.fussBreite, v.fussTiefe, v.fussAbstandX, v.fussAbstandY,
                         v.nennweite, v.breite, v.tiefe})
            EXPECT_TRUE(std::isfinite(x) && std::fabs(x) <= kMaxLength) << x;
        for (int n : {v.fussAnzahl, v.fussAnzahlX, v.fussAnzahlY}) EXPECT_TRUE(n >= 0 && n <= kMaxFeet) << n;
        for (int i = 0; i < CNorvakBehaelter::kListCount; ++i) {
            const CNorvakStutzenListe& list = *v.listAt(i);
            EXPECT_LE(list.GetSize(), kMaxNozzles);
            for (std::intptr_t n = 0; n < list.GetSize(); ++n) {
                const CNorvakBehaelterStutzen& s = *list[n];
                EXPECT_TRUE(s.radial == 0 || s.radial == 1) << s.radial;
                for (double x : {s.nennweite, s.druck, s.winkel, s.abstand, s.auskragung, s.ausrichtung, s.axialeAbweichung})
                    EXPECT_TRUE(std::isfinite(x) && std::fabs(x) <= kMaxLength) << x;
            }
        }
    };
    // The round and the rectangular sample are both needed, because each tree carries only the
    // leaf of its own shape.
    for (const CNorvakBehaelter* sample : {round.get(), rectangle.get()}) {
        std::unique_ptr<CNode> written(sample->toNode());
        const std::wstring text = written->WriteToString(L':');
        // The nodes to walk: the root and each nozzle, by child index (-1: the root).
        for (int node = -1; node < written->NrOfChildren(); ++node) {
            const CNode& holder = node < 0 ? *written : *written->GetChildAt(node);
            for (int leaf = 0; leaf < holder.NrOfLeaves(); ++leaf) {
                // Taken from the written tree and looked up by name in the copy below, so the tree
                // that sets the loop bounds is never changed.
                const std::wstring leafName = holder.GetLeafAt(leaf)->GetKey();
                const int values = holder.GetLeafAt(leaf)->NrOfValues(L':');
                for (int position = 1; position <= values; ++position) {
                    for (const std::wstring& value : absurd) {
                        SCOPED_TRACE(testing::Message() << (sample->form ? "rectangular" : "round") << " node " << node << " leaf "
                                                        << std::string(leafName.begin(), leafName.end()) << " value "
                                                        << position << " \"" << std::string(value.begin(), value.end()) << "\"");
                        // Read anew for every value, so exactly one value is damaged at a time and
                        // nothing carries over from the previous round.
                        CNode tree;
                        ASSERT_TRUE(tree.ReadFromString(text, L':'));
                        CNode* target = node < 0 ? &tree : tree.GetChildAt(node);
                        replaceLeafValue(*target->FindLeaf(leafName), position, value);
                        auto vessel = vesselInTheDialog(drawing);
                        // Either outcome is allowed, as it depends on the field. A "3" as the
                        // root's version refuses the tree, while "abc" in the same place, or as a
                        // description, is read. What must not happen is a refusal that has already
                        // altered the vessel.
                        if (vessel->fromNode(&tree) == 0) {
                            expectVesselInTheDialogKept(*vessel);
                            continue;
                        }
                        expectSafe(*vessel);
                        // The result is not examined; the point is that drawing a vessel read from
                        // such a tree runs to its end.
                        vessel->buildBlock(false);
                    }
                }
            }
        }
    }
}

// Takes both sides of the nozzle limit: a body count of 1000 is read, 1001 is refused. The second
// half goes through a file to show that loadFile passes on the same reason that fromNode gives.
TEST(VesselFile, CountsAtTheLimitGiveDefaultNozzlesAndFilesSayWhyTheyAreRefused)
{
    VesselDrawing drawing;
    CNode tree(L"Behaelter");
    tree.AddLeaf(L"VER", L"1");
    tree.AddLeaf(L"Allgemein", L"x:0:2:6:100:0:50:50:0:0:0:0:0:1000:0:0:0:0");
    // The first three values are empty, the fourth is DN 0 and the fifth the number of feet, 100.
    // Empty values do not lead to a refusal here.
    tree.AddLeaf(L"RundDaten", L":::0:100");
    auto vessel = drawing.newVessel();
    ASSERT_EQ(vessel->fromNode(&tree), 1);
    EXPECT_EQ(vessel->stutzenKoerper.GetSize(), 1000);
    EXPECT_EQ(vessel->fussAnzahl, 100);

    tree.FindLeaf(L"Allgemein")->SetValue(L"x:0:2:6:100:0:50:50:0:0:0:0:0:1001:0:0:0:0");
    const auto path = scratchFile("zuviele.beh2");
    ASSERT_TRUE(tree.WriteToFile(path.wstring()));
    std::wstring refusal;
    EXPECT_EQ(vessel->loadFile(path.wstring(), &refusal), 0);
    EXPECT_NE(refusal.find(L"\"Allgemein\", Wert 14: \"1001\""), std::wstring::npos);
    // These are the 1000 nozzles from the first tree: the refused file has neither cleared nor
    // extended the list.
    EXPECT_EQ(vessel->stutzenKoerper.GetSize(), 1000);
}
