/*
 * Checks which views the view manager draws for an entity, in what order and in which pass. The
 * fixture registers three tagged views over two part classes; each draws a line whose x is its
 * tag, so drawnTags turns a draw record into the list of views that ran. The manager, the display
 * configuration and the call log outlive a single test, so the fixture clears the views before and
 * after each test, empties the log in set-up and restores the configuration in tear-down.
 */
#include <gtest/gtest.h>

#include "AcDbLine.h"
#include "AcGiDrawRecorder.h"
#include "NvkDispRepMgr.h"
#include "core_test_support.h"
#include "nvkDispCfgManager.h"
#include "views_test_support.h"

namespace {

class ViewManager : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerSbTestClasses();
        registerSbViewClasses();
        // Comes before the registrations, which refuse a view name that the class already has.
        clearViews();
        manager = NvkDispRepMgr::instance();
        ASSERT_EQ(manager->registerView(SbTaggedView::desc(), SbTestPart::desc(), L"A_Koerper", L"Bauteil"), Acad::eOk);
        ASSERT_EQ(manager->registerView(SbTaggedView2::desc(), SbTestPart::desc(), L"B_Daemmung", L"Dämmung"), Acad::eOk);
        ASSERT_EQ(manager->registerView(SbTaggedView3::desc(), SbOtherPart::desc(), L"A_Koerper", L"Bauteil"), Acad::eOk);
        SbTaggedView::calls().clear();
    }
    void TearDown() override
    {
        clearViews();
        nvkDispCfgManager::instance().resetToDefaults();
    }
    static void clearViews()
    {
        for (const AcRxClass* cls : {SbTestPart::desc(), SbTestSubPart::desc(), SbOtherPart::desc()}) {
            NvkDispRepMgr::instance()->unregisterAllViews(cls);
        }
    }
    // Draws into a new recorder and returns the tags of the lines it received, in drawing order.
    static std::vector<int> draw(AcDbEntity* entity, AcGiRegenType regen = kAcGiStandardDisplay)
    {
        AcGiDrawRecorder recorder(regen);
        recorder.drawEntity(entity);
        return drawnTags(recorder.record());
    }

    NvkDispRepMgr* manager = nullptr;
};

TEST_F(ViewManager, AnEntityDrawsExactlyTheViewsRegisteredForItsClassThatAreShown)
{
    // A view is switched off by its name, not by its class. "A_Koerper" is registered for both
    // SbTestPart and SbOtherPart, and the last case shows that an entity with its only view off
    // draws nothing.
    const struct {
        const char* name;
        AcDbEntity* entity;
        const wchar_t* switchedOff;
        std::vector<int> tags;
    } cases[] = {
        {"own views in registration order", new SbTestPart(), nullptr, {1, 2}},
        {"a view switched off is left out", new SbTestPart(), L"B_Daemmung", {1}},
        {"a view name of another class changes nothing", new SbTestPart(), L"M_Rohrachsen", {1, 2}},
        {"a class without views of its own draws its parent's", new SbTestSubPart(), nullptr, {1, 2}},
        {"another class draws only its own", new SbOtherPart(), nullptr, {3}},
        {"the other class with its view switched off", new SbOtherPart(), L"A_Koerper", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The configuration is shared, so a view switched off in one case would otherwise stay off
        // in the next.
        nvkDispCfgManager::instance().resetToDefaults();
        if (c.switchedOff) nvkDispCfgManager::instance().getVpDispCfgForWrite()->setDispRepTypeActive(c.switchedOff, false);
        EXPECT_EQ(draw(c.entity), c.tags);
        // The entities in the table are in no database, so nothing else frees them.
        delete c.entity;
    }
}

TEST_F(ViewManager, EachViewIsDrawnBetweenItsPreDrawAndPostDrawWithItsOwnColour)
{
    SbTestPart part;
    AcGiDrawRecorder recorder;
    recorder.drawEntity(&part);
    // The three calls of one view are complete before the next view starts; the calls of different
    // views never interleave.
    EXPECT_EQ(SbTaggedView::calls(),
              (std::vector<std::string>{"pre:1", "draw:1", "post:1", "pre:2", "draw:2", "post:2"}));
    const DrawRecord& record = recorder.record();
    ASSERT_EQ(record.count(PrimitiveKind::Polyline), 2u);
    for (const DrawPrimitive& primitive : record.primitives) {
        if (primitive.kind == PrimitiveKind::Polyline) {
            // A tagged view uses its tag both as colour and as x: view 2 draws at x = 2 in colour
            // 2. A colour carried over from the view before would break the match.
            EXPECT_EQ(primitive.traits.colorIndex, primitive.points[0].x);
        }
    }
}

TEST_F(ViewManager, RegistrationRefusesWhatCannotBeAView)
{
    // Each case spoils one argument of an otherwise valid registration. The last one offers
    // another view class under the name that set-up already gave to SbTaggedView for this class.
    const struct {
        const char* name;
        const AcRxClass* viewClass;
        const AcRxClass* entityClass;
        const wchar_t* viewName;
        Acad::ErrorStatus expected;
    } cases[] = {
        {"no view class", nullptr, SbTestPart::desc(), L"X", Acad::eInvalidInput},
        {"no entity class", SbTaggedView::desc(), nullptr, L"X", Acad::eInvalidInput},
        {"empty view name", SbTaggedView::desc(), SbTestPart::desc(), L"", Acad::eInvalidInput},
        {"not a view class", AcDbLine::desc(), SbTestPart::desc(), L"X", Acad::eNotThatKindOfClass},
        {"abstract view base", NvkDbDispRep::desc(), SbTestPart::desc(), L"X", Acad::eNotThatKindOfClass},
        {"view name taken", SbTaggedView3::desc(), SbTestPart::desc(), L"A_Koerper", Acad::eDuplicateKey},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(manager->registerView(c.viewClass, c.entityClass, c.viewName, L"Anzeige"), c.expected);
    }
    // Had the refused SbTaggedView3 replaced the first view, tag 3 would show up here.
    SbTestPart part;
    EXPECT_EQ(draw(&part), (std::vector<int>{1, 2})) << "the first registration stays";
}

TEST_F(ViewManager, UnregisteringAllViewsOfAClassLeavesOtherClassesAlone)
{
    EXPECT_EQ(manager->unregisterAllViews(SbTestPart::desc()), Acad::eOk);
    EXPECT_EQ(manager->unregisterAllViews(SbTestPart::desc()), Acad::eOk) << "none left is no error";
    SbTestPart part;
    SbOtherPart other;
    // With no views registered for its class or a parent, the part draws nothing.
    EXPECT_TRUE(draw(&part).empty());
    EXPECT_EQ(draw(&other), (std::vector<int>{3}));
    EXPECT_TRUE(manager->getRegisteredViews(SbTestPart::desc()).empty());
    ASSERT_EQ(manager->getRegisteredViews(SbOtherPart::desc()).size(), 1u);
    EXPECT_EQ(manager->getRegisteredViews(SbOtherPart::desc())[0].displayName, L"Bauteil");
}

// SbWorldView answers 0 to canDrawInViewport and so draws in the world draw. In a standard display
// that pass comes first, which puts tag 4 ahead of 1 and 2 although it was registered last. In
// explode and proxy draws all three views run in the world draw, so the registration order 1, 2, 4
// holds.
TEST_F(ViewManager, ViewportViewsWaitForTheViewportDrawExceptInExplodeAndProxyDraws)
{
    ASSERT_EQ(manager->registerView(SbWorldView::desc(), SbTestPart::desc(), L"Z_Welt", L"Welt"), Acad::eOk);
    const struct {
        const char* name;
        AcGiRegenType regen;
        std::vector<int> tags;
        std::vector<bool> fromViewport;
    } cases[] = {
        {"standard display", kAcGiStandardDisplay, {4, 1, 2}, {false, true, true}},
        {"explode", kAcGiForExplode, {1, 2, 4}, {false, false, false}},
        {"proxy graphics", kAcGiSaveWorldDrawForProxy, {1, 2, 4}, {false, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SbTestPart part;
        AcGiDrawRecorder recorder(c.regen);
        recorder.drawEntity(&part);
        EXPECT_EQ(drawnTags(recorder.record()), c.tags);
        std::vector<bool> fromViewport;
        for (const DrawPrimitive& primitive : recorder.record().primitives) {
            // Collects the pass of each line, in the same order as the tags, so the two lists can
            // be read side by side.
            if (primitive.kind == PrimitiveKind::Polyline) fromViewport.push_back(primitive.fromViewportDraw);
        }
        EXPECT_EQ(fromViewport, c.fromViewport);
    }
}

}  // namespace
