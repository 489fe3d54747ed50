#include "CadHost.h"

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cwctype>
#include <filesystem>

#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcDbEntity.h"
#include "AcDbObjectSlot.h"
#include "AcEdCommandStack.h"
#include "AcApDocManager.h"
#include "AcEdInput.h"
#include "AcEdSelectionSet.h"
#include "AcEditor.h"
#include "AcGiGraphicsCache.h"
#include "RegenCheck.h"
#include "UndoCheck.h"
#include "AcRxClass.h"
#include "AcRxDictionary.h"
#include "CDialog.h"
#include "DialogAutomation.h"
#include "DrawingFile.h"
#include "ArxDrawingSettingsStorage.h"
#include "HostInput.h"
#include "HostLog.h"
#include "WinMessageBox.h"
#include "WinLibraryEntry.h"
#include "WinModules.h"

namespace {

std::wstring upper(std::wstring text)
{
    for (wchar_t& c : text) c = static_cast<wchar_t>(std::towupper(c));
    return text;
}

// The libraries a loaded object was linked against (its DT_NEEDED entries), as file names.
std::vector<std::string> neededLibraries(void* handle)
{
    std::vector<std::string> names;
    link_map* map = nullptr;
    if (::dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_ld) return names;
    const char* strings = nullptr;
    for (const ElfW(Dyn)* entry = map->l_ld; entry->d_tag != DT_NULL; ++entry) {
        if (entry->d_tag == DT_STRTAB) strings = reinterpret_cast<const char*>(entry->d_un.d_ptr);
    }
    if (!strings) return names;
    for (const ElfW(Dyn)* entry = map->l_ld; entry->d_tag != DT_NULL; ++entry) {
        if (entry->d_tag == DT_NEEDED) names.emplace_back(strings + entry->d_un.d_val);
    }
    return names;
}

// True when the library (already loaded) defines a module entry point of its own, not one
// it merely reaches through its own dependencies: such a library is a module to be loaded.
bool isModuleLibrary(const std::filesystem::path& library)
{
    void* handle = ::dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    if (!handle) return false;
    bool own = false;
    Dl_info info{};
    if (void* entry = ::dlsym(handle, "acrxEntryPoint"); entry && ::dladdr(entry, &info) && info.dli_fname) {
        std::error_code ignored;
        own = std::filesystem::equivalent(info.dli_fname, library, ignored);
    }
    ::dlclose(handle);
    return own;
}

}  // namespace

CadHost::CadHost() : m_graphicsCache(std::make_unique<AcGiGraphicsCache>())
{
    // The host's pictures are output commands, often made once from a script: an entity's
    // graphics are kept when it is pictured a second time, so a single picture of a large
    // drawing does not hold the whole drawing's graphics it will never replay.
    m_graphicsCache->setKeepPolicy(AcGiGraphicsCache::KeepPolicy::FromSecondDraw);
    registerBuiltinCommands(*this);
    installDrawingSettingsInDrawings();
    // From here on a change to the drawing outside a command needs a document lock.
    acDocManager->setActive(true);
    // The modules' message boxes carry the program's name, not the bare box's "Error".
    AfxSetAppName(L"cadhost");
    nvkMessageBoxes::setLogSink([](const nvkMessageBoxes::Record& box) {
        HostLog::instance().write(L"\n[" + box.caption + L"] " + box.text + L" <" + box.buttons + L"> -> " +
                                  nvkMessageBoxes::answerName(box.answer) + L"\n");
    });
}

CadHost::~CadHost()
{
    forgetKeptGraphics();
    // The drawing goes first: its objects may be of the modules' classes.
    if (m_database) {
        sendToModules(AcRx::kUnloadDwgMsg);
        acdbHostApplicationServices()->setWorkingDatabase(nullptr);
        m_database.reset();
    }
    unloadAll();
    acDocManager->reset();
    for (const std::wstring& name : m_builtins) acedRegCmds->removeCmd(L"ACAD_MAIN", name.c_str());
    nvkMessageBoxes::setLogSink(nullptr);
    AfxSetAppName(nullptr);
    HostInput::instance().setSource(nullptr);
    acdbHostApplicationServices()->setWorkingDatabase(nullptr);
}

void CadHost::addBuiltin(const std::wstring& name, Command command, bool recordsUndo)
{
    acedRegCmds->addHostCommand(name.c_str(), [this, command] { command(*this); }, recordsUndo);
    m_builtins.push_back(name);
}

bool CadHost::startDrawing(const std::wstring& path)
{
    if (path.empty()) return replaceDrawing(std::make_unique<AcDbDatabase>());
    auto database = std::make_unique<AcDbDatabase>(false, true);
    if (database->readDwgFile(path.c_str()) != Acad::eOk) {
        if (!m_database) replaceDrawing(std::make_unique<AcDbDatabase>());
        return false;
    }
    return replaceDrawing(std::move(database));
}

bool CadHost::replaceDrawing(std::unique_ptr<AcDbDatabase> database)
{
    forgetKeptGraphics();
    if (m_database) sendToModules(AcRx::kUnloadDwgMsg);
    acdbHostApplicationServices()->setWorkingDatabase(database.get());
    try {
        acDocManager->setCurrentDatabase(database.get(), database->filename());
    } catch (...) {
        // The session keeps the old drawing whole instead of half of each.
        reportFailure(L"Cannot switch to the drawing \"" + std::wstring(database->filename()) +
                      L"\"; the current one is kept.");
        acdbHostApplicationServices()->setWorkingDatabase(m_database.get());
        if (m_database) {
            acDocManager->setCurrentDatabase(m_database.get(), m_database->filename());
            AcAxDocLock lock(m_database.get());
            sendToModules(AcRx::kLoadDwgMsg);
        }
        return false;
    }
    m_database = std::move(database);
    // Modules set up their drawing data on this message, outside any command.
    AcAxDocLock lock(m_database.get());
    sendToModules(AcRx::kLoadDwgMsg);
    return true;
}

void CadHost::sendToModules(AcRx::AppMsgCode message)
{
    for (Module& module : m_modules) module.entry(message, module.handle);
}

std::string CadHost::resolveModulePath(const std::wstring& name) const
{
    std::string text = toUtf8(name);
    // Names are looked up in the module folder only; an explicit path is taken as given.
    if (text.find('/') != std::string::npos) return text;
    std::filesystem::path path = std::filesystem::path(m_moduleFolder) / text;
    if (path.extension() != ".so") path += ".so";
    return path.string();
}

bool CadHost::loadModule(const std::wstring& name)
{
    for (const Module& module : m_modules) {
        if (upper(module.name) == upper(name)) {
            HostLog::instance().write(L"\nModule \"" + name + L"\" is already loaded.\n");
            return true;
        }
    }
    std::string path = resolveModulePath(name);
    if (std::string damaged = nvkWinModules::damagedLibraryReason(path); !damaged.empty()) {
        HostLog::instance().error(L"Cannot load module \"" + name + L"\": " + fromUtf8(damaged) + L".");
        return false;
    }
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* reason = ::dlerror();
        HostLog::instance().error(L"Cannot load module \"" + name + L"\": " + fromUtf8(reason ? reason : "?"));
        return false;
    }
    auto entry = reinterpret_cast<AcRxEntryPointFunc>(::dlsym(handle, "acrxEntryPoint"));
    if (!entry) {
        HostLog::instance().error(L"Cannot load module \"" + name + L"\": it has no acrxEntryPoint.");
        ::dlclose(handle);
        return false;
    }
    // A module built on another module (linked against it) needs that one's classes and
    // commands: it is loaded first, as the user would have had to.
    m_loading.push_back(upper(name));
    for (const std::string& library : neededLibraries(handle)) {
        const std::filesystem::path beside = std::filesystem::path(path).parent_path() / library;
        std::error_code ignored;
        if (!std::filesystem::is_regular_file(beside, ignored) || !isModuleLibrary(beside)) continue;
        const std::wstring needed = fromUtf8(std::filesystem::path(library).stem().string());
        const bool loaded = std::any_of(m_modules.begin(), m_modules.end(),
                                        [&](const Module& m) { return upper(m.name) == upper(needed); });
        if (loaded || std::find(m_loading.begin(), m_loading.end(), upper(needed)) != m_loading.end()) continue;
        HostLog::instance().write(L"\nModule \"" + name + L"\" needs module \"" + needed + L"\"; loading it first.\n");
        // Looked up by name when it lies in the module folder, so it is known by that name.
        const bool inModuleFolder = beside.parent_path().lexically_normal() ==
                                    std::filesystem::path(m_moduleFolder + "/").parent_path().lexically_normal();
        if (!loadModule(inModuleFolder ? needed : beside.wstring())) {
            HostLog::instance().error(L"Cannot load module \"" + name + L"\": the module \"" + needed +
                                      L"\" it needs could not be loaded.");
            m_loading.pop_back();
            ::dlclose(handle);
            return false;
        }
        m_modules.back().name = needed;
    }
    m_loading.pop_back();
    // The host's own classes are registered on first use; they must not count as the first
    // module's (its unload would turn every object of the drawing into a proxy).
    acrxFindClass(L"AcDbObject");
    // A library entry may refuse the load (a library it needs is missing); the entry has
    // already said why.
    if (auto libraryEntry = reinterpret_cast<DllMainFunc>(::dlsym(handle, "DllMain"))) {
        HINSTANCE instance = nvkWinModules::adoptHandle(handle);
        if (!libraryEntry(instance, DLL_PROCESS_ATTACH, nullptr)) {
            libraryEntry(instance, DLL_PROCESS_DETACH, nullptr);
            HostLog::instance().error(L"Cannot load module \"" + name + L"\": its library entry refused the load.");
            ::dlclose(handle);
            return false;
        }
    }
    std::vector<std::wstring> classesBefore = acrxClassDictionary()->keys();
    if (entry(AcRx::kInitAppMsg, handle) != AcRx::kRetOK) {
        HostLog::instance().error(L"Module \"" + name + L"\" refused to load.");
        entry(AcRx::kUnloadAppMsg, handle);
        ::dlclose(handle);
        return false;
    }
    std::vector<std::wstring> classNames;
    for (const std::wstring& key : acrxClassDictionary()->keys()) {
        if (std::find(classesBefore.begin(), classesBefore.end(), key) == classesBefore.end() && acrxFindClass(key.c_str())) {
            classNames.push_back(key);
        }
    }
    m_modules.push_back(Module{name, path, handle, entry, classNames});
    forgetKeptGraphics();  // objects of its classes may have been drawn as proxies
    if (m_database) {
        restoreModuleObjects(m_modules.back());
        AcAxDocLock lock(m_database.get());
        entry(AcRx::kLoadDwgMsg, handle);
    }
    HostLog::instance().write(L"\nModule \"" + name + L"\" loaded.\n");
    return true;
}

bool CadHost::unloadModule(const std::wstring& name)
{
    auto it = std::find_if(m_modules.begin(), m_modules.end(),
                           [&](const Module& m) { return upper(m.name) == upper(name); });
    if (it == m_modules.end()) {
        HostLog::instance().write(L"\nModule \"" + name + L"\" is not loaded.\n");
        return false;  // the caller reports it
    }
    if (m_database) {
        it->entry(AcRx::kUnloadDwgMsg, it->handle);
        // Its objects become the proxies they would be after reopening the drawing, while
        // their classes can still file them: the drawing saves them unchanged.
        int kept = DrawingFile::keepAsProxies(*m_database, it->classNames);
        if (kept > 0) {
            HostLog::instance().write(L"\n" + std::to_wstring(kept) + L" object(s) of module \"" + it->name +
                                      L"\" are kept as proxies.\n");
        }
    }
    it->entry(AcRx::kUnloadAppMsg, it->handle);
    forgetKeptGraphics();  // kept graphics may point into views the module took away
    // The library stays mapped: objects of its classes may still live in an open drawing
    // (they are kept as the module left them), and their code must not disappear under them.
    HostLog::instance().write(L"\nModule \"" + it->name + L"\" unloaded.\n");
    m_modules.erase(it);
    return true;
}

void CadHost::restoreModuleObjects(const Module& module)
{
    // The drawing's placeholders of the module's classes become the objects again, as they
    // would be read when the drawing is opened with the module loaded; the module then gets
    // the drawing's load message with its objects in place.
    const int restored = DrawingFile::restoreFromProxies(*m_database, module.classNames);
    if (restored > 0) {
        HostLog::instance().write(L"\n" + std::to_wstring(restored) + L" object(s) of module \"" + module.name +
                                  L"\" are read back from their placeholders.\n");
    }
}

void CadHost::unloadAll()
{
    while (!m_modules.empty()) unloadModule(m_modules.back().name);
}

std::vector<std::wstring> CadHost::loadedModuleNames() const
{
    std::vector<std::wstring> names;
    for (const Module& module : m_modules) names.push_back(module.name);
    return names;
}

void CadHost::reportFailure(const std::wstring& message)
{
    HostLog::instance().error(message);
}

int CadHost::reportUndeclaredErrors()
{
    std::vector<HostLog::Error>& errors = HostLog::instance().errors();
    for (HostLog::Error& error : errors) {
        for (const AllowedError& allowed : m_allowedErrors) {
            if (error.offset >= allowed.from && error.text.find(allowed.text) != std::string::npos) error.declared = true;
        }
    }
    std::vector<std::string> undeclared;
    for (const HostLog::Error& error : errors) {
        if (!error.declared) undeclared.push_back(error.text);
    }
    for (const std::string& text : undeclared) {
        HostLog::instance().write("\nError not declared by the script: " + text + "\n");
    }
    return static_cast<int>(undeclared.size());
}

bool CadHost::promptToken(const std::wstring& prompt, std::wstring& answer)
{
    InputToken token;
    if (!HostInput::instance().prompt(prompt, token)) return false;
    // Escape cancels this prompt as it does every other: it is never a name or a value.
    if (upper(token.text) == kEscapeToken) {
        HostLog::instance().write(L"*Cancel*\n");
        return false;
    }
    answer = token.text;
    return true;
}

std::vector<AcDbObjectId> CadHost::selectEntities()
{
    // The host's own selection prompt: handles, L, ALL, windows, R to remove, Enter to end.
    ads_name set;
    if (acedSSGet(nullptr, nullptr, nullptr, nullptr, set) != RTNORM) return {};
    std::vector<AcDbObjectId> selected;
    arxSelectionSetIds(set, selected);
    acedSSFree(set);
    HostLog::instance().write(std::to_wstring(selected.size()) + L" found\n");
    return selected;
}

bool CadHost::runDirective(const std::wstring& directive, int line)
{
    std::wstring name = directive.substr(0, directive.find(L' '));
    std::wstring argument = directive.size() > name.size() ? directive.substr(name.size() + 1) : L"";
    std::wstring key = upper(name);
    if (key == L"MESSAGEBOX") {
        return nvkMessageBoxes::pushAnswer(argument);
    }
    if (key == L"EXPECT") {
        // Looks for the text in what was logged since the previous expectation.
        const std::string& text = HostLog::instance().text();
        std::string wanted = toUtf8(argument);
        std::size_t at = text.find(wanted, m_expectFrom);
        if (at == std::string::npos) {
            reportFailure(L"Script line " + std::to_wstring(line) + L": expected \"" + argument +
                          L"\" in the log, not found.");
        } else {
            m_expectFrom = at + wanted.size();
        }
        return true;
    }
    if (key == L"EXPECT-ERROR") {
        // The command run last must have logged an error holding the text; every error it
        // logged is then expected.
        if (argument.empty()) return false;
        std::string wanted = toUtf8(argument);
        std::vector<HostLog::Error>& errors = HostLog::instance().errors();
        bool found = false;
        for (const HostLog::Error& error : errors) {
            if (error.offset >= m_commandStart && error.text.find(wanted) != std::string::npos) found = true;
        }
        if (!found) {
            ++m_failures;
            HostLog::instance().write(L"\nScript line " + std::to_wstring(line) + L": expected an error \"" + argument +
                                      L"\", none logged by the last command.\n");
            return true;
        }
        for (HostLog::Error& error : errors) {
            if (error.offset >= m_commandStart) error.declared = true;
        }
        return true;
    }
    if (key == L"ALLOW-ERROR") {
        if (argument.empty()) return false;
        m_allowedErrors.push_back(AllowedError{toUtf8(argument), HostLog::instance().text().size()});
        return true;
    }
    if (key == L"DIALOG") return runDialogDirective(argument, line);
    if (key == L"ECHO") {
        HostLog::instance().write(L"\n" + argument + L"\n");
        return true;
    }
    return false;
}

bool CadHost::runDialogDirective(const std::wstring& argument, int line)
{
    // An open modeless dialog takes the action at once, outside any command: what it changes is
    // an undo step of its own (its write lock opens one), which the undo check takes as it takes
    // a command. Pictures change nothing.
    const std::wstring dialog = argument.substr(0, argument.find(L' '));
    const std::size_t verbAt = std::min(argument.size(), dialog.size() + 1);
    const std::wstring verb = upper(argument.substr(verbAt, argument.find(L' ', verbAt) - verbAt));
    const bool checkUndo = m_undoCheck && verb != L"PNG" && !acedEditor->isCommandActive() &&
                           nvkDialogs::openDialog(dialog) != nullptr;
    if (checkUndo) m_undoCheck->before(m_database.get());
    const bool parsed = mfcDialogDirective(argument, line);
    if (checkUndo) {
        for (const std::wstring& finding : m_undoCheck->after(m_database.get(), L"@dialog " + argument))
            reportFailure(finding);
    }
    return parsed;
}

void CadHost::runCommand(const InputToken& token)
{
    if (token.isEnter()) return;  // Enter at an empty command line repeats nothing here
    if (upper(token.text) == kEscapeToken) return;  // nothing to cancel
    m_commandStart = HostLog::instance().text().size();
    HostLog::instance().write(L"\nCommand: " + token.text + L"\n");
    if (!acedRegCmds->lookupTyped(token.text.c_str())) {
        reportFailure(L"Unknown command \"" + token.text + L"\" (script line " + std::to_wstring(token.line) + L").");
        return;
    }
    // UNDO itself has no undo step to check.
    const bool checkUndo = m_undoCheck && upper(token.text) != L"UNDO" && upper(token.text) != L"U";
    if (checkUndo) m_undoCheck->before(m_database.get());
    acedEditor->runCommand(token.text, token.line);
    if (checkUndo) {
        for (const std::wstring& finding : m_undoCheck->after(m_database.get(), upper(token.text))) reportFailure(finding);
    }
}

int CadHost::runScript(ScriptReader& script)
{
    m_failures = 0;
    script.setDirectiveHandler([this](const std::wstring& directive, int line) { return runDirective(directive, line); });
    HostInput::instance().setSource([&script](InputToken& token) { return script.next(token); });
    InputToken token;
    while (!m_quit && HostInput::instance().next(token)) runCommand(token);
    HostInput::instance().setSource(nullptr);
    // Dialog answers nobody asked for point to a mistyped template or a missing dialog.
    m_failures += static_cast<int>(nvkDialogs::reportUnusedActions());
    return m_failures + script.badLines();
}
