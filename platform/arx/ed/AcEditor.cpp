/*
 * Runs registered commands and tells the reactors about them, and lets code start a command with
 * its answers prepared. acedCommand and acedCmd both collect their arguments into a vector of
 * resbufs for runArguments, which turns them into typed text, queues that text in HostInput and
 * calls runCommand. runCommand wraps the command in an undo group and in start and end
 * notifications. Commands may nest, so depth, the active names and the cancel flag are set before
 * the body runs and put back after it.
 */
#include "AcEditor.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <functional>

#include "AcDbDatabase.h"
#include "AcEdCommandStack.h"
#include "AcEdInput.h"
#include "AcEdSelectionSet.h"
#include "HostInput.h"
#include "HostLog.h"
#include "sformat.h"

AcEditor& AcEditor::instance()
{
    static AcEditor editor;
    return editor;
}

void AcEditor::addReactor(AcEditorReactor* reactor)
{
    // A reactor added twice is kept once, so it hears each event a single time.
    if (reactor && std::find(m_reactors.begin(), m_reactors.end(), reactor) == m_reactors.end()) {
        m_reactors.push_back(reactor);
    }
}

void AcEditor::removeReactor(AcEditorReactor* reactor)
{
    std::erase(m_reactors, reactor);
}

// Returns false for an unknown name or a command that threw. A cancelled command still returns
// true; only the reactors learn of the cancellation.
bool AcEditor::runCommand(const std::wstring& typedName, int scriptLine)
{
    const AcEdCommand* command = acedRegCmds->lookupTyped(typedName.c_str());
    if (!command) {
        HostLog::instance().write(L"Unknown command \"" + typedName + L"\"" +
                                  (scriptLine ? L" (script line " + std::to_wstring(scriptLine) + L")" : L"") + L".\n");
        // Looping over a copy lets a callback add or remove reactors without invalidating the
        // iteration; the change shows from the next notification on.
        std::vector<AcEditorReactor*> reactors = m_reactors;
        for (AcEditorReactor* reactor : reactors) reactor->unknownCommand(typedName.c_str());
        return false;
    }
    // Copy what is needed: the command may remove itself (unloading its module).
    std::wstring globalName = command->globalName;
    AcRxFunctionPtr function = command->function;
    std::function<void()> hostFunction = command->hostFunction;
    bool recordsUndo = command->recordsUndo;
    bool usesPickSet = (command->flags & ACRX_CMD::USEPICKSET) != 0;
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();

    // Notified before the pick-first set is cleared and the undo group opens, so a reactor can
    // still read the set. Only an outermost command clears it; a nested one leaves it alone.
    std::vector<AcEditorReactor*> reactors = m_reactors;
    for (AcEditorReactor* reactor : reactors) reactor->commandWillStart(globalName.c_str());
    // A command that does not take the pick-first set starts without one.
    if (!usesPickSet && m_depth == 0) acedSSSetFirst(nullptr, nullptr);
    if (db && recordsUndo) db->beginUndoGroup();
    // Counts outermost commands: one that runs two others through acedCommand raises it by 1, not
    // 3.
    if (m_depth == 0) ++m_serial;
    ++m_depth;
    m_active.push_back(globalName);
    // Each command starts with its own clear flag. The outer value comes back afterwards, so
    // cancelling a nested command does not mark the outer one as cancelled.
    bool outerCancelled = m_cancelled;
    m_cancelled = false;
    bool failed = false;
    try {
        if (function) function();
        else hostFunction();
    } catch (...) {
        // Nothing may cross the host's command boundary; the command counts as failed.
        failed = true;
        HostLog::instance().error(L"Command " + globalName + L" failed.");
    }
    // Must be read before the next line overwrites the flag with the outer command's value.
    bool cancelled = m_cancelled;
    m_cancelled = outerCancelled;
    // Undone before the end notifications, so a command started by a reactor there is not counted
    // as nested in this one.
    m_active.pop_back();
    --m_depth;
    // The command may have switched drawings. The group is closed only if the database that opened
    // it is still the working one; otherwise the old pointer is not used again.
    AcDbDatabase* after = acdbHostApplicationServices()->workingDatabase();
    // What the end notifications change (a copy's links and numbers put right) belongs to the
    // command: its undo step closes after them, so one UNDO takes back both.
    reactors = m_reactors;
    // Each reactor gets exactly one of the three calls, and failure wins: a command that was
    // cancelled and then threw reports commandFailed.
    for (AcEditorReactor* reactor : reactors) {
        if (failed) reactor->commandFailed(globalName.c_str());
        else if (cancelled) reactor->commandCancelled(globalName.c_str());
        else reactor->commandEnded(globalName.c_str());
    }
    if (db && recordsUndo && db == after) db->endUndoGroup();
    return !failed;
}

namespace {

// Turns one argument into what a user would type.
bool argumentText(const resbuf& rb, std::wstring& text)
{
    std::wstring buffer;
    switch (rb.restype) {
    case RTSTR: text = rb.resval.rstring ? rb.resval.rstring : L""; return true;
    case RTREAL:
    // Seventeen significant digits let a double survive the trip through text: 2.5 becomes "2.5"
    // and 0.1 becomes "0.10000000000000001".
    case RTANG: buffer = sformat(L"%.17g", rb.resval.rreal); text = buffer; return true;
    case RTSHORT: text = std::to_wstring(rb.resval.rint); return true;
    case RTLONG: text = std::to_wstring(rb.resval.rlong); return true;
    case RTPOINT:
    case RT3DPOINT:
        buffer = sformat(L"%.17g,%.17g,%.17g", rb.resval.rpoint[0], rb.resval.rpoint[1],
                      rb.resval.rpoint[2]);
        text = buffer;
        return true;
    // Sent as the handle, which is the form a user selection accepts for picking an entity.
    case RTENAME: {
        AcDbObjectId id;
        acdbGetObjectId(id, rb.resval.rlname);
        text = id.handle().text();
        return true;
    }
    default: return false;
    }
}

// The first argument is the command name, the rest its answers. All of them are converted and the
// name is looked up before the input queue is touched, so an error up to there leaves queued input
// as it was.
int runArguments(const std::vector<resbuf>& arguments)
{
    if (arguments.empty() || arguments[0].restype != RTSTR || !arguments[0].resval.rstring) return RTERROR;
    std::wstring name = arguments[0].resval.rstring;
    std::wstring logged = L"acedCommand: " + name;
    std::vector<std::wstring> answers;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        std::wstring text;
        if (arguments[i].restype == RTPICKS) {
            // A set answers "Select objects:" as a user would: each member, then Enter.
            std::vector<AcDbObjectId> members;
            if (!arxSelectionSetIds(arguments[i].resval.rlname, members)) {
                HostLog::instance().write(logged + L" (argument " + std::to_wstring(i) + L" is no selection set)\n");
                return RTERROR;
            }
            for (const AcDbObjectId& id : members) answers.push_back(id.handle().text());
            // The empty answer is the Enter that ends the selection. Members with handles 2A and
            // 2B give "2A", "2B", "".
            answers.push_back(L"");
            logged += L" <" + std::to_wstring(members.size()) + L" selected>";
            continue;
        }
        if (!argumentText(arguments[i], text)) {
            HostLog::instance().write(logged + L" (argument " + std::to_wstring(i) + L" of an unknown kind)\n");
            return RTERROR;
        }
        answers.push_back(text);
        logged += L" \"" + text + L"\"";
    }
    HostLog::instance().write(logged + L"\n");
    // An unknown name stops here, so runCommand is not reached and the reactors get no
    // unknownCommand call.
    const AcEdCommand* command = acedRegCmds->lookupTyped(name.c_str());
    if (!command) {
        HostLog::instance().write(L"Unknown command \"" + name + L"\".\n");
        return RTERROR;
    }
    // The answers go in front of whatever else is queued, in order.
    std::vector<InputToken> rest;
    // The queue is drained and refilled because push appends. With a, b waiting and answers x, y,
    // it ends as x, y, a, b.
    InputToken token;
    while (HostInput::instance().queued() > 0 && HostInput::instance().next(token)) rest.push_back(token);
    for (const std::wstring& answer : answers) HostInput::instance().push(answer);
    // Kept tokens go back with their script line number, which the new answers do not have.
    for (const InputToken& kept : rest) HostInput::instance().push(kept.text, kept.line);
    return acedEditor->runCommand(name) ? RTNORM : RTERROR;
}

}  // namespace

int acedCommand(int resultType, ...)
{
    std::vector<resbuf> arguments;
    va_list args;
    va_start(args, resultType);
    int type = resultType;
    // Arguments come as type and value pairs, the first type being the named parameter. RTNONE or
    // 0 must end the list, as nothing else marks its end.
    while (type != RTNONE && type != 0) {
        resbuf rb{};
        rb.restype = static_cast<short>(type);
        switch (type) {
        case RTSTR: rb.resval.rstring = va_arg(args, wchar_t*); break;
        case RTREAL:
        case RTANG: rb.resval.rreal = va_arg(args, double); break;
        // A short is promoted to int when passed through "...", so it has to be read as int.
        case RTSHORT: rb.resval.rint = static_cast<short>(va_arg(args, int)); break;
        case RTLONG: rb.resval.rlong = va_arg(args, Adesk::Int32); break;
        case RTPOINT:
        case RT3DPOINT: {
            const double* point = va_arg(args, const double*);
            // A null point is taken as 0,0,0.
            for (int i = 0; i < 3; ++i) rb.resval.rpoint[i] = point ? point[i] : 0.0;
            break;
        }
        case RTENAME:
        case RTPICKS: {
            const Adesk::LongPtr* name = va_arg(args, const Adesk::LongPtr*);
            rb.resval.rlname[0] = name ? name[0] : 0;
            rb.resval.rlname[1] = name ? name[1] : 0;
            break;
        }
        default:
            // Without knowing the type, the size of its value is unknown and the rest of the list
            // cannot be read, so the whole call is given up.
            va_end(args);
            HostLog::instance().write(L"acedCommand: argument of an unknown kind " + std::to_wstring(type) + L"\n");
            return RTERROR;
        }
        arguments.push_back(rb);
        type = va_arg(args, int);
    }
    va_end(args);
    return runArguments(arguments);
}

int acedCmd(const resbuf* chain)
{
    std::vector<resbuf> arguments;
    // Copies the items but not their strings, which still belong to the chain; the chain is
    // neither changed nor freed. An empty chain gives RTERROR.
    for (const resbuf* rb = chain; rb; rb = rb->rbnext) arguments.push_back(*rb);
    return runArguments(arguments);
}
