// The module shell: the twelve classes with their parents, DXF names and proxy settings, the
// two body views and their removal at unload, the class initialiser's mismatch check, and the
// numbering scans when drawings are opened.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "AcDbDictionary.h"
#include "AcRx.h"
#include "AcRxClass.h"
#include "NvkDbDispRep.h"
#include "NvkDispRepMgr.h"
#include "ZonecoreManagers.h"
#include "ZonecorePlainRecords.h"
#include "ZonecoreRaumRecord.h"
#include "nvkZonecoreClassMacros.h"
#include "nvkZonecoreModule.h"
#include "zonecore_test_support.h"

namespace {

// Gives each view of a class as view class and view name in one text, such as
// nvkContourAreaDispRep/A_Koerper, so that one comparison checks both, and the number of views as
// well.
std::vector<std::wstring> viewNames(const wchar_t* partClass)
{
    std::vector<std::wstring> names;
    for (const auto& view : NvkDispRepMgr::instance()->getRegisteredViews(acrxFindClass(partClass))) {
        names.push_back(std::wstring(view.viewClass->name()) + L"/" + view.viewName);
    }
    return names;
}

}  // namespace

// The numbering test calls the library's entry point directly, to send the load-drawing message as
// the host would.
extern "C" AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode message, void* packet);

namespace {

// Carries the abort text out of rxInit as an exception, so that the test can go on after the abort
// handler has been called.
struct AbortSeen : std::runtime_error {
    explicit AbortSeen(const std::string& text) : std::runtime_error(text) {}
};

}  // namespace

TEST(ZonecoreRegistration, TwelveClassesWithParentsAndDxfNames)
{
    zonecoreInit();
    const struct {
        const wchar_t* name;
        const wchar_t* parent;
        const wchar_t* dxfName;
    } classes[] = {
        {L"nvkContourAreaDispRep", L"NvkDbDispRep", L"nvkContourAreaDispRep"},
        {L"nvkMarkerAreaDispRep", L"NvkDbDispRep", L"nvkMarkerAreaDispRep"},
        {L"nvkDbContourArea", L"nvkDbBaseObject", L"NVKDBCONTOURAREA"},
        {L"nvkDbMarkerArea", L"nvkDbBaseArea", L"nvkDbMarkerArea"},
        {L"ZonecoreBauabschnittRecord", L"ZonecoreBaseRecord", L"ZonecoreBauabschnittRecord"},
        {L"ZonecoreGebaeudeRecord", L"ZonecoreBaseRecord", L"ZonecoreGebaeudeRecord"},
        {L"ZonecoreBaseRecord", L"AcDbObject", L"ZonecoreBaseRecord"},
        {L"ZonecoreGeschossRecord", L"ZonecoreBaseRecord", L"ZonecoreGeschossRecord"},
        {L"ZonecoreProjektRecord", L"ZonecoreBaseRecord", L"ZonecoreProjektRecord"},
        {L"ZonecoreRaumbauteilRecord", L"ZonecoreBaseRecord", L"ZonecoreRaumbauteilRecord"},
        {L"ZonecoreRaumRecord", L"ZonecoreBaseRecord", L"ZonecoreRaumRecord"},
        {L"ZonecoreWohnungRecord", L"ZonecoreBaseRecord", L"ZonecoreWohnungRecord"},
    };
    for (const auto& c : classes) {
        // Copies the wide name character by character into a narrow one, which holds for these
        // plain ASCII names.
        SCOPED_TRACE(std::string(c.name, c.name + std::wcslen(c.name)));
        AcRxClass* cls = acrxFindClass(c.name);
        ASSERT_NE(cls, nullptr);
        EXPECT_EQ(cls->parentName(), c.parent);
        // parentName is only text; a non-null myParent shows that the parent was also found as a
        // registered class.
        EXPECT_NE(cls->myParent(), nullptr);
        EXPECT_STREQ(cls->dxfName(), c.dxfName);
        EXPECT_EQ(cls->dwgVersion(), 25);
        EXPECT_EQ(cls->maintenanceVersion(), 0);
        EXPECT_EQ(cls->proxyFlags(), 1);
        EXPECT_EQ(std::wstring(cls->appName()), zonecoreProxyNotice());
        ASSERT_NE(cls->constructor(), nullptr);
        AcRxObject* made = cls->create();
        ASSERT_NE(made, nullptr);
        // The new object must answer the very descriptor that made it, which fails if a record is
        // paired with another class's constructor. The test owns the object and deletes it.
        EXPECT_EQ(made->isA(), cls);
        delete made;
    }
    EXPECT_NE(zonecoreProxyNotice().find(L"Norvak"), std::wstring::npos);
    // With no class of this name registered, CApp::isA gives null.
    EXPECT_EQ(acrxFindClass(L"CApp"), nullptr);
}

TEST(ZonecoreRegistration, BodyViewsAfterLoadAndNoneAfterUnload)
{
    zonecoreInit();
    EXPECT_EQ(viewNames(L"nvkDbContourArea"), std::vector<std::wstring>{L"nvkContourAreaDispRep/A_Koerper"});
    EXPECT_EQ(viewNames(L"nvkDbMarkerArea"), std::vector<std::wstring>{L"nvkMarkerAreaDispRep/A_Koerper"});
    const auto views = NvkDispRepMgr::instance()->getRegisteredViews(acrxFindClass(L"nvkDbContourArea"));
    EXPECT_EQ(views.front().displayName, zonecoreTranslate(L"@Disp-Rep@Bauteil"));
    // Both descriptors are fetched while the classes are still registered, because the unload
    // takes classes out of the registry and the view lists are asked for afterwards.
    const AcRxClass* contour = acrxFindClass(L"nvkDbContourArea");
    const AcRxClass* marker = acrxFindClass(L"nvkDbMarkerArea");
    zonecoreUnload();
    EXPECT_TRUE(NvkDispRepMgr::instance()->getRegisteredViews(contour).empty());
    EXPECT_TRUE(NvkDispRepMgr::instance()->getRegisteredViews(marker).empty());
    EXPECT_EQ(acrxFindClass(L"ZonecoreRaumRecord"), nullptr);
    // Loading again brings everything back (no stale descriptor trips the mismatch check).
    zonecoreInit();
    EXPECT_EQ(viewNames(L"nvkDbMarkerArea").size(), 1u);
    EXPECT_NE(ZonecoreRaumRecord::desc(), nullptr);
}

TEST(ZonecoreRegistration, AnotherClassUnderTheSameNameAbortsWithClassMismatch)
{
    zonecoreInit();
    ZonecoreWohnungRecord::rxInit();  // a repeated initialisation answers the same class
    ASSERT_EQ(ZonecoreWohnungRecord::desc(), acrxFindClass(L"ZonecoreWohnungRecord"));
    // Stages the mismatch: the real class is deleted and another one takes its name, with
    // AcDbObject as parent instead of ZonecoreBaseRecord. The filler is allocated in between,
    // which makes it less likely that the new class lands at the freed address and looks like the
    // old one by pointer.
    deleteAcRxClass(acrxFindClass(L"ZonecoreWohnungRecord"));
    AcRxClass* filler = newAcRxClass(L"zonecoreTestFiller", L"AcDbObject", 0);
    newAcRxClass(L"ZonecoreWohnungRecord", L"AcDbObject", 0);
    std::string aborted;
    // The handler throws instead of returning, so control leaves rxInit at the point of the abort
    // and the text reaches the catch below.
    acrxSetAbortHandler([](const std::wstring& text) { throw AbortSeen(std::string(text.begin(), text.end())); });
    try {
        ZonecoreWohnungRecord::rxInit();
    } catch (const AbortSeen& seen) {
        aborted = seen.what();
    }
    // Taken out before the checks and the repeated rxInit, so that a later abort doesn't throw
    // AbortSeen where nothing catches it.
    acrxSetAbortHandler(nullptr);
    EXPECT_EQ(aborted, "Class mismatch");
    // Puts the registry back for the tests that follow. The substitute has to go and the cached
    // descriptors have to be forgotten before rxInit can register the real class again; the parent
    // name then proves which of the two is in place.
    deleteAcRxClass(filler);
    deleteAcRxClass(acrxFindClass(L"ZonecoreWohnungRecord"));
    zonecoreForgetClassCaches();
    ZonecoreWohnungRecord::rxInit();
    EXPECT_EQ(ZonecoreWohnungRecord::desc()->parentName(), L"ZonecoreBaseRecord");
}

TEST(ZonecoreRegistration, OpeningDrawingsScansAndKeepsTheHighestNumber)
{
    // The scans read the working database, so a drawing must be in place before the message is
    // sent.
    WorkingDrawing first;
    // A drawing without records gets the seven scanned dictionaries, not the eighth.
    ASSERT_EQ(acrxEntryPoint(AcRx::kLoadDwgMsg, nullptr), AcRx::kRetOK);
    AcDbDictionary* named = nullptr;
    first.db()->getNamedObjectsDictionary(named, AcDb::kForRead);
    // The scans create these dictionaries although they only read: openDictionary adds a missing
    // one before it opens it.
    for (const wchar_t* name : {L"NVK_GE_PROJEKTE", L"NVK_GE_GEBAEUDE", L"NVK_GE_BAUABSCHNITTE", L"NVK_GE_GESCHOSSE",
                                L"NVK_GE_WOHNUNGEN", L"NVK_GE_RAEUME", L"NVK_GE_RAUMBAUTEILE"}) {
        EXPECT_TRUE(named->has(name));
    }
    EXPECT_FALSE(named->has(L"NVK_GE_SUBRAUMBAUTEILE"));
    named->close();

    ZonecoreRaumManager* rooms = ZonecoreRaumManager::instance();
    // A number well above the counter shows that the scan, not the adding, raises it. With a
    // counter of 5, high is 45: addRecord stores the room under key 5 and moves the counter to 6,
    // then the scan finds the text 45 and sets the counter to 45.
    const int high = rooms->counter() + 40;
    auto* room = new ZonecoreRaumRecord();
    // Set before addRecord, which closes the record once it is stored.
    room->numberText = std::to_wstring(high);
    rooms->addRecord(room, first.db());
    ASSERT_EQ(acrxEntryPoint(AcRx::kLoadDwgMsg, nullptr), AcRx::kRetOK);
    EXPECT_EQ(rooms->counter(), high);
    {
        // The second drawing has only low numbers: the counter stays.
        WorkingDrawing second;
        auto* low = new ZonecoreRaumRecord();
        low->numberText = L"1";
        rooms->addRecord(low, second.db());
        ASSERT_EQ(acrxEntryPoint(AcRx::kLoadDwgMsg, nullptr), AcRx::kRetOK);
        // The one step up comes from addRecord, not from the scan: with high at 45, the new record
        // takes key 45 in the second drawing and the counter moves to 46. The scan then finds only
        // the number 1 and leaves it there.
        EXPECT_EQ(rooms->counter(), high + 1);
    }
}
