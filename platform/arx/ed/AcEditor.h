// The editor: reactors told about commands, and running commands by name the way the
// host does when a name is typed or a module calls acedCommand.
#pragma once

#include <string>
#include <vector>

#include "Acad.h"
#include "resbuf.h"

class AcEditorReactor {
public:
    virtual ~AcEditorReactor() = default;
    virtual void commandWillStart(const wchar_t* globalCommandName) {}
    virtual void commandEnded(const wchar_t* globalCommandName) {}
    virtual void commandCancelled(const wchar_t* globalCommandName) {}
    virtual void commandFailed(const wchar_t* globalCommandName) {}
    virtual void unknownCommand(const wchar_t* typedName) {}
};

class AcEditor {
public:
    static AcEditor& instance();

    void addReactor(AcEditorReactor* reactor);
    void removeReactor(AcEditorReactor* reactor);

    // Runs a command as typed (local or "_global" name). Unknown names are logged and
    // answer false. Commands nest; each outermost command is one undo step.
    bool runCommand(const std::wstring& typedName, int scriptLine = 0);
    // True while a command runs (any depth).
    bool isCommandActive() const { return m_depth > 0; }
    int commandDepth() const { return m_depth; }
    // Counts the outermost commands started so far: what is known "for this command" is known
    // while isCommandActive() and this number stay the same.
    unsigned long long commandSerial() const { return m_serial; }
    // The global name of the innermost running command.
    std::wstring activeCommand() const { return m_active.empty() ? std::wstring() : m_active.back(); }
    // Marks the running command as cancelled (Escape seen), so reactors hear it.
    void noteCancel() { m_cancelled = true; }

private:
    std::vector<AcEditorReactor*> m_reactors;
    std::vector<std::wstring> m_active;
    int m_depth = 0;
    unsigned long long m_serial = 0;
    bool m_cancelled = false;
};

#define acedEditor (&AcEditor::instance())

// Result-buffer type codes of acedCommand arguments.
constexpr int RTREAL = 5001;
constexpr int RTPOINT = 5002;
constexpr int RTSHORT = 5003;
constexpr int RTANG = 5004;
constexpr int RTSTR = 5005;
constexpr int RTENAME = 5006;
constexpr int RTPICKS = 5007;
constexpr int RTORINT = 5008;
constexpr int RT3DPOINT = 5009;
constexpr int RTLONG = 5010;

// Runs a host or registered command with its answers: (RTSTR, "_regen", RTNONE) or
// (RTSTR, "._EXPLODE", RTPICKS, set, RTSTR, "", RTNONE). The first string is the command;
// the rest are queued as its answers. Every call is logged. RTNORM, or RTERROR for an
// unknown command.
int acedCommand(int resultType, ...);
int acedCmd(const resbuf* arguments);
