// The generated sample installation: parts sets in the layout of data/README.md, every
// article they name present in its material database, the article sets and accessories
// of the steel set, the insulation and installation records, and the generator's files
// up to date with the generator.
#include "Catabase.h"

#include "CLeaf.h"
#include "CNode.h"
#include "PrdFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <map>
#include <set>

namespace fs = std::filesystem;

namespace {

fs::path dataDir()
{
    // NORVAK_SOURCE_DIR is a compile-time macro, so the path to the data is fixed when the test is
    // built.
    return fs::path(NORVAK_SOURCE_DIR) / "data";
}

// Returns null after recording a failure, so callers assert on the result before using it. The
// tree belongs to the returned pointer; the CNode and CLeaf pointers the tests take from it must
// not outlive it.
std::unique_ptr<CNode> readTree(const fs::path& path)
{
    auto root = std::make_unique<CNode>();
    basekit::PrdError error;
    if (!basekit::readPrdFile(path.wstring(), L':', *root, error)) {
        // ADD_FAILURE and not an ASSERT macro, because those return without a value and do not
        // compile in a function that returns one.
        ADD_FAILURE() << "cannot read " << path << ": " << fs::path(error.text()).string();
        return nullptr;
    }
    return root;
}

// A missing leaf gives an empty string, so callers cannot tell it from a leaf whose value is
// empty.
std::wstring leafValue(const CNode& node, const wchar_t* key)
{
    CLeaf* leaf = node.FindLeaf(key);
    return leaf ? leaf->GetValue() : std::wstring();
}

// Value counts per key level (smallest, largest) of each table kind, and the level whose
// leaf starts with the article number (0: the kind has no articles).
struct KindLayout {
    // Both bounds are inclusive and the number of pairs is the nesting depth. For "feste Boegen",
    // {3, 3} and {3, 14} mean a level 1 leaf with exactly 3 values and level 2 leaves with 3 to
    // 14, and article level 2 puts the article number in the latter.
    std::vector<std::pair<int, int>> levels;
    // Counts from 1 while `levels` is indexed from 0, so users subtract 1.
    int articleLevel;
};

// Returns a reference to one static map because the caller compares the iterator of one call with
// end() of another, which is valid only within the same container.
const std::map<std::wstring, KindLayout>& kindLayouts()
{
    static const std::map<std::wstring, KindLayout> layouts = {
        {L"Rohre rawData V2", {{{18, 18}}, 1}},
        {L"Rohre rawData", {{{11, 11}}, 1}},
        {L"einfache Rohre", {{{9, 9}}, 1}},
        {L"Flexrohre rawData V1", {{{11, 11}}, 1}},
        {L"Boegen rawData", {{{23, 23}}, 1}},
        {L"variable Boegen", {{{6, 9}}, 1}},
        {L"feste Boegen", {{{3, 3}, {3, 14}}, 2}},
        {L"TStueck rawData V1", {{{34, 34}}, 1}},
        {L"einfaches TStueck", {{{24, 24}}, 1}},
        {L"reduzierendes TStueck", {{{15, 15}, {12, 12}}, 2}},
        {L"doppel-reduzierendes TStueck", {{{9, 9}, {9, 9}, {13, 13}}, 3}},
        {L"Reduzierung rawData V1", {{{21, 21}}, 1}},
        {L"ExzReduzierung rawData V1", {{{21, 21}}, 1}},
        {L"Uebergang rawData V1", {{{14, 14}}, 1}},
        {L"Schraubuebergang rawData V1", {{{14, 14}}, 1}},
        {L"Reduzierung rotbody V1", {{{8, 32}}, 1}},
        {L"Uebergang rotbody V1", {{{8, 32}}, 1}},
        {L"Flanschdichtung rawData V1", {{{9, 9}}, 1}},
        {L"Boden rawData V1", {{{13, 13}}, 1}},
        {L"Flachboden rawData V1", {{{9, 9}}, 1}},
        {L"Blindflansch rawData V1", {{{16, 16}}, 1}},
        {L"Flansch rawData V1", {{{24, 24}}, 1}},
        {L"Muffentabelle", {{{3, 3}}, 0}},
    };
    return layouts;
}

std::wstring levelKey(int level)
{
    return L"L" + std::to_wstring(level);
}

// Accepts the digits 0 to 9 only: an empty text, a sign, a blank or a decimal point fails. Leading
// zeros pass and the length is not limited, as the text is never converted here.
bool isWholeNumber(const std::wstring& text)
{
    if (text.empty())
        return false;
    for (wchar_t c : text) {
        if (c < L'0' || c > L'9')
            return false;
    }
    return true;
}

// Walks the entries of `level` held by `holder` (the table's "DATEN" node, or the node of
// the entry one level up, whose own leaf is `ownKey`); calls `row` with the leaves of
// every complete row, level 1 first.
void walkLevels(const CNode& holder, int level, int depth, const std::wstring& ownKey,
                std::vector<const CLeaf*>& path, const std::function<void(const std::vector<const CLeaf*>&)>& row)
{
    const std::wstring key = levelKey(level);
    // With depth 2, "DATEN" holds L1 nodes, and each of them holds its own L1 leaf followed by L2
    // leaves. Every L2 leaf then makes one row {L1 leaf, L2 leaf}, so an entry with three L2
    // leaves gives three rows that share the same L1 leaf.
    if (level == depth) {
        EXPECT_EQ(holder.NrOfChildren(), 0) << "the last level holds leaves only";
        // Only the outermost call passes an empty ownKey, because "DATEN" has no leaf of its own.
        // With a table of depth 1 every leaf of the holder is therefore a row.
        bool own = !ownKey.empty();
        for (int i = 0; i < holder.NrOfLeaves(); ++i) {
            const CLeaf* leaf = holder.GetLeafAt(i);
            // Leaf 0 of an entry node is already on the path, pushed by the call one level up, so
            // it is checked but does not count as a row.
            if (own && i == 0) {
                EXPECT_EQ(leaf->GetKey(), ownKey);
                continue;
            }
            EXPECT_EQ(leaf->GetKey(), key);
            // One path vector serves the whole walk, and every push is matched by a pop. The
            // callback sees it by reference and must copy what it wants to keep after returning.
            path.push_back(leaf);
            row(path);
            path.pop_back();
        }
        return;
    }
    // Above the last level, "DATEN" has no leaves and an entry node has exactly one, its own;
    // everything else must be a child node.
    EXPECT_EQ(holder.NrOfLeaves(), ownKey.empty() ? 0 : 1) << "a level with deeper levels holds nodes";
    EXPECT_GT(holder.NrOfChildren(), 0);
    for (int i = 0; i < holder.NrOfChildren(); ++i) {
        const CNode* entry = holder.GetChildAt(i);
        EXPECT_EQ(entry->GetName(), key);
        // The count is tested first so that leaf 0 exists when its key is read. A malformed entry
        // is skipped with its whole subtree, because without its leaf the path would be one short
        // and the deeper leaves would be checked against the wrong level.
        if (entry->NrOfLeaves() == 0 || entry->GetLeafAt(0)->GetKey() != key) {
            ADD_FAILURE() << "an entry node starts with its own leaf";
            continue;
        }
        path.push_back(entry->GetLeafAt(0));
        // The key of this level becomes the ownKey of the next, where leaf 0 must carry it.
        walkLevels(*entry, level + 1, depth, key, path, row);
        path.pop_back();
    }
}

// Each test of this fixture loads the databases it needs itself. TearDown unloads them even when a
// fatal assertion ended the test early, so nothing loaded carries over to the next test.
class SampleInstallation : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(matSetInstallationFolder((dataDir() / "catabase").wstring()), kMatOk);
    }
    void TearDown() override { matUnloadAll(); }
};

// The EXPECT checks go on after a failure, but a failing ASSERT leaves the whole test, so the
// files later in the list are then not examined.
TEST_F(SampleInstallation, PartsSetsFollowTheLayoutAndNameKnownArticles)
{
    struct Case {
        const char* file;
        std::wstring code;
        // A lower bound, so further tables can be added to a parts set without touching the test.
        int minTables;
    };
    const Case cases[] = {
        {"RWB_STAHL_PN16.prd", L"RWB", 12},
        {"KPM_KUPFER_PRESS.prd", L"KPM", 8},
        {"FWM_WELLSCHLAUCH.prd", L"FWM", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        auto root = readTree(dataDir() / "partssets" / c.file);
        ASSERT_TRUE(root);
        EXPECT_EQ(leafValue(*root, L"ID") + L".prd", fs::path(c.file).wstring());
        EXPECT_EQ(leafValue(*root, L"HERSTELLER_KZ"), c.code);
        const std::wstring kdx = leafValue(*root, L"KDX");
        // The parts set names its own material database. It is loaded before the rows are walked
        // because every article lookup below depends on it.
        ASSERT_EQ(matLoadDatabase(kdx.c_str(), 1), kMatOk);
        ASSERT_NE(root->FindChild(L"DEFAULT"), nullptr);
        const CNode* specials = root->FindChild(L"VERBINDUNGSTYPEN");
        ASSERT_NE(specials, nullptr);
        // All names are collected before any partner is checked, since a special type may name a
        // partner that is listed after it.
        std::set<std::wstring> specialNames;
        for (int i = 0; i < specials->NrOfLeaves(); ++i)
            specialNames.insert(specials->GetLeafAt(i)->GetKey());
        auto knownType = [&](const std::wstring& id) { return isWholeNumber(id) || specialNames.count(id) > 0; };
        for (int i = 0; i < specials->NrOfLeaves(); ++i) {
            const CLeaf* leaf = specials->GetLeafAt(i);
            // Leaves are indexed from 0, but the values within a leaf count from 1 to NrOfValues()
            // inclusive.
            for (int v = 1; v <= leaf->NrOfValues(); ++v)
                EXPECT_TRUE(knownType(leaf->GetStrLeafValue(v))) << "partner of a special connection type";
        }

        int tables = 0;
        int rows = 0;
        for (int t = 0; t < root->NrOfChildren(); ++t) {
            const CNode* table = root->GetChildAt(t);
            // These two children hold settings for the whole set. They have no rows and must not
            // count as tables.
            if (table->GetName() == L"DEFAULT" || table->GetName() == L"VERBINDUNGSTYPEN")
                continue;
            ++tables;
            SCOPED_TRACE(fs::path(table->GetName()).string());
            auto layout = kindLayouts().find(leafValue(*table, L"TABELLENART"));
            ASSERT_NE(layout, kindLayouts().end()) << "unknown table kind";
            // The table's own entry wins and "DEFAULT" fills in for a missing or empty one. If
            // both are empty the table has no such connection and nothing is checked.
            for (const wchar_t* key : {L"VERBINDUNG_A", L"VERBINDUNG_E", L"VERBINDUNG_T", L"VERBINDUNG_T2"}) {
                std::wstring id = leafValue(*table, key);
                if (id.empty() && root->FindChild(L"DEFAULT"))
                    id = leafValue(*root->FindChild(L"DEFAULT"), key);
                if (!id.empty()) {
                    EXPECT_TRUE(knownType(id)) << "connection type of an unknown kind";
                }
            }
            // Unlike the connection types, socket tables have no fallback in "DEFAULT". A name
            // given here must be a table of the same parts set, and that table must be of the kind
            // without articles.
            for (const wchar_t* key : {L"MuffenA", L"MuffenE", L"MuffenT", L"MuffenT2"}) {
                std::wstring socketTable = leafValue(*table, key);
                if (socketTable.empty())
                    continue;
                const CNode* node = root->FindChild(socketTable);
                ASSERT_NE(node, nullptr) << "socket table not in the parts set";
                EXPECT_EQ(leafValue(*node, L"TABELLENART"), L"Muffentabelle");
            }
            const CNode* data = table->FindChild(L"DATEN");
            ASSERT_NE(data, nullptr);
            ASSERT_EQ(table->GetChildAt(0), data) << "the rows are the table's first child";
            const KindLayout& kind = layout->second;
            std::vector<const CLeaf*> path;
            // The number of level pairs is the depth of the walk, and the empty key marks "DATEN"
            // as the outermost holder.
            walkLevels(*data, 1, static_cast<int>(kind.levels.size()), L"", path,
                       [&](const std::vector<const CLeaf*>& leaves) {
                           ++rows;
                           // The walk delivers one leaf per level, so both vectors have the same
                           // length. A row of "reduzierendes TStueck" is checked for 15 values in
                           // its first leaf and 12 in its second.
                           for (std::size_t level = 0; level < leaves.size(); ++level) {
                               int count = leaves[level]->NrOfValues();
                               EXPECT_GE(count, kind.levels[level].first);
                               EXPECT_LE(count, kind.levels[level].second);
                           }
                           // Leaves the lambda for this row only. Socket table rows are still
                           // counted and have their value counts checked.
                           if (kind.articleLevel == 0)
                               return;
                           // For "doppel-reduzierendes TStueck" the article level is 3, so the
                           // number is the first value of leaves[2].
                           std::wstring article = leaves[kind.articleLevel - 1]->GetStrLeafValue(1);
                           // A material key is the manufacturer code, a backslash and the article
                           // number, as in RWB\ST-BF16-DN100. An id of 0 means that the key is
                           // unknown.
                           unsigned long id = matIdOfKey((c.code + L"\\" + article).c_str());
                           EXPECT_NE(id, 0u) << "article without material record";
                           std::wstring text;
                           EXPECT_EQ(matShortText(text, id), kMatOk);
                           EXPECT_FALSE(text.empty());
                           EXPECT_EQ(matUnitText(text, id), kMatOk);
                           EXPECT_FALSE(text.empty());
                       });
        }
        // Without these two minimums a parts set with no tables or no rows would pass, as the
        // loops above would have nothing to check.
        EXPECT_GE(tables, c.minTables);
        EXPECT_GT(rows, 0);
    }
}

// Value n (1-based) of a leaf as a number.
double num(const CLeaf& leaf, int n)
{
    // std::stod throws on a text that does not start with a number. GoogleTest reports the
    // exception as a failure, and the rest of the test does not run.
    return std::stod(leaf.GetStrLeafValue(n));
}

// Rules the dimensions of each raw-data kind must keep among themselves.
TEST(SampleInstallationNumbers, RowsAreConsistentInThemselves)
{
    using Check = std::function<void(const CLeaf&, double density)>;
    // Keyed by table kind; a kind without an entry is not checked for its dimensions. The density
    // matters to the pipe rule only, the others leave the parameter unnamed.
    const std::map<std::wstring, Check> checks = {
        {L"Rohre rawData V2",
         [](const CLeaf& l, double density) {
             double d = num(l, 3), s = num(l, 5);
             // The bore, d - 2 * s, must stay positive.
             EXPECT_GT(d, 2 * s);
             // Pi * (d - s) * s is the ring area in mm2. With the density in kg/dm3, dividing by
             // 1000 gives kg/m: d = 114.3 and s = 3.6 make about 1252 mm2, and at 7.85 about 9.83
             // kg/m. The listed weight may be off by 1 percent, which leaves room for rounded
             // table values.
             EXPECT_NEAR(num(l, 6), M_PI * (d - s) * s * density / 1000.0, 0.01 * num(l, 6));  // kg/m
             EXPECT_GT(num(l, 8), 0.0);  // bar length
         }},
        {L"Boegen rawData",
         [](const CLeaf& l, double) {
             EXPECT_GT(num(l, 10), num(l, 4) / 2.0);  // centre line outside the pipe
             EXPECT_LE(num(l, 8), num(l, 9));
             EXPECT_LE(num(l, 9), 180.0);
         }},
        {L"TStueck rawData V1",
         [](const CLeaf& l, double) {
             // A at 4..12, T at 13..21, E at 22..30.
             EXPECT_LE(num(l, 13), num(l, 4));
             // Values 4, 13 and 22 hold the same place in the groups A, T and E, as do 5 and 14,
             // so these checks keep the branch no larger than the run.
             EXPECT_LE(num(l, 14), num(l, 5));
             EXPECT_GE(num(l, 15), num(l, 5) / 2.0);  // branch end outside the run
             EXPECT_EQ(num(l, 22), num(l, 4));
         }},
        {L"Reduzierung rawData V1",
         [](const CLeaf& l, double) {
             // Reductions and enlargements (some DN pairs are listed small end first): the
             // ends differ, and the larger DN never has the smaller diameter (a press joint
             // between a DN and the key naming its tube, copper DN 20 and 22, has one diameter).
             EXPECT_NE(num(l, 5), num(l, 12));
             EXPECT_FALSE(num(l, 5) > num(l, 12) && num(l, 6) < num(l, 13));
             EXPECT_FALSE(num(l, 5) < num(l, 12) && num(l, 6) > num(l, 13));
             // Values 8 and 15 take the same place in the two end groups. Their sum must leave a
             // remainder of value 4, so equality fails too.
             EXPECT_LT(num(l, 8) + num(l, 15), num(l, 4));
         }},
        {L"Flansch rawData V1",
         [](const CLeaf& l, double) {
             // Decimal fractions rarely add up exactly in binary, so the sum is compared with the
             // tolerance of a few units in the last place that EXPECT_DOUBLE_EQ allows.
             EXPECT_DOUBLE_EQ(num(l, 9) + num(l, 11) + num(l, 13) + num(l, 15) + num(l, 16), num(l, 7));
             EXPECT_GT(num(l, 12), num(l, 21));  // disc outside the bolt circle
             EXPECT_GT(num(l, 21), num(l, 8));   // bolt circle outside the raised face
             EXPECT_GT(num(l, 8), num(l, 4));
             // The remainder operator needs integers, hence the cast.
             EXPECT_EQ(static_cast<int>(num(l, 19)) % 4, 0);
         }},
        {L"Blindflansch rawData V1",
         [](const CLeaf& l, double) {
             EXPECT_GT(num(l, 9), num(l, 15));
             EXPECT_GT(num(l, 15), num(l, 11));
         }},
        {L"Flanschdichtung rawData V1",
         [](const CLeaf& l, double) {
             EXPECT_LT(num(l, 4), num(l, 5));
             EXPECT_GE(num(l, 4), num(l, 3));
         }},
        {L"Boden rawData V1",
         [](const CLeaf& l, double) {
             // Crown and knuckle derived from height, rim, wall and radii meet tangentially.
             double outer = num(l, 4) / 2.0, s = num(l, 5), height = num(l, 9), rim = num(l, 10);
             double knuckle = num(l, 11), crown = num(l, 12);
             double c = crown - s - (height - rim);
             ASSERT_GT(c, 0.0);
             EXPECT_NEAR(std::hypot(c, outer - s - knuckle), crown - knuckle, 0.05);
         }},
        {L"Flexrohre rawData V1",
         [](const CLeaf& l, double) {
             EXPECT_LT(num(l, 7), num(l, 6));
             EXPECT_LT(num(l, 6), num(l, 8));
         }},
    };
    // A file added to the loop below needs its manufacturer code here, because at() throws for an
    // unknown one.
    const std::map<std::wstring, double> densities = {{L"RWB", 7.85}, {L"KPM", 8.93}};  // kg/dm3
    int checked = 0;
    for (const char* file : {"RWB_STAHL_PN16.prd", "KPM_KUPFER_PRESS.prd"}) {
        SCOPED_TRACE(file);
        auto root = readTree(dataDir() / "partssets" / file);
        ASSERT_TRUE(root);
        double density = densities.at(leafValue(*root, L"HERSTELLER_KZ"));
        for (int t = 0; t < root->NrOfChildren(); ++t) {
            const CNode* table = root->GetChildAt(t);
            std::wstring kind = leafValue(*table, L"TABELLENART");
            // Both reducer kinds have 21 values per row and follow the same rules, so the
            // eccentric one borrows the entry of the other.
            if (kind == L"ExzReduzierung rawData V1")
                kind = L"Reduzierung rawData V1";
            auto check = checks.find(kind);
            const CNode* data = table->FindChild(L"DATEN");
            if (check == checks.end() || !data)
                continue;
            // The rows can be read straight from "DATEN" because every kind in `checks` has a
            // single level. A kind with deeper levels would need walkLevels.
            for (int i = 0; i < data->NrOfLeaves(); ++i) {
                // Puts the row's first value, its article number, into each failure message.
                SCOPED_TRACE(fs::path(data->GetLeafAt(i)->GetStrLeafValue(1)).string());
                check->second(*data->GetLeafAt(i), density);
                ++checked;
            }
        }
    }
    // Tables of an unmatched kind are skipped silently, so this minimum catches a renamed kind
    // that would leave most rows unchecked.
    EXPECT_GT(checked, 100);
}

TEST_F(SampleInstallation, BlindFlangeSetResolvesToItsParts)
{
    ASSERT_EQ(matLoadDatabase(L"RWB", 1), kMatOk);
    CMatTable* sets = nullptr;
    ASSERT_EQ(matFindTable(&sets, nullptr, L"RWB\\ArtikelSetGruppen"), kMatOk);
    CMatArticleList list;
    matArticleListInit(&list);
    // The list starts with the set article alone, quantity 1.
    ASSERT_EQ(matArticleListAdd(&list, matIdOfKey(L"RWB\\ST-BF16-SET-DN100"), 1.0f, 0), kMatOk);
    // Works on the list in place: the set's own entry must be gone afterwards and its four parts
    // must stand there instead.
    ASSERT_EQ(matArticleListResolveSets(&list, sets), kMatOk);
    std::vector<std::pair<std::wstring, float>> got;
    // The ids are turned back into keys, so a mismatch is reported in readable article names.
    for (const auto& entry : list.entries)
        got.emplace_back(matKeyOfId(entry.keyId), entry.quantity);
    // The order of the parts counts as well, since whole vectors are compared. The quantities are
    // small whole numbers, which a float holds exactly.
    const std::vector<std::pair<std::wstring, float>> expected = {
        {L"RWB\\ST-BF16-DN100", 1.0f},
        {L"RWB\\ST-DI16-DN100", 1.0f},
        {L"RWB\\SR-ISO4014-M16x60", 8.0f},
        {L"RWB\\MU-ISO4032-M16", 8.0f},
    };
    EXPECT_EQ(got, expected);
    matArticleListFree(&list);
    EXPECT_EQ(matTableManufacturer(sets), L"Rohrwerk Beispielstadt");
}

TEST_F(SampleInstallation, FlangeJointsHaveTheirAccessory)
{
    ASSERT_EQ(matLoadDatabase(L"RWB", 1), kMatOk);
    CMatTable* accessories = nullptr;
    ASSERT_EQ(matFindTable(&accessories, nullptr, L"RWB\\3D-Rohrkonstruktion.Verbindungszubehoer"), kMatOk);
    EXPECT_EQ(matTableManufacturer(accessories), L"Rohrwerk Beispielstadt");
    // The row key joins the connection types of both sides with an underscore and has no
    // manufacturer prefix, unlike the article keys.
    unsigned long row = matIdOfKey(L"FL16:DN0050_FL16:DN0050");
    ASSERT_NE(row, 0u);
    unsigned long ref = 0;
    ASSERT_EQ(matGetRef(ref, accessories, row, 0, 0), kMatOk);
    EXPECT_EQ(matKeyOfId(ref), L"RWB\\ST-FV16-SET-DN50");
    std::wstring text;
    EXPECT_EQ(matShortText(text, ref), kMatOk);
    EXPECT_EQ(text, L"Flanschverbindung PN16 DN50");
    // Index 0 gave the accessory and index 1 must report the end, so the joint has exactly one.
    EXPECT_EQ(matGetRef(ref, accessories, row, 1, 0), kMatNoMoreRefs);
}

TEST_F(SampleInstallation, InsulationRecordsAndThicknessTable)
{
    auto materials = readTree(dataDir() / "insulation" / "Daemmstoffe.tabelle");
    auto thickness = readTree(dataDir() / "insulation" / "Daemmdicken.tabelle");
    ASSERT_TRUE(materials && thickness);
    ASSERT_GT(materials->NrOfChildren(), 0);
    for (int i = 0; i < materials->NrOfChildren(); ++i) {
        const CNode* record = materials->GetChildAt(i);
        SCOPED_TRACE(fs::path(record->GetName()).string());
        const std::wstring kdx = leafValue(*record, L"KDX");
        // Every record names its own database, so the same one may be requested several times;
        // each request must still succeed.
        ASSERT_EQ(matLoadDatabase(kdx.c_str(), 1), kMatOk);
        // The article key is built with the record's KDX here, not with a separate manufacturer
        // code.
        EXPECT_NE(matIdOfKey((kdx + L"\\" + leafValue(*record, L"ARTIKEL")).c_str()), 0u);
        double lambda = std::stod(leafValue(*record, L"LAMBDA"));
        EXPECT_GT(lambda, 0.02);
        EXPECT_LT(lambda, 0.05);
        const std::wstring kind = leafValue(*record, L"AUSGABEART");
        EXPECT_TRUE(kind == L"0" || kind == L"1");
    }
    ASSERT_GT(thickness->NrOfChildren(), 0);
    for (int i = 0; i < thickness->NrOfChildren(); ++i) {
        const CNode* type = thickness->GetChildAt(i);
        SCOPED_TRACE(fs::path(type->GetName()).string());
        EXPECT_EQ(type->GetName().find(L' '), std::wstring::npos) << "type names serve as keywords";
        // Starting at 0 forces the first DN to be positive, and the strict comparison rejects
        // duplicates as well as descending rows.
        int lastDn = 0;
        for (int l = 0; l < type->NrOfLeaves(); ++l) {
            const CLeaf* leaf = type->GetLeafAt(l);
            // Leaves with other keys are allowed in a type and have no effect on the order check.
            if (leaf->GetKey() != L"DN")
                continue;
            int dn = std::stoi(leaf->GetStrLeafValue(1));
            EXPECT_GT(dn, lastDn) << "rows in ascending DN";
            EXPECT_GT(std::stod(leaf->GetStrLeafValue(2)), 0.0);
            lastDn = dn;
        }
        // Still 0 if the type had no DN row at all, which the loop alone would not notice.
        EXPECT_GT(lastDn, 0);
    }
}

TEST_F(SampleInstallation, InstallationTypesHaveKeysAndColours)
{
    auto plans = readTree(dataDir() / "installation" / "Planarten.prd");
    ASSERT_TRUE(plans);
    ASSERT_GT(plans->NrOfChildren(), 0);
    for (int i = 0; i < plans->NrOfChildren(); ++i) {
        const CNode* record = plans->GetChildAt(i);
        // Together with the digit check this demands exactly two digits, so a single-digit number
        // needs a leading zero, as in "07".
        EXPECT_EQ(record->GetName().size(), 2u);
        EXPECT_TRUE(isWholeNumber(record->GetName()));
        int colour = std::stoi(leafValue(*record, L"FARBE"));
        // Both limits are valid colours. A missing or non-numeric FARBE makes std::stoi throw,
        // which fails the test.
        EXPECT_GE(colour, 0);
        EXPECT_LE(colour, 256);
        EXPECT_EQ(record->FindLeaf(L"LINIENSTAERKEN")->NrOfValues(), 3);
    }
    // These files are only checked for being readable, not for their contents.
    for (const char* name : {"Medien.prd", "Gewerke.prd", "Komponenten.prd"})
        EXPECT_TRUE(readTree(dataDir() / "installation" / name)) << name;
}

TEST(SampleInstallationFiles, GeneratedFilesMatchTheGenerator)
{
    // A machine without the interpreter skips the test instead of failing it.
    if (!fs::exists("/usr/bin/python3"))
        GTEST_SKIP() << "no /usr/bin/python3";
    // The single quotes keep a source path with blanks together as one shell argument.
    const std::string command =
        "/usr/bin/python3 '" + (fs::path(NORVAK_SOURCE_DIR) / "tools/make_sample_installation.py").string() +
        "' --check";
    // Zero means that the shell found the interpreter and the script ended successfully; any other
    // status fails the test.
    EXPECT_EQ(std::system(command.c_str()), 0);
}

}  // namespace
