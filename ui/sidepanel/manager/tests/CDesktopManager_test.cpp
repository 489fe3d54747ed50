/*
 * Checks the manager through its public calls and then looks into its collections and name map to
 * see what was really stored. The fixture gives each test a design and a manager, and most tests
 * start from one page with two sub-pages. They cover how paths pick a collection, how groups and
 * resource handles decide what is removed or hidden, and that no name outlives its control. The
 * current group and the resource handle are state that later adds pick up, so the order of calls
 * matters throughout.
 */
#include "CDesktopManager.h"
#include "CDesktopManagerImpl.h"
#include "CDesktopDesign.h"
#include "CDesktopTopContainer.h"
#include "DialogTemplate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Shared by all tests in the file, because the click handlers are plain functions without a
// context; SetUp empties it.
std::vector<std::wstring> g_clicks;
void recordClick(const CString& name) { g_clicks.push_back(name.str()); }
// The prefix tells the two handlers apart in the recorded list.
void otherClick(const CString& name) { g_clicks.push_back(L"other:" + name.str()); }

// Holds the shared manager for one test, with helpers that read a collection by path, using the
// same lookup as the adds do.
class DesktopManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto* design = new CDesktopDesignSimple();
        // The design is set and initialized before the manager is first asked for.
        CDesktopDesignManager::GetInstance()->SetDesign(design);
        design->Initialize();
        m = CDesktopManager::GetDesktopManager();
        g_clicks.clear();
    }
    // The manager is released after each test, since the tests count pages and controls from an
    // empty start.
    void TearDown() override { CDesktopManager::Release(); }

    CDesktopControls* part(const wchar_t* path, int id = Sidedeck::ePartBody)
    {
        return m->impl()->collectionOf(path, id);
    }

    // An unknown path gives an empty list, just like an empty collection, so an empty result alone
    // does not show that the path exists.
    std::vector<std::wstring> names(const wchar_t* path, int id = Sidedeck::ePartBody)
    {
        std::vector<std::wstring> out;
        CDesktopControls* c = part(path, id);
        for (int i = 0; c && i < c->GetCount(); ++i)
            out.push_back(c->GetAt(i)->m_name.str());
        return out;
    }

    // Later tests rely on this order: "Bauen" is sub-page 0 and "Ändern" is sub-page 1. A failed
    // ASSERT leaves only this helper, not the test that called it.
    void pageWithSubPages()
    {
        ASSERT_EQ(m->AddPage(L"Rohr", L"Rohrleitungen", Sidedeck::tImage(), nullptr), 1);
        ASSERT_EQ(m->AddSubpage(L"Bauen", L"Rohr", L"Bauen", Sidedeck::tImage(), nullptr), 1);
        ASSERT_EQ(m->AddSubpage(L"Ändern", L"Rohr", L"Ändern", Sidedeck::tImage(), nullptr), 1);
    }

    CDesktopManager* m = nullptr;
    // Left at its defaults, which place a control in the body part.
    _PlacementInfo body;
};

}  // namespace

TEST_F(DesktopManagerTest, AddingTheSameNameTwiceKeepsOneControlWithBothGroups)
{
    pageWithSubPages();
    m->SetGroupName(L"A");
    ASSERT_EQ(m->AddButton(L"start", L"Rohr\\Bauen", body, L"Start", L"tip 1", &recordClick), 1);
    m->SetGroupName(L"B");
    // Adding again is not refused: it answers 1, overwrites caption, tip and click handler, and
    // adds group B beside A.
    ASSERT_EQ(m->AddButton(L"start", L"Rohr\\Bauen", body, L"Start 2", L"tip 2", &otherClick), 1);
    CDesktopControls* controls = part(L"Rohr\\Bauen");
    ASSERT_EQ(controls->GetCount(), 1);
    CDesktopControl* c = controls->GetAt(0);
    EXPECT_EQ(c->m_caption, CString(L"Start 2"));
    EXPECT_EQ(c->m_text, CString(L"tip 2"));
    EXPECT_EQ(c->m_groups.size(), 2u);
    // The stored handler is called directly, so no window is needed; "other:start" proves that the
    // second handler replaced the first.
    c->m_click(c->m_name);
    EXPECT_EQ(g_clicks, std::vector<std::wstring>{L"other:start"});
}

TEST_F(DesktopManagerTest, RefusedAddsAnswerZero)
{
    pageWithSubPages();
    _PlacementInfo mode6;
    mode6.mode = 6;
    struct Case {
        const char* title;
        int result;
    };
    // The adds run while this table is being filled, from top to bottom; the loop below only
    // compares their answers.
    const Case cases[] = {
        {"the reserved name as a page", m->AddPage(L"_Sidedeck_root_%&", L"", Sidedeck::tImage(), nullptr)},
        {"an empty page name", m->AddPage(L"", L"", Sidedeck::tImage(), nullptr)},
        {"a sub-page of an unknown page", m->AddSubpage(L"S", L"Nope", L"", Sidedeck::tImage(), nullptr)},
        {"a button in an unknown page", m->AddButton(L"b", L"Nope", body, L"", L"", nullptr)},
        {"a button in an unknown sub-page", m->AddButton(L"b", L"Rohr\\Nope", body, L"", L"", nullptr)},
        {"mode 6", m->AddButton(L"b", L"Rohr\\Bauen", mode6, L"", L"", nullptr)},
        {"an empty control name", m->AddLabel(L"", L"Rohr", body, L"x")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(c.result, 0);
    }
    // Three of the refused adds used the name "b", so this shows that a refusal leaves nothing in
    // the name map.
    EXPECT_EQ(m->ControlExists(L"b"), 0);
}

TEST_F(DesktopManagerTest, PathsNameTheirCollections)
{
    pageWithSubPages();
    ASSERT_EQ(m->AddPage(L"P", L"", Sidedeck::tImage(), nullptr), 1);
    // A sub-page name may itself hold a backslash. The path "P\A\B" used below must therefore
    // split at its first backslash, into page "P" and sub-page "A\B".
    ASSERT_EQ(m->AddSubpage(L"A\\B", L"P", L"", Sidedeck::tImage(), nullptr), 1);
    _PlacementInfo head;
    head.part = Sidedeck::ePartHead;
    // A null path means the pool, which is read back below with a null path too.
    EXPECT_EQ(m->AddButton(L"pool", nullptr, body, L"", L"", nullptr), 1);
    EXPECT_EQ(m->AddButton(L"root", L"_Sidedeck_root_%&", body, L"", L"", nullptr), 1);
    EXPECT_EQ(m->AddButton(L"page", L"Rohr", body, L"", L"", nullptr), 1);
    EXPECT_EQ(m->AddButton(L"head", L"Rohr\\Bauen", head, L"", L"", nullptr), 1);
    EXPECT_EQ(m->AddButton(L"deep", L"P\\A\\B", body, L"", L"", nullptr), 1);
    EXPECT_EQ(names(nullptr), std::vector<std::wstring>{L"pool"});
    EXPECT_EQ(names(L"_Sidedeck_root_%&"), std::vector<std::wstring>{L"root"});
    EXPECT_EQ(names(L"Rohr"), std::vector<std::wstring>{L"page"});
    EXPECT_EQ(names(L"Rohr\\Bauen", Sidedeck::ePartHead), std::vector<std::wstring>{L"head"});
    EXPECT_EQ(names(L"P\\A\\B"), std::vector<std::wstring>{L"deep"});
    // The page name is 260 characters and the whole path 262; no such page exists, and the
    // overlong path must simply be refused.
    EXPECT_EQ(m->AddButton(L"long", (std::wstring(260, L'x') + L"\\S").c_str(), body, L"", L"", nullptr), 0);
}

TEST_F(DesktopManagerTest, RemoveAllKeepsPagesWhoseSubPagesHoldOtherGroups)
{
    // Set before the pages are added, so that they belong to this group too. "Rohr" is here both a
    // group and a page name.
    m->SetGroupName(L"Rohr");
    pageWithSubPages();
    ASSERT_EQ(m->AddPage(L"Leer", L"", Sidedeck::tImage(), nullptr), 1);
    m->AddButton(L"mine", L"Rohr\\Bauen", body, L"", L"", nullptr);
    m->AddButton(L"inLeer", L"Leer", body, L"", L"", nullptr);
    m->AddButton(L"inPool", nullptr, body, L"", L"", nullptr);
    m->AddButton(L"atRoot", L"_Sidedeck_root_%&", body, L"", L"", nullptr);
    m->SetGroupName(L"Bad");
    // Adding the existing sub-page again under "Bad" makes no second one; "Bauen" now belongs to
    // both groups.
    m->AddSubpage(L"Bauen", L"Rohr", L"", Sidedeck::tImage(), nullptr);
    m->AddButton(L"theirs", L"Rohr\\Bauen", body, L"", L"", nullptr);

    m->RemoveAll(L"Rohr");
    CDesktopPages& pages = *m->impl()->m_pages;
    ASSERT_EQ(pages.GetCount(), 1);  // "Leer" had no sub-pages: gone
    // The page was added under the removed group only, yet it stays because a sub-page is left in
    // it.
    CDesktopPage* rohr = pages.GetAt(0);
    EXPECT_EQ(rohr->m_name, CString(L"Rohr"));
    ASSERT_EQ(rohr->m_subPages.GetCount(), 1);  // "Ändern" went, "Bauen" holds "theirs"
    EXPECT_EQ(names(L"Rohr\\Bauen"), std::vector<std::wstring>{L"theirs"});
    EXPECT_EQ(m->ControlExists(L"mine"), 0);
    EXPECT_EQ(m->ControlExists(L"inLeer"), 0);
    EXPECT_EQ(m->ControlExists(L"atRoot"), 0);
    // Pool controls are not touched by RemoveAll, even when they were added under the removed
    // group.
    EXPECT_EQ(m->ControlExists(L"inPool"), 1);

    // An empty group name removes the pages and controls of every group, but the pool still keeps
    // its control.
    m->RemoveAll(L"");
    EXPECT_EQ(pages.GetCount(), 0);
    EXPECT_EQ(m->ControlExists(L"theirs"), 0);
    EXPECT_EQ(names(nullptr), std::vector<std::wstring>{L"inPool"});
}

TEST_F(DesktopManagerTest, RemoveControlsTakesExactlyTheModulesControls)
{
    pageWithSubPages();
    HINSTANCE previous = AfxGetResourceHandle();
    // Made-up values that stand for two modules. They serve only as marks: the handle set at the
    // time of an add decides whose control it is.
    auto* ours = reinterpret_cast<HINSTANCE>(0x1000);
    auto* theirs = reinterpret_cast<HINSTANCE>(0x2000);
    _PlacementInfo head, foot;
    head.part = Sidedeck::ePartHead;
    foot.part = Sidedeck::ePartFoot;
    AfxSetResourceHandle(ours);
    // The controls are spread over head, body, foot, page, root and pool, so a place that the
    // removal skipped would show up.
    m->AddButton(L"o1", L"Rohr\\Bauen", head, L"", L"", nullptr);
    m->AddButton(L"o2", L"Rohr\\Bauen", body, L"", L"", nullptr);
    m->AddButton(L"o3", L"Rohr\\Ändern", foot, L"", L"", nullptr);
    m->AddLabel(L"o4", L"Rohr", body, L"");
    m->AddSeparator(L"o5", L"_Sidedeck_root_%&", body);
    m->AddButton(L"o6", nullptr, body, L"", L"", nullptr);
    AfxSetResourceHandle(theirs);
    m->AddButton(L"t1", L"Rohr\\Bauen", body, L"", L"", nullptr);
    m->AddButton(L"t2", nullptr, body, L"", L"", nullptr);
    // A copy made under another handle keeps the module of its source.
    m->CopyControl(L"o6", L"o6copy", L"Rohr\\Ändern", body);
    // Put back before the checks, so that a failing one cannot leave a made-up handle set for
    // later tests.
    AfxSetResourceHandle(previous);

    m->RemoveControls(ours);
    for (const wchar_t* gone : {L"o1", L"o2", L"o3", L"o4", L"o5", L"o6", L"o6copy"}) {
        // The names are plain ASCII, so copying them character by character into a narrow string
        // loses nothing.
        SCOPED_TRACE(std::string(gone, gone + std::wcslen(gone)));
        EXPECT_EQ(m->ControlExists(gone), 0);
    }
    EXPECT_EQ(m->ControlExists(L"t1"), 1);
    EXPECT_EQ(m->ControlExists(L"t2"), 1);
    EXPECT_EQ(names(L"Rohr\\Bauen"), std::vector<std::wstring>{L"t1"});
    EXPECT_EQ(names(nullptr), std::vector<std::wstring>{L"t2"});
    EXPECT_EQ(m->impl()->m_pages->GetCount(), 1);
    // "Ändern" has lost both its controls, o3 and o6copy, but is still counted: removing controls
    // by module does not remove sub-pages.
    EXPECT_EQ(m->impl()->m_pages->GetAt(0)->m_subPages.GetCount(), 2);
}

TEST_F(DesktopManagerTest, ShowControlsCountsHiddenGroups)
{
    pageWithSubPages();
    m->SetGroupName(L"A");
    m->AddButton(L"both", L"Rohr\\Bauen", body, L"", L"", nullptr);
    m->AddButton(L"onlyA", L"Rohr\\Bauen", body, L"", L"", nullptr);
    m->SetGroupName(L"B");
    m->AddButton(L"both", L"Rohr\\Bauen", body, L"", L"", nullptr);
    CDesktopControls* c = part(L"Rohr\\Bauen");
    struct Step {
        int show;
        const wchar_t* group;
        int bothVisible;
        int onlyAVisible;
    };
    // Each step builds on the one before. After the second, A and B both hide "both", so it
    // disappears; showing A again is enough to bring it back. "onlyA" follows A alone and ignores
    // the steps for B.
    const Step steps[] = {
        {0, L"A", 1, 0},  // "both" is still shown through B
        {0, L"B", 0, 0},
        {1, L"A", 1, 1},
        {1, L"B", 1, 1},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(m->ShowControls(s.show, L"Rohr\\Bauen", s.group, Sidedeck::ePartBody), 1);
        EXPECT_EQ(c->FindItem(L"both")->m_visible, s.bothVisible);
        EXPECT_EQ(c->FindItem(L"onlyA")->m_visible, s.onlyAVisible);
    }
    EXPECT_EQ(m->ShowControls(1, L"Nope", L"A", Sidedeck::ePartBody), 0);
}

// A control that loses one of its groups stays hidden when every group left to it hides it,
// and keeps its flag otherwise.
TEST_F(DesktopManagerTest, AControlHiddenByEveryGroupLeftStaysHidden)
{
    struct Case {
        const char* title;
        const wchar_t* hiddenIn;  // "" for none
        const wchar_t* removed;
        int visible;
    };
    // In the first case A hides the control and B is removed, so the only group left hides it and
    // it stays hidden. In the second the hiding group itself goes, and the control is visible
    // through A.
    const Case cases[] = {
        {"hidden in the group left", L"A", L"B", 0},
        {"hidden in the group removed", L"B", L"B", 1},
        {"hidden nowhere", L"", L"B", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        pageWithSubPages();
        for (const wchar_t* group : {L"A", L"B"}) {
            m->SetGroupName(group);
            m->AddButton(L"both", L"Rohr\\Bauen", body, L"", L"", nullptr);
        }
        if (*c.hiddenIn)
            m->ShowControls(0, L"Rohr\\Bauen", c.hiddenIn, Sidedeck::ePartBody);
        m->RemoveAll(c.removed);
        CDesktopControl* both = part(L"Rohr\\Bauen")->FindItem(L"both");
        ASSERT_NE(both, nullptr);
        EXPECT_EQ(both->m_visible, c.visible);
        // Clears pages and controls, so that the next case adds "both" anew instead of finding it
        // with old groups and flags.
        m->RemoveAll(L"");
    }
}

TEST_F(DesktopManagerTest, RemovingOneOfTwoCollidingNamesLeavesNoStaleName)
{
    pageWithSubPages();
    m->AddButton(L"Ab", L"Rohr\\Bauen", body, L"", L"", nullptr);
    m->AddButton(L"BA", L"Rohr\\Bauen", body, L"", L"", nullptr);
    // The two names have the same hash, so the second add finds the first control; one control
    // then has two entries in the name map.
    EXPECT_EQ(part(L"Rohr\\Bauen")->GetCount(), 1);
    EXPECT_EQ(m->ControlExists(L"BA"), 1);
    EXPECT_EQ(m->RemoveControl(L"Ab", L"Rohr\\Bauen", Sidedeck::ePartBody), 1);
    // Removing by "Ab" must drop the "BA" entry too, or these calls would follow a pointer to a
    // control that is gone.
    EXPECT_EQ(m->ModifyControl(L"BA", L"x", L"y", 20), 0);
    EXPECT_EQ(m->GetControlWindow(L"BA"), nullptr);
    EXPECT_EQ(m->ControlExists(L"BA"), 0);
}

TEST_F(DesktopManagerTest, AControlDestroyedLeavesNoNameInTheManagerThatAddedIt)
{
    // A manager of its own beside the shared one: each forgets only what it added.
    CDesktopManagerImpl own;
    _PlacementInfo pool;
    // The empty path puts the control into the pool of this manager, not of the shared one.
    CDesktopControl* control = own.addControl(L"solo", L"", pool, CDesktopControl::kButton);
    ASSERT_NE(control, nullptr);
    ASSERT_EQ(own.m_controlMap.count(CString(L"solo")), 1u);
    const int index = own.m_pool->Find(L"solo");
    ASSERT_GE(index, 0);
    // Takes the control straight out of the pool, without unregisterName, so destroying the
    // control must itself clear its map entry.
    own.m_pool->RemoveAt(index);
    EXPECT_EQ(own.m_controlMap.count(CString(L"solo")), 0u);
}

TEST_F(DesktopManagerTest, ModifyCopyRepeatAndSort)
{
    pageWithSubPages();
    m->AddButton(L"a", L"Rohr\\Bauen", body, L"A", L"tip", nullptr);
    // Empty strings leave caption and tip as they were.
    EXPECT_EQ(m->ModifyControl(L"a", L"", L"", 0), 1);
    CDesktopControl* a = part(L"Rohr\\Bauen")->FindItem(L"a");
    EXPECT_EQ(a->m_caption, CString(L"A"));
    EXPECT_EQ(a->m_text, CString(L"tip"));
    EXPECT_EQ(a->m_height, 0);
    EXPECT_EQ(m->ModifyControl(L"a", L"A2", nullptr, 30), 1);
    EXPECT_EQ(a->m_caption, CString(L"A2"));
    EXPECT_EQ(a->m_height, 30);

    m->AddRow(L"row", nullptr, body);
    auto* row = dynamic_cast<CDesktopRow*>(part(nullptr)->FindItem(L"row"));
    ASSERT_NE(row, nullptr);
    CDesktopCollectionItem* item = nullptr;
    row->m_buttons.Add(L"left", 1, _PlacementInfo(), nullptr, item);
    // Has three decimals on purpose: the copy is expected to hold 0.33, since copying keeps only
    // two.
    static_cast<CDesktopRowButton*>(item)->m_weight = 0.333;
    static_cast<CDesktopRowButton*>(item)->m_bitmapId = 12;
    row->m_buttons.Add(L"right", 1, _PlacementInfo(), nullptr, item);
    static_cast<CDesktopRowButton*>(item)->m_bitmapFile = L"x.bmp";
    // Copies from the pool into a sub-page; the row's buttons must come along with their weights
    // and both kinds of bitmap setting.
    ASSERT_EQ(m->CopyControl(L"row", L"row2", L"Rohr\\Bauen", body), 1);
    auto* copy = dynamic_cast<CDesktopRow*>(part(L"Rohr\\Bauen")->FindItem(L"row2"));
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->m_buttons.GetCount(), 2);
    EXPECT_DOUBLE_EQ(copy->m_buttons.GetAt(0)->m_weight, 0.33);
    EXPECT_EQ(copy->m_buttons.GetAt(0)->m_bitmapId, 12);
    EXPECT_EQ(copy->m_buttons.GetAt(1)->m_bitmapFile, CString(L"x.bmp"));
    EXPECT_EQ(m->CopyControl(L"nope", L"x", L"Rohr", body), 0);

    m->SetGroupName(L"G");
    // Repeating adds the current group "G" to the existing control, which raises its groups from
    // one to two without making another control.
    EXPECT_EQ(m->RepeatControl(L"a"), 1);
    EXPECT_EQ(a->m_groups.size(), 2u);
    EXPECT_EQ(m->RepeatControl(L"nope"), 0);

    m->AddButton(L"b", L"Rohr\\Bauen", body, L"", L"", nullptr);
    m->AddButton(L"c", L"Rohr\\Bauen", body, L"", L"", nullptr);
    // The order before is a, row2, b, c. Listed names move to the front in the order given,
    // "missing" is skipped, and the unlisted a and row2 follow in their old order.
    m->SortControls(L"c;missing;b", L"Rohr\\Bauen", Sidedeck::ePartBody);
    EXPECT_EQ(names(L"Rohr\\Bauen"), (std::vector<std::wstring>{L"c", L"b", L"a", L"row2"}));

    // An unknown name must pass without harm. The next call names a sub-page with a forward slash,
    // where the add calls use a backslash.
    m->SetVisible(L"nothing", 0);
    m->SetVisible(L"Rohr/Ändern", 0);
    EXPECT_EQ(m->impl()->m_pages->GetAt(0)->m_subPages.GetAt(1)->m_visible, 0);
}
