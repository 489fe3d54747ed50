/*
 * Checks the container and string classes by running short sequences of operations and comparing
 * the results with hand-worked values. The containers are tested for index and position handling,
 * for positions that survive other edits, and for throwing CInvalidArgException on a bad index or
 * a null position. The string tests cover formatting, editing, tokenizing and conversion between
 * wide and UTF-8 text. Each test builds its own objects, so the tests share no state and can run
 * in any order, but inside a test the steps build on one another.
 */
#include "CArray.h"
#include "CList.h"
#include "CMap.h"
#include "CString.h"

#include <gtest/gtest.h>

#include <set>

TEST(CArray, AddIndexRemoveAndBadIndexThrows)
{
    CArray<int, int> a;
    EXPECT_EQ(a.Add(4), 0);
    EXPECT_EQ(a.Add(5), 1);
    a.InsertAt(0, 3);
    ASSERT_EQ(a.GetSize(), 3);
    EXPECT_EQ(a[0], 3);
    EXPECT_EQ(a.GetAt(2), 5);
    a.RemoveAt(1);
    EXPECT_EQ(a[1], 5);
    // The array is now {3, 5}, so index 2 equals the size and is the first bad index.
    EXPECT_THROW(a.GetAt(2), CInvalidArgException);
    EXPECT_THROW(a[-1], CInvalidArgException);
    // Index 1 is valid here, but a count of 2 would reach past the end, so the range as a whole is
    // refused.
    EXPECT_THROW(a.RemoveAt(1, 2), CInvalidArgException);
    // Writing index 4 of a two-element array grows it to five; indexes 2 and 3 are filled in
    // between.
    a.SetAtGrow(4, 9);
    EXPECT_EQ(a.GetSize(), 5);
    EXPECT_EQ(a[4], 9);
}

TEST(CList, PositionsStayValidAndWalkBothWays)
{
    CList<int> list(10);
    POSITION p1 = list.AddTail(1);
    POSITION p3 = list.AddTail(3);
    list.InsertBefore(p3, 2);
    list.AddHead(0);
    EXPECT_EQ(list.GetCount(), 4);
    std::vector<int> forward;
    // GetNext returns the element at pos and then moves pos on; it becomes null after the last
    // element, which ends the loop.
    for (POSITION pos = list.GetHeadPosition(); pos;)
        forward.push_back(list.GetNext(pos));
    EXPECT_EQ(forward, (std::vector<int>{0, 1, 2, 3}));
    std::vector<int> backward;
    for (POSITION pos = list.GetTailPosition(); pos;)
        backward.push_back(list.GetPrev(pos));
    EXPECT_EQ(backward, (std::vector<int>{3, 2, 1, 0}));
    list.RemoveAt(p1);
    // Removing the node of p1 must leave p3 usable, since positions belong to single elements.
    EXPECT_EQ(list.GetAt(p3), 3);
    EXPECT_EQ(list.Find(2) != nullptr, true);
    EXPECT_EQ(list.Find(1), nullptr);
    EXPECT_THROW(list.GetAt(nullptr), CInvalidArgException);
    POSITION none = nullptr;
    EXPECT_THROW(list.GetNext(none), CInvalidArgException);
    EXPECT_EQ(list.RemoveHead(), 0);
    EXPECT_EQ(list.RemoveTail(), 3);
    EXPECT_EQ(list.GetCount(), 1);
}

TEST(CMap, LookupOverwriteRemoveAndIterateEveryEntry)
{
    CMap<int, int, double, double> map(10);
    // With 17 buckets asked for and 200 keys, some bucket would have to hold at least 12 entries,
    // so collisions are exercised too.
    map.InitHashTable(17);
    for (int i = 0; i < 200; ++i)
        map.SetAt(i, i * 0.5);
    // Key 7 already holds 3.5, so this must overwrite it; an extra entry would break the count of
    // 199 below.
    map[7] = 100.0;
    double v = 0;
    ASSERT_TRUE(map.Lookup(7, v));
    EXPECT_EQ(v, 100.0);
    EXPECT_FALSE(map.Lookup(500, v));
    EXPECT_TRUE(map.RemoveKey(3));
    EXPECT_FALSE(map.RemoveKey(3));
    EXPECT_EQ(map.GetCount(), 199);
    std::set<int> seen;
    for (POSITION pos = map.GetStartPosition(); pos;) {
        int key;
        double value;
        map.GetNextAssoc(pos, key, value);
        seen.insert(key);
    }
    // The set drops repeated keys, so 199 means that many different keys were visited.
    EXPECT_EQ(seen.size(), 199u);
    EXPECT_EQ(seen.count(3), 0u);
}

TEST(CMap, PositionAndStringKeys)
{
    CList<int> list;
    POSITION a = list.AddTail(1);
    POSITION b = list.AddTail(2);
    CMap<POSITION, POSITION, int, int> byPos;
    byPos[a] = 10;
    byPos[b] = 20;
    int v = 0;
    ASSERT_TRUE(byPos.Lookup(b, v));
    EXPECT_EQ(v, 20);
    CMap<CString, const CString&, int, int> byName;
    byName[CString(L"Rohr")] = 1;
    // The key was stored from a wide literal and is looked up from a narrow one; both must hash
    // and compare alike.
    ASSERT_TRUE(byName.Lookup(CString("Rohr"), v));
    EXPECT_EQ(v, 1);
}

TEST(CString, FormatTakesWideArgumentsLikeAUnicodeBuild)
{
    struct Case {
        const char* name;
        CString actual;
        const wchar_t* expected;
    };
    CString a, b, c, d, e, f;
    a.Format(L"Adding %i Subpolys", 3);
    b.Format(L"iState: %s", L"STATE_SEEK_END");
    // The double nearest to 1.005 lies slightly below it, so two decimals give 1.00 and not 1.01.
    c.Format(L"%.2f|%hs|%c|%%", 1.005, "narrow", L'x');
    d.Format(L"%-.7g %lld", 0.1, 12345678901LL);
    // The same rules as every other formatted text of the system: 64-bit "%I64d", and a long
    // text whole with the number after it.
    e.Format(L"%I64d", static_cast<long long>(1) << 40);
    const std::wstring longName(3000, L'n');
    f.Format(L"%s d=%.0f", longName.c_str(), 20.0);
    // Kept in a named variable because the table stores just its c_str() pointer, which must stay
    // valid through the loop.
    const std::wstring longExpected = longName + L" d=20";
    const Case cases[] = {
        {"int", a, L"Adding 3 Subpolys"},
        {"wide string", b, L"iState: STATE_SEEK_END"},
        {"mixed", c, L"1.00|narrow|x|%"},
        {"g and long long", d, L"0.1 12345678901"},
        {"64-bit integer", e, L"1099511627776"},
        {"long text", f, longExpected.c_str()},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        EXPECT_EQ(t.actual, t.expected);
    }
}

TEST(CString, EditingAndSearching)
{
    CString s(L"  Heiz-Kreis: A ");
    s.Trim();
    EXPECT_EQ(s, L"Heiz-Kreis: A");
    EXPECT_EQ(s.Find(L':'), 10);
    EXPECT_EQ(s.Mid(5, 5), L"Kreis");
    EXPECT_EQ(s.Left(4), L"Heiz");
    EXPECT_EQ(s.Right(1), L"A");
    EXPECT_EQ(s.Replace(L"Kreis", L"Schleife"), 1);
    EXPECT_EQ(s, L"Heiz-Schleife: A");
    EXPECT_EQ(CString(L"abc").CompareNoCase(L"ABC"), 0);
    int start = 0;
    CString text(L"a;b;;c");
    std::vector<std::wstring> tokens;
    // Tokenize advances start past each token and sets it to -1 when none is left. The empty field
    // between the two semicolons is skipped, so three tokens come out.
    for (CString t = text.Tokenize(L";", start); start != -1; t = text.Tokenize(L";", start))
        tokens.push_back(t.str());
    EXPECT_EQ(tokens, (std::vector<std::wstring>{L"a", L"b", L"c"}));
    EXPECT_EQ(CString("Stückliste").toUtf8(), "Stückliste");
    // The length counts characters, not bytes: the umlaut takes two bytes in UTF-8 but counts
    // once.
    EXPECT_EQ(CString("Stückliste").GetLength(), 10);
    EXPECT_THROW(CString(L"x").GetAt(1), CInvalidArgException);
}
