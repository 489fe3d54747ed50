// The host's check that UNDO gives back the drawing as it was: before each command typed at the
// command line the whole drawing is taken down (every object's filed state and whether it is
// erased); after the command, its undo step is undone, the drawing compared with the state
// before, and the command's result put back with an undo step that gives back what the UNDO
// gave, so the session goes on as if the check had not run. Every object changed, made or
// erased that the UNDO did not give back is named, and every change of a command that recorded
// no undo step.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class AcDbDatabase;
struct AcDbObjectSlot;

class UndoCheck {
public:
    // Takes the drawing as it is before a command.
    void before(AcDbDatabase* database);
    // After the command (its undo step closed): undoes it, compares, puts the result back.
    // Answers one line per object the UNDO did not give back; a difference accepted (the
    // table in UndoCheck.cpp) is written to the log with its reason instead.
    std::vector<std::wstring> after(AcDbDatabase* database, const std::wstring& command);

    struct State {
        std::vector<std::uint8_t> bytes;
        bool erased = false;
    };
    using Snapshot = std::map<AcDbObjectSlot*, State>;
    static Snapshot take(AcDbDatabase* database);

private:
    // One line per object changed, made or erased from `before` to `after`.
    static std::vector<std::wstring> compare(const Snapshot& before, const Snapshot& after, const std::wstring& command,
                                             const wchar_t* what);

    AcDbDatabase* m_database = nullptr;
    std::size_t m_groupsBefore = 0;
    Snapshot m_before;
};
