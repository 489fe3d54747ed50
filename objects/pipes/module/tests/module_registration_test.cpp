/*
 * Loads the module, looks its classes up by name in the run-time registry, and compares what it
 * finds with expected tables. The tests follow the life of a registration: classes and their
 * names, the table class made for a catalogue kind, the views per part class, then unloading and
 * loading again. Class registry, static descriptors and view manager are shared by the whole
 * process, so a test that removes or replaces an entry puts it back before it ends. Tests that
 * need the classes call tubecoreInit() first, and it has to bear being called again.
 */
#include <gtest/gtest.h>

#include <cwchar>

#include <algorithm>
#include <stdexcept>

#include "AcRx.h"
#include "AcRxClass.h"
#include "NvkAnschlussDispRep.h"
#include "NvkDispRepMgr.h"
#include "nvkBauteilKlassifizierung.h"
#include "nvkDbRohrDataDict.h"
#include "nvkPartsDataDictDecorator.h"
#include "nvkPipeClassRegistry.h"
#include "nvkPipeRegistration.h"
#include "nvkPipesModule.h"
#include "tubecore_test_support.h"

namespace {

// One expected registration. The names are compared exactly, including upper and lower case, so
// each DXF name is spelled just as it is registered.
struct ClassCase {
    const wchar_t* name;
    const wchar_t* parent;
    const wchar_t* dxf;
    // True expects the long text of nvkPipeProxyNotice() as the application name, false the short
    // fixed name in the test body.
    bool notice;
};

// A sample across kinds, with the mixed-case and shared DXF names.
const ClassCase kClasses[] = {
    {L"nvkDbFlexRohr", L"nvkDbPipeBaseObject", L"nvkDbFlexRohr", true},
    {L"nvkDbFlexRohrSingleLineDispRep", L"NvkDbDispRep", L"NVK_ROHR_SINGLE_LINE_DISPREP", false},
    {L"nvkDbRohrFlatBodyDispRep", L"nvkDbRohrBodyDispRep", L"NVK_ROHRFLATBODY_DISPREP", true},
    {L"nvkDbRohrDataDict", L"nvkDbPipeBaseDataDict", L"NVKDBROHRDATADICT", true},
    {L"nvkDbRohrDataDictRecord", L"nvkPartsDataDictRecord", L"nvkDbRohrDATADICTRECORD", true},
    {L"nvkDbBogenBezugDispRep", L"NvkDbDispRep", L"NVK_ROHRBEZUG_DISPREP", false},
    {L"nvkDbTStueckSingleLineDispRep", L"NvkDbDispRep", L"NVK_TSTUECKSingleLine_DISPREP", true},
    {L"nvkDbTStueckBezugDispRep", L"NvkDbDispRep", L"NVK_TSTUECKBEZUG_DISPREP", false},
    {L"nvkDbUebergang", L"nvkDbPipeBaseObject", L"NVKDBUEBERGANG", true},
    {L"nvkDbEndbauteilSingleLineDispRep", L"NvkDbDispRep", L"NVK_Endbauteil_SINGLE_LINE_DISPREP", false},
    {L"nvkDbFlansch", L"nvkDbPipeBaseObject", L"NVKDBFlansch", true},
    {L"nvkDbFlanschDataDict", L"nvkDbPipeBaseDataDict", L"nvkDbFlanschDATADICT", true},
    {L"nvkDbPipeBaseDataDict", L"nvkPartsDataDict", L"NVKDBPIPEBASEDATADICT", true},
};

// Keeps the order in which the manager lists the views, so comparing the result with a vector
// checks the order as well as the names.
std::vector<std::wstring> viewNames(const wchar_t* partClass)
{
    std::vector<std::wstring> names;
    for (const auto& view : NvkDispRepMgr::instance()->getRegisteredViews(acrxFindClass(partClass))) {
        names.push_back(view.viewName);
    }
    return names;
}

// Takes the first view of that name. The marker returned for a missing view matches no real
// display name, so a lost view shows up as a readable mismatch.
std::wstring displayName(const wchar_t* partClass, const std::wstring& viewName)
{
    for (const auto& view : NvkDispRepMgr::instance()->getRegisteredViews(acrxFindClass(partClass))) {
        if (view.viewName == viewName) return view.displayName;
    }
    return L"<none>";
}

// Thrown by the abort handler in the mismatch test. It unwinds out of rxInit(), so control returns
// to the test and the process goes on.
struct AbortSeen : std::runtime_error {
    explicit AbortSeen(const std::string& text) : std::runtime_error(text) {}
};

}  // namespace

TEST(TubecoreRegistration, EveryClassHasItsParentDxfAndApplicationName)
{
    tubecoreInit();
    // The total is fixed here because the loop below looks at a sample of 13 classes only. Adding
    // or removing a class in the table means changing this number too.
    EXPECT_EQ(nvkPipeClassTable().size(), 57u);
    for (const ClassCase& c : kClasses) {
        SCOPED_TRACE(std::string(c.name, c.name + std::wcslen(c.name)));
        AcRxClass* cls = acrxFindClass(c.name);
        // A fatal check, because the lines below dereference the pointer.
        ASSERT_NE(cls, nullptr);
        EXPECT_EQ(cls->parentName(), c.parent);
        EXPECT_STREQ(cls->dxfName(), c.dxf);
        EXPECT_EQ(std::wstring(cls->appName()), c.notice ? nvkPipeProxyNotice() : std::wstring(L"NorvakPipeSystems"));
        EXPECT_EQ(cls->dwgVersion(), 25);
        EXPECT_EQ(cls->proxyFlags(), 1);
    }
    // The abstract base: short form, no constructor, no names.
    AcRxClass* base = acrxFindClass(L"nvkDbPipeBaseObject");
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->parentName(), L"nvkDbMediumObject");
    EXPECT_EQ(base->constructor(), nullptr);
    EXPECT_STREQ(base->dxfName(), L"");
    EXPECT_EQ(base->proxyFlags(), 0);
    // Tables and rows make objects of their own class.
    std::unique_ptr<AcRxObject> row(acrxFindClass(L"nvkDbRohrDataDictRecord")->create());
    // cast() answers null unless the object is of this class or one derived from it, so a
    // constructor function that made a plain parent row would fail here.
    EXPECT_NE(nvkDbRohrDataDictRecord::cast(row.get()), nullptr);
}

TEST(TubecoreRegistration, ProxyNoticeNamesProductAndMaker)
{
    // Read without tubecoreInit(), so the text must not depend on the classes being registered.
    const std::wstring& notice = nvkPipeProxyNotice();
    EXPECT_NE(notice.find(L"Norvak pipe systems"), std::wstring::npos);
    EXPECT_NE(notice.find(L"Norvak."), std::wstring::npos);
    EXPECT_NE(notice.find(L'\n'), std::wstring::npos);
}

// Feeds 22 kind names to the factory and expects six table classes. The wording of a kind is no
// guide to its class: "Flanschdichtung rawData V1" gives the nvkDbUebergang table, "Blindflansch
// rawData V1" the nvkDbEndbauteil table, and only "Flansch rawData V1" the nvkDbFlansch one.
TEST(TubecoreRegistration, EveryCatalogueKindMakesItsTable)
{
    tubecoreInit();
    const std::vector<std::pair<std::wstring, std::wstring>> kinds = {
        {L"einfache Rohre", L"nvkDbRohrDataDict"},
        {L"Rohre rawData", L"nvkDbRohrDataDict"},
        {L"Rohre rawData V2", L"nvkDbRohrDataDict"},
        {L"Flexrohre rawData V1", L"nvkDbRohrDataDict"},
        {L"variable Boegen", L"nvkDbBogenDataDict"},
        {L"feste Boegen", L"nvkDbBogenDataDict"},
        {L"Boegen rawData", L"nvkDbBogenDataDict"},
        {L"einfaches TStueck", L"nvkDbTStueckDataDict"},
        {L"reduzierendes TStueck", L"nvkDbTStueckDataDict"},
        {L"doppel-reduzierendes TStueck", L"nvkDbTStueckDataDict"},
        {L"TStueck rawData V1", L"nvkDbTStueckDataDict"},
        {L"Reduzierung rawData V1", L"nvkDbUebergangDataDict"},
        {L"Reduzierung rotbody V1", L"nvkDbUebergangDataDict"},
        {L"ExzReduzierung rawData V1", L"nvkDbUebergangDataDict"},
        {L"Flanschdichtung rawData V1", L"nvkDbUebergangDataDict"},
        {L"Schraubuebergang rawData V1", L"nvkDbUebergangDataDict"},
        {L"Uebergang rawData V1", L"nvkDbUebergangDataDict"},
        {L"Uebergang rotbody V1", L"nvkDbUebergangDataDict"},
        {L"Boden rawData V1", L"nvkDbEndbauteilDataDict"},
        {L"Flachboden rawData V1", L"nvkDbEndbauteilDataDict"},
        {L"Blindflansch rawData V1", L"nvkDbEndbauteilDataDict"},
        {L"Flansch rawData V1", L"nvkDbFlanschDataDict"},
    };
    for (const auto& [kind, cls] : kinds) {
        SCOPED_TRACE(std::string(kind.begin(), kind.end()));
        // The caller owns the new table, which is in no database, so the unique_ptr deletes it at
        // the end of each round.
        std::unique_ptr<nvkPartsDataDict> table(nvkPartsDataDictDecorator::createTable(kind));
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(std::wstring(table->isA()->name()), cls);
    }
}

TEST(TubecoreRegistration, ViewsPerClassAfterLoadAndNoneAfterUnload)
{
    tubecoreInit();
    // The order counts, as viewNames() keeps it. Two part classes lack one view each:
    // nvkDbFlexRohr has no P_Bezugskanten and nvkDbFlansch has no B_Daemmung.
    const std::vector<std::wstring> full = {L"A_Koerper", L"B_Daemmung", L"M_Rohrachsen", L"P_Bezugskanten",
                                            L"I_Anschlusspfeile"};
    struct Case {
        const wchar_t* part;
        std::vector<std::wstring> views;
    };
    const std::vector<Case> cases = {
        {L"nvkDbRohr", full},
        {L"nvkDbBogen", full},
        {L"nvkDbTStueck", full},
        {L"nvkDbUebergang", full},
        {L"nvkDbEndbauteil", full},
        {L"nvkDbFlexRohr", {L"A_Koerper", L"B_Daemmung", L"M_Rohrachsen", L"I_Anschlusspfeile"}},
        {L"nvkDbFlansch", {L"A_Koerper", L"M_Rohrachsen", L"P_Bezugskanten", L"I_Anschlusspfeile"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.part, c.part + std::wcslen(c.part)));
        EXPECT_EQ(viewNames(c.part), c.views);
        EXPECT_EQ(displayName(c.part, L"I_Anschlusspfeile"), NvkAnschlussDispRep::GetDisplayName());
    }
    // The same internal view name carries a different display name depending on the part class,
    // which is why displayName() needs both.
    EXPECT_EQ(displayName(L"nvkDbRohr", L"B_Daemmung"), nvkPipesTranslate(L"@Disp-Rep@Dämmung"));
    EXPECT_EQ(displayName(L"nvkDbFlexRohr", L"B_Daemmung"), nvkPipesTranslate(L"@Disp-Rep@Dämmung"));
    EXPECT_EQ(displayName(L"nvkDbBogen", L"B_Daemmung"), nvkPipesTranslate(L"@Disp-Rep@Isolierung"));
    EXPECT_EQ(displayName(L"nvkDbEndbauteil", L"B_Daemmung"), nvkPipesTranslate(L"@Disp-Rep@Isolierung"));
    EXPECT_GE(nvkBauteilKlassifizierung::typeFunctionCount(), 1);

    // A view another module added for a pipe class leaves with the module's views.
    NvkDispRepMgr::instance()->registerView(NvkAnschlussDispRep::desc(), acrxFindClass(L"nvkDbRohr"), L"X_Fremd",
                                            L"Fremd");
    // Taken just before unloading and compared as a difference: the module must take away exactly
    // one function, however many others are registered.
    const int functionsBefore = nvkBauteilKlassifizierung::typeFunctionCount();
    tubecoreUnload();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.part, c.part + std::wcslen(c.part)));
        EXPECT_EQ(acrxFindClass(c.part), nullptr);
    }
    EXPECT_EQ(acrxFindClass(L"nvkDbRohrDataDict"), nullptr);
    // The registry entry and the class's own static descriptor are separate records, and unloading
    // has to clear both.
    EXPECT_EQ(nvkDbRohrDataDict::desc(), nullptr);
    EXPECT_EQ(nvkBauteilKlassifizierung::typeFunctionCount(), functionsBefore - 1);

    // Loading again brings everything back (no stale descriptor trips the mismatch check).
    tubecoreInit();
    EXPECT_EQ(viewNames(L"nvkDbRohr"), full);
    EXPECT_NE(nvkDbRohrDataDict::desc(), nullptr);
}

TEST(TubecoreRegistration, UnregisterViewsRemovesForeignViewsOfPipeClasses)
{
    tubecoreInit();
    NvkDispRepMgr::instance()->registerView(NvkAnschlussDispRep::desc(), acrxFindClass(L"nvkDbBogen"), L"X_Fremd",
                                            L"Fremd");
    EXPECT_EQ(nvkUnregisterPipeViews(), Acad::eOk);
    for (const wchar_t* part : nvkPipePartClassNames()) EXPECT_TRUE(viewNames(part).empty());
    nvkRegisterPipeViews();
    // Five is the module's own number of views for a bend. Six would mean that X_Fremd had
    // survived the removal.
    EXPECT_EQ(viewNames(L"nvkDbBogen").size(), 5u);
}

TEST(TubecoreRegistration, ClassInitialiserTwiceAnswersTheSameClass)
{
    tubecoreInit();
    AcRxClass* first = nvkDbRohrDataDict::desc();
    // Initialising again must find the registered class and keep it, because other code may hold
    // the descriptor's address.
    nvkDbRohrDataDict::rxInit();
    nvkDbRohrDataDict::rxInit();
    EXPECT_EQ(nvkDbRohrDataDict::desc(), first);
    EXPECT_EQ(acrxFindClass(L"nvkDbRohrDataDict"), first);
}

TEST(TubecoreRegistration, AnotherClassUnderTheSameNameAbortsWithClassMismatch)
{
    tubecoreInit();
    // The mismatch check compares a descriptor already held with the one registered under the
    // name, so there has to be one to begin with.
    ASSERT_NE(nvkDbRohrDataDictRecord::desc(), nullptr);
    // Another module registers a class of that name after ours went away.
    deleteAcRxClass(acrxFindClass(L"nvkDbRohrDataDictRecord"));
    // A filler takes the freed place, so the impostor cannot share the old address.
    AcRxClass* filler = newAcRxClass(L"tubecoreTestFiller", L"AcDbObject", 0);
    // Same name, but another address and another parent than the class that rxInit() remembers.
    newAcRxClass(L"nvkDbRohrDataDictRecord", L"AcDbObject", 0);
    std::string aborted;
    acrxSetAbortHandler([](const std::wstring& text) { throw AbortSeen(std::string(text.begin(), text.end())); });
    // If rxInit() returns without aborting, the text stays empty and the comparison below fails.
    try {
        nvkDbRohrDataDictRecord::rxInit();
    } catch (const AbortSeen& seen) {
        aborted = seen.what();
    }
    // The handler is process-wide, so it is taken off before other tests run.
    acrxSetAbortHandler(nullptr);
    EXPECT_EQ(aborted, "Class mismatch");
    deleteAcRxClass(filler);
    // Restore the module's class for the other tests.
    deleteAcRxClass(acrxFindClass(L"nvkDbRohrDataDictRecord"));
    // The remembered descriptor has to be forgotten before rxInit() runs, or the class registered
    // anew would be taken for another mismatch.
    nvkForgetPipeClassCaches();
    nvkDbRohrDataDictRecord::rxInit();
    // The parent tells the two apart: the impostor was registered under AcDbObject.
    EXPECT_EQ(std::wstring(nvkDbRohrDataDictRecord::desc()->parentName()), L"nvkPartsDataDictRecord");
}
