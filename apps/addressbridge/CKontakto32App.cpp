#include "CKontakto32App.h"

#include "AdrBridgeProtocol.h"
#include "AdrBridgeServer.h"
#include "BridgeServingLock.h"
#include "WinError.h"
#include "WinMessageBox.h"
#include "WinModules.h"
#include "WinSync.h"
#include "WinText.h"
#include "WinWindows.h"
#include "nvkModuleLoader.h"

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <thread>

// The common base library's translation manager; only its address passes through here.
class CTranslationManager;

namespace {

// The common base library's services, bound lazily on first call by their exported names.
DelayLoadedFunction<std::wstring(const std::wstring&, const std::wstring&)> basekitGetArgumentFromCmdLine(
    commonBaseLibrary(), "_Z22GetArgumentFromCmdLineRKNSt7__cxx1112basic_stringIwSt11char_traitsIwESaIwEEES6_");
DelayLoadedFunction<CTranslationManager*()> basekitTranslationManager(commonBaseLibrary(),
                                                                     "_ZN19CTranslationManager11GetInstanceEv");
constexpr char kSetLanguageSymbol[] =
    "_ZN19CTranslationManager11SetLanguageERKNSt7__cxx1112basic_stringIwSt11char_traitsIwESaIwEEE";

// CTranslationManager::GetInstance()->SetLanguage(language). The member function is bound like
// the others and called through a member pointer made of its address and a this-adjustment of
// 0, which is how the C++ ABI of this platform (Itanium) lays a member pointer out.
void setTranslationLanguage(const std::wstring& language)
{
    CTranslationManager* manager = basekitTranslationManager();
    static const FARPROC address = bindDelayLoadedFunction(commonBaseLibrary(), DelayLoadProc{true, kSetLanguageSymbol, 0});
    if (!manager || isReturnZeroStub(address))
        return;
    using SetLanguageMember = void (CTranslationManager::*)(const std::wstring&);
    struct RawMember {
        FARPROC function;
        std::ptrdiff_t adjustment;
    };
    static_assert(sizeof(SetLanguageMember) == sizeof(RawMember), "member pointers are address and adjustment");
    const RawMember raw{address, 0};
    SetLanguageMember member;
    std::memcpy(&member, &raw, sizeof member);
    (manager->*member)(language);
}

// The whole command line, as the program was started with it. The common base library splits
// it at blanks and tabs outside quotes and drops every quote; a quote cannot be escaped. So an
// argument's own quotes are left out (they would be dropped anyway) and an argument with a
// blank or tab is quoted whole: a file name such as `say "a /Lang=EN` stays one argument and
// sets no language.
std::wstring commandLine(const std::vector<std::wstring>& arguments)
{
    std::wstring line;
    for (const auto& argument : arguments) {
        if (!line.empty())
            line += L' ';
        std::wstring plain;
        for (wchar_t c : argument)
            if (c != L'"')
                plain += c;
        line += plain.find_first_of(L" \t") == std::wstring::npos ? plain : L"\"" + plain + L"\"";
    }
    return line;
}

void log(const std::string& line)
{
    std::fprintf(stderr, "Kontakto32: %s\n", line.c_str());
    std::fflush(stderr);
}

DWORD waitTime()
{
    if (const char* value = std::getenv("NORVAK_ADRBRIDGE_WAIT_MS")) {
        const long ms = std::strtol(value, nullptr, 10);
        if (ms > 0 && ms < 600000)
            return static_cast<DWORD>(ms);
    }
    return 3000;
}

int refuseToServe(const char* what, const std::string& reason = nvkSharedObjects::lastRefusal())
{
    const std::wstring text = nvkWinText::fromUtf8(std::string(what) + "\n" + reason);
    log(nvkWinText::toUtf8(text));
    MessageBoxW(nullptr, text.c_str(), L"Fehler!", MB_OK | MB_ICONWARNING);
    return 2;
}

// Set once the bridge is to end (a signal or the end of serving).
std::atomic<bool> g_stopRequested{false};

// Turns SIGTERM, SIGINT and SIGHUP (the terminal closed) into an orderly end: the signals are blocked in every thread and
// a watcher thread takes them, notes the request and wakes the serving loop through its
// own wait event. The handles are then closed as on any other end, so the last holder of
// the block and events removes them.
class SignalWatcher {
public:
    explicit SignalWatcher(HANDLE wakeEvent) : m_wake(wakeEvent)
    {
        sigemptyset(&m_signals);
        sigaddset(&m_signals, SIGTERM);
        sigaddset(&m_signals, SIGINT);
        sigaddset(&m_signals, SIGHUP);
        sigaddset(&m_signals, SIGUSR2);  // our own "stop watching"
        pthread_sigmask(SIG_BLOCK, &m_signals, nullptr);
        m_started = pthread_create(&m_thread, nullptr, &SignalWatcher::run, this) == 0;
    }
    ~SignalWatcher()
    {
        if (!m_started)
            return;
        m_leaving = true;
        pthread_kill(m_thread, SIGUSR2);
        pthread_join(m_thread, nullptr);
    }
    SignalWatcher(const SignalWatcher&) = delete;
    SignalWatcher& operator=(const SignalWatcher&) = delete;

private:
    static void* run(void* self)
    {
        auto* watcher = static_cast<SignalWatcher*>(self);
        for (;;) {
            int signal = 0;
            if (sigwait(&watcher->m_signals, &signal) != 0)
                continue;
            if (watcher->m_leaving)
                return nullptr;
            if (signal == SIGUSR2)
                continue;
            log(signal == SIGTERM ? "SIGTERM: ending" : signal == SIGHUP ? "SIGHUP: ending" : "SIGINT: ending");
            g_stopRequested = true;
            SetEvent(watcher->m_wake);
        }
    }

    HANDLE m_wake;
    sigset_t m_signals;
    pthread_t m_thread{};
    bool m_started = false;
    std::atomic<bool> m_leaving{false};
};

}  // namespace

CKontakto32App::CKontakto32App(std::vector<std::wstring> arguments) : m_arguments(std::move(arguments)) {}

bool CKontakto32App::startedFromApp() const
{
    for (std::size_t i = 1; i < m_arguments.size(); ++i)
        if (m_arguments[i] == L"/StartFromApp")
            return true;
    return false;
}

void CKontakto32App::setLanguage()
{
    const std::wstring language = basekitGetArgumentFromCmdLine(L"Lang", commandLine(m_arguments));
    if (!language.empty())
        m_language = language;
    setTranslationLanguage(m_language);
    log("language " + nvkWinText::toUtf8(m_language));
}

int CKontakto32App::InitInstance()
{
    nvkMessageBoxes::setDefaultCaption(L"Kontakto32");
    INITCOMMONCONTROLSEX controls;
    controls.dwSize = sizeof controls;
    controls.dwICC = 0xFF;
    InitCommonControlsEx(&controls);

    if (!startedFromApp()) {
        MessageBoxW(nullptr, L"Program cannot be started directly!", nullptr, MB_OK | MB_ICONWARNING);
        return 1;
    }
    setLanguage();

    if (!LoadLibraryW(L"Contactbase_100x32.dll"))
        log("Contactbase_100x32.dll: " + nvkWinModules::lastLoadFailure());

    // One bridge serves the block at a time; a second one would answer the same requests.
    BridgeServingLock servingLock;
    if (std::string reason; !servingLock.acquire(reason))
        return refuseToServe("Kontakto32 is already serving; this second start ends.", reason);

    HANDLE mapping = OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, adrbridge::kBlockName);
    if (!mapping && GetLastError() == ERROR_FILE_NOT_FOUND)
        mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                     static_cast<DWORD>(adrbridge::kBlockSize), adrbridge::kBlockName);
    if (!mapping)
        return refuseToServe("The shared block \"NorvakAdrFileMem\" cannot be used.");
    auto* block = static_cast<unsigned char*>(
        MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, adrbridge::kBlockSize));
    if (!block) {
        CloseHandle(mapping);
        MessageBoxW(nullptr,
                    L"Ein schwerwiegender Fehler! MapViewOffFile() liefert keinen gültigen Zeiger.\n"
                    L"Programm kann nicht ordnungsgemäss ausgeführt werden!",
                    L"Fehler!", MB_OK | MB_ICONWARNING);
        return 3;
    }

    HANDLE events[2] = {};
    const wchar_t* names[2] = {adrbridge::kDoneEventName, adrbridge::kWaitEventName};
    // Every handle is given back on every end: the last holder of a named object removes it.
    auto closeAll = [&] {
        UnmapViewOfFile(block);
        CloseHandle(mapping);
        for (HANDLE event : events)
            if (event)
                CloseHandle(event);
    };
    for (int i = 0; i < 2; ++i) {
        events[i] = OpenEventW(EVENT_ALL_ACCESS, FALSE, names[i]);
        if (!events[i] && GetLastError() == ERROR_FILE_NOT_FOUND)
            events[i] = CreateEventW(nullptr, FALSE, FALSE, names[i]);
        if (!events[i]) {
            const std::string reason = nvkSharedObjects::lastRefusal();
            closeAll();
            return refuseToServe("The events of the address bridge cannot be used.", reason);
        }
    }
    SetRegistryKey(L"Contactbase90");
    log("serving");
    int exitCode = 0;
    {
        SignalWatcher watcher(events[1]);
        exitCode = serve(events[1], events[0], block);
    }
    closeAll();
    return exitCode;
}

int CKontakto32App::serve(HANDLE waitEvent, HANDLE doneEvent, unsigned char* block)
{
    AdrBridgeServer server(log);
    const DWORD timeout = waitTime();
    while (true) {
        if (g_stopRequested)
            return 0;
        const DWORD result = WaitForSingleObject(waitEvent, timeout);
        if (g_stopRequested)
            return 0;
        if (result == WAIT_OBJECT_0) {
            ResetEvent(waitEvent);
            const AdrBridgeServer::Outcome outcome = server.handle(block, adrbridge::kBlockSize);
            if (outcome.quit) {
                log("quit");
                return 0;
            }
            if (outcome.acknowledge)
                SetEvent(doneEvent);
            continue;
        }
        if (result == WAIT_ABANDONED)
            continue;
        if (result == WAIT_FAILED)
            std::this_thread::sleep_for(std::chrono::milliseconds(timeout));
        if (server.callerWindow() && !nvkWindows::isWindow(server.callerWindow())) {
            log("the caller's window is gone");
            return 0;
        }
    }
}
