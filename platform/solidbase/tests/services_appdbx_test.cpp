/*
 * Checks NvkAppDbx, the base that turns host messages into calls of overridable hooks, registers a
 * module's recorded classes and answers its data folders. The class init functions and the hooks
 * of RecordingApp write to one shared log, so the order across both can be compared as a whole.
 * Class records are global objects that exist before an app is made. The data root and the
 * environment outlive a single test, so the tests that change them set them back.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "AcDbObject.h"
#include "AcRxClass.h"
#include "AcRxMembers.h"
#include "NvkAppDbx.h"
#include "NvkRxClassDecorator.h"

class svcTestParent : public AcDbObject {
public:
    ACRX_DECLARE_MEMBERS(svcTestParent);
};
class svcTestChild : public svcTestParent {
public:
    ACRX_DECLARE_MEMBERS(svcTestChild);
};
ACRX_DXF_DEFINE_MEMBERS(svcTestParent, AcDbObject, 25, 0, 1, SVCTESTPARENT, SolidbaseTests)
ACRX_DXF_DEFINE_MEMBERS(svcTestChild, svcTestParent, 25, 0, 1, SVCTESTCHILD, SolidbaseTests)

namespace {

// A made-up handle. The class records hold its address and RecordingApp is built with its value,
// so both name the same module.
HINSTANCE g_testModule = reinterpret_cast<HINSTANCE>(0x5eed);
// The log shared by the class init functions and the hooks. It is emptied before each message, so
// a row sees only its own calls.
std::vector<std::string> g_calls;

void initParent()
{
    g_calls.push_back("class svcTestParent");
    svcTestParent::rxInit();
}

// A missing parent changes the logged text, so a wrong order shows up as a plain difference in the
// compared lists.
void initChild()
{
    // The parent must be there already.
    g_calls.push_back(acrxFindClass(L"svcTestParent") ? "class svcTestChild" : "class svcTestChild without parent");
    svcTestChild::rxInit();
}

// Made child first: the base must still register the parent first.
NvkRxClassDecorator g_childRecord(L"svcTestChild", L"svcTestParent", &initChild, &svcTestChild::desc, &g_testModule,
                                  -1, -1);
NvkRxClassDecorator g_parentRecord(L"svcTestParent", L"AcDbObject", &initParent, &svcTestParent::desc,
                                   &g_testModule, -1, -1);

// Each hook logs its name and returns 0, which counts as success and lets the sequence go on to
// the next hook.
class RecordingApp : public NvkAppDbx {
public:
    // The base fills the caller's translation pointer through this reference; the test expects it
    // to be set after construction.
    RecordingApp(CTranslationModule*& translation) : NvkAppDbx(L"Testmodul", g_testModule, translation) {}
    int init() override { return note("init"); }
    int exitModule() override { return note("exitModule"); }
    int initApp() override { return note("initApp"); }
    int exitApp() override { return note("exitApp"); }
    int initDwg() override { return note("initDwg"); }
    int saveDwg() override { return note("saveDwg"); }
    int exitDwg() override { return note("exitDwg"); }
    int registerClasses() override
    {
        // The recorded classes are registered before the module's own hook.
        return note(acrxFindClass(L"svcTestChild") ? "registerClasses" : "registerClasses too early");
    }
    int unRegisterClasses() override { return note("unRegisterClasses"); }
    int registerViews() override { return note("registerViews"); }
    int unRegisterViews() override { return note("unRegisterViews"); }
    int registerServices() override { return note("registerServices"); }
    int unRegisterServices() override { return note("unRegisterServices"); }

private:
    int note(const char* name)
    {
        g_calls.push_back(name);
        return 0;
    }
};

TEST(NvkAppDbx, DispatchesHostMessagesToTheOverridesInAFixedOrder)
{
    CTranslationModule* translation = nullptr;
    RecordingApp app(translation);
    EXPECT_NE(translation, nullptr);
    // The app can be found by name as soon as it is constructed, before the init message arrives.
    EXPECT_EQ(NvkAppDbx::findApp(L"Testmodul"), &app);
    struct Case {
        const char* name;
        AcRx::AppMsgCode message;
        std::vector<std::string> calls;
    };
    // The rows are one run on the same app and cannot be reordered: the second init is ignored
    // because the first succeeded, and the last unload because the one before it ended the module.
    // Unloading takes the registrations back in reverse, services, then views, then classes, after
    // the two exit hooks.
    const Case cases[] = {
        {"init",
         AcRx::kInitAppMsg,
         {"class svcTestParent", "class svcTestChild", "registerClasses", "registerViews", "registerServices", "init",
          "initApp"}},
        {"second init is ignored", AcRx::kInitAppMsg, {}},
        {"drawing loaded", AcRx::kLoadDwgMsg, {"initDwg"}},
        {"drawing saved", AcRx::kSaveMsg, {"saveDwg"}},
        {"drawing closed", AcRx::kUnloadDwgMsg, {"exitDwg"}},
        {"other messages", AcRx::kInvkSubrMsg, {}},
        {"unload",
         AcRx::kUnloadAppMsg,
         {"exitApp", "exitModule", "unRegisterServices", "unRegisterViews", "unRegisterClasses"}},
        {"unload without init", AcRx::kUnloadAppMsg, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g_calls.clear();
        EXPECT_EQ(app.entryPoint(c.message, nullptr), AcRx::kRetOK);
        // The whole list is compared, so an extra or repeated call fails as much as a missing one.
        EXPECT_EQ(g_calls, c.calls);
    }
    // Unloading removed the module's classes again, children first.
    EXPECT_EQ(acrxFindClass(L"svcTestChild"), nullptr);
    EXPECT_EQ(acrxFindClass(L"svcTestParent"), nullptr);
}

// Views are registered before services, so a non-zero answer from registerViews has to end the
// sequence with reached still false and kRetError for the host.
TEST(NvkAppDbx, FailingInitialisationStopsAndAnswersAnError)
{
    struct FailingApp : NvkAppDbx {
        explicit FailingApp(CTranslationModule*& t) : NvkAppDbx(L"Fehlermodul", nullptr, t) {}
        int registerViews() override { return 1; }
        int registerServices() override
        {
            reached = true;
            return 0;
        }
        bool reached = false;
    };
    CTranslationModule* translation = nullptr;
    FailingApp app(translation);
    EXPECT_EQ(app.entryPoint(AcRx::kInitAppMsg, nullptr), AcRx::kRetError);
    EXPECT_FALSE(app.reached);
}

// The root is set without a closing separator, yet the folders end in one. Kinds 6 and 7 contain
// the module's name, while 4, 8 and 9 lie directly below the root and are the same for every
// module.
TEST(NvkAppDbx, FoldersEndInASeparatorBelowTheDataRoot)
{
    CTranslationModule* translation = nullptr;
    NvkAppDbx app(L"Tubecore", nullptr, translation);
    NvkAppDbx::setDataRoot(L"/opt/norvak/data");
    struct Case {
        int kind;
        std::wstring expected;
    };
    const Case cases[] = {
        {4, L"/opt/norvak/data/user/"},
        {6, L"/opt/norvak/data/Tubecore/blocks/"},
        {7, L"/opt/norvak/data/Tubecore/"},
        {8, L"/opt/norvak/data/templates/"},
        {9, L"/opt/norvak/data/insulation/"},
        {1, L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(app.Get(c.kind), c.expected);
    }
    // The root is static and outlives this app, so it is set back for the tests that follow.
    NvkAppDbx::setDataRoot(L"");
}

TEST(NvkAppDbx, DataRootFollowsTheOneDataFolderVariable)
{
    const char* saved = std::getenv("NORVAK_DATA_DIR");
    // Copied at once, because a later setenv or unsetenv may invalidate the text getenv returned.
    const std::string before = saved ? saved : "";
    // The two set rows expect the same root: a separator is added when missing and not doubled
    // when present.
    struct Case {
        const char* name;
        const char* value;  // null: unset
        std::wstring expected;
    } cases[] = {
        {"set", "/srv/norvak-data", L"/srv/norvak-data/"},
        {"set with a slash", "/srv/norvak-data/", L"/srv/norvak-data/"},
        {"unset: the source tree's data folder", nullptr, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.value) setenv("NORVAK_DATA_DIR", c.value, 1);
        else unsetenv("NORVAK_DATA_DIR");
        // Asked again after each change of the variable, so a root remembered from an earlier call
        // would fail the later rows.
        std::wstring root = NvkAppDbx::dataRoot();
        if (!c.expected.empty()) {
            EXPECT_EQ(root, c.expected);
        } else {
            // The built-in default holds the sample installation, wherever the build runs.
            EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(std::string(root.begin(), root.end())) / "partssets"))
                << std::string(root.begin(), root.end());
        }
    }
    // By now saved only tells whether the variable existed; its value comes from the copy. A
    // variable that was unset is unset again, which differs from setting it to an empty text.
    if (saved) setenv("NORVAK_DATA_DIR", before.c_str(), 1);
    else unsetenv("NORVAK_DATA_DIR");
}

}  // namespace
