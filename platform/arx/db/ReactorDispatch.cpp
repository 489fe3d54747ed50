/*
 * Keeps reactor lists for databases and objects in one process-wide registry and turns the arxNote
 * calls into calls on those reactors. During a write open, arxNoteWriteAccess sets two flags on
 * the object's entry; arxNoteWriteEnd then clears them and sends the modified calls if something
 * changed, while arxNoteWriteCancelled clears them and sends cancelled instead. Reactors may call
 * back into the registry, so the senders work on copied lists and settle the bookkeeping before
 * telling anyone. The add and remove methods keep a shared listener count that lets some
 * notifications return early.
 */
#include "ReactorDispatch.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "AcDbDatabase.h"
#include "AcDbDatabaseReactor.h"
#include "AcDbObject.h"
#include "AcDbObjectReactor.h"
#include "AcDbObjectSlot.h"

namespace {

// What is known about one object beyond its own fields: its reactors and whether the
// write open now running has touched it.
struct ObjectState {
    std::vector<AcDbObjectReactor*> transient;
    std::vector<AcDbObjectId> persistent;
    // Limits openedForModify to one round per write open; cleared when that open ends or is
    // cancelled.
    bool openedForModifyTold = false;
    // Set once an access reports a change and kept until the write open ends, so a later access
    // without a change does not undo it.
    bool changed = false;
    // The listener count moves only when this answer flips: an object with one transient and one
    // persistent reactor counts as 1, not 2.
    bool hasReactors() const { return !transient.empty() || !persistent.empty(); }
};

struct Registry {
    std::unordered_map<const AcDbDatabase*, std::vector<AcDbDatabaseReactor*>> databaseReactors;
    std::unordered_map<const AcDbObject*, ObjectState> objects;
    std::vector<ArxDatabaseGoneListener> databaseGoneListeners;
    ArxWriteOpenObserver writeOpenObserver = nullptr;
    // Objects with reactors plus databases with reactors: while both are zero nothing is
    // tracked, so a drawing without reactors pays one test per write.
    std::size_t listeners = 0;
};

// Never destroyed: objects of static databases may go after every other static.
Registry& registry()
{
    static Registry* r = new Registry();
    return *r;
}

// Returns a copy, so callers can loop over it while a reactor adds or removes entries. An object
// without a database gets an empty list.
std::vector<AcDbDatabaseReactor*> databaseReactorsOf(const AcDbObject* object)
{
    AcDbDatabase* db = object->database();
    if (!db) return {};
    auto it = registry().databaseReactors.find(db);
    return it == registry().databaseReactors.end() ? std::vector<AcDbDatabaseReactor*>() : it->second;
}

// The pointer survives insertions into the map, even a rehash, but not the erasing of this entry.
// It must not be used after tidy or after a reactor has been called.
ObjectState* stateOf(const AcDbObject* object)
{
    auto it = registry().objects.find(object);
    return it == registry().objects.end() ? nullptr : &it->second;
}

// Drops the entry once it carries nothing worth keeping.
void tidy(const AcDbObject* object)
{
    auto it = registry().objects.find(object);
    if (it == registry().objects.end()) return;
    const ObjectState& state = it->second;
    // The flags count too: with only a database reactor present, a written object has an entry
    // without reactors, which must last until its write open ends.
    if (!state.hasReactors() && !state.changed && !state.openedForModifyTold) registry().objects.erase(it);
}

// Persistent reactors are objects: each is told through its own virtual, opened for notify
// unless it is open already (then it can be read as it is).
template <typename Call>
void tellPersistent(const std::vector<AcDbObjectId>& reactorIds, Call call)
{
    for (const AcDbObjectId& id : reactorIds) {
        AcDbObjectSlot* slot = id.slot();
        // An id whose object is gone, not loaded in its slot or erased is skipped; the link itself
        // stays in the list.
        if (!arxSlotIsLive(slot) || !arxSlotHasObject(slot) || slot->erased) continue;
        AcDbObject* reactor = arxSlotObject(slot);
        if (reactor->isReadEnabled() || reactor->isNotifyEnabled()) {
            // Not closed here, because the open belongs to someone else; only the notify open made
            // below is paired with a close.
            call(reactor);
            continue;
        }
        AcDbObject* opened = nullptr;
        if (acdbOpenAcDbObject(opened, id, AcDb::kForNotify) != Acad::eOk) continue;
        call(opened);
        opened->close();
    }
}

// The lists are copied before telling: a reactor may remove itself or others.
void tellModified(AcDbObject* object)
{
    // The state is looked up afresh because arxNoteWriteEnd may just have dropped the entry.
    // Without one, only the database reactors are told.
    ObjectState* state = stateOf(object);
    std::vector<AcDbObjectReactor*> transient = state ? state->transient : std::vector<AcDbObjectReactor*>();
    std::vector<AcDbObjectId> persistent = state ? state->persistent : std::vector<AcDbObjectId>();
    for (AcDbObjectReactor* reactor : transient) reactor->modified(object);
    tellPersistent(persistent, [object](AcDbObject* reactor) { reactor->modified(object); });
    AcDbDatabase* db = object->database();
    for (AcDbDatabaseReactor* reactor : databaseReactorsOf(object)) reactor->objectModified(db, object);
}

}  // namespace

void arxSetWriteOpenObserver(ArxWriteOpenObserver observer) { registry().writeOpenObserver = observer; }

void arxAddDatabaseGoneListener(ArxDatabaseGoneListener listener)
{
    auto& listeners = registry().databaseGoneListeners;
    // The same function registered twice is still called once per database.
    if (std::find(listeners.begin(), listeners.end(), listener) == listeners.end()) listeners.push_back(listener);
}

void AcDbDatabase::addReactor(AcDbDatabaseReactor* reactor) const
{
    if (!reactor) return;
    auto& reactors = registry().databaseReactors[this];
    if (std::find(reactors.begin(), reactors.end(), reactor) != reactors.end()) return;
    reactors.push_back(reactor);
    // Counted per reactor, not per database: two reactors on one database add 2.
    // arxNoteDatabaseGone relies on this when it subtracts the size of the list.
    ++registry().listeners;
}

void AcDbDatabase::removeReactor(AcDbDatabaseReactor* reactor) const
{
    auto it = registry().databaseReactors.find(this);
    if (it == registry().databaseReactors.end()) return;
    auto found = std::find(it->second.begin(), it->second.end(), reactor);
    if (found == it->second.end()) return;
    it->second.erase(found);
    --registry().listeners;
    if (it->second.empty()) registry().databaseReactors.erase(it);
}

void AcDbObject::addReactor(AcDbObjectReactor* reactor) const
{
    if (!reactor) return;
    ObjectState& state = registry().objects[this];
    if (std::find(state.transient.begin(), state.transient.end(), reactor) != state.transient.end()) return;
    // Tested before the push, while hasReactors still describes the old lists; afterwards it would
    // be true every time and the first reactor would go uncounted.
    if (!state.hasReactors()) ++registry().listeners;
    state.transient.push_back(reactor);
}

void AcDbObject::removeReactor(AcDbObjectReactor* reactor) const
{
    ObjectState* state = stateOf(this);
    if (!state) return;
    auto found = std::find(state->transient.begin(), state->transient.end(), reactor);
    if (found == state->transient.end()) return;
    state->transient.erase(found);
    // Must come before tidy, which may free the entry that state points to. If a write open is
    // being tracked, tidy keeps the entry for its flags.
    if (!state->hasReactors()) --registry().listeners;
    tidy(this);
}

void AcDbObject::addPersistentReactor(AcDbObjectId reactorId)
{
    if (reactorId.isNull()) return;
    if (!isWriteEnabled()) {
        assertWriteEnabled();  // reports the breach
        return;
    }
    ObjectState& state = registry().objects[this];
    // A reactor already linked returns before the final assertWriteEnabled, so a repeated add
    // records no change.
    if (std::find(state.persistent.begin(), state.persistent.end(), reactorId) != state.persistent.end()) return;
    if (!state.hasReactors()) ++registry().listeners;
    state.persistent.push_back(reactorId);
    // The link is part of the object: adding it is a change (after it is in place, so the
    // change is tracked even when this is the first reactor).
    assertWriteEnabled();
}

Acad::ErrorStatus AcDbObject::removePersistentReactor(AcDbObjectId reactorId)
{
    ObjectState* state = stateOf(this);
    if (!state) return Acad::eKeyNotFound;
    auto found = std::find(state->persistent.begin(), state->persistent.end(), reactorId);
    if (found == state->persistent.end()) return Acad::eKeyNotFound;
    // Called only once the link is known to exist, so an unknown id gives eKeyNotFound without
    // marking the object changed. The call can run openedForModify reactors, hence the fresh
    // lookups after it.
    assertWriteEnabled();
    state = stateOf(this);  // assertWriteEnabled may have added tracking entries
    state->persistent.erase(std::find(state->persistent.begin(), state->persistent.end(), reactorId));
    if (!state->hasReactors()) --registry().listeners;
    tidy(this);
    return Acad::eOk;
}

bool AcDbObject::hasPersistentReactor(AcDbObjectId reactorId) const
{
    const ObjectState* state = stateOf(this);
    return state && std::find(state->persistent.begin(), state->persistent.end(), reactorId) != state->persistent.end();
}

// Only database reactors hear of an append; reactors attached to the object itself are not called.
void arxNoteAppended(AcDbDatabase* db, AcDbObject* object)
{
    if (registry().listeners == 0 || !db) return;
    auto it = registry().databaseReactors.find(db);
    if (it == registry().databaseReactors.end()) return;
    std::vector<AcDbDatabaseReactor*> reactors = it->second;
    for (AcDbDatabaseReactor* reactor : reactors) reactor->objectAppended(db, object);
}

bool arxNoteWriteOpen(AcDbObject* object)
{
    // The observer is asked whatever the listener count is, and without one every write open is
    // allowed.
    ArxWriteOpenObserver observer = registry().writeOpenObserver;
    return !observer || observer(object);
}

void arxNoteWriteAccess(AcDbObject* object, bool changed)
{
    // A new object being set up is still part of its append.
    if (registry().listeners == 0 || !object->isResident() || object->isNewObject()) return;
    ObjectState& state = registry().objects[object];
    // Recorded before the early return below, so a change counts even when it comes with the
    // second or a later access of the same write open.
    if (changed) state.changed = true;
    if (state.openedForModifyTold) return;
    // Set before any reactor runs: if one triggers another write access on this object, that call
    // returns above instead of telling everyone again.
    state.openedForModifyTold = true;
    std::vector<AcDbObjectReactor*> transient = state.transient;
    for (AcDbObjectReactor* reactor : transient) reactor->openedForModify(object);
    AcDbDatabase* db = object->database();
    for (AcDbDatabaseReactor* reactor : databaseReactorsOf(object)) reactor->objectOpenedForModify(db, object);
}

void arxNoteWriteEnd(AcDbObject* object)
{
    ObjectState* state = stateOf(object);
    // The listener count is not tested here, so flags set earlier in the write are still cleared
    // if the last reactor was removed meanwhile.
    if (!state) return;
    bool changed = state->changed;
    state->changed = false;
    state->openedForModifyTold = false;
    // Flags are cleared and the entry tidied before telling, so a write made by a reactor inside
    // modified is tracked from a clean start.
    tidy(object);
    if (changed) tellModified(object);
}

void arxNoteWriteCancelled(AcDbObject* object)
{
    ObjectState* state = stateOf(object);
    if (!state) return;
    bool touched = state->changed || state->openedForModifyTold;
    state->changed = false;
    state->openedForModifyTold = false;
    // Copied before tidy, which may erase the entry. Only transient reactors are told of a cancel,
    // and only if a write access was noted.
    std::vector<AcDbObjectReactor*> transient = state->transient;
    tidy(object);
    if (touched) for (AcDbObjectReactor* reactor : transient) reactor->cancelled(object);
}

void arxNoteErased(AcDbObject* object, bool erasing)
{
    if (registry().listeners == 0) return;
    ObjectState* state = stateOf(object);
    std::vector<AcDbObjectReactor*> transient = state ? state->transient : std::vector<AcDbObjectReactor*>();
    std::vector<AcDbObjectId> persistent = state ? state->persistent : std::vector<AcDbObjectId>();
    // Same order as for a modification: transient reactors, then persistent ones, then those of
    // the database. The write flags are left alone, so the end of the write open still sends its
    // own notification.
    for (AcDbObjectReactor* reactor : transient) reactor->erased(object, erasing);
    tellPersistent(persistent, [object, erasing](AcDbObject* reactor) { reactor->erased(object, erasing); });
    AcDbDatabase* db = object->database();
    for (AcDbDatabaseReactor* reactor : databaseReactorsOf(object)) reactor->objectErased(db, object, erasing);
}

void arxNoteCopied(const AcDbObject* object, const AcDbObject* copy)
{
    ObjectState* state = stateOf(object);
    if (!state || state->transient.empty()) return;
    std::vector<AcDbObjectReactor*> transient = state->transient;
    for (AcDbObjectReactor* reactor : transient) reactor->copied(object, copy);
}

void arxNoteObjectGone(AcDbObject* object)
{
    auto it = registry().objects.find(object);
    if (it == registry().objects.end()) return;
    std::vector<AcDbObjectReactor*> transient = it->second.transient;
    if (it->second.hasReactors()) --registry().listeners;
    // Erased before goodbye is sent, so a reactor that calls removeReactor from there finds no
    // entry and the count is not lowered twice.
    registry().objects.erase(it);
    for (AcDbObjectReactor* reactor : transient) reactor->goodbye(object);
}

void arxNoteDatabaseGone(AcDbDatabase* db)
{
    auto it = registry().databaseReactors.find(db);
    if (it != registry().databaseReactors.end()) {
        std::vector<AcDbDatabaseReactor*> reactors = it->second;
        // Takes off all the database's reactors at once, then drops the list, so removeReactor
        // called from goodbye finds nothing to subtract.
        registry().listeners -= it->second.size();
        registry().databaseReactors.erase(it);
        for (AcDbDatabaseReactor* reactor : reactors) reactor->goodbye(db);
    }
    // Runs for databases without reactors too, and after the reactors' goodbye calls, so those
    // still find the side data in place.
    std::vector<ArxDatabaseGoneListener> listeners = registry().databaseGoneListeners;
    for (ArxDatabaseGoneListener listener : listeners) listener(db);
}
