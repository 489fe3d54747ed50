/*
 * Checks the loader by laying out small installations in temporary folders and calling
 * delay-loaded functions through a copy of the test client. The calls run in a forked child,
 * because bindings, loaded libraries and the error flag last as long as the process; the child
 * sends its answers and message boxes back through a pipe as text. Tests then compare the answers,
 * which show where a library came from or that the stub stood in, and the exact order and wording
 * of the boxes. The last three tests call the loader functions directly in the test process.
 */
#include "nvkModuleLoader.h"

#include "WinMessageBox.h"
#include "WinModules.h"
#include "WinText.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using nvkWinText::fromUtf8;
using nvkWinText::toUtf8;

// A message box as the child reported it. The text is the whole formatted log line, to be compared
// with the result of boxLine, not the bare message.
struct Box {
    std::string caption;
    std::string text;
    UINT type = 0;
};

// The answers hold what the before callback pushed, then one number per call, then what the after
// callback pushed. An empty box list proves something only when ran is true, since a failed child
// leaves every field at its default.
struct Outcome {
    std::vector<int> answers;
    std::vector<Box> boxes;
    bool errorShown = false;
    bool ran = false;
};

// An installation below a temporary folder: the deliverable lives in <root>/a/b/c/Programs/,
// deep enough that every "Common Files" candidate stays inside the root.
class Installation {
public:
    Installation()
    {
        // mkdtemp replaces the X characters in place, so the pattern has to be a writable string.
        std::string pattern = (fs::temp_directory_path() / "nvkloader.XXXXXX").string();
        m_root = mkdtemp(pattern.data());
        fs::create_directories(programs());
        fs::create_directories(parts());
        // The loader searches relative to the file it was loaded from, so each installation needs
        // its own copy of the client.
        fs::copy_file(LOADER_TEST_CLIENT, client());
    }
    ~Installation()
    {
        // The error_code overload reports a failed removal without throwing, which a destructor
        // must not do.
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }

    std::string programs() const { return m_root + "/a/b/c/Programs/"; }
    std::string parts() const { return m_root + "/parts/"; }
    std::string client() const { return programs() + "Client.so"; }
    // The loader resolves its own path with realpath before it puts it in a message, so expected
    // texts need the resolved form too, for instance when the temporary folder is reached through
    // a symbolic link.
    std::string clientCanonical() const { return fs::canonical(client()).string(); }

    // Copies a file to a place given relative to the program folder.
    std::string place(const std::string& source, const std::string& relativeFolder, const std::string& name) const
    {
        // Normalised as text, so the folders stepped over need not exist: "../../../../parts/"
        // climbs from Programs past c, b and a and ends in the root's parts folder.
        const fs::path folder = fs::path(programs() + relativeFolder).lexically_normal();
        fs::create_directories(folder);
        const fs::path target = folder / name;
        fs::copy_file(source, target, fs::copy_options::overwrite_existing);
        return target.string();
    }

    // Runs the calls in a child process that loads the deliverable, so that every run starts with
    // nothing bound and nothing loaded; reports the answers and the message boxes shown.
    Outcome run(const std::vector<std::string>& calls, const std::function<void(std::vector<int>&)>& before = {},
                const std::function<void(std::vector<int>&)>& after = {}) const
    {
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0)
            return {};
        const pid_t child = fork();
        if (child == 0) {
            close(pipeEnds[0]);
            // The test base library reads this variable in LoadNorvakLib. It is set in the child
            // only, so the test process keeps its own environment.
            setenv("LOADER_TEST_PARTS", parts().c_str(), 1);
            nvkMessageBoxes::setLogSink([](const nvkMessageBoxes::Record&) {});
            std::vector<int> answers;
            // Runs before the client is loaded, so a test can put a library into the process ahead
            // of the loader.
            if (before)
                before(answers);
            void* module = dlopen(client().c_str(), RTLD_NOW | RTLD_LOCAL);
            auto call = module ? reinterpret_cast<int (*)(const char*)>(dlsym(module, "clientCall")) : nullptr;
            auto errorShown = module ? reinterpret_cast<int (*)()>(dlsym(module, "clientErrorShown")) : nullptr;
            // Any exit code but 0 reaches the parent as an outcome with ran still false.
            if (!call || !errorShown)
                _exit(3);
            for (const auto& name : calls)
                answers.push_back(call(name.c_str()));
            if (after)
                after(answers);
            // The report is the error flag, the number of answers and the answers, one per line,
            // followed by one line per box with type, text and caption separated by tabs. The
            // parsing below relies on this order.
            std::ostringstream out;
            out << errorShown() << "\n" << answers.size() << "\n";
            for (int a : answers)
                out << a << "\n";
            for (const auto& record : nvkMessageBoxes::records())
                out << record.type << "\t" << toUtf8(nvkMessageBoxes::formatRecord(record)) << "\t"
                    << toUtf8(record.caption) << "\n";
            const std::string text = out.str();
            if (write(pipeEnds[1], text.data(), text.size()) != static_cast<ssize_t>(text.size()))
                _exit(4);
            // Leaves without exit handlers or static destructors, which belong to the test program
            // the child was forked from.
            _exit(0);
        }
        // While the parent keeps its own write end open, read never reports the end of the data
        // and the loop below would not finish.
        close(pipeEnds[1]);
        std::string text;
        char buffer[4096];
        ssize_t n;
        // The pipe is drained before waitpid: a child whose report exceeds the pipe's capacity
        // blocks in write until someone reads, and would never exit if the parent were already
        // waiting.
        while ((n = read(pipeEnds[0], buffer, sizeof buffer)) > 0)
            text.append(buffer, static_cast<std::size_t>(n));
        close(pipeEnds[0]);
        int status = 0;
        waitpid(child, &status, 0);
        Outcome outcome;
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            return outcome;
        std::istringstream in(text);
        std::size_t count = 0;
        int shown = 0;
        in >> shown >> count;
        outcome.errorShown = shown != 0;
        outcome.answers.resize(count);
        for (auto& a : outcome.answers)
            in >> a;
        std::string line;
        // The number extraction stops in front of the newline, so the rest of that line is
        // consumed before the box lines start.
        std::getline(in, line);
        while (std::getline(in, line)) {
            Box box;
            // Splitting at the first and the last tab keeps tabs within the text intact; only a
            // tab in the caption would shift the fields.
            const auto first = line.find('\t');
            const auto last = line.rfind('\t');
            box.type = static_cast<UINT>(std::stoul(line.substr(0, first)));
            box.text = line.substr(first + 1, last - first - 1);
            box.caption = line.substr(last + 1);
            outcome.boxes.push_back(box);
        }
        outcome.ran = true;
        return outcome;
    }

private:
    std::string m_root;
};

// Builds the expected log line of a box. The icon argument brings its own separator or is empty:
// caption "Error", icon "error, " and text "\nx" give MessageBox "Error" [error, OK]: \nx -> IDOK
// (default), with the newline written as a backslash and an n.
std::string boxLine(const std::string& caption, const std::string& icon, const std::string& text)
{
    std::string escaped;
    for (char c : text)
        escaped += c == '\n' ? std::string("\\n") : std::string(1, c);
    return "MessageBox \"" + caption + "\" [" + icon + "OK]: " + escaped + " -> IDOK (default)";
}

// Each case puts copies into several candidate folders, and the earliest in search order must win.
// The first round starts at Programs/Tools/ and climbs to b/Common Files/Dll/; the second starts
// at c/Tools/ and climbs one level further, to a/Common Files/Dll/, so the last case can be met by
// the second round only.
TEST(ModuleLoader, CommonBaseLibrarySearchOrder)
{
    struct Case {
        const char* name;
        std::vector<std::string> folders;  // relative to the program folder; first is searched first
        std::string expectedFrom;          // the folder the library must be taken from
    };
    const Case cases[] = {
        {"Tools below the module", {"Tools/", "Common Files/Dll/", "../Tools/"}, "Tools/"},
        {"Common Files beside Tools", {"Common Files/Dll/", "../Common Files/Dll/", "../Tools/"}, "Common Files/Dll/"},
        {"Common Files two up", {"../Common Files/Dll/", "../../Common Files/Dll/"}, "../Common Files/Dll/"},
        {"Common Files three up, silent round", {"../../Common Files/Dll/", "../Tools/"}, "../../Common Files/Dll/"},
        {"Tools beside the module folder", {"../Tools/", "../../../Common Files/Dll/"}, "../Tools/"},
        {"Common Files four up, second round", {"../../../Common Files/Dll/"}, "../../../Common Files/Dll/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Installation installation;
        for (const auto& folder : c.folders)
            installation.place(LOADER_TEST_BASEKIT, folder, "Basekit_100x64.dll");
        const std::string expected =
            fs::path(installation.programs() + c.expectedFrom + "Basekit_100x64.dll").lexically_normal().string();
        // The library is loaded in the child alone, so the path check runs there and comes back as
        // a second answer: 17 from the library, then 1 for the right place.
        const Outcome outcome = installation.run({"basekitAnswer"}, {}, [&](std::vector<int>& answers) {
            const std::wstring path = nvkWinModules::modulePath(GetModuleHandleW(L"Basekit_100x64.dll"));
            answers.push_back(toUtf8(path) == fs::canonical(expected).string() ? 1 : 0);
        });
        ASSERT_TRUE(outcome.ran);
        EXPECT_EQ(outcome.answers, (std::vector<int>{17, 1}));
        EXPECT_TRUE(outcome.boxes.empty());
        EXPECT_FALSE(outcome.errorShown);
    }
}

// The copy lies in the last place of the first round under its shared object name only, so the
// search has to try the alternative file names there as well.
TEST(ModuleLoader, SharedObjectNameOfTheCommonBaseLibraryIsFound)
{
    Installation installation;
    installation.place(LOADER_TEST_BASEKIT, "../../Common Files/Dll/", "libbasekit.so");
    const Outcome outcome = installation.run({"basekitAnswer"});
    EXPECT_EQ(outcome.answers, std::vector<int>{17});
    EXPECT_TRUE(outcome.boxes.empty());
}

// The first call shows two boxes: the second search round reports the load error, then the failure
// hook reports the missing part. The library is now bound to the stub, so basekitMissing fails at
// lookup while the flag is still set and stays quiet, and the repeated basekitAnswer is already
// bound.
TEST(ModuleLoader, MissingCommonBaseLibraryShowsBothMessagesOnce)
{
    Installation installation;
    const Outcome outcome = installation.run({"basekitAnswer", "basekitMissing", "basekitAnswer", "partAnswer"});
    ASSERT_TRUE(outcome.ran);
    EXPECT_EQ(outcome.answers, (std::vector<int>{0, 0, 0, 0}));
    // The last call starts another library's load attempt, which has its own box.
    ASSERT_EQ(outcome.boxes.size(), 3u);
    EXPECT_EQ(outcome.boxes[0].text, boxLine("Error", "error, ", "\nError loading module: Basekit_100x64.dll\n126"));
    EXPECT_EQ(outcome.boxes[0].type, MB_OK | MB_ICONERROR);
    EXPECT_EQ(outcome.boxes[2].text,
              boxLine("DLL Error", "",
                      "Error in " + installation.clientCanonical() +
                          "!\nRequired program part Partlib_100x64.dll cannot be found."));
    EXPECT_EQ(outcome.boxes[1].text,
              boxLine("DLL Error", "",
                      "Error in " + installation.clientCanonical() +
                          "!\nRequired program part Basekit_100x64.dll cannot be found."));
    EXPECT_EQ(outcome.boxes[1].type, MB_OK);
    EXPECT_TRUE(outcome.errorShown);
}

// The search checks only that a file exists, so this one is chosen and the load itself fails. The
// box must carry that load's error, 193, and not the 126 shown when no file is there.
TEST(ModuleLoader, LastCandidateIsLoadedAndReportsItsOwnError)
{
    Installation installation;
    // Not a shared object: found as the last candidate of the second round, it fails to load.
    const fs::path bad = fs::path(installation.programs() + "../Tools/../../../Common Files/Dll/").lexically_normal();
    fs::create_directories(bad);
    // The temporary stream is closed at the end of the statement, so the content is on disk before
    // the child starts.
    std::ofstream(bad / "Basekit_100x64.dll") << "not a library";
    const Outcome outcome = installation.run({"basekitAnswer"});
    ASSERT_EQ(outcome.boxes.size(), 2u);
    EXPECT_EQ(outcome.boxes[0].text, boxLine("Error", "error, ", "\nError loading module: Basekit_100x64.dll\n193"));
    EXPECT_EQ(outcome.answers, std::vector<int>{0});
}

// The first call nests two bindings: loading the part library needs LoadNorvakLib, which first
// loads the base library. Both missing functions then fail without a new library load in between,
// so the flag set by partMissing suppresses the box for partMissingToo. The final 1 shows that the
// part library was requested once.
TEST(ModuleLoader, LibraryThroughLoadNorvakLibAndMissingFunctions)
{
    Installation installation;
    installation.place(LOADER_TEST_BASEKIT, "Tools/", "Basekit_100x64.dll");
    installation.place(LOADER_TEST_PART, "../../../../parts/", "Partlib_100x64.dll");
    const Outcome outcome =
        installation.run({"partAnswer", "partMissing", "partMissingToo", "partAnswer", "basekitLoadCount"});
    ASSERT_TRUE(outcome.ran);
    EXPECT_EQ(outcome.answers, (std::vector<int>{23, 0, 0, 23, 1}));
    ASSERT_EQ(outcome.boxes.size(), 1u);
    EXPECT_EQ(outcome.boxes[0].text,
              boxLine("DLL Error", "",
                      "Error in " + installation.clientCanonical() +
                          "!\nRequired program part Partlib_100x64.dll is not compatible with the current program "
                          "version.\nMissing function: partMissing"));
}

// A box belongs to a load attempt, not to a call: partMissing finds its library already bound to
// the stub and adds none, while the other two libraries each start an attempt that clears the
// flag. The five calls therefore give three boxes, and pointerFunction answers 0 because its stub
// result is a null pointer.
TEST(ModuleLoader, EachMissingLibraryShowsItsOwnBox)
{
    Installation installation;
    installation.place(LOADER_TEST_BASEKIT, "Tools/", "Basekit_100x64.dll");
    const Outcome outcome =
        installation.run({"partAnswer", "partMissing", "otherAnswer", "partAnswer", "pointerFunction"});
    ASSERT_TRUE(outcome.ran);
    EXPECT_EQ(outcome.answers, (std::vector<int>{0, 0, 0, 0, 0}));
    ASSERT_EQ(outcome.boxes.size(), 3u);
    const std::string prefix = "Error in " + installation.clientCanonical() + "!\nRequired program part ";
    EXPECT_EQ(outcome.boxes[0].text, boxLine("DLL Error", "", prefix + "Partlib_100x64.dll cannot be found."));
    EXPECT_EQ(outcome.boxes[1].text, boxLine("DLL Error", "", prefix + "Otherlib_100x64.dll cannot be found."));
    EXPECT_EQ(outcome.boxes[2].text, boxLine("DLL Error", "", prefix + "Missing_100x64.dll cannot be found."));
}

TEST(ModuleLoader, LoadedLibraryIsUsedAndGainsAReference)
{
    Installation installation;  // no common base library at all
    const std::string elsewhere = installation.place(LOADER_TEST_PART, "../../../../elsewhere/", "Partlib_100x64.dll");
    // Both callbacks run in the child and share its copy of this handle; the parent's copy stays
    // null.
    HMODULE own = nullptr;
    const Outcome outcome = installation.run(
        {"partAnswer"}, [&](std::vector<int>&) { own = LoadLibraryA(elsewhere.c_str()); },
        [&](std::vector<int>& answers) {
            // Gives up the test's own reference. The library stays loaded only if the notify hook
            // took another one when it found the library in the process.
            FreeLibrary(own);
            answers.push_back(GetModuleHandleW(L"Partlib_100x64.dll") != nullptr ? 1 : 0);
        });
    ASSERT_TRUE(outcome.ran);
    EXPECT_EQ(outcome.answers, (std::vector<int>{23, 1}));
    EXPECT_TRUE(outcome.boxes.empty());
}

// The name differs in case only, so it must not take the base library's folder search. The load
// count of 1 proves that it went through LoadNorvakLib.
TEST(ModuleLoader, CommonBaseNameComparedExactly)
{
    Installation installation;
    installation.place(LOADER_TEST_BASEKIT, "Tools/", "Basekit_100x64.dll");
    // Found only by LoadNorvakLib, never by the search below the module folder.
    installation.place(LOADER_TEST_PART, "../../../../parts/", "basekit_100x64.dll");
    const Outcome outcome = installation.run({"lowerCaseAnswer", "basekitLoadCount"});
    ASSERT_TRUE(outcome.ran);
    EXPECT_EQ(outcome.answers, (std::vector<int>{23, 1}));
    EXPECT_TRUE(outcome.boxes.empty());
}

// The cases climb from x/y/z/Tools/ to x/Common Files/Dll/, three levels up. When nothing exists
// the last candidate is still returned, under the requested name and not a shared object name, so
// that a later load fails with a path to report.
TEST(ModuleLoader, FindInCommonFiles)
{
    struct Case {
        const char* name;
        std::vector<std::string> existing;  // below the root
        std::string expected;
    };
    const Case cases[] = {
        {"in the folder", {"x/y/z/Tools/L.dll", "x/y/z/Common Files/Dll/L.dll"}, "x/y/z/Tools/L.dll"},
        {"one up", {"x/y/z/Common Files/Dll/L.dll", "x/y/Common Files/Dll/L.dll"}, "x/y/z/Common Files/Dll/L.dll"},
        {"two up", {"x/y/Common Files/Dll/L.dll"}, "x/y/Common Files/Dll/L.dll"},
        {"three up", {"x/Common Files/Dll/L.dll"}, "x/Common Files/Dll/L.dll"},
        {"shared object name", {"x/y/Common Files/Dll/libl.so"}, "x/y/Common Files/Dll/libl.so"},
        {"none: the last candidate", {}, "x/Common Files/Dll/L.dll"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string pattern = (fs::temp_directory_path() / "nvkfind.XXXXXX").string();
        const std::string root = mkdtemp(pattern.data());
        for (const auto& file : c.existing) {
            fs::create_directories(fs::path(root + "/" + file).parent_path());
            // The content does not matter, as the search tests for existence and opens nothing.
            std::ofstream(root + "/" + file) << "x";
        }
        EXPECT_EQ(toUtf8(findInCommonFiles(fromUtf8(root + "/x/y/z/Tools/"), L"L.dll")), root + "/" + c.expected);
        // The same folder written with backslashes must give the same result with forward slashes.
        EXPECT_EQ(toUtf8(findInCommonFiles(fromUtf8(root + "\\x\\y\\z\\Tools\\"), L"L.dll")), root + "/" + c.expected);
        fs::remove_all(root);
    }
}

// A null module stands for the running program. The loader is linked into this test program, so
// the instance found from its own code address is the program's handle as well.
TEST(ModuleLoader, ModulePathAndFolder)
{
    const std::string program = fs::canonical("/proc/self/exe").string();
    EXPECT_EQ(toUtf8(getModulePath(nullptr)), program);
    EXPECT_EQ(toUtf8(getModuleFolder(nullptr)), program.substr(0, program.rfind('/') + 1));
    EXPECT_EQ(loaderModuleInstance(), GetModuleHandleW(nullptr));
}

// The hooks are called directly in the test process, so the records and the error flag are shared
// with whatever ran before and are reset here first.
TEST(ModuleLoader, HooksActOnlyOnTheirCodes)
{
    nvkMessageBoxes::setLogSink([](const nvkMessageBoxes::Record&) {});
    nvkMessageBoxes::clearRecords();
    DelayLoadInfo info;
    info.libraryName = "Nothing_100x64.dll";
    // dlnPreLoadLibrary is left out because it is the one code on which the notify hook goes
    // looking for a library.
    for (unsigned code : {dlnStartProcessing, dlnPreGetProcAddress, dlnFailLoadLibrary, dlnFailGetProcAddress,
                          dlnEndProcessing})
        EXPECT_EQ(loaderNotifyHook(code, &info), nullptr) << code;
    for (unsigned code : {dlnStartProcessing, dlnPreLoadLibrary, dlnPreGetProcAddress, dlnEndProcessing})
        EXPECT_EQ(loaderFailureHook(code, &info), nullptr) << code;
    EXPECT_TRUE(nvkMessageBoxes::records().empty());

    dllErrorShown = false;
    EXPECT_TRUE(isReturnZeroStub(loaderFailureHook(dlnFailLoadLibrary, &info)));
    EXPECT_TRUE(dllErrorShown);
    // The flag is still set from the call before, so this failure returns the stub without a
    // second box and the record count stays at 1.
    EXPECT_TRUE(isReturnZeroStub(loaderFailureHook(dlnFailGetProcAddress, &info)));
    EXPECT_EQ(nvkMessageBoxes::records().size(), 1u);

    // A library already in the process is taken as it is, and the flag is cleared.
    info.libraryName = "libc.so.6";
    EXPECT_NE(loaderNotifyHook(dlnPreLoadLibrary, &info), nullptr);
    EXPECT_FALSE(dllErrorShown);
    EXPECT_EQ(returnZeroStub(1, "two", 3.0), 0);
    nvkMessageBoxes::setLogSink(nullptr);
}

}  // namespace
