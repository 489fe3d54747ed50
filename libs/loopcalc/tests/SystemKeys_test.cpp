// System keys: round trips with awkward names, the "®" separator, the registered-database
// rule, and the plate table of an element.
#include "CatalogueSource.h"
#include "TestInstallation.h"
#include "nvkFhkKdxSysUtil.h"

#include <gtest/gtest.h>

namespace {

using loopcalc_test::table;
using loopcalc_test::TempInstallation;

// Names with separators, quotes, umlauts and spaces.
const char* const kAwkwardSql = R"SQL(
INSERT INTO mat_table(id, parent, name) VALUES (1, NULL, 'FBHSystemGruppen'), (2, 1, 'Gruppe: Süd'),
  (3, 2, 'Modulabmessungen'), (4, 3, 'Platte:1 "x"'), (5, 1, 'Einfach');
INSERT INTO article(key) VALUES ('SYS:A''1'), ('Rohr 16/2 Ø'), ('EL;1:2'), ('PLAIN_A'), ('PLAIN_B');
)SQL";

TEST(SystemKeys, LayingAreaRoundTripWithAwkwardNames)
{
    TempInstallation installation("keys_area", kAwkwardSql, "KDX:1");
    CMatTable* group = table({L"FBHSystemGruppen", L"Gruppe: Süd"});
    ASSERT_NE(group, nullptr);
    struct Case {
        const char* name;
        const wchar_t* groupName;
        const wchar_t* keyA;
        const wchar_t* keyB;
        const wchar_t* text;
        wchar_t separator;
    };
    const Case cases[] = {
        {"plain names", L"Einfach", L"PLAIN_A", L"PLAIN_B", L"Bad EG", L'\u00AE'},  // the database key holds ":"
        {"colons everywhere", L"Gruppe: Süd", L"SYS:A'1", L"EL;1:2", L"A:B", L'\u00AE'},
        {"spaces, slash and umlauts", L"Gruppe: Süd", L"Rohr 16/2 Ø", L"PLAIN_B", L"Küche 1", L'\u00AE'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CMatTable* groupTable = table({L"FBHSystemGruppen", c.groupName});
        const unsigned long a = matIdOfKey(c.keyA);
        const unsigned long b = matIdOfKey(c.keyB);
        ASSERT_NE(a, 0u);
        const CString key =
            nvkFhkKdxSysUtil::getFhkSystemKeyForVerlegeflaeche(groupTable, 7, a, b, 3, c.text, 12.34, -0.5);
        ASSERT_FALSE(key.IsEmpty());
        EXPECT_GE(key.Find(c.separator), 0);

        CMatTable* root = nullptr;
        CMatTable* parsedGroup = nullptr;
        int i1 = 0, i2 = 0;
        unsigned long pa = 0, pb = 0;
        CString s(L"unverändert");
        double x1 = 0, x2 = 0;
        ASSERT_TRUE(nvkFhkKdxSysUtil::setFromFhkSystemKeyForVerlegeflaeche(key.GetString(), root, parsedGroup, i1,
                                                                          pa, pb, i2, s, x1, x2));
        EXPECT_EQ(parsedGroup, groupTable);
        EXPECT_EQ(root, table({L"FBHSystemGruppen"}));
        EXPECT_EQ(i1, 7);
        EXPECT_EQ(pa, a);
        EXPECT_EQ(pb, b);
        EXPECT_EQ(i2, 3);
        EXPECT_EQ(s, c.text);
        EXPECT_DOUBLE_EQ(x1, 12.3);  // one decimal
        EXPECT_DOUBLE_EQ(x2, -0.5);
    }
}

TEST(SystemKeys, PipeLayingRoundTripWithPlateTable)
{
    TempInstallation installation("keys_pipe", kAwkwardSql);
    CMatTable* group = table({L"FBHSystemGruppen", L"Gruppe: Süd"});
    CMatTable* plate = table({L"FBHSystemGruppen", L"Gruppe: Süd", L"Modulabmessungen", L"Platte:1 \"x\""});
    ASSERT_NE(plate, nullptr);
    const unsigned long a = matIdOfKey(L"SYS:A'1"), b = matIdOfKey(L"Rohr 16/2 Ø"), c = matIdOfKey(L"EL;1:2");
    const CString key = nvkFhkKdxSysUtil::getFhkSystemKeyForRohrverlegung(group, 1, a, b, 4, 5, plate, c);
    ASSERT_FALSE(key.IsEmpty());
    CMatTable *root = nullptr, *parsedGroup = nullptr, *parsedPlate = nullptr;
    int i1 = 0, i2 = 0, i3 = 0;
    unsigned long pa = 0, pb = 0, pc = 0;
    ASSERT_TRUE(nvkFhkKdxSysUtil::setFromFhkSystemKeyForRohrverlegung(key.GetString(), root, parsedGroup, i1, pa, pb,
                                                                     i2, i3, parsedPlate, pc));
    EXPECT_EQ(parsedGroup, group);
    EXPECT_EQ(parsedPlate, plate);
    EXPECT_EQ(pa, a);
    EXPECT_EQ(pb, b);
    EXPECT_EQ(pc, c);
    EXPECT_EQ(i2, 4);
    EXPECT_EQ(i3, 5);

    // The component parser reads fields 1 to 5 of either key.
    EXPECT_TRUE(nvkFhkKdxSysUtil::setFromFhkSystemKeyForBauteil(key.GetString(), root, parsedGroup, i1, pa, pb));
}

TEST(SystemKeys, WrittenForms)
{
    TempInstallation installation("keys_forms", kAwkwardSql);
    CMatTable* group = table({L"FBHSystemGruppen", L"Einfach"});
    const unsigned long a = matIdOfKey(L"PLAIN_A"), b = matIdOfKey(L"PLAIN_B");
    EXPECT_EQ(nvkFhkKdxSysUtil::getFhkSystemKeyForRohrverlegung(group, 1, a, b, 2, 3, nullptr, 0),
              L"TEST:Einfach:1:PLAIN_A:PLAIN_B:2:3::");
    EXPECT_EQ(nvkFhkKdxSysUtil::getFhkSystemKeyForVerlegeflaeche(group, 1, a, b, 2, L"Flur", 1.0, 2.25),
              L"TEST:Einfach:1:PLAIN_A:PLAIN_B:::::2:Flur:1.0:2.2");
    // A field holding "®" cannot be written faithfully: no key.
    EXPECT_EQ(nvkFhkKdxSysUtil::getFhkSystemKeyForVerlegeflaeche(group, 1, a, b, 2, L"A\u00AEB", 1.0, 2.0), L"");
}

TEST(SystemKeys, ParserEdges)
{
    TempInstallation installation("keys_edges", kAwkwardSql);
    CMatTable *root = nullptr, *group = nullptr, *plate = reinterpret_cast<CMatTable*>(1);
    int i1 = 0, i2 = 0, i3 = 0;
    unsigned long a = 0, b = 0, c = 9;
    CString s(L"bleibt");
    double x1 = 0, x2 = 0;

    // Empty field 11 leaves the caller's text.
    EXPECT_TRUE(nvkFhkKdxSysUtil::setFromFhkSystemKeyForVerlegeflaeche(L"TEST:Einfach:1:PLAIN_A:PLAIN_B:::::2::1.0:2.0",
                                                                      root, group, i1, a, b, i2, s, x1, x2));
    EXPECT_EQ(s, L"bleibt");

    // "®" between the fields parses like ":".
    EXPECT_TRUE(nvkFhkKdxSysUtil::setFromFhkSystemKeyForBauteil(
        L"TEST\u00AEEinfach\u00AE1\u00AEPLAIN_A\u00AEPLAIN_B", root, group, i1, a, b));
    EXPECT_EQ(group, table({L"FBHSystemGruppen", L"Einfach"}));

    // A pipe-laying key without field 6 is true once the group is found, a and b as found.
    EXPECT_TRUE(nvkFhkKdxSysUtil::setFromFhkSystemKeyForRohrverlegung(L"TEST:Einfach:1:NOPE:PLAIN_B", root, group, i1,
                                                                     a, b, i2, i3, plate, c));
    EXPECT_EQ(i2, -1);
    EXPECT_EQ(a, 0u);
    EXPECT_EQ(plate, nullptr);
    EXPECT_EQ(c, 0u);

    // The plate table is looked for only among the group's plates: a group without any has
    // none, even when another table of the database bears the name.
    EXPECT_FALSE(nvkFhkKdxSysUtil::setFromFhkSystemKeyForRohrverlegung(
        L"TEST:Einfach:1:PLAIN_A:PLAIN_B:2:3:FBHSystemGruppen:PLAIN_A", root, group, i1, a, b, i2, i3, plate, c));
    EXPECT_EQ(plate, nullptr);
    EXPECT_EQ(c, 0u);

    struct Case {
        const char* name;
        const wchar_t* key;
    };
    const Case failing[] = {
        {"unknown article", L"TEST:Einfach:1:NOPE:PLAIN_B"},
        {"unknown group", L"TEST:Nirgends:1:PLAIN_A:PLAIN_B"},
        {"path as database key", L"../../x:Einfach:1:PLAIN_A:PLAIN_B"},
        {"unregistered database", L"OTHER:Einfach:1:PLAIN_A:PLAIN_B"},
        {"SQL in the names", L"TEST:Einfach' OR '1'='1:1:PLAIN_A:PLAIN_B"},
        {"empty", L""},
    };
    for (const auto& c : failing) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(nvkFhkKdxSysUtil::setFromFhkSystemKeyForBauteil(c.key, root, group, i1, a, b));
        EXPECT_EQ(matCurrentDatabaseKey(), L"TEST");  // nothing else was opened
    }
    EXPECT_FALSE(nvkFhkKdxSysUtil::setFromFhkSystemKeyForBauteil(nullptr, root, group, i1, a, b));
}

// Keys come from drawings and project files: malformed ones answer false or true, never
// more than that.
TEST(SystemKeys, MalformedKeys)
{
    TempInstallation installation("keys_malformed", kAwkwardSql);
    const wchar_t* const keys[] = {
        L"", L":", L"\u00AE", L"::::::::::::::::::::::::", L"\u00AE\u00AE\u00AE\u00AE",
        L"TEST", L"TEST:", L"TEST:Einfach", L"TEST:Einfach:x:PLAIN_A:PLAIN_B:y:z:::",
        L"TEST:Einfach:99999999999999999999:PLAIN_A:PLAIN_B:99999999999999999999:1e999:Platte:1:EL",
        L"TEST:Einfach:1:PLAIN_A:PLAIN_B:::::nan:\u00AE:1e999:-1e999",
        L"TEST:Einfach:1:PLAIN_A:PLAIN_B:1:2:Platte:1 \"x\":EL;1:2",
    };
    for (const wchar_t* key : keys) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(key)));
        CMatTable *root = nullptr, *group = nullptr, *plate = nullptr;
        int i1 = 0, i2 = 0, i3 = 0;
        unsigned long a = 0, b = 0, c = 0;
        CString s;
        double x1 = 0, x2 = 0;
        EXPECT_NO_THROW(nvkFhkKdxSysUtil::setFromFhkSystemKeyForBauteil(key, root, group, i1, a, b));
        EXPECT_NO_THROW(nvkFhkKdxSysUtil::setFromFhkSystemKeyForVerlegeflaeche(key, root, group, i1, a, b, i2, s, x1, x2));
        EXPECT_NO_THROW(
            nvkFhkKdxSysUtil::setFromFhkSystemKeyForRohrverlegung(key, root, group, i1, a, b, i2, i3, plate, c));
    }
    CMatTable *root = nullptr, *group = nullptr;
    int i1 = 0;
    unsigned long a = 0, b = 0;
    EXPECT_FALSE(nvkFhkKdxSysUtil::setFromFhkSystemKeyForBauteil(L"TEST:Einfach", root, group, i1, a, b));
}

// The numbers of a key are read as the key splitter reads them: fields 3 and 7 only when they
// are wholly a number (else the caller's value stays), the others as their leading number (an
// empty field is 0), a number beyond an int as the largest int of its sign. Read by their
// digits into a long and cut to an int, 4294967295 became -1, and a pipe-laying key with that
// in field 6 (or an empty field 6) parsed as "no laying given" although its article is unknown.
TEST(SystemKeys, NumbersReadAsTheKeySplitterReadsThem)
{
    TempInstallation installation("keys_numbers", kAwkwardSql);
    const struct {
        const char* name;
        const wchar_t* key;
        bool parses;
        int i1, i2, i3;
    } cases[] = {
        {"field 3 beyond an int", L"TEST:Einfach:4294967297:PLAIN_A:PLAIN_B", true, 2147483647, -1, 7},
        {"field 3 not wholly a number", L"TEST:Einfach:12a:PLAIN_A:PLAIN_B", true, 5, -1, 7},
        {"field 3 below an int", L"TEST:Einfach:-99999999999:PLAIN_A:PLAIN_B", true, -2147483647 - 1, -1, 7},
        {"field 6 of 32 bits set, article unknown", L"TEST:Einfach:1:NOPE:PLAIN_B:4294967295", false, 1, 2147483647, 7},
        {"field 6 empty, article unknown", L"TEST:Einfach:1:NOPE:PLAIN_B:", false, 1, 0, 7},
        {"field 6 by its digits", L"TEST:Einfach:1:PLAIN_A:PLAIN_B:3x:4", true, 1, 3, 4},
        {"field 7 not wholly a number", L"TEST:Einfach:1:PLAIN_A:PLAIN_B:3:4y", true, 1, 3, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CMatTable *root = nullptr, *group = nullptr, *plate = nullptr;
        int i1 = 5, i2 = 0, i3 = 7;
        unsigned long a = 0, b = 0, cc = 0;
        EXPECT_EQ(nvkFhkKdxSysUtil::setFromFhkSystemKeyForRohrverlegung(c.key, root, group, i1, a, b, i2, i3, plate, cc),
                  c.parses);
        EXPECT_EQ(i1, c.i1);
        EXPECT_EQ(i2, c.i2);
        EXPECT_EQ(i3, c.i3);
    }
    // The laying area's numbers: field 10 and the two reals by their leading number.
    CMatTable *root = nullptr, *group = nullptr;
    int i1 = 0, i2 = 9;
    unsigned long a = 0, b = 0;
    CString s;
    double x1 = 1.0, x2 = 1.0;
    EXPECT_TRUE(nvkFhkKdxSysUtil::setFromFhkSystemKeyForVerlegeflaeche(
        L"TEST:Einfach:1:PLAIN_A:PLAIN_B:::::4294967297:Flur::2.5m", root, group, i1, a, b, i2, s, x1, x2));
    EXPECT_EQ(i2, 2147483647);
    EXPECT_EQ(x1, 0.0);
    EXPECT_EQ(x2, 2.5);
}

// Candidate names of an element's plate table, first match wins.
const char* const kPlateSql = R"SQL(
INSERT INTO mat_table(id, parent, name) VALUES (1, NULL, 'G'), (2, 1, 'Verlegeplatten'),
  (3, 2, 'AB_S_3'), (4, 2, 'AB_S'), (5, 2, 'AB_3'), (6, 2, 'AB'), (7, 2, 'A');
INSERT INTO article(key) VALUES ('A'), ('B');
)SQL";

TEST(SystemKeys, ElementPlateTableCandidates)
{
    TempInstallation installation("plates", kPlateSql);
    CMatTable* group = table({L"G"});
    const unsigned long a = matIdOfKey(L"A"), b = matIdOfKey(L"B");
    struct Case {
        const char* name;
        int type, number;
        const wchar_t* expected;
    };
    const Case cases[] = {
        {"suffix S and number first", 2, 3, L"AB_S_3"},
        {"suffix S without that number", 2, 4, L"AB_S"},
        {"no suffix table: number", 3, 3, L"AB_3"},
        {"A and B", 4, 9, L"AB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CMatTable* result = nullptr;
        ASSERT_TRUE(nvkFhkKdxSysUtil::findElementPlattenTable(result, false, group, a, b, c.type, c.number));
        EXPECT_EQ(matTableName(result), c.expected);
    }
    CMatTable* result = reinterpret_cast<CMatTable*>(1);
    EXPECT_FALSE(nvkFhkKdxSysUtil::findElementPlattenTable(result, false, group, a, b, 0, 3));
    EXPECT_EQ(result, nullptr);
    EXPECT_FALSE(nvkFhkKdxSysUtil::findElementPlattenTable(result, true, group, a, b, 2, 3));  // no module table
    // A alone is the last candidate.
    const unsigned long other = matIdOfKey(L"Verlegeplatten");
    ASSERT_TRUE(nvkFhkKdxSysUtil::findElementPlattenTable(result, false, group, a, other, 2, 3));
    EXPECT_EQ(matTableName(result), L"A");
}

}  // namespace
