// What the host does at the end of every outermost command about links between parts and
// owner entries: it frees the links whose two ports the command moved apart (inside the
// command's undo step, so UNDO gives them back), and, when checking, logs an error for every
// link or owner entry the command left broken that was sound before it. Damage a drawing
// already held when it was opened is not the command's and is not named.
#pragma once

#include <set>
#include <string>
#include <tuple>

#include "AcEditor.h"

class AcDbDatabase;
class CadHost;

class CommandLinkCheck : public AcEditorReactor {
public:
    CommandLinkCheck(CadHost& host, bool checking);
    ~CommandLinkCheck() override;
    CommandLinkCheck(const CommandLinkCheck&) = delete;
    CommandLinkCheck& operator=(const CommandLinkCheck&) = delete;

    void commandWillStart(const wchar_t* globalCommandName) override;
    void commandEnded(const wchar_t* globalCommandName) override { finish(globalCommandName); }
    void commandCancelled(const wchar_t* globalCommandName) override { finish(globalCommandName); }
    void commandFailed(const wchar_t* globalCommandName) override { finish(globalCommandName); }

    // A broken link or owner entry: (kind, object handle, port or entry, partner handle).
    using Fault = std::tuple<int, std::uint64_t, int, std::uint64_t>;
    struct NamedFault {
        Fault key;
        std::wstring text;
    };

private:
    void finish(const wchar_t* globalCommandName);

    CadHost& m_host;
    bool m_checking;
    AcDbDatabase* m_database = nullptr;  // the drawing the faults before were taken from
    std::set<Fault> m_before;
    // Every fault the drawing held at the start of a command since it became the host's drawing:
    // UNDO giving back such a state (damage the drawing was opened with, dropped by AUDIT) breaks
    // nothing of its own.
    std::set<Fault> m_heldEarlier;
};
