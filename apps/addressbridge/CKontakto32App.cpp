#include "CKontakto32App.h"

#include "AdrBridgeProtocol.h"
#include "AdrBridgeServer.h"
#include "WinError.h"
#include "WinMessageBox.h"
#include "WinModules.h"
#include "WinSync.h"
#include "WinText.h"
#include "WinWindows.h"
#include "nvkModuleLoader.h"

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

// The whole command line, as the program was started with it.
std::wstring commandLine(const std::vector<std::wstring>& arguments)
{
    std::wstring line;
    for (const auto& argument : arguments) {
        if (!line.empty())
            line += L' ';
        line += argument.find(L' ') == std::wstring::npos ? argument : L"\"" + argument + L"\"";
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

int refuseToServe(const char* what)
{
    const std::wstring text = nvkWinText::fromUtf8(std::string(what) + "\n" + nvkSharedObjects::lastRefusal());
    log(nvkWinText::toUtf8(text));
    MessageBoxW(nullptr, text.c_str(), L"Fehler!", MB_OK | MB_ICONWARNING);
    return 2;
}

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

    HANDLE mapping = OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, adrbridge::kBlockName);
    if (!mapping && GetLastError() == ERROR_FILE_NOT_FOUND)
        mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                     static_cast<DWORD>(adrbridge::kBlockSize), adrbridge::kBlockName);
    if (!mapping)
        return refuseToServe("The shared block \"NorvakAdrFileMem\" cannot be used.");
    auto* block = static_cast<unsigned char*>(
        MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, adrbridge::kBlockSize));
    if (!block) {
        MessageBoxW(nullptr,
                    L"Ein schwerwiegender Fehler! MapViewOffFile() liefert keinen gültigen Zeiger.\n"
                    L"Programm kann nicht ordnungsgemäss ausgeführt werden!",
                    L"Fehler!", MB_OK | MB_ICONWARNING);
        return 3;
    }

    HANDLE events[2] = {};
    const wchar_t* names[2] = {adrbridge::kDoneEventName, adrbridge::kWaitEventName};
    for (int i = 0; i < 2; ++i) {
        events[i] = OpenEventW(EVENT_ALL_ACCESS, FALSE, names[i]);
        if (!events[i] && GetLastError() == ERROR_FILE_NOT_FOUND)
            events[i] = CreateEventW(nullptr, FALSE, FALSE, names[i]);
        if (!events[i])
            return refuseToServe("The events of the address bridge cannot be used.");
    }
    SetRegistryKey(L"Contactbase90");
    log("serving");
    // The block and the events stay open until the process ends.
    return serve(events[1], events[0], block);
}

int CKontakto32App::serve(HANDLE waitEvent, HANDLE doneEvent, unsigned char* block)
{
    AdrBridgeServer server(log);
    const DWORD timeout = waitTime();
    while (true) {
        const DWORD result = WaitForSingleObject(waitEvent, timeout);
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
