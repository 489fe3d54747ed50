/*
 * Checks what a module is told, and in which order, between its load and unload messages.
 * RecordingApp and the plain declare functions write their names to file-wide lists, which the
 * tests compare after each step. Configuration and dialog settings are declared at load, drawing
 * settings only when a drawing's settings are first used, and after the unload nothing more may be
 * called. The same rules are checked for NvkSettingsLoad, which works without a module class, and
 * for command notifications.
 */
#include "NvkReactorAppArx.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "AcEdCommandStack.h"
#include "AcEditor.h"
#include "AcEdInput.h"
#include "brisok.h"
#include "NORVAKVARS.h"
#include "NvkSettingsLoad.h"

namespace {

// A file-wide list instead of a member, so entries can be read and cleared apart from the app
// object's lifetime. Its address also serves as the instance handle of both app classes here.
std::vector<std::string> g_calls;
// Filled by the base constructor (members would be set only after it ran).
NORVAKVARS* g_vars = nullptr;
CTranslationModule* g_translation = nullptr;

// Notes each override as it is called. The overrides that return a value answer 0, with which the
// load and unload still report kRetOK.
class RecordingApp : public NvkReactorAppArx {
public:
    RecordingApp() : NvkReactorAppArx(L"RecordingApp", reinterpret_cast<HINSTANCE>(&g_calls), g_vars, g_translation) {}

    int registerServices() override { return record("registerServices"); }
    int unRegisterServices() override { return record("unRegisterServices"); }
    int registerCommands() override { return record("registerCommands"); }
    int unRegisterCommands() override { return record("unRegisterCommands"); }
    int init() override { return record("init"); }
    int exitModule() override { return record("exitModule"); }
    void initConfigVars(NORVAKVARS* vars) override
    {
        g_calls.push_back("initConfigVars");
        vars->make(L"RECORDING_CFG", 7, 1);
    }
    void initDrawingVars(NORVAKVARS*) override { g_calls.push_back("initDrawingVars"); }
    void initDialogVars(NORVAKVARS*) override { g_calls.push_back("initDialogVars"); }

private:
    int record(const char* name)
    {
        g_calls.push_back(name);
        return 0;
    }
};

class NvkReactorAppArxTest : public testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the chosen name over the six X's in place, so the pattern has to be a
        // writable string.
        std::string pattern = (std::filesystem::temp_directory_path() / "solidbaseuiXXXXXX").string();
        m_home = ::mkdtemp(pattern.data());
        ::setenv("XDG_CONFIG_HOME", m_home.c_str(), 1);
        // The settings session is shared by the whole process; it is reset before and after each
        // test so that one test's values do not reach the next.
        NORVAKVARS::resetSession();
        g_calls.clear();
    }
    void TearDown() override
    {
        NORVAKVARS::resetSession();
        std::filesystem::remove_all(m_home);
    }
    std::filesystem::path m_home;
};

}  // namespace

// Load declares settings first, then registers services and commands, and calls init last. Unload
// goes the opposite way: exitModule, commands, services.
TEST_F(NvkReactorAppArxTest, LoadAndUnloadCallTheOverridesInOrder)
{
    RecordingApp app;
    EXPECT_NE(g_vars, nullptr) << "the base fills the settings store";
    EXPECT_NE(g_translation, nullptr) << "the base fills the translation module";
    ASSERT_EQ(app.entryPoint(AcRx::kInitAppMsg, nullptr), AcRx::kRetOK);
    // Drawing settings are declared on demand, so without this read initDrawingVars would be
    // absent from the recorded list.
    g_vars->getInt(L"ANYTHING");  // first use of the current drawing
    ASSERT_EQ(app.entryPoint(AcRx::kUnloadAppMsg, nullptr), AcRx::kRetOK);
    std::vector<std::string> expected = {"initConfigVars",   "initDialogVars", "registerServices",
                                         "registerCommands", "init",           "initDrawingVars",
                                         "exitModule",       "unRegisterCommands", "unRegisterServices"};
    EXPECT_EQ(g_calls, expected);
    // The value made in initConfigVars can still be read after the module has gone.
    EXPECT_EQ(g_vars->getInt(L"RECORDING_CFG"), 7);
}

TEST_F(NvkReactorAppArxTest, DeclarationsOfAnUnloadedModuleAreNotCalled)
{
    RecordingApp app;
    ASSERT_EQ(app.entryPoint(AcRx::kInitAppMsg, nullptr), AcRx::kRetOK);
    ASSERT_EQ(app.entryPoint(AcRx::kUnloadAppMsg, nullptr), AcRx::kRetOK);
    g_calls.clear();
    // With a module loaded, initMem declares the dialog settings again, as the second half of this
    // test shows; here it must reach nobody.
    g_vars->initMem();
    g_vars->getInt(L"ANYTHING");  // a drawing used after the unload
    EXPECT_TRUE(g_calls.empty());

    // A second load declares once more, through one set of callbacks.
    ASSERT_EQ(app.entryPoint(AcRx::kInitAppMsg, nullptr), AcRx::kRetOK);
    g_calls.clear();
    g_vars->initMem();
    // Exactly one entry: callbacks left from the first load would have added a second one.
    EXPECT_EQ(g_calls, std::vector<std::string>{"initDialogVars"});
    app.entryPoint(AcRx::kUnloadAppMsg, nullptr);
}

namespace {

// A module's declarations handed to the store as plain functions, as a registration list does.
std::vector<std::string> g_declared;

// Makes a setting with the value 3, so the test can see that the declaration reached the store and
// not only that the function ran.
void declareConfig(NORVAKVARS* vars)
{
    g_declared.push_back("config");
    vars->make(L"LOAD_TEST_CFG", 3, 1);
}
void declareDrawing(NORVAKVARS*) { g_declared.push_back("drawing"); }
void declareDialog(NORVAKVARS*) { g_declared.push_back("dialog"); }

}  // namespace

TEST_F(NvkReactorAppArxTest, ASettingsLoadDeclaresWhileLoadedAndNothingAfterItsEnd)
{
    NORVAKVARS* store = GetNorvakVarsPtr();
    NvkSettingsLoad load;
    load.addConfig(&declareConfig);
    load.addDialog(&declareDialog);
    load.addDrawing(&declareDrawing);
    // addDrawing was called too, but its function is missing here, since it waits for the first
    // use of a drawing.
    EXPECT_EQ(g_declared, (std::vector<std::string>{"config", "dialog"})) << "configuration and dialog memory at once";
    EXPECT_EQ(store->getInt(L"LOAD_TEST_CFG", 0, 1), 3);
    g_declared.clear();
    store->getInt(L"ANYTHING");  // first use of the current drawing
    store->initMem();
    // The read triggers the drawing declaration and initMem the dialog one, which gives this
    // order.
    EXPECT_EQ(g_declared, (std::vector<std::string>{"drawing", "dialog"}));

    load.end();
    g_declared.clear();
    store->initMem();
    // A separate store under another key has not been used yet, so its first read would call any
    // drawing callback still registered.
    NORVAKVARS other(reinterpret_cast<const void*>(&g_declared));  // a drawing used after the end
    other.getInt(L"ANYTHING");
    EXPECT_TRUE(g_declared.empty());

    // A second load adds one set of its own.
    load.addDialog(&declareDialog);
    g_declared.clear();
    store->initMem();
    EXPECT_EQ(g_declared, std::vector<std::string>{"dialog"});
}

TEST_F(NvkReactorAppArxTest, ASettingsLoadThatEndsTakesItsCallbacksWithIt)
{
    {
        NvkSettingsLoad load;
        // No end() is called: leaving the block destroys the object, and that alone has to remove
        // the callback.
        load.addDialog(&declareDialog);
    }
    g_declared.clear();
    GetNorvakVarsPtr()->initMem();
    EXPECT_TRUE(g_declared.empty());
}

namespace {

// Can keep its record in a member, because commands are run only after construction has finished.
class CommandWatcher : public NvkReactorAppArx {
public:
    CommandWatcher() : NvkReactorAppArx(L"CommandWatcher", reinterpret_cast<HINSTANCE>(&g_calls), g_vars, g_translation) {}
    void commandWillStart(const wchar_t* name) override { heard.push_back(L"start " + std::wstring(name)); }
    void commandEnded(const wchar_t* name) override { heard.push_back(L"end " + std::wstring(name)); }
    std::vector<std::wstring> heard;
};

void noop() {}

}  // namespace

// The same command is run before the load, while loaded and after the unload. Only the middle run
// may be heard, so the list holds its start and end and stays at 2 entries.
TEST_F(NvkReactorAppArxTest, CommandNotificationsReachALoadedModuleOnly)
{
    acedRegCmds->addCommand(L"WATCH_TEST", L"WATCHED", L"WATCHED", 0, &noop);
    CommandWatcher app;
    acedEditor->runCommand(L"WATCHED");
    EXPECT_TRUE(app.heard.empty()) << "not loaded yet";
    ASSERT_EQ(app.entryPoint(AcRx::kInitAppMsg, nullptr), AcRx::kRetOK);
    acedEditor->runCommand(L"WATCHED");
    EXPECT_EQ(app.heard, (std::vector<std::wstring>{L"start WATCHED", L"end WATCHED"}));
    ASSERT_EQ(app.entryPoint(AcRx::kUnloadAppMsg, nullptr), AcRx::kRetOK);
    acedEditor->runCommand(L"WATCHED");
    EXPECT_EQ(app.heard.size(), 2u) << "nothing after unload";
    // The command table outlives the test, so the group is taken out again.
    acedRegCmds->removeGroup(L"WATCH_TEST");

    EXPECT_FALSE(NvkReactorAppArx::isAecAvailable());
    NvkReactorAppArx::setAecAvailable(true);
    EXPECT_TRUE(NvkReactorAppArx::isAecAvailable());
    // The flag is static and would stay set for later tests.
    NvkReactorAppArx::setAecAvailable(false);
}

TEST(BrisokCommand, RunsByNameInAnyCase)
{
    // The counter belongs to the process, so the test compares with its value beforehand: two
    // spellings, two more runs.
    const int before = brisokRunCount();
    EXPECT_EQ(acedCommand(RTSTR, L"brisok", RTNONE), RTNORM);
    EXPECT_EQ(acedCommand(RTSTR, L"Brisok", RTNONE), RTNORM);
    EXPECT_EQ(brisokRunCount(), before + 2);
}
