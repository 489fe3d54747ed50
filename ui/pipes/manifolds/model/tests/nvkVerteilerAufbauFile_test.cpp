// The tree form of a manifold set-up: the ".manifold" file read back by its own reader and by
// an independent one, refused trees, missing types, the beam's accessories, the component
// variable and the private temporary copy.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

#include "CLeaf.h"
#include "CNode.h"
#include "LeafValueEdit.h"
#include "NORVAKVARS.h"
#include "TextCodec.h"
#include "catalogue_fixture.h"
#include "manifold_fixture.h"
#include "nvkTubeplanLimits.h"
#include "nvkTubeplanModule.h"
#include "nvkVerteilerAufbau.h"
#include "nvkVerteilerBalken.h"
#include "nvkVerteilerBauteile.h"
#include "nvkVerteilerKataloge.h"
#include "nvkVerteilerStutzen.h"
#include "nvkVerteilerTempCopy.h"

namespace {

// The two catalogue parts the tests can install. fill() and the lookups find them by part kind 2,
// catalogue and article. The order matters: the test for a missing type reloads the index with
// kIndex[0] alone, so the ball valve must stay first and the butterfly valve must be the one that
// disappears.
const std::vector<IndexRow> kIndex = {
    {L"Absperrkugelhahn", L"ARM_NORD", L"Armaturenwerk Nord", L"KH-PN40-DN25", L"Kugelhahn PN40 DN 25", 16, 40, 25,
     90, 10, 10, 60, 50, L"17", L"17"},
    {L"Absperrklappe", L"ARM_NORD", L"Armaturenwerk Nord", L"AK-PN16-DN25", L"Absperrklappe PN16 DN 25", 6, 16, 25,
     40, 5, 5, 80, 30, L"17", L"17"},
};

// An independent reader of the file text: node names in order (with their depth) and the
// values of each leaf, split at separators that are not escaped.
struct ParsedNode {
    // Number of nodes still open when this one starts: 0 for the root, 1 for a beam or nozzle, 2
    // for a part of a nozzle.
    int depth;
    std::wstring name;
    std::map<std::wstring, std::vector<std::wstring>> leaves;
};

// Undoes the line-level escapes of a leaf value in one pass from left to right. "a\sb" becomes "a
// b". An escape it does not know keeps its backslash, so "\:" comes out unchanged and
// splitValues() can still tell an escaped colon from a separator. A lone backslash at the end is
// kept as it is.
std::wstring unescapePrd(const std::wstring& text)
{
    std::wstring out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != L'\\' || i + 1 == text.size()) {
            out.push_back(text[i]);
            continue;
        }
        const wchar_t next = text[++i];
        out.push_back(next == L's' ? L' ' : next == L'n' ? L'\n' : next == L't' ? L'\t' : next);
        // The character after the backslash has already been pushed. For an unknown escape it is
        // overwritten by the backslash and pushed again, which restores both characters in their
        // order.
        if (next != L's' && next != L'n' && next != L't' && next != L'\\' && next != L'=' && next != L'[' &&
            next != L'#' && next != L'/') {
            out.back() = L'\\';
            out.push_back(next);
        }
    }
    return out;
}

// Splits at each colon that has no backslash before it and resolves "\:" and "\\" on the way:
// "a\:b:c" gives "a:b" and "c". It must run after unescapePrd(), which leaves these colon escapes
// in place.
std::vector<std::wstring> splitValues(const std::wstring& raw)
{
    // Starts with one empty value, so an empty text yields one empty string instead of an empty
    // list, and two colons in a row yield an empty value between them. The tests rely on this to
    // see the empty catalogue and article of a part.
    std::vector<std::wstring> values(1);
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == L'\\' && i + 1 < raw.size() && (raw[i + 1] == L':' || raw[i + 1] == L'\\')) {
            values.back().push_back(raw[++i]);
        } else if (raw[i] == L':') {
            values.emplace_back();
        } else {
            values.back().push_back(raw[i]);
        }
    }
    return values;
}

// Reads the file line by line without the program's own tree classes, so a mistake shared by
// writer and reader still shows. Nodes are returned in the order their opening lines appear,
// parents before children. Repeated leaf names within one node would overwrite each other.
std::vector<ParsedNode> parseFile(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::stringstream buffer;
    buffer << in.rdbuf();
    std::wstringstream lines(basekit::fromUtf8Lenient(buffer.str()));
    std::vector<ParsedNode> nodes;
    // Stack of the nodes not yet closed, as indices into nodes. Pointers would dangle, because
    // nodes grows while its parents are still open.
    std::vector<std::size_t> open;
    for (std::wstring line; std::getline(lines, line);) {
        const std::size_t first = line.find_first_not_of(L' ');
        // Blank lines and comment lines carry no data. Only leading spaces are skipped, which
        // removes the indentation before the first character decides the kind of line.
        if (first == std::wstring::npos || line[first] == L'#') continue;
        line = line.substr(first);
        // Closing lines have to be tested before opening ones, as both start with a bracket. The
        // name in the closing line is not compared with the node it closes.
        if (line.rfind(L"[/", 0) == 0) {
            open.pop_back();
        } else if (line[0] == L'[') {
            // The depth is the stack size before this node is pushed. Taking two characters off
            // the length drops both brackets, so "[Balken]" gives "Balken".
            nodes.push_back({static_cast<int>(open.size()), line.substr(1, line.size() - 2), {}});
            open.push_back(nodes.size() - 1);
        } else {
            const std::size_t equals = line.find(L'=');
            // The value belongs to the innermost open node. The line is cut at its first equals
            // sign, so further ones stay in the value.
            nodes[open.back()].leaves[line.substr(0, equals)] = splitValues(unescapePrd(line.substr(equals + 1)));
        }
    }
    return nodes;
}

class SetUpFileTest : public ManifoldTest {
protected:
    // The base set-up comes first because it starts every test with empty catalogues. The index
    // has to be in place before fill() runs, or its search for the ball valve has nothing to find.
    void SetUp() override
    {
        ManifoldTest::SetUp();
        useFittingIndex(kIndex);
    }
    // Three nozzles on two levels, fixed distances, a lower nozzle and a named head nozzle.
    void fill(nvkVerteilerAufbau& setUp)
    {
        // The grid is sized first, so that the nozzle indices 0 to 2 and the levels 0 and 1 used
        // below exist.
        setUp.ensureSize(3, 2);
        setUp.setAbstandLinks(111.5);
        setUp.setStutzenAbstand(1, 222.25);
        setUp.setSpindelHoehe(0, 180);
        setUp.setSpindelHoehe(1, 95);
        setUp.getBalken()->nozzlePn = 10;
        setUp.getBalken()->operatingPressure = 4.5;
        // Only this one configuration value is changed. The others keep their defaults, which lets
        // the tests check that defaults are stored too.
        setUp.getConfig().values[1] = 7;
        nvkVerteilerStutzen& first = *setUp.getStutzen(0, false);
        // The colon and the space in this name are deliberate test data: a colon also separates
        // values in a leaf, so the name survives only if it is escaped on writing and restored on
        // reading.
        first.name = L"Heizung: Vorlauf";
        first.dn = 25;
        first.pn = 16;
        first.power = 12000;
        first.spread = 20;
        first.connection = nvkVerteilerStutzen::kFemaleThread;
        nvkVerteilerStutzen& second = *setUp.getStutzen(1, false);
        second.setRuecklauf(1);
        second.ownPartsSet = 1;
        second.partsSet = L"Piping_COPPER";
        // Passing true creates the lower nozzle. The other two nozzles get none, so both the
        // presence and the absence of one are covered.
        second.getUnten(true)->dn = 15;
        nvkVerteilerEinbauteil& part = *setUp.getEinbauteil(0, 1);
        part.type = findVerteilerBauteil(2, L"ARM_NORD", L"KH-PN40-DN25");
        part.rotation = -90;
        part.extraSpace = 20;
        part.forcePassPiece = 1;
        // A list of varying length: it is stored as its count followed by the values, here 2, 0,
        // 2.
        part.attachments = {0, 2};
        // Kind 1 with empty names is the plain pipe, which needs no catalogue entry. Slots that
        // are not set here keep the empty type of kind 0.
        setUp.getEinbauteil(2, 0)->type = findVerteilerBauteil(1, L"", L"");
        // Index 1 is the right head nozzle, written as the node "KopfStutzenR". The left one,
        // index 0, is never created.
        setUp.getKopfStutzen(1, true)->name = L"Kopf";
    }
};

// Writes the filled set-up and reads it into a fresh object, then compares the values fill()
// changed along with some defaults. Types are compared by their article or display name, as the
// file holds the names from which a type is looked up again.
TEST_F(SetUpFileTest, RoundTripKeepsEveryValue)
{
    nvkVerteilerAufbau setUp;
    fill(setUp);
    const auto path = scratch("anlage.manifold");
    ASSERT_EQ(setUp.saveToFile(path.wstring()), 1);

    nvkVerteilerAufbau back;
    ASSERT_EQ(back.readFromFile(path.wstring()), 1);
    EXPECT_EQ(back.getAnzahlStutzen(), 3);
    EXPECT_EQ(back.getAnzahlEbenen(), 2);
    int fixed = 0;
    // The getter returns the distance and reports through the pointer whether it was set by hand.
    // Both parts have to survive, since 0 with the flag cleared means that no fixed distance was
    // given.
    EXPECT_DOUBLE_EQ(back.getAbstandLinks(&fixed), 111.5);
    EXPECT_EQ(fixed, 1);
    EXPECT_DOUBLE_EQ(back.getStutzenAbstand(1, &fixed), 222.25);
    EXPECT_EQ(fixed, 1);
    // This distance was never set, so it must come back as 0 and not fixed, even though its
    // neighbour in the same leaf is.
    EXPECT_EQ(back.getStutzenAbstand(0, &fixed), 0.0);
    EXPECT_EQ(fixed, 0);
    EXPECT_DOUBLE_EQ(back.getSpindelHoehe(0), 180);
    EXPECT_DOUBLE_EQ(back.getSpindelHoehe(1), 95);
    EXPECT_DOUBLE_EQ(back.getBalken()->nozzlePn, 10);
    EXPECT_DOUBLE_EQ(back.getBalken()->operatingPressure, 4.5);
    EXPECT_DOUBLE_EQ(back.getConfig().values[1], 7);
    // An untouched default: 100 must come back from the file next to the changed value.
    EXPECT_DOUBLE_EQ(back.getConfig().values[3], 100);

    const nvkVerteilerStutzen& first = *back.getStutzen(0, false);
    EXPECT_EQ(first.name, L"Heizung: Vorlauf");
    EXPECT_EQ(first.medium, L"VL");
    EXPECT_DOUBLE_EQ(first.dn, 25);
    EXPECT_DOUBLE_EQ(first.pn, 16);
    EXPECT_DOUBLE_EQ(first.power, 12000);
    EXPECT_DOUBLE_EQ(first.spread, 20);
    EXPECT_EQ(first.connection, nvkVerteilerStutzen::kFemaleThread);
    EXPECT_FALSE(first.hasUnten());
    const nvkVerteilerStutzen& second = *back.getStutzen(1, false);
    EXPECT_EQ(second.returnFlag, 1);
    EXPECT_EQ(second.medium, L"RL");
    EXPECT_EQ(second.ownPartsSet, 1);
    EXPECT_EQ(second.partsSet, L"Piping_COPPER");
    ASSERT_TRUE(second.hasUnten());
    // getUnten() is not const, hence the cast. With false it does not create a nozzle, so what is
    // checked here was really read from the file.
    EXPECT_DOUBLE_EQ(const_cast<nvkVerteilerStutzen&>(second).getUnten(false)->dn, 15);
    // fill() never switched the lower nozzle on. It is stored with its data all the same and comes
    // back inactive.
    EXPECT_EQ(const_cast<nvkVerteilerStutzen&>(second).getUnten(false)->active, 0);

    const nvkVerteilerEinbauteil& part = *back.getEinbauteil(0, 1);
    ASSERT_NE(part.type, nullptr);
    EXPECT_EQ(part.type->article, L"KH-PN40-DN25");
    EXPECT_DOUBLE_EQ(part.rotation, -90);
    EXPECT_DOUBLE_EQ(part.extraSpace, 20);
    EXPECT_EQ(part.forcePassPiece, 1);
    EXPECT_EQ(part.attachments, (std::vector<int>{0, 2}));
    EXPECT_EQ(back.getEinbauteil(2, 0)->type->displayName, L"Rohr");
    EXPECT_EQ(back.getEinbauteil(1, 0)->type->kind, 0);
    ASSERT_NE(back.getKopfStutzen(1, false), nullptr);
    EXPECT_EQ(back.getKopfStutzen(1, false)->name, L"Kopf");
    EXPECT_EQ(back.getKopfStutzen(0, false), nullptr);
}

// Pins the written format itself: node order, leaf names, position of each value and number
// format. The round trip alone would still pass if writer and reader changed together, while files
// already saved became unreadable.
TEST_F(SetUpFileTest, FileLayoutReadByAnIndependentParser)
{
    nvkVerteilerAufbau setUp;
    fill(setUp);
    const auto path = scratch("layout.manifold");
    ASSERT_EQ(setUp.saveToFile(path.wstring()), 1);
    const std::vector<ParsedNode> nodes = parseFile(path);
    std::vector<std::wstring> names;
    // The depth is put in front of the name so that one list checks both nesting and order:
    // "2Einbauteil" is a part below a nozzle.
    for (const ParsedNode& node : nodes) names.push_back(std::to_wstring(node.depth) + node.name);
    // Each of the three nozzles has one part node per level, two here, including empty slots. The
    // resulting indices are used below: 3, 6 and 9 are the nozzles, 4 and 5 the parts of the first
    // one, 12 the head nozzle.
    EXPECT_EQ(names, (std::vector<std::wstring>{L"0Verteiler", L"1Config", L"1Balken", L"1Stutzen", L"2Einbauteil",
                                                L"2Einbauteil", L"1Stutzen", L"2Einbauteil", L"2Einbauteil",
                                                L"1Stutzen", L"2Einbauteil", L"2Einbauteil", L"1KopfStutzenR"}));
    const auto& root = nodes[0].leaves;
    EXPECT_EQ(root.at(L"VER"), (std::vector<std::wstring>{L"1"}));
    // Pairs of distance and fixed flag, first the left end and then the right end, which was not
    // set.
    EXPECT_EQ(root.at(L"StAbstLR"), (std::vector<std::wstring>{L"111.500000", L"1", L"0.000000", L"0"}));
    // Three nozzles have two distances between them, so there are two pairs: the first free, the
    // second fixed at 222.25.
    EXPECT_EQ(root.at(L"StAbst"), (std::vector<std::wstring>{L"0.000000", L"0", L"222.250000", L"1"}));
    EXPECT_EQ(root.at(L"SpHoehen"), (std::vector<std::wstring>{L"180.000000", L"95.000000"}));
    EXPECT_EQ(nodes[1].leaves.at(L"DATA"),
              (std::vector<std::wstring>{L"0.000000", L"7.000000", L"100.000000", L"100.000000"}));
    const auto& beam = nodes[2].leaves;
    EXPECT_EQ(beam.at(L"DATA").size(), 13u);
    EXPECT_EQ(beam.at(L"DATA")[1], L"Piping_STEEL_HEATING");
    // These indices count from 0, whereas replaceLeafValue() and the refusal messages count from
    // 1. The console count at index 7 is therefore "Wert 8" in a refusal.
    EXPECT_EQ(beam.at(L"DATA")[2], L"10.000000");
    EXPECT_EQ(beam.at(L"DATA")[3], L"1");
    EXPECT_EQ(beam.at(L"DATA")[7], L"2");
    EXPECT_EQ(beam.at(L"DATA")[12], L"4.500000");
    // A beam without insulation writes a dash for the article and 0 for the thickness.
    EXPECT_EQ(beam.at(L"ISOLIERUNG"), (std::vector<std::wstring>{L"-", L"0"}));
    const auto& nozzle = nodes[3].leaves.at(L"DATA");
    // The name has to arrive as a single value although it contains the separator. Index 5 is the
    // DN, 6 the minimum height, 8 the spread, 9 the power and 13 the PN.
    EXPECT_EQ(nozzle, (std::vector<std::wstring>{L"Heizung: Vorlauf", L"0", L"0", L"VL", L"Piping_STEEL_HEATING",
                                                 L"25.000000", L"150.000000", L"4", L"20.000000", L"12000.000000",
                                                 L"1.000000", L"0", L"1", L"16.000000"}));
    // A nozzle without a lower nozzle omits the leaf altogether instead of writing an empty one.
    EXPECT_EQ(nodes[3].leaves.count(L"DATA_UNTEN"), 0u);
    // The lower nozzle uses the value order of DATA, so its DN is at index 5 as well.
    EXPECT_EQ(nodes[6].leaves.at(L"DATA_UNTEN")[5], L"15.000000");
    // Rotation, pass piece flag, extra space, part kind, catalogue and article come first, then
    // the number of attachments and the attachments. With two of them the leaf has 7 + 2 = 9
    // values.
    EXPECT_EQ(nodes[5].leaves.at(L"DATA"),
              (std::vector<std::wstring>{L"-90.000000", L"1", L"20.000000", L"2", L"ARM_NORD", L"KH-PN40-DN25", L"2",
                                         L"0", L"2"}));
    // The empty slot at level 0 still writes its seven fixed values, with kind 0, empty names and
    // no attachments. This keeps the part above it at its own level.
    EXPECT_EQ(nodes[4].leaves.at(L"DATA"),
              (std::vector<std::wstring>{L"0.000000", L"0", L"0.000000", L"0", L"", L"", L"0"}));
}

// Each case is wrong in one respect only: a version above 1 under the right root, or a foreign
// root with the right version. Both must return 0 before anything is taken over.
TEST_F(SetUpFileTest, RefusedTreesLeaveTheSetUpAsItWas)
{
    struct Case {
        const char* name;
        std::wstring root;
        std::wstring version;
    } cases[] = {
        {"newer version", L"Verteiler", L"2"},
        {"another root", L"Behaelter", L"1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nvkVerteilerAufbau setUp;
        fill(setUp);
        CNode tree(c.root);
        tree.AddLeaf(L"VER", c.version);
        // One nozzle in the refused tree against three in the set-up: if reading had begun before
        // the refusal, the count or the name checked below would differ.
        tree.AddChild(L"Stutzen");
        EXPECT_EQ(setUp.fromNode(&tree), 0);
        EXPECT_EQ(setUp.getAnzahlStutzen(), 3);
        EXPECT_EQ(setUp.getStutzen(0, false)->name, L"Heizung: Vorlauf");
        EXPECT_DOUBLE_EQ(setUp.getAbstandLinks(), 111.5);
    }
    nvkVerteilerAufbau setUp;
    EXPECT_EQ(setUp.fromNode(nullptr), 0);
    EXPECT_EQ(setUp.readFromFile(scratch("fehlt.manifold").wstring()), 0);
}

// The node at the path below the root; "Stutzen#2" is the second child of that name.
CNode* nodeAt(CNode& root, const std::vector<std::wstring>& path)
{
    CNode* node = &root;
    for (const std::wstring& step : path) {
        const std::size_t hash = step.find(L'#');
        const std::wstring name = step.substr(0, hash);
        // Counts down on matching names only, because the name is compared before the decrement.
        // For "Stutzen#2" the first nozzle lowers the count to 1 and the second to 0, which
        // selects it. A step without a number means the first match, and an empty path returns the
        // root.
        int wanted = hash == std::wstring::npos ? 1 : std::stoi(step.substr(hash + 1));
        CNode* found = nullptr;
        for (int i = 0; i < node->NrOfChildren() && !found; ++i)
            if (node->GetChildAt(i)->GetName() == name && --wanted == 0) found = node->GetChildAt(i);
        if (!found) return nullptr;
        node = found;
    }
    return node;
}

// Damages one value at a time in an otherwise valid tree. The reader must refuse it as a whole and
// tell the user which leaf and which value is at fault.
TEST_F(SetUpFileTest, SizesAndCountsOutOfRangeRefuseTheTreeNamingLeafAndValue)
{
    nvkVerteilerAufbau source;
    fill(source);
    // toNode() hands over a new tree, which the temporary pointer deletes at the end of the
    // statement. The text serves as the undamaged master for all cases.
    const std::wstring text = std::unique_ptr<CNode>(source.toNode())->WriteToString(L':');
    struct Case {
        const char* name;
        std::vector<std::wstring> path;
        const wchar_t* leaf;
        // Counted from 1. In leaves made of pairs the flags count too, so position 3 of StAbst is
        // the second distance, not the third.
        int position;
        const wchar_t* value;
        // The text expected within the refusal. It names the path below the root without the
        // number of the nozzle, so the second nozzle also appears as "Stutzen".
        const wchar_t* named;
    } cases[] = {
        {"100000 consoles", {L"Balken"}, L"DATA", 8, L"100000", L"\"Balken/DATA\", Wert 8: \"100000\""},
        {"a console height of 1e300", {L"Balken"}, L"DATA", 7, L"1e300", L"\"Balken/DATA\", Wert 7: \"1e300\""},
        {"a negative clear distance", {L"Balken"}, L"DATA", 6, L"-1", L"\"Balken/DATA\", Wert 6: \"-1\""},
        {"insulation of 1 m", {L"Balken"}, L"ISOLIERUNG", 2, L"1000", L"\"Balken/ISOLIERUNG\", Wert 2: \"1000\""},
        {"a level height of 1e300", {}, L"SpHoehen", 2, L"1e300", L"\"SpHoehen\", Wert 2: \"1e300\""},
        {"a distance beyond any double", {}, L"StAbst", 3, L"1e999", L"\"StAbst\", Wert 3: \"1e999\""},
        {"a negative end distance", {}, L"StAbstLR", 3, L"-5", L"\"StAbstLR\", Wert 3: \"-5\""},
        {"a nozzle DN -5", {L"Stutzen#1"}, L"DATA", 6, L"-5", L"\"Stutzen/DATA\", Wert 6: \"-5\""},
        {"a lower nozzle 6 m high", {L"Stutzen#2"}, L"DATA_UNTEN", 7, L"6000", L"\"Stutzen/DATA_UNTEN\", Wert 7: \"6000\""},
        {"room of 1e300 above a part", {L"Stutzen#1", L"Einbauteil#2"}, L"DATA", 3, L"1e300",
         L"\"Stutzen/Einbauteil/DATA\", Wert 3: \"1e300\""},
        {"a head nozzle DN 1e300", {L"KopfStutzenR"}, L"DATA", 6, L"1e300", L"\"KopfStutzenR/DATA\", Wert 6: \"1e300\""},
        {"an axis distance of nan", {L"Balken"}, L"DATA", 5, L"nan", L"\"Balken/DATA\", Wert 5: \"nan\""},
        {"a nozzle distance with letters", {}, L"StAbst", 1, L"12a", L"\"StAbst\", Wert 1: \"12a\""},
        {"a console count of inf", {L"Balken"}, L"DATA", 8, L"inf", L"\"Balken/DATA\", Wert 8: \"inf\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CNode tree;
        ASSERT_TRUE(tree.ReadFromString(text, L':'));
        CNode* holder = nodeAt(tree, c.path);
        ASSERT_TRUE(holder && holder->FindLeaf(c.leaf));
        replaceLeafValue(*holder->FindLeaf(c.leaf), c.position, c.value);
        nvkVerteilerAufbau setUp;
        fill(setUp);
        // The tree comes from the same fill(), so the set-up would look the same whether it was
        // read or not. The changed name makes a partial read visible.
        setUp.getStutzen(0, false)->name = L"bleibt";
        std::wstring refusal;
        EXPECT_EQ(setUp.fromNode(&tree, &refusal), 0);
        EXPECT_NE(refusal.find(c.named), std::wstring::npos) << std::string(refusal.begin(), refusal.end());
        EXPECT_EQ(setUp.getStutzen(0, false)->name, L"bleibt") << "the set-up in the dialog stays";
        // The count of 2 is the default that fill() leaves alone. It would change if the beam were
        // taken over before a later value is refused.
        EXPECT_EQ(setUp.getBalken()->consoleCount, 2);
    }

    // At the limits the tree is read.
    CNode tree;
    // The limits themselves are allowed: 100 consoles and a height of 5000 are read, so the range
    // checks must include their ends.
    ASSERT_TRUE(tree.ReadFromString(text, L':'));
    replaceLeafValue(*tree.FindChild(L"Balken")->FindLeaf(L"DATA"), 8, L"100");
    replaceLeafValue(*tree.FindChild(L"Balken")->FindLeaf(L"DATA"), 7, L"5000");
    nvkVerteilerAufbau setUp;
    ASSERT_EQ(setUp.fromNode(&tree), 1);
    EXPECT_EQ(setUp.getBalken()->consoleCount, 100);
    EXPECT_DOUBLE_EQ(setUp.getBalken()->consoleHeight, 5000);
}

// Every value of every leaf of every node of a set-up's tree (ends, distances, levels, the
// configuration, the beam, each nozzle, its lower nozzle and its parts, the head nozzle),
// replaced in turn by a text a damaged drawing or file may hold: the tree is refused and the
// set-up in the dialog stays, or it reads with every number finite and in the range its dialog
// allows, and every flag and kind one the set-up knows.
TEST_F(SetUpFileTest, AbsurdValuesInEveryStoredFieldAreRefusedOrReadSafely)
{
    nvkVerteilerAufbau source;
    fill(source);
    std::unique_ptr<CNode> written(source.toNode());
    const std::wstring text = written->WriteToString(L':');
    // Covers text that is no finite number, huge and negative numbers, an integer too large for 32
    // bits, and plain letters. The harmless looking 3 is aimed at flags and kinds, for which it
    // may be out of range.
    const std::wstring absurd[] = {L"nan", L"1e300", L"-1e300", L"-1", L"99999999999", L"3", L"abc"};
    const double maxDn = nvkTubeplanLimit(nvkLimit::kDn).highest;
    auto within = [](double x, double lowest, double highest) { return std::isfinite(x) && x >= lowest && x <= highest; };
    auto expectNozzleSafe = [&](const nvkVerteilerStutzen& n) {
        // The range begins at -1, not 0: a DN of -1 passes here, while the test above expects -5
        // to be refused.
        EXPECT_TRUE(within(n.dn, -1, maxDn)) << n.dn;
        EXPECT_TRUE(within(n.minHeight, 0, 5000)) << n.minHeight;
        EXPECT_TRUE(within(n.spread, 0, 100)) << n.spread;
        EXPECT_TRUE(within(n.power, 0, 1e8)) << n.power;
        EXPECT_TRUE(within(n.velocity, 0, 10)) << n.velocity;
        EXPECT_TRUE(within(n.pn, 0, 1000)) << n.pn;
        EXPECT_TRUE(n.returnFlag == 0 || n.returnFlag == 1) << n.returnFlag;
        EXPECT_TRUE(n.active == 0 || n.active == 1) << n.active;
        for (const auto& part : n.parts) {
            EXPECT_TRUE(within(part->rotation, -360, 360)) << part->rotation;
            EXPECT_TRUE(within(part->extraSpace, 0, 5000)) << part->extraSpace;
        }
    };
    auto expectSafe = [&](nvkVerteilerAufbau& setUp) {
        EXPECT_TRUE(within(setUp.getAbstandLinks(), 0, 100000));
        EXPECT_TRUE(within(setUp.getAbstandRechts(), 0, 100000));
        // The distance i lies between nozzle i and i + 1.
        const int nozzles = setUp.getAnzahlStutzen();
        for (int i = 0; i + 1 < nozzles; ++i) EXPECT_TRUE(within(setUp.getStutzenAbstand(i), 0, 100000));
        for (int i = 0; i < setUp.getAnzahlEbenen(); ++i) EXPECT_TRUE(within(setUp.getSpindelHoehe(i), 0, 100000));
        // Configuration values have no range here; they must merely be finite.
        for (double x : setUp.getConfig().values) EXPECT_TRUE(std::isfinite(x)) << x;
        const nvkVerteilerBalken& beam = *setUp.getBalken();
        EXPECT_TRUE(within(beam.nozzlePn, 0, 1000)) << beam.nozzlePn;
        EXPECT_TRUE(beam.distanceMode == nvkVerteilerBalken::kAxisDistance ||
                    beam.distanceMode == nvkVerteilerBalken::kClearDistance)
            << beam.distanceMode;
        EXPECT_TRUE(within(beam.axisDistance, 0, 10000) && within(beam.clearDistance, 0, 10000));
        EXPECT_TRUE(within(beam.consoleHeight, 0, 5000));
        EXPECT_TRUE(beam.consoleCount >= 0 && beam.consoleCount <= 100);
        EXPECT_TRUE(std::isfinite(beam.reserve1) && std::isfinite(beam.reserve2));
        EXPECT_TRUE(within(beam.flowTemperature, -50, 200)) << beam.flowTemperature;
        EXPECT_TRUE(within(beam.returnTemperature, -50, 200)) << beam.returnTemperature;
        EXPECT_TRUE(within(beam.operatingPressure, 0, 100)) << beam.operatingPressure;
        EXPECT_TRUE(beam.insulationThickness >= 0 && beam.insulationThickness <= 500);
        for (int i = 0; i < setUp.getAnzahlStutzen(); ++i) {
            nvkVerteilerStutzen& nozzle = *setUp.getStutzen(i, false);
            expectNozzleSafe(nozzle);
            if (nozzle.hasUnten()) expectNozzleSafe(*nozzle.getUnten(false));
        }
        // A head nozzle that does not exist returns null and is passed over.
        for (int i = 0; i < 2; ++i)
            if (const nvkVerteilerStutzen* head = setUp.getKopfStutzen(i, false)) expectNozzleSafe(*head);
    };
    // Every node of the written tree as its path of child indices.
    std::vector<std::vector<int>> paths = {{}};
    // Walks the tree level by level while the list grows: the empty path of the root adds {0}, {1}
    // and so on, and each of these later adds its own children. The loop runs over an index
    // because push_back() may move the elements and invalidate iterators.
    for (std::size_t next = 0; next < paths.size(); ++next) {
        const CNode* node = written.get();
        for (int index : paths[next]) node = node->GetChildAt(index);
        for (int i = 0; i < node->NrOfChildren(); ++i) {
            std::vector<int> child = paths[next];
            child.push_back(i);
            paths.push_back(child);
        }
    }
    for (const std::vector<int>& path : paths) {
        const CNode* node = written.get();
        for (int index : path) node = node->GetChildAt(index);
        for (int leaf = 0; leaf < node->NrOfLeaves(); ++leaf) {
            const std::wstring leafName = node->GetLeafAt(leaf)->GetKey();
            const int values = node->GetLeafAt(leaf)->NrOfValues(L':');
            for (int position = 1; position <= values; ++position) {
                for (const std::wstring& value : absurd) {
                    SCOPED_TRACE(testing::Message() << std::string(node->GetName().begin(), node->GetName().end()) << " "
                                                    << std::string(leafName.begin(), leafName.end()) << " value " << position
                                                    << " \"" << std::string(value.begin(), value.end()) << "\"");
                    CNode tree;
                    // A fresh tree for every single value, so that damage from one round cannot
                    // cause or hide a refusal in the next.
                    ASSERT_TRUE(tree.ReadFromString(text, L':'));
                    CNode* target = &tree;
                    for (int index : path) target = target->GetChildAt(index);
                    // The path of child indices found in the written tree also fits this one,
                    // since both have the same structure. The leaf is looked up again by name
                    // because it belongs to another tree.
                    replaceLeafValue(*target->FindLeaf(leafName), position, value);
                    nvkVerteilerAufbau setUp;
                    fill(setUp);
                    setUp.getStutzen(0, false)->name = L"bleibt";
                    // Both outcomes are accepted. A refusal must leave the set-up untouched; a
                    // successful read goes on to the range checks below.
                    if (setUp.fromNode(&tree) == 0) {
                        EXPECT_EQ(setUp.getStutzen(0, false)->name, L"bleibt") << "the set-up in the dialog stays";
                        continue;
                    }
                    expectSafe(setUp);
                }
            }
        }
    }
}

// Every nozzle gets a part per level of the first: a file with thousands of nozzle or part
// nodes asked for millions of parts and lost the dialog. Counts beyond the grid refuse the tree.
TEST_F(SetUpFileTest, NozzleAndLevelCountsBeyondTheGridRefuseTheTree)
{
    nvkVerteilerAufbau source;
    fill(source);
    const std::wstring text = std::unique_ptr<CNode>(source.toNode())->WriteToString(L':');
    struct Case {
        const char* name;
        // These are added to the three nozzles already there, so 1001 gives 1004 in total, above
        // the limit of 1000.
        int nozzles;      // "Stutzen" nodes added (copies of the first)
        // addParts() takes this as the total to reach. The first nozzle already has two parts, so
        // 9 adds seven more; the head nozzle starts with none and gets all nine.
        int extraParts;   // part nodes added to the first nozzle
        int headParts;    // part nodes added to the right head nozzle
        const wchar_t* named;  // null: read
    } cases[] = {
        {"1001 nozzles", 1001, 0, 0, L"1000 Stutzen"},
        {"nine levels", 0, 9, 0, L"Ebenen"},
        {"a head nozzle of nine levels", 0, 0, 9, L"KopfStutzenR"},
        {"the grid's eight levels", 0, 8, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CNode tree;
        ASSERT_TRUE(tree.ReadFromString(text, L':'));
        CNode* first = tree.FindChild(L"Stutzen");
        ASSERT_TRUE(first && first->NrOfChildren() > 0);
        // An existing part serves as the template, so the added nodes are valid in themselves and
        // the tree can be refused for its counts alone.
        const std::wstring partText = first->GetChildAt(0)->WriteToString(L':');
        auto addParts = [&](CNode* nozzle, int wanted) {
            while (nozzle->NrOfChildren() < wanted) {
                CNode* part = new CNode();
                ASSERT_TRUE(part->ReadFromString(partText, L':'));
                nozzle->AddChild(part);
            }
        };
        if (c.extraParts) addParts(first, c.extraParts);
        if (c.headParts) addParts(tree.FindChild(L"KopfStutzenR"), c.headParts);
        // Taken after the parts were added, so that copies of the nozzle would carry the same
        // number of levels as the first.
        const std::wstring nozzleText = first->WriteToString(L':');
        for (int i = 0; i < c.nozzles; ++i) {
            CNode* nozzle = new CNode();
            ASSERT_TRUE(nozzle->ReadFromString(nozzleText, L':'));
            tree.AddChild(nozzle);
        }
        nvkVerteilerAufbau setUp;
        fill(setUp);
        setUp.getStutzen(0, false)->name = L"bleibt";
        std::wstring refusal;
        if (!c.named) {
            EXPECT_EQ(setUp.fromNode(&tree, &refusal), 1);
            // The number of levels follows from the parts of the first nozzle: eight parts give
            // eight levels, the highest count that is still read.
            EXPECT_EQ(setUp.getAnzahlEbenen(), c.extraParts);
            continue;
        }
        EXPECT_EQ(setUp.fromNode(&tree, &refusal), 0);
        EXPECT_NE(refusal.find(c.named), std::wstring::npos) << std::string(refusal.begin(), refusal.end());
        EXPECT_EQ(setUp.getStutzen(0, false)->name, L"bleibt") << "the set-up in the dialog stays";
    }
}

// A part whose article is no longer in the index must not vanish from the list. If its slot were
// dropped, the ball valve would move from level 2 down to level 1.
TEST_F(SetUpFileTest, PartWithoutInstalledTypeStaysAnEmptySlotAtItsLevel)
{
    nvkVerteilerAufbau setUp;
    setUp.ensureSize(1, 3);
    setUp.getEinbauteil(0, 1)->type = findVerteilerBauteil(2, L"ARM_NORD", L"AK-PN16-DN25");
    setUp.getEinbauteil(0, 2)->type = findVerteilerBauteil(2, L"ARM_NORD", L"KH-PN40-DN25");
    const auto path = scratch("fehlender-typ.manifold");
    ASSERT_EQ(setUp.saveToFile(path.wstring()), 1);
    // The butterfly valve left the catalogue since.
    useFittingIndex({kIndex[0]});
    nvkVerteilerAufbau back;
    ASSERT_EQ(back.readFromFile(path.wstring()), 1);
    EXPECT_EQ(back.getAnzahlEbenen(), 3);
    // Compares the pointer, so the slot must refer to the current shared empty type and not to
    // some record without a name.
    EXPECT_EQ(back.getEinbauteil(0, 1)->type, currentEmptyBauteil());
    EXPECT_EQ(back.getEinbauteil(0, 2)->type->article, L"KH-PN40-DN25");
    // Without any fitting index every catalogue part is an empty slot.
    useFittingIndex({});
    nvkVerteilerAufbau bare;
    ASSERT_EQ(bare.readFromFile(path.wstring()), 1);
    EXPECT_EQ(bare.getAnzahlEbenen(), 3);
    EXPECT_EQ(bare.getEinbauteil(0, 2)->type->kind, 0);
}

// The seventh value is the number of attachments, followed by the attachments themselves. The
// reader takes the smaller of the count and the values present: 2000000000 with three values gives
// three, 1 with two values gives one, and a negative count gives none.
TEST_F(SetUpFileTest, AttachmentCountNeverExceedsTheStoredValues)
{
    struct Case {
        const char* name;
        std::wstring data;
        std::vector<int> attachments;
    } cases[] = {
        {"huge count", L"0:0:0:1:::2000000000:4:5:6", {4, 5, 6}},
        {"negative count", L"0:0:0:1:::-3:4:5", {}},
        {"count below the values", L"0:0:0:1:::1:4:5", {4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CNode node(L"Einbauteil");
        node.AddLeaf(L"VER", L"1");
        node.AddLeaf(L"DATA", c.data);
        nvkVerteilerEinbauteil part;
        EXPECT_EQ(part.fromNode(&node), 1);
        EXPECT_EQ(part.attachments, c.attachments);
        // Kind 1 with empty catalogue and article resolves to the plain pipe, whatever the
        // attachment count says.
        EXPECT_EQ(part.type->displayName, L"Rohr");
    }
}

// The beam keeps its plain accessories in a list and its insulation separately. Reading the same
// file twice into one object must replace the list, not add to it, or the second round would find
// four entries instead of two.
TEST_F(SetUpFileTest, BeamReadsItsTypeAccessoriesOnce)
{
    auto type = makeType(L"Sinus 1", nvkVerteilerBalkenDaten::kSinus);
    for (const auto& [article, insulation] :
         std::vector<std::pair<std::wstring, int>>{{L"KON-1", 0}, {L"ENTL-1", 0}, {L"ISO-30", 1}, {L"ISO-50", 1}}) {
        auto accessory = std::make_unique<CnvkVerteilerZubehoer>();
        accessory->article = article;
        accessory->insulation = insulation;
        accessory->selected = 1;
        type->accessories.push_back(std::move(accessory));
    }
    useManifoldTypes({type});
    nvkVerteilerAufbau setUp;
    nvkVerteilerBalken& beam = *setUp.getBalken();
    // The type is looked up by name because useManifoldTypes() installs copies; the local record
    // is not the installed one.
    beam.setTyp(findVerteilerTypByName(L"Sinus 1"));
    ASSERT_TRUE(setUp.hasBalkenTyp());
    // The beam gets its own copies, so clearing the selection below changes the beam and leaves
    // the type's record selected.
    for (const auto& accessory : beam.type->accessories)
        if (!accessory->insulation) beam.accessories.push_back(std::make_unique<CnvkVerteilerZubehoer>(*accessory));
    beam.accessories[0]->selected = 0;
    // Index 3 is ISO-50, the last of the four accessories added above.
    beam.setInsulation(beam.type->accessories[3].get());
    beam.insulationThickness = 50;
    const auto path = scratch("zubehoer.manifold");
    ASSERT_EQ(setUp.saveToFile(path.wstring()), 1);

    nvkVerteilerAufbau back;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(back.readFromFile(path.wstring()), 1);
        const nvkVerteilerBalken& read = *back.getBalken();
        EXPECT_EQ(read.type, findVerteilerTypByName(L"Sinus 1"));
        ASSERT_EQ(read.accessories.size(), 2u);
        EXPECT_EQ(read.accessories[0]->article, L"KON-1");
        // The deselected accessory has to come back deselected, although its record in the type is
        // selected.
        EXPECT_EQ(read.accessories[0]->selected, 0);
        EXPECT_EQ(read.accessories[1]->selected, 1);
        EXPECT_EQ(read.accessories[1]->shortText, L"ENTL-1") << "no product: the article key";
        ASSERT_NE(read.insulation, nullptr);
        EXPECT_EQ(read.insulation->article, L"ISO-50");
        EXPECT_EQ(read.insulationThickness, 50);
    }

    // A type that is not installed reads with the empty default type and no insulation.
    CNode beamNode(L"Balken");
    // Three values instead of the full thirteen: a shorter beam leaf is read as well.
    beamNode.AddLeaf(L"DATA", L"Unbekannt:Piping_STEEL_HEATING:6");
    beamNode.AddLeaf(L"ISOLIERUNG", L"-:0");
    nvkVerteilerBalken other;
    ASSERT_EQ(other.fromNode(&beamNode), 1);
    EXPECT_EQ(other.type, getDefaultVerteilerTyp());
    EXPECT_EQ(other.insulation, nullptr);
    EXPECT_TRUE(other.accessories.empty());
}

// The same tree text that goes into a file can be stored in a drawing variable of an object and
// read back from there.
TEST_F(SetUpFileTest, SetUpFromTheComponentVariable)
{
    ConstructionDrawing drawing;
    nvkVerteilerAufbau setUp;
    fill(setUp);
    std::unique_ptr<CNode> tree(setUp.toNode());
    const AcDbObjectId component = drawing.db()->currentSpaceId();  // any object id will do for the variable
    ASSERT_EQ(nvkTubeplanVars()->set(L"MANIFOLD_DATA", tree->WriteToString(L':'), VST_OBJECT, component), kVarOk);
    nvkVerteilerAufbau back;
    ASSERT_EQ(back.readFromObject(component), 1);
    EXPECT_EQ(back.getStutzen(0, false)->name, L"Heizung: Vorlauf");
    EXPECT_EQ(back.getAnzahlEbenen(), 2);
    nvkVerteilerAufbau none;
    // A null id and an object that was never given the variable both return 0.
    EXPECT_EQ(none.readFromObject(AcDbObjectId::kNull), 0);
    EXPECT_EQ(none.readFromObject(drawing.db()->blockTableId()), 0);
}

TEST_F(SetUpFileTest, TemporaryCopyIsMadeForAPathWrittenWithBackslashes)
{
    nvkVerteilerAufbau setUp;
    fill(setUp);
    const std::filesystem::path copy = std::filesystem::path(verteilerPrivateTempFolder()) / "tmpVerteilerAufbau.manifold";
    // Removes a copy left by an earlier run, so that the check for its existence below proves that
    // this save made it.
    std::filesystem::remove(copy);
    const auto path = scratch("windows.manifold");
    std::wstring windowsForm = path.wstring();
    // On this platform a backslash is an ordinary character in a file name. Without conversion the
    // save would create a file with backslashes in its name, and the check at the normal path
    // would fail.
    std::replace(windowsForm.begin(), windowsForm.end(), L'/', L'\\');
    ASSERT_EQ(setUp.saveToFile(windowsForm), 1);
    ASSERT_TRUE(std::filesystem::exists(path));
    ASSERT_TRUE(std::filesystem::exists(copy));
    std::ifstream written(copy), original(path);
    std::stringstream a, b;
    a << written.rdbuf();
    b << original.rdbuf();
    EXPECT_EQ(a.str(), b.str());
}

TEST_F(SetUpFileTest, TemporaryCopyIsPrivateAndReplacesAPlantedLink)
{
    nvkVerteilerAufbau setUp;
    fill(setUp);
    const std::filesystem::path folder = verteilerPrivateTempFolder();
    ASSERT_FALSE(folder.empty());
    // For a path that ends in a separator the first parent_path() only drops the separator and the
    // second gives the containing folder: "/t/x/" becomes "/t/x", then "/t". The temporary folder
    // thus lies inside the test's scratch folder.
    EXPECT_EQ(folder.parent_path().parent_path(), m_folder);
    struct stat info {};
    ASSERT_EQ(::lstat(folder.c_str(), &info), 0);
    // The mask leaves the permission bits: the owner may do everything, group and others nothing.
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    const std::filesystem::path victim = scratch("fremd.txt");
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the link to it is made.
    std::ofstream(victim) << "unberührt";
    const std::filesystem::path copy = folder / "tmpVerteilerAufbau.manifold";
    // The link occupies the name of the copy. Writing through it would put the manifold text into
    // the other file, so the save has to replace the link by a file of its own.
    std::filesystem::create_symlink(victim, copy);
    const auto path = scratch("anlage.manifold");
    ASSERT_EQ(setUp.saveToFile(path.wstring()), 1);
    EXPECT_FALSE(std::filesystem::is_symlink(copy));
    std::ifstream written(copy), original(path), planted(victim);
    std::stringstream a, b, v;
    a << written.rdbuf();
    b << original.rdbuf();
    v << planted.rdbuf();
    EXPECT_EQ(a.str(), b.str());
    // The target of the link keeps its text, which shows that the copy was not written through it.
    EXPECT_EQ(v.str(), "unberührt");

    // A link planted in place of the folder itself is not used: the file is still saved.
    std::filesystem::remove_all(folder);
    const std::filesystem::path elsewhere = scratch("anderswo");
    std::filesystem::create_directories(elsewhere);
    std::filesystem::create_directory_symlink(elsewhere, folder.parent_path());
    // An empty path tells the caller that no private folder is available.
    EXPECT_TRUE(verteilerPrivateTempFolder().empty());
    // The copy is optional: without a folder for it the save itself still succeeds and returns 1.
    ASSERT_EQ(setUp.saveToFile(path.wstring()), 1);
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere));
    // A file that cannot be written makes no copy.
    EXPECT_EQ(setUp.saveToFile((m_folder / "fehlt" / "x.manifold").wstring()), 0);
}

}  // namespace
