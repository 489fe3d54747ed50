// The host program's session: the open drawing, the loaded modules, the command line that
// runs the script, and the built-in commands.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "AcDbObjectId.h"
#include "AcRx.h"
#include "ScriptReader.h"

class AcDbDatabase;
class AcGiGraphicsCache;
class RegenCheck;
class UndoCheck;

class CadHost {
public:
    CadHost();
    ~CadHost();
    CadHost(const CadHost&) = delete;
    CadHost& operator=(const CadHost&) = delete;

    // Where modules are looked up by name (the build's module folder by default).
    void setModuleFolder(const std::string& folder) { m_moduleFolder = folder; }

    // Starts with a new drawing, or the given one; false when it cannot be opened.
    bool startDrawing(const std::wstring& path);
    // Loads a module by name or path and sends it the init and load-drawing messages.
    bool loadModule(const std::wstring& name);
    // Sends unload messages and unloads the module; false when it is not loaded.
    bool unloadModule(const std::wstring& name);
    // Unloads every module, last loaded first.
    void unloadAll();

    // Runs every command of the script; answers the number of script failures (bad lines,
    // failed expectations, unused dialog answers). Errors logged meanwhile are counted by
    // reportUndeclaredErrors.
    int runScript(ScriptReader& script);
    // Lists every error line of the session that no @expect-error or @allow-error
    // declared, and answers their number.
    int reportUndeclaredErrors();

    AcDbDatabase* database() const { return m_database.get(); }
    // The viewer's graphics of the open drawing, kept between regenerations; emptied when the
    // drawing is replaced or modules come and go.
    AcGiGraphicsCache& graphicsCache() { return *m_graphicsCache; }
    bool quitRequested() const { return m_quit; }

    // The checks run after every command (off unless switched on; timing runs leave them off).
    // "regen": kept graphics against a fresh draw (RegenCheck.h); "undo": every command typed
    // at the command line undone and the drawing compared with the one before (UndoCheck.h).
    // False for an unknown name.
    bool enableCheck(const std::wstring& name);
    // Runs the checks switched on, at the end of a command (still within its undo step); each
    // finding is an error line.
    void runChecksAfterCommand();

    using Command = std::function<void(CadHost&)>;
    // Registers one of the host's own commands with the command stack.
    void addBuiltin(const std::wstring& name, Command command, bool recordsUndo = true);

    // --- Used by the built-in commands ---
    // Reads the next token after a prompt; false means cancel.
    bool promptToken(const std::wstring& prompt, std::wstring& answer);
    // Entity selection: handles, "L" (last), "ALL", Enter to end.
    std::vector<AcDbObjectId> selectEntities();
    bool replaceDrawing(std::unique_ptr<AcDbDatabase> database);
    void requestQuit() { m_quit = true; }
    // Logs a failed command or refused input as an error line.
    void reportFailure(const std::wstring& message);
    std::vector<std::wstring> loadedModuleNames() const;

private:
    struct Module {
        std::wstring name;
        std::string path;
        void* handle = nullptr;
        AcRxEntryPointFunc entry = nullptr;
        std::vector<std::wstring> classNames;  // the classes it registered
    };
    bool runDirective(const std::wstring& directive, int line);
    // "@dialog ...": answered or queued; under the undo check, an action an open modeless dialog
    // takes outside a command is checked as a command is.
    bool runDialogDirective(const std::wstring& argument, int line);
    void runCommand(const InputToken& token);
    // Drops what the viewer and the checks kept of the drawing's graphics.
    void forgetKeptGraphics();
    void sendToModules(AcRx::AppMsgCode message);
    // Turns the open drawing's placeholders of a module just loaded back into its objects.
    void restoreModuleObjects(const Module& module);
    std::string resolveModulePath(const std::wstring& name) const;

    std::unique_ptr<AcDbDatabase> m_database;
    std::unique_ptr<AcGiGraphicsCache> m_graphicsCache;
    std::unique_ptr<RegenCheck> m_regenCheck;
    std::unique_ptr<UndoCheck> m_undoCheck;
    struct CheckReactor;
    std::shared_ptr<CheckReactor> m_checkReactor;  // runs the checks as each command ends
    std::vector<Module> m_modules;
    std::vector<std::wstring> m_loading;  // modules being loaded (their needs first), upper case
    std::vector<std::wstring> m_builtins;
    std::string m_moduleFolder;
    std::size_t m_expectFrom = 0;
    std::size_t m_commandStart = 0;  // log offset where the latest command began
    struct AllowedError {
        std::string text;
        std::size_t from;  // log offset of the directive
    };
    std::vector<AllowedError> m_allowedErrors;
    int m_failures = 0;
    bool m_quit = false;
};

// Registers the host's own commands (NEW, OPEN, SAVEAS, QUIT, ARXLOAD, ARXUNLOAD, drawing, editing,
// UNDO, AUDIT, LIST and the view outputs).
void registerBuiltinCommands(CadHost& host);
