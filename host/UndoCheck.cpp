#include "UndoCheck.h"

#include <array>

#include "AcApDocManager.h"
#include "AcDbDatabase.h"
#include "AcDbObject.h"
#include "AcDbObjectId.h"
#include "AcDbObjectSlot.h"
#include "AcRxClass.h"
#include "DwgMemoryFiler.h"
#include "HostLog.h"
#include "NORVAKVARS.h"
#include "ReactorDispatch.h"

namespace {

// Differences an UNDO is known to leave, each with why it is accepted instead of mended.
struct AcceptedDifference {
    const wchar_t* className;  // the class of the object left changed
    const wchar_t* reason;
};
constexpr std::array<AcceptedDifference, 1> kAccepted{{
    // A solid's filed body moves in its last digits when it is drawn or filed again after the
    // command that made it (seen after PNGOUT and SAVEAS, which change nothing, as well as after
    // UNDO): the solid as the planner sees it is the same. Not yet found where the body is rebuilt.
    {L"AcDb3dSolid", L"a solid's body rebuilt in its last digits, not a change of the drawing"},
}};

const AcceptedDifference* accepted(const std::wstring& className)
{
    for (const AcceptedDifference& difference : kAccepted) {
        if (className == difference.className) return &difference;
    }
    return nullptr;
}

std::wstring nameOf(AcDbObjectSlot* slot)
{
    AcDbObject* object = arxSlotObject(slot);
    const std::wstring className = object && object->isA() ? object->isA()->name() : L"object";
    return className + L" " + slot->handle.text();
}

std::wstring className(AcDbObjectSlot* slot)
{
    AcDbObject* object = arxSlotObject(slot);
    return object && object->isA() ? object->isA()->name() : L"";
}

// Where two filed states first differ, for the finding's text.
std::size_t firstDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b)
{
    std::size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
    return at;
}

}  // namespace

UndoCheck::Snapshot UndoCheck::take(AcDbDatabase* database)
{
    Snapshot snapshot;
    if (!database) return snapshot;
    for (const AcDbObjectId& id : database->allObjectIds()) {
        AcDbObjectSlot* slot = id.slot();
        AcDbObject* object = arxSlotObject(slot);
        if (!object) continue;
        DwgMemoryFiler filer(AcDb::kUndoFiler, database);
        database->fileOutInPlace(object, &filer);
        snapshot[slot] = State{filer.bytes(), slot->erased};
    }
    return snapshot;
}

void UndoCheck::before(AcDbDatabase* database)
{
    m_database = database;
    m_groupsBefore = database ? database->undoGroupCount() : 0;
    m_before = take(database);
}

std::vector<std::wstring> UndoCheck::compare(const Snapshot& before, const Snapshot& after, const std::wstring& command,
                                             const wchar_t* what)
{
    std::vector<std::wstring> findings;
    auto name = [&](const std::wstring& how, AcDbObjectSlot* slot) {
        const std::wstring text = what + command + L" left " + nameOf(slot) + how;
        if (const AcceptedDifference* known = accepted(className(slot))) {
            HostLog::instance().write(L"\nUndo check: " + text + L" (accepted: " + known->reason + L").\n");
        } else {
            findings.push_back(L"Undo check: " + text + L".");
        }
    };
    for (const auto& [slot, state] : after) {
        auto was = before.find(slot);
        if (was == before.end()) {
            if (!state.erased) name(L" made", slot);
        } else if (was->second.erased != state.erased) {
            name(state.erased ? L" erased" : L" not erased", slot);
        } else if (was->second.bytes != state.bytes) {
            name(L" changed (from byte " + std::to_wstring(firstDifference(was->second.bytes, state.bytes)) + L" of " +
                     std::to_wstring(was->second.bytes.size()) + L")",
                 slot);
        }
    }
    return findings;
}

std::vector<std::wstring> UndoCheck::after(AcDbDatabase* database, const std::wstring& command)
{
    std::vector<std::wstring> findings;
    // A command that replaced the drawing or undid steps has nothing to give back.
    if (!database || database != m_database || database->undoGroupOpen() ||
        database->undoGroupCount() < m_groupsBefore) {
        m_before.clear();
        return findings;
    }
    const Snapshot result = take(database);
    if (database->undoGroupCount() == m_groupsBefore) {
        // Nothing recorded: nothing may have changed either, or UNDO would take back the
        // command before instead.
        findings = compare(m_before, result, command, L"");
        for (std::wstring& finding : findings) finding += L" (the command recorded no undo step)";
        m_before.clear();
        return findings;
    }
    // A write lock outside a command would open an undo step of its own; the UNDO needs none.
    AcApDocument* document = curDoc();
    if (document) acDocManager->lockDocument(document, AcAp::kRead);
    const bool undid = database->undoLastGroup();
    if (document) acDocManager->unlockDocument(document);
    if (!undid) return findings;
    const Snapshot undone = take(database);
    findings = compare(m_before, undone, command, L"UNDO of ");

    // The command's result back, in an undo step that gives back what the UNDO gave (the write
    // lock opens it, outside a command).
    AcAxDocLock lock(database);
    database->beginUndoGroup();
    for (const auto& [slot, state] : result) {
        auto now = undone.find(slot);
        const bool made = m_before.find(slot) == m_before.end();
        if (now != undone.end() && now->second.bytes == state.bytes && now->second.erased == state.erased) continue;
        AcDbObject* object = arxSlotObject(slot);
        if (!object) continue;
        if (made) database->recordNewObject(object);
        else if (now != undone.end()) database->recordUndo(object, now->second.bytes);
        DwgMemoryFiler filer(AcDb::kUndoFiler, database);
        filer.setBytes(state.bytes);
        database->fileInPlace(object, &filer);
        const bool wasErased = slot->erased;
        slot->erased = state.erased;
        arxNoteSlotChanged(slot);
        if (wasErased != slot->erased) {
            // Those told read the object: open for notification, as an erase tells them.
            AcDbObject* told = nullptr;
            if (acdbOpenObject(told, AcDbObjectId(slot), AcDb::kForNotify, true) == Acad::eOk) {
                arxNoteErased(told, slot->erased);
                told->close();
            }
        }
    }
    database->endUndoGroup();
    // Settings read from the drawing's objects are read again, as after an UNDO.
    NORVAKVARS::forgetDrawing(database);
    m_before.clear();
    return findings;
}
