// Selecting and scrolling in the panel: what shows after its pages or sub-pages changed under a
// selection, and how the sub-page's scroll bar follows its body.
#include "PanelFixture.h"

#include "CDesktopPageWnd.h"
#include "CDesktopPartWnd.h"
#include "CDesktopSubPageWnd.h"
#include "CDesktopTabCtrl.h"
#include "CDesktopTopContainer.h"
#include "SidedeckMessages.h"

#include <string>
#include <vector>

namespace {

// Lists what can be seen, in model order, as "P1" for a page and "P1\S" for a sub-page. A page
// without a window or with a hidden one is skipped together with its sub-pages, so a test can
// compare the whole result with one expected list.
std::vector<std::wstring> visibleWindows(CDesktopPages& pages)
{
    std::vector<std::wstring> shown;
    for (int p = 0; p < pages.GetCount(); ++p) {
        CDesktopPage* page = pages.GetAt(p);
        if (!page->GetWnd() || !page->GetWnd()->IsWindowVisible())
            continue;
        shown.push_back(page->m_name.str());
        for (int s = 0; s < page->m_subPages.GetCount(); ++s) {
            CDesktopSubPage* sub = page->m_subPages.GetAt(s);
            if (sub->GetWnd() && sub->GetWnd()->IsWindowVisible())
                shown.push_back(page->m_name.str() + L"\\" + sub->m_name.str());
        }
    }
    return shown;
}

}  // namespace

using SidedeckSelectionTest = PanelFixture;

TEST_F(SidedeckSelectionTest, AfterTheItemsChangedOnlyTheSelectedPageAndSubPageShow)
{
    struct Case {
        const char* title;
        // Group per item: pages "P1".."P3" (each with sub-page "S"), or one page "P" with
        // sub-pages "S1".."S3".
        bool subPages;
        const wchar_t* select;
        const wchar_t* removeGroup;
        const wchar_t* addAgain;  // name added again in the removed group, "" for none
        std::vector<std::wstring> shown;
        bool refreshBetween = false;  // the panel shows the removal before the add
    };
    // In every case the first remaining item ends up showing, even where the selected one still
    // exists: with P3 selected and G2 removed, P1 and its sub-page show, not P3.
    const Case cases[] = {
        {"a page before the selected last one removed", false, L"P3", L"G2", L"", {L"P1", L"P1\\S"}},
        {"the selected page removed", false, L"P2", L"G2", L"", {L"P1", L"P1\\S"}},
        {"the only page removed and added again", false, L"P1", L"G1", L"P1", {L"P1", L"P1\\S"}},
        {"the last page removed, shown, added again", false, L"P1", L"G1", L"P1", {L"P1", L"P1\\S"}, true},
        {"a sub-page before the selected last one removed", true, L"P\\S3", L"G2", L"", {L"P", L"P\\S1"}},
        {"the selected sub-page removed", true, L"P\\S2", L"G2", L"", {L"P", L"P\\S1"}},
        {"the last sub-page removed and added again", true, L"P\\S3", L"G3", L"S3", {L"P", L"P\\S1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        m = CDesktopManager::GetDesktopManager();
        // The page cases that add again start with a single page, so that removing G1 empties the
        // panel; the others need three items to have neighbours around the removed one.
        const int count = c.subPages ? 3 : (std::wstring(c.addAgain).empty() ? 3 : 1);
        if (c.subPages) {
            // P gets a group of its own, so removing G2 or G3 takes a sub-page and leaves the page
            // standing.
            m->SetGroupName(L"Page");
            m->AddPage(L"P", L"", Sidedeck::tImage(), nullptr);
        }
        for (int i = 1; i <= count; ++i) {
            const std::wstring n = std::to_wstring(i);
            // The group name applies to the adds that follow, so an item and its button share one
            // group and go together in RemoveAll.
            m->SetGroupName((L"G" + n).c_str());
            if (c.subPages) {
                m->AddSubpage((L"S" + n).c_str(), L"P", L"", Sidedeck::tImage(), nullptr);
                m->AddButton((L"b" + n).c_str(), (L"P\\S" + n).c_str(), body, L"", L"", nullptr);
            } else {
                m->AddPage((L"P" + n).c_str(), L"", Sidedeck::tImage(), nullptr);
                m->AddSubpage(L"S", (L"P" + n).c_str(), L"", Sidedeck::tImage(), nullptr);
                m->AddButton((L"b" + n).c_str(), (L"P" + n + L"\\S").c_str(), body, L"", L"", nullptr);
            }
        }
        show();
        ASSERT_EQ(m->Select(c.select), 1);
        m->RemoveAll(c.removeGroup);
        // With this step the panel is brought up to date while it has no pages. Without it the
        // removal and the new add reach the windows in a single refresh.
        if (c.refreshBetween) {
            m->DoRefresh(L"");
            mfcProcessPostedMessages();
            EXPECT_TRUE(visibleWindows(*m->impl()->m_pages).empty());
        }
        if (*c.addAgain) {
            // The item returns under its old group and name, so it can be told from the removed
            // one by neither.
            m->SetGroupName(c.removeGroup);
            if (c.subPages) {
                m->AddSubpage(c.addAgain, L"P", L"", Sidedeck::tImage(), nullptr);
                m->AddButton(L"again", (std::wstring(L"P\\") + c.addAgain).c_str(), body, L"", L"", nullptr);
            } else {
                m->AddPage(c.addAgain, L"", Sidedeck::tImage(), nullptr);
                m->AddSubpage(L"S", c.addAgain, L"", Sidedeck::tImage(), nullptr);
                m->AddButton(L"again", (std::wstring(c.addAgain) + L"\\S").c_str(), body, L"", L"", nullptr);
            }
        }
        m->DoRefresh(L"");
        mfcProcessPostedMessages();
        EXPECT_EQ(visibleWindows(*m->impl()->m_pages), c.shown);
        CDesktopManager::Release();
        // The next case starts with a new design and, at the top of the loop, a new manager.
        useDesign(false);
    }
    // m still points at the manager released in the last pass, so it is fetched again before
    // TearDown.
    m = CDesktopManager::GetDesktopManager();
}

// The sub-page's scroll bar follows the body down to its last pixel, also where the body is
// taller than 32767 pixels.
TEST_F(SidedeckSelectionTest, TheScrollBarFollowsATallBodyToItsEnd)
{
    m->AddPage(L"P", L"", Sidedeck::tImage(), nullptr);
    m->AddSubpage(L"S", L"P", L"", Sidedeck::tImage(), nullptr);
    _PlacementInfo tall = body;
    // Four buttons of 10000 make a body of 40000 pixels, enough to push the end of the scroll
    // range past 32767 in a host 480 high.
    tall.height = 10000;
    for (const wchar_t* name : {L"a", L"b", L"c", L"d"})
        ASSERT_EQ(m->AddButton(name, L"P\\S", tall, L"", L"", nullptr), 1);
    show();
    CDesktopSubPage* sub = m->impl()->m_pages->GetAt(0)->m_subPages.GetAt(0);
    auto* subWnd = dynamic_cast<CDesktopSubPageWnd*>(sub->GetWnd());
    ASSERT_NE(subWnd, nullptr);
    auto* bodyWnd = dynamic_cast<CDesktopPartWnd*>(sub->GetPart(Sidedeck::ePartBody)->GetWnd());
    ASSERT_NE(bodyWnd, nullptr);
    ASSERT_EQ(bodyWnd->scrollMode(), 1);
    int low = 0, high = 0;
    subWnd->scrollBar().GetScrollRange(&low, &high);
    // Guards the positions below: if the range ended earlier, the large ones could not be reached.
    ASSERT_GT(high, 32767);
    // 32767 and 32768 lie on either side of the signed 16-bit limit. A WM_VSCROLL message carries
    // its thumb position in 16 bits, so larger positions have to arrive some other way.
    for (int position : {100, 32767, 32768, 35000, high}) {
        SCOPED_TRACE(position);
        subWnd->scrollBar().requestThumbTrack(position);
        // The offset is the body's shift upwards and so has the opposite sign: position 100 gives
        // -100.
        EXPECT_EQ(bodyWnd->scrollOffset(), -position);
        // The body reports its offset back when a line step moves it.
        bodyWnd->SendMessage(WM_VSCROLL, SB_LINEUP, 0);
        // The step down comes second because at the end of the range there is no room to go down
        // first. Together the two steps cancel out, so the bar must show the starting position
        // again.
        bodyWnd->SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
        EXPECT_EQ(subWnd->scrollBar().GetScrollPos(), position);
    }
}
