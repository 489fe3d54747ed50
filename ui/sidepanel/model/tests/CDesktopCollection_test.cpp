/*
 * Checks how the panel's ordered collections place, share and drop items: a head block in front, a
 * body, and a tail block at the end, with two index markers for the borders. Items belong to
 * groups and are told apart by the hash of their name, so adding a known name adds a group and not
 * an item. The page tests go one level up, where pages hold sub-pages, sub-pages hold three parts
 * and parts hold controls. They also follow the current sub-page, which is stored as an index and
 * has to move with its item.
 */
#include "CDesktopCollection.h"
#include "CDesktopControl.h"
#include "CDesktopPages.h"
#include "SidedeckText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Step {
    const wchar_t* name;
    int mode;
    const wchar_t* reference;
};

// The steps run in turn on one fresh collection; only the last Add's result is compared, then the
// final order and both markers. A marker of -1 means the block does not exist; otherwise headEnd
// is the index just behind the head block and tailStart the index of the first tail item.
struct PlacementCase {
    const char* title;
    std::vector<Step> steps;
    int lastResult;
    std::vector<std::wstring> order;
    int headEnd;
    int tailStart;
};

std::vector<std::wstring> namesOf(const CDesktopControls& controls)
{
    std::vector<std::wstring> names;
    for (int i = 0; i < controls.GetCount(); ++i)
        names.push_back(controls.GetAt(i)->m_name.str());
    return names;
}

// Adds under group 7 unless told otherwise, so that the removal tests can name the group. The item
// handed back is dropped; the return value is 1 when the name is in the collection afterwards, new
// or not, and 0 when the add was refused.
int add(CDesktopControls& controls, const wchar_t* name, int mode, const wchar_t* reference, UINT group = 7)
{
    _PlacementInfo placement;
    placement.mode = mode;
    placement.reference = reference ? reference : L"";
    CDesktopCollectionItem* item = nullptr;
    return controls.Add(name, group, placement, nullptr, item);
}

}  // namespace

TEST(DesktopNameHash, MultipliesBy33OverUtf16Units)
{
    EXPECT_EQ(desktopNameHash(nullptr), 0u);
    EXPECT_EQ(desktopNameHash(L""), 0u);
    EXPECT_EQ(desktopNameHash(L"A"), 65u);
    EXPECT_EQ(desktopNameHash(L"Ab"), 65u * 33u + 98u);
    // 65 * 33 + 98 and 66 * 33 + 65 are both 2243: one more in the first unit makes up for 33 less
    // in the second. CollidingNamesAreOneItem relies on this pair.
    EXPECT_EQ(desktopNameHash(L"Ab"), desktopNameHash(L"BA"));
    // A character outside the basic plane counts as its two surrogates.
    EXPECT_EQ(desktopNameHash(L"\U0001F600"), 0xD83Du * 33u + 0xDE00u);
}

// Traced for the mode 0 case that joins the head block: h1 sets the head end to 1, t1 lands at
// index 1 and sets the tail start to 1, then x goes in at index 0 and both markers move to 2. A
// second shift of the tail would show as 3.
TEST(DesktopCollection, PlacementModes)
{
    const std::vector<PlacementCase> cases = {
        {"mode 3 appends", {{L"a", 3, nullptr}, {L"b", 3, nullptr}}, 1, {L"a", L"b"}, -1, -1},
        {"three mode 4 adds form a head block in order", {{L"h1", 4, nullptr}, {L"h2", 4, nullptr}, {L"h3", 4, nullptr}}, 1,
         {L"h1", L"h2", L"h3"}, 3, -1},
        {"mode 2 goes right behind the head block",
         {{L"h1", 4, nullptr}, {L"b1", 3, nullptr}, {L"h2", 4, nullptr}, {L"s", 2, nullptr}}, 1,
         {L"h1", L"h2", L"s", L"b1"}, 2, -1},
        {"mode 3 goes before the first tail item", {{L"t1", 5, nullptr}, {L"t2", 5, nullptr}, {L"b", 3, nullptr}}, 1,
         {L"b", L"t1", L"t2"}, -1, 1},
        {"mode 0 before the first head item joins the head block and moves the tail once",
         {{L"h1", 4, nullptr}, {L"t1", 5, nullptr}, {L"x", 0, L"h1"}}, 1, {L"x", L"h1", L"t1"}, 2, 2},
        {"mode 1 after a body item", {{L"a", 3, nullptr}, {L"b", 3, nullptr}, {L"x", 1, L"a"}}, 1, {L"a", L"x", L"b"}, -1, -1},
        {"mode 0 with a missing reference is mode 3", {{L"a", 3, nullptr}, {L"t", 5, nullptr}, {L"x", 0, L"nope"}}, 1,
         {L"a", L"x", L"t"}, -1, 2},
        {"mode 1 with an empty reference is mode 3", {{L"t", 5, nullptr}, {L"x", 1, nullptr}}, 1, {L"x", L"t"}, -1, 1},
        {"mode 0 with an empty reference goes to the front of the body inside the head",
         {{L"h", 4, nullptr}, {L"b", 3, nullptr}, {L"x", 0, nullptr}}, 1, {L"h", L"x", L"b"}, 2, -1},
        {"mode 6 is refused and changes nothing", {{L"a", 3, nullptr}, {L"x", 6, nullptr}}, 0, {L"a"}, -1, -1},
        {"an empty name is refused", {{L"a", 3, nullptr}, {L"", 3, nullptr}}, 0, {L"a"}, -1, -1},
        {"an existing name is kept in place", {{L"a", 3, nullptr}, {L"b", 3, nullptr}, {L"a", 4, nullptr}}, 1, {L"a", L"b"}, -1, -1},
    };
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(c.title);
        CDesktopControls controls;
        int result = -1;
        for (const Step& s : c.steps)
            result = add(controls, s.name, s.mode, s.reference);
        EXPECT_EQ(result, c.lastResult);
        EXPECT_EQ(namesOf(controls), c.order);
        EXPECT_EQ(controls.HeadEnd(), c.headEnd);
        EXPECT_EQ(controls.TailStart(), c.tailStart);
    }
}

// Both markers are plain indexes, so removing an item in front of a marker has to lower it by one.
// Taking out b (index 2) leaves the head end at 2 and moves the tail start from 3 to 2, where the
// two meet; taking out t1 at index 3 moves neither.
TEST(DesktopCollection, RemovalShiftsTheMarkers)
{
    struct Case {
        const char* title;
        int removeIndex;
        std::vector<std::wstring> order;
        int headEnd;
        int tailStart;
    };
    // Layout before each removal: h1 h2 | b | t1 t2 (head end 2, tail start 3).
    const std::vector<Case> cases = {
        {"a head item", 0, {L"h2", L"b", L"t1", L"t2"}, 1, 2},
        {"a body item", 2, {L"h1", L"h2", L"t1", L"t2"}, 2, 2},
        {"a tail item", 3, {L"h1", L"h2", L"b", L"t2"}, 2, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        CDesktopControls controls;
        add(controls, L"h1", 4, nullptr);
        add(controls, L"h2", 4, nullptr);
        add(controls, L"b", 3, nullptr);
        add(controls, L"t1", 5, nullptr);
        add(controls, L"t2", 5, nullptr);
        ASSERT_EQ(controls.RemoveGroup(c.removeIndex, 7), 1);
        EXPECT_EQ(namesOf(controls), c.order);
        EXPECT_EQ(controls.HeadEnd(), c.headEnd);
        EXPECT_EQ(controls.TailStart(), c.tailStart);
    }
}

TEST(DesktopCollection, RemovingGroupZeroResetsTheBlocks)
{
    CDesktopControls controls;
    add(controls, L"h1", 4, nullptr);
    add(controls, L"h2", 4, nullptr);
    add(controls, L"h3", 4, nullptr);
    add(controls, L"t", 5, nullptr);
    // The items were added under group 7, yet 0 clears them all: as an argument here it stands for
    // every group.
    controls.RemoveGroupFromAll(0);
    EXPECT_EQ(controls.GetCount(), 0);
    EXPECT_EQ(controls.HeadEnd(), -1);
    EXPECT_EQ(controls.TailStart(), -1);
    // Mode 2 places behind the head block, whose end stood at 3 before the removal; a marker left
    // over would point past the end of the now empty collection.
    EXPECT_EQ(add(controls, L"x", 2, nullptr), 1);
    EXPECT_EQ(namesOf(controls), std::vector<std::wstring>{L"x"});
    EXPECT_EQ(controls.GetAt(0)->m_name, CString(L"x"));
}

TEST(DesktopCollection, GroupsKeepAnItemUntilTheLastOneGoes)
{
    CDesktopControls controls;
    add(controls, L"a", 3, nullptr, 1);
    add(controls, L"a", 3, nullptr, 2);
    // Stays usable through the first RemoveGroup, which only takes group 1 off the item; after the
    // second one the item is gone and the pointer is not read again.
    CDesktopControl* a = controls.GetAt(0);
    a->m_hiddenGroups[1] = 0;
    EXPECT_EQ(a->m_groups, (std::vector<UINT>{1, 2}));
    EXPECT_EQ(controls.RemoveGroup(L"a", 1), 0);
    ASSERT_EQ(controls.GetCount(), 1);
    // count() looks the key up without inserting it; operator[] would create the very entry under
    // test.
    EXPECT_EQ(a->m_hiddenGroups.count(1), 0u);
    EXPECT_EQ(controls.RemoveGroup(L"a", 2), 1);
    EXPECT_EQ(controls.GetCount(), 0);
    EXPECT_EQ(controls.RemoveGroup(L"a", 2), 0);
}

TEST(DesktopCollection, CollidingNamesAreOneItem)
{
    CDesktopControls controls;
    add(controls, L"Ab", 3, nullptr);
    add(controls, L"BA", 3, nullptr);
    ASSERT_EQ(controls.GetCount(), 1);
    EXPECT_EQ(controls.Find(L"BA"), 0);
    EXPECT_EQ(controls.GetAt(0)->m_name, CString(L"Ab"));
}

TEST(DesktopPages, NewPagesAndSubPagesHaveTheirParts)
{
    CDesktopPages pages;
    CDesktopPage* page = nullptr;
    _PlacementInfo placement;
    ASSERT_EQ(pages.AddPage(L"P", L"_root_", 1, placement, page), 1);
    ASSERT_NE(page->m_part, nullptr);
    EXPECT_EQ(page->m_part->m_id, 0);
    EXPECT_EQ(pages.AddPage(L"_root_", L"_root_", 1, placement, page), 0);

    CDesktopCollectionItem* item = nullptr;
    ASSERT_EQ(pages.GetAt(0)->m_subPages.Add(L"S", 1, placement, nullptr, item), 1);
    auto* sub = static_cast<CDesktopSubPage*>(item);
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(sub->GetPart(i), nullptr);
        EXPECT_EQ(sub->GetPart(i)->m_id, i);
        EXPECT_EQ(sub->GetPart(i)->m_controls.GetCount(), 0);
    }
}

TEST(DesktopPages, RemovingAGroupPrunesEmptySubPagesAndPages)
{
    _PlacementInfo placement;
    CDesktopPages pages;
    CDesktopPage* page = nullptr;
    pages.AddPage(L"P", L"_root_", 1, placement, page);
    pages.AddPage(L"P", L"_root_", 2, placement, page);
    CDesktopCollectionItem* item = nullptr;
    page->m_subPages.Add(L"S1", 1, placement, nullptr, item);
    auto* s1 = static_cast<CDesktopSubPage*>(item);
    // S2 is added twice to put it in both groups; S1 is in group 1 only.
    page->m_subPages.Add(L"S2", 1, placement, nullptr, item);
    page->m_subPages.Add(L"S2", 2, placement, nullptr, item);
    auto* s2 = static_cast<CDesktopSubPage*>(item);
    s1->GetPart(1)->m_controls.Add(L"mine", 1, placement, nullptr, item);
    s2->GetPart(1)->m_controls.Add(L"other", 2, placement, nullptr, item);

    // S2 still holds a control of group 2: the page and S2 stay, S1 goes.
    EXPECT_EQ(pages.RemoveGroup(0, 1), 0);
    ASSERT_EQ(pages.GetCount(), 1);
    ASSERT_EQ(page->m_subPages.GetCount(), 1);
    EXPECT_EQ(page->m_subPages.GetAt(0)->m_name, CString(L"S2"));

    // Group 2 empties S2's parts; S2 loses group 2 but group 1 still holds it (it kept group 1
    // while its parts held another group's control).
    EXPECT_EQ(pages.RemoveGroup(0, 2), 0);
    ASSERT_EQ(page->m_subPages.GetCount(), 1);
    EXPECT_EQ(page->m_subPages.GetAt(0)->m_groups, std::vector<UINT>{1});

    // Group 1 again: S2 goes; the page, now without sub-pages, loses group 1 and stays for 2.
    EXPECT_EQ(pages.RemoveGroup(0, 1), 0);
    ASSERT_EQ(pages.GetCount(), 1);
    EXPECT_EQ(page->m_subPages.GetCount(), 0);
    // The page had kept group 2 through the second call because S2 was still there, so this call
    // takes its last group and returns 1.
    EXPECT_EQ(pages.RemoveGroup(0, 2), 1);
    EXPECT_EQ(pages.GetCount(), 0);
}

TEST(DesktopPages, TheCurrentSubPageStaysTheSameWhenOthersAreRemoved)
{
    struct Case {
        const char* name;
        UINT group;               // A has group 1, B group 2, C group 3; B is current
        const wchar_t* current;   // the current sub-page afterwards; null for none
    };
    const Case cases[] = {
        {"one before it goes", 1, L"B"},
        {"the current one goes", 2, nullptr},
        {"one after it goes", 3, L"B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        _PlacementInfo placement;
        CDesktopPages pages;
        CDesktopPage* page = nullptr;
        // The page joins all three groups, so it outlasts whichever one is removed and the page
        // pointer stays valid.
        for (UINT group : {1u, 2u, 3u})
            pages.AddPage(L"P", L"_root_", group, placement, page);
        CDesktopCollectionItem* item = nullptr;
        page->m_subPages.Add(L"A", 1, placement, nullptr, item);
        page->m_subPages.Add(L"B", 2, placement, nullptr, item);
        page->m_subPages.Add(L"C", 3, placement, nullptr, item);
        // B sits at index 1. Without A it is at index 0, so the stored index has to follow;
        // without C it stays at 1.
        page->m_subPages.m_current = 1;

        pages.RemoveGroup(0, c.group);
        ASSERT_EQ(page->m_subPages.GetCount(), 2);
        CDesktopSubPage* current = page->CurrentSubPage();
        // With B gone, C moves up to index 1; the stored index must become -1 rather than silently
        // select C.
        if (!c.current) {
            EXPECT_EQ(current, nullptr);
            EXPECT_EQ(page->m_subPages.m_current, -1);
            continue;
        }
        ASSERT_NE(current, nullptr);
        EXPECT_EQ(current->m_name, CString(c.current));
    }
}

TEST(DesktopPages, TheCurrentSubPageStaysTheSameWhenOthersAreAdded)
{
    struct Case {
        const char* name;
        int mode;                 // placement of the new sub-page X; A and B exist, B is current
        const wchar_t* reference;
    };
    const Case cases[] = {
        {"before the current one", 0, L"B"},
        {"at the front", 0, L"A"},
        {"after the current one", 1, L"B"},
        {"at the end", 3, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        _PlacementInfo placement;
        CDesktopPages pages;
        CDesktopPage* page = nullptr;
        pages.AddPage(L"P", L"_root_", 1, placement, page);
        CDesktopCollectionItem* item = nullptr;
        page->m_subPages.Add(L"A", 1, placement, nullptr, item);
        page->m_subPages.Add(L"B", 1, placement, nullptr, item);
        // B starts at index 1. Placing X before B or before A pushes B to 2; placing it after B or
        // at the end leaves B at 1.
        page->m_subPages.m_current = page->m_subPages.Find(L"B");
        _PlacementInfo where;
        where.mode = c.mode;
        where.reference = c.reference;
        ASSERT_EQ(page->m_subPages.Add(L"X", 1, where, nullptr, item), 1);
        ASSERT_EQ(page->m_subPages.GetCount(), 3);
        // Adding an existing name again moves nothing.
        page->m_subPages.Add(L"A", 2, where, nullptr, item);
        ASSERT_NE(page->CurrentSubPage(), nullptr);
        EXPECT_EQ(page->CurrentSubPage()->m_name, CString(L"B"));
    }
}
