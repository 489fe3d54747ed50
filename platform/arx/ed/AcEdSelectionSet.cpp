/*
 * Keeps selection sets as numbered lists of ids in one shared state and implements the acedSS
 * calls on them. A set's ads_name is only a key, a number and a fixed tag, which findSet checks
 * before a list is touched. acedSSGet reads the mode and the filter, gathers ids from the prompt
 * loop, the drawing or a remembered list, and registers a non-empty result as a new set, which
 * stays until acedSSFree. The lists hold ids, not open entities, so members may be erased in the
 * meantime; liveMembers drops those when a remembered list is used again.
 */
#include "AcEdSelectionSet.h"
#include "EntitiesOfKinds.h"
#include "LookupIndexes.h"

#include <algorithm>
#include <map>
#include <string>

#include "AcDbSymbolTables.h"
#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcDbEntity.h"
#include "AcDbExtents.h"
#include "AcEdInput.h"
#include "AcEditor.h"
#include "HostInput.h"
#include "HostLog.h"
#include "SelectionFilter.h"
#include "acutWcMatch.h"

namespace {

// The second word of every set name; entity names carry 0 there.
constexpr Adesk::LongPtr kSetTag = 0x5E15E7;

using IdList = std::vector<AcDbObjectId>;

// previous and pickFirst are copies, not references to sets, so freeing or editing the set they
// came from does not change them.
struct SelectionState {
    std::map<Adesk::LongPtr, IdList> sets;
    Adesk::LongPtr nextNumber = 1;  // numbers are never reused, so a freed name stays refused
    IdList previous;
    IdList pickFirst;
    // When both callbacks are set, typed text goes to this one and otherCallback is not called.
    AcEdSSKeywordCallback keywordCallback = nullptr;
    AcEdSSKeywordCallback otherCallback = nullptr;
};

SelectionState& state()
{
    static SelectionState s;
    return s;
}

// The tag test keeps an entity name from being looked up as a set. The pointer leads into the map;
// adding other sets does not move it, but erasing this one ends its life.
IdList* findSet(const ads_name name)
{
    if (!name || name[1] != kSetTag) return nullptr;
    auto it = state().sets.find(name[0]);
    return it == state().sets.end() ? nullptr : &it->second;
}

// Registers the list under a fresh number and writes its name; the first set is number 1. The set
// stays registered until it is freed.
void newSet(IdList ids, ads_name name)
{
    Adesk::LongPtr number = state().nextNumber++;
    state().sets[number] = std::move(ids);
    name[0] = number;
    name[1] = kSetTag;
}

// Keeps the order of picking, which acedSSName exposes through its index.
void appendUnique(IdList& list, AcDbObjectId id)
{
    if (std::find(list.begin(), list.end(), id) == list.end()) list.push_back(id);
}

bool isLive(AcDbObjectId id) { return id.isValid() && !id.isErased(); }

std::wstring upper(const std::wstring& text)
{
    std::wstring result = text;
    for (wchar_t& c : result) c = arxFoldCase(c);
    return result;
}

AcDbDatabase* workingDb() { return acdbHostApplicationServices()->workingDatabase(); }

// Entities come in the block's own order, which lastEntity relies on. A space that cannot be
// opened yields an empty list.
IdList liveEntitiesOf(AcDbObjectId spaceId)
{
    IdList ids;
    AcDbBlockTableRecord* space = nullptr;
    if (acdbOpenObject(space, spaceId, AcDb::kForRead) != Acad::eOk) return ids;
    for (const AcDbObjectId& id : space->entityIds()) {
        if (isLive(id)) ids.push_back(id);
    }
    space->close();
    return ids;
}

// Model space, then each paper space in table order.
IdList drawingSpaces(AcDbDatabase* db)
{
    // Model space is put first here wherever the table holds it, so the loop must skip it or its
    // entities would be listed twice.
    IdList spaces{db->modelSpaceId()};
    AcDbBlockTable* table = nullptr;
    if (db->getBlockTable(table, AcDb::kForRead) == Acad::eOk) {
        for (const AcDbObjectId& recordId : table->recordIds()) {
            if (recordId == db->modelSpaceId() || recordId.isErased()) continue;
            AcDbBlockTableRecord* record = nullptr;
            if (acdbOpenObject(record, recordId, AcDb::kForRead) != Acad::eOk) continue;
            // Only layout blocks are spaces; entities inside ordinary block definitions are not
            // part of the drawing's list.
            if (record->isLayout()) spaces.push_back(recordId);
            record->close();
        }
        table->close();
    }
    return spaces;
}

// Every live entity of model space, then of each paper space in table order.
IdList wholeDrawing(AcDbDatabase* db)
{
    IdList ids;
    if (!db) return ids;
    for (const AcDbObjectId& spaceId : drawingSpaces(db)) {
        IdList part = liveEntitiesOf(spaceId);
        ids.insert(ids.end(), part.begin(), part.end());
    }
    return ids;
}

// The last entity of the current space that is not erased, so after an erase the one before it
// becomes the last.
AcDbObjectId lastEntity(AcDbDatabase* db)
{
    if (!db) return AcDbObjectId::kNull;
    IdList ids = liveEntitiesOf(db->currentSpaceId());
    return ids.empty() ? AcDbObjectId::kNull : ids.back();
}

// Entities of the current space whose extents meet (crossing) or lie inside (window) the
// box of the two corners in X and Y.
IdList boxSelection(AcDbDatabase* db, const double* first, const double* second, bool crossing)
{
    IdList ids;
    if (!db) return ids;
    // Sorting the coordinates lets the two corners be given in either order.
    const double minX = std::min(first[0], second[0]), maxX = std::max(first[0], second[0]);
    const double minY = std::min(first[1], second[1]), maxY = std::max(first[1], second[1]);
    for (const AcDbObjectId& id : liveEntitiesOf(db->currentSpaceId())) {
        AcDbEntity* entity = nullptr;
        if (acdbOpenObject(entity, id, AcDb::kForRead) != Acad::eOk) continue;
        AcDbExtents extents;
        bool known = entity->getGeomExtents(extents) == Acad::eOk && extents.isValid();
        // Closed before the test, so the skip below cannot leave the entity open. One without
        // valid extents cannot be selected by a box.
        entity->close();
        if (!known) continue;
        AcGePoint3d lo = extents.minPoint(), hi = extents.maxPoint();
        // With a box from 0 to 10 in X, an entity spanning 8 to 15 and within the box in Y is hit
        // by crossing (8 <= 10 and 15 >= 0) but not by window (15 > 10). Extents are compared, not
        // the drawn shape, so a diagonal line may be crossed where only its bounding box overlaps.
        bool hit = crossing ? lo.x <= maxX && hi.x >= minX && lo.y <= maxY && hi.y >= minY
                            : lo.x >= minX && hi.x <= maxX && lo.y >= minY && hi.y <= maxY;
        if (hit) ids.push_back(id);
    }
    return ids;
}

IdList liveMembers(const IdList& ids)
{
    IdList result;
    for (const AcDbObjectId& id : ids) {
        if (isLive(id)) result.push_back(id);
    }
    return result;
}

IdList filtered(const IdList& ids, const SelectionFilter& filter)
{
    IdList result;
    for (const AcDbObjectId& id : ids) {
        if (filter.accepts(id)) result.push_back(id);
    }
    return result;
}

// The three flags matter only to a kUser selection; the other kinds do not read them.
struct Mode {
    enum Kind { kUser, kAll, kPrevious, kImplied, kLast, kCrossing, kWindow } kind = kUser;
    bool ownPrompts = false;
    bool single = false;
    bool callbacks = false;
};

// Null or empty text leaves the default, a user selection. One leading underscore is dropped, so
// "_X" and "x" both select the whole drawing. False means the text is unknown and mode must not be
// used.
bool parseMode(const wchar_t* text, Mode& mode)
{
    std::wstring key = upper(text ? text : L"");
    if (!key.empty() && key[0] == L'_') key.erase(0, 1);
    if (key.empty()) return true;
    if (key[0] != L':') {
        static const std::pair<const wchar_t*, Mode::Kind> words[] = {
            {L"X", Mode::kAll},   {L"P", Mode::kPrevious}, {L"I", Mode::kImplied},
            {L"L", Mode::kLast},  {L"C", Mode::kCrossing}, {L"W", Mode::kWindow},
        };
        for (const auto& [word, kind] : words) {
            if (key == word) {
                mode.kind = kind;
                return true;
            }
        }
        return false;
    }
    // ":$:S:?" and the like: options of the user selection.
    std::size_t pos = 0;
    // Options are read in pairs of a colon and a letter: ":$:S" gives "$" at 0 and "S" at 2. A
    // colon with no letter after it, or a letter without its colon, refuses the whole text.
    while (pos < key.size()) {
        if (key[pos] != L':' || pos + 1 >= key.size()) return false;
        switch (key[pos + 1]) {
        case L'$': mode.ownPrompts = true; break;
        case L'S': mode.single = true; break;
        case L'K':
        case L'?': mode.callbacks = true; break;
        case L'E':  // everything in the aperture: headless picks are exact anyway
        case L'N':
        case L'U':
        case L'V': break;
        default: return false;
        }
        pos += 2;
    }
    return true;
}

// The user's picks, as the host's "Select objects:" loop gathers them.
class UserSelection {
public:
    // With the "$" option, prompts points to two strings, the add prompt and the remove prompt; a
    // null one keeps its default. The texts are copied, but mode and filter are held by reference
    // and must outlive this object.
    UserSelection(const Mode& mode, const void* prompts, const SelectionFilter& filter)
        : m_mode(mode), m_filter(filter)
    {
        if (mode.ownPrompts && prompts) {
            const auto* texts = static_cast<const wchar_t* const*>(prompts);
            if (texts[0]) m_addPrompt = texts[0];
            if (texts[1]) m_removePrompt = texts[1];
        }
    }

    // RTNORM (selection ended with Enter or a single pick) or RTCAN.
    int run(IdList& selected)
    {
        AcDbDatabase* db = workingDb();
        // Taken once, before the first prompt: typed handles are checked against this list, so an
        // entity created while the loop runs is not accepted by handle.
        const IdList candidates = wholeDrawing(db);
        for (;;) {
            InputToken token;
            // A prompt that gets no token ends as a cancel, or the loop would ask forever.
            if (!HostInput::instance().prompt(m_removing ? m_removePrompt : m_addPrompt, token)) return cancel();
            std::wstring key = upper(token.text);
            if (key == kEscapeToken) {
                HostLog::instance().write(L"*Cancel*\n");
                return cancel();
            }
            if (token.isEnter()) return RTNORM;
            IdList found;
            if (key == L"L" || key == L"LAST" || key == L"_L" || key == L"_LAST") {
                AcDbObjectId last = lastEntity(db);
                if (!last.isNull()) found.push_back(last);
            } else if (key == L"ALL" || key == L"_ALL") {
                found = candidates;
            } else if (key == L"P" || key == L"PREVIOUS" || key == L"_P" || key == L"_PREVIOUS") {
                found = liveMembers(state().previous);
            } else if (key == L"R" || key == L"REMOVE" || key == L"_R" || key == L"_REMOVE") {
                // The mode stays on for the picks that follow, until an add word switches it back.
                m_removing = true;
                continue;
            } else if (key == L"_A" || key == L"_ADD") {
                // Plain "A" and "ADD" are left out because they also read as hexadecimal handles;
                // they go on to the handle lookup below. The same holds for a plain "C".
                m_removing = false;
                continue;
            } else if (key == L"W" || key == L"WINDOW" || key == L"_W" || key == L"_WINDOW" || key == L"CROSSING" ||
                       key == L"_C" || key == L"_CROSSING") {
                // Of the words accepted here, only the crossing ones contain a C.
                bool crossing = key.find(L'C') != std::wstring::npos;
                int rc = readBox(db, crossing, found);
                if (rc == RTCAN) return cancel();
                // A corner that cannot be read drops this pick only; what was selected before
                // stays and the prompt comes again.
                if (rc != RTNORM) continue;
            } else {
                AcDbObjectId id = db ? arxIdFromHandleText(db, token.text.c_str()) : AcDbObjectId::kNull;
                // Being in the candidates is required, so the handle of a layer or of an entity
                // inside a block definition is not accepted as a pick.
                if (!id.isNull() && std::find(candidates.begin(), candidates.end(), id) != candidates.end()) {
                    found.push_back(id);
                } else if (m_mode.callbacks && (state().keywordCallback || state().otherCallback)) {
                    // Text reaches the callback only after the built-in words and the handle
                    // lookup have failed, so a module keyword that equals one of them does not
                    // arrive here.
                    int rc = runCallback(token.text, found);
                    if (rc == RTCAN) return cancel();
                    // RTNONE from the callback ends the selection as Enter does, with what was
                    // selected so far.
                    if (rc == RTNONE) return RTNORM;
                    // The callback dealt with the text without picking anything, so the prompt
                    // returns with no "0 found" message.
                    if (found.empty()) continue;
                } else {
                    HostLog::instance().error(L"*Invalid selection* (script line " + std::to_wstring(token.line) + L")");
                    continue;
                }
            }
            // In single mode the first pick that found anything ends the loop, even when the
            // filter turned all of it away.
            if (apply(found, selected) && m_mode.single) return RTNORM;
        }
    }

private:
    int cancel()
    {
        // The editor is told of the cancel only while a command is active.
        if (acedEditor->isCommandActive()) acedEditor->noteCancel();
        return RTCAN;
    }

    // Adds (or removes) what a pick found, after the filter, and reports it as the host
    // does. True when the pick found anything.
    bool apply(const IdList& found, IdList& selected)
    {
        IdList passed = filtered(found, m_filter);
        // Say 5 are found, 4 pass the filter and 1 of those was already selected: the log reads "5
        // found (1 duplicate)" and then "1 filtered out".
        std::wstring message = std::to_wstring(found.size()) + L" found";
        if (m_removing) {
            std::size_t removed = 0;
            for (const AcDbObjectId& id : passed) {
                auto it = std::find(selected.begin(), selected.end(), id);
                if (it != selected.end()) {
                    selected.erase(it);
                    ++removed;
                }
            }
            message += L", " + std::to_wstring(removed) + L" removed";
        } else {
            std::size_t before = selected.size();
            for (const AcDbObjectId& id : passed) appendUnique(selected, id);
            // Whatever passed the filter but did not make the list grow was there already.
            std::size_t duplicates = passed.size() - (selected.size() - before);
            if (duplicates > 0) message += L" (" + std::to_wstring(duplicates) + L" duplicate)";
        }
        if (passed.size() < found.size()) {
            message += L"\n" + std::to_wstring(found.size() - passed.size()) + L" filtered out";
        }
        HostLog::instance().write(message + L"\n");
        return !found.empty();
    }

    // Both corners are read before found is set. RTCAN ends the whole selection, while RTERROR
    // gives up only this box.
    int readBox(AcDbDatabase* db, bool crossing, IdList& found)
    {
        ads_point corners[2];
        const wchar_t* prompts[2] = {L"First corner: ", L"Opposite corner: "};
        for (int i = 0; i < 2; ++i) {
            InputToken token;
            if (!HostInput::instance().prompt(prompts[i], token)) return RTCAN;
            if (upper(token.text) == kEscapeToken) {
                HostLog::instance().write(L"*Cancel*\n");
                return RTCAN;
            }
            if (!arxParsePoint(token.text, corners[i])) {
                HostLog::instance().error(L"*Invalid* (script line " + std::to_wstring(token.line) + L")");
                return RTERROR;
            }
        }
        found = boxSelection(db, corners[0], corners[1], crossing);
        return RTNORM;
    }

    // Hands typed text to the module's callback and takes in what it answers.
    int runCallback(const std::wstring& text, IdList& found)
    {
        // run() calls this only when at least one callback is set, so the choice is not null.
        AcEdSSKeywordCallback callback = state().keywordCallback ? state().keywordCallback : state().otherCallback;
        resbuf* answer = callback(text.c_str());
        int result = RTNORM;
        for (const resbuf* rb = answer; rb; rb = rb->rbnext) {
            if (rb->restype == RTPICKS) {
                IdList members;
                // The answer names a set; its members are copied into found without the erased
                // ones, and a name that findSet refuses adds nothing.
                if (arxSelectionSetIds(rb->resval.rlname, members)) {
                    for (const AcDbObjectId& id : liveMembers(members)) appendUnique(found, id);
                }
            } else if (rb->restype == RTSTR && rb->resval.rstring) {
                HostLog::instance().write(std::wstring(rb->resval.rstring) + L"\n");
            } else if (rb->restype == RTNONE || rb->restype == RTCAN) {
                // The walk goes on after an end code, so later messages are still written; if
                // several codes are given, the last one counts.
                result = rb->restype;
            }
        }
        // The answer is released here, so its strings and set names must be read before this line.
        acutRelRb(answer);
        return result;
    }

    const Mode& m_mode;
    const SelectionFilter& m_filter;
    std::wstring m_addPrompt = L"Select objects: ";
    std::wstring m_removePrompt = L"Remove objects: ";
    bool m_removing = false;
};

}  // namespace

// What point1 means depends on the mode: the pair of prompts for a user selection with "$", the
// first corner for a box. The name in set is written only on RTNORM.
int acedSSGet(const wchar_t* modeText, const void* point1, const void* point2, const resbuf* filterChain,
              ads_name set)
{
    if (!set) return RTERROR;
    // A selection consumes pending prompt flags and keywords as any input does.
    acedInitGet(0, nullptr);
    Mode mode;
    if (!parseMode(modeText, mode)) {
        HostLog::instance().write(L"acedSSGet: unknown selection mode \"" + std::wstring(modeText ? modeText : L"") +
                                  L"\"\n");
        return RTERROR;
    }
    SelectionFilter filter;
    std::wstring error;
    // Checked before any prompt, so a filter that does not parse fails without using up input.
    if (!filter.parse(filterChain, error)) {
        HostLog::instance().write(L"acedSSGet: " + error + L"\n");
        return RTERROR;
    }
    AcDbDatabase* db = workingDb();
    IdList ids;
    switch (mode.kind) {
    case Mode::kUser: {
        UserSelection selection(mode, point1, filter);
        // A cancel leaves here, before the previous selection is replaced, so "P" still gives the
        // older one.
        if (selection.run(ids) == RTCAN) return RTCAN;
        break;
    }
    case Mode::kAll: ids = filtered(wholeDrawing(db), filter); break;
    case Mode::kPrevious: ids = filtered(liveMembers(state().previous), filter); break;
    case Mode::kImplied: ids = filtered(liveMembers(state().pickFirst), filter); break;
    case Mode::kLast: {
        AcDbObjectId last = lastEntity(db);
        // The last entity is chosen first and filtered afterwards: if the filter refuses it, the
        // answer is empty, not an earlier entity that would pass.
        if (!last.isNull()) ids = filtered(IdList{last}, filter);
        break;
    }
    case Mode::kCrossing:
    case Mode::kWindow:
        // Both corners are read as arrays of doubles, of which only X and Y are used.
        if (!point1 || !point2) return RTERROR;
        ids = filtered(boxSelection(db, static_cast<const double*>(point1), static_cast<const double*>(point2),
                                    mode.kind == Mode::kCrossing),
                       filter);
        break;
    }
    // An empty result makes no set, so there is nothing to free and the previous selection stays.
    if (ids.empty()) return RTERROR;
    // Only what the planner picked becomes the previous selection ("P"): at a prompt or picked
    // before the command. A module's own look at the drawing ("_X", the last entity, a window
    // of given corners, a filtered "_P") leaves the planner's previous selection as it was, so
    // "P" after COPY still selects what COPY was given.
    if (mode.kind == Mode::kUser || mode.kind == Mode::kImplied) state().previous = ids;
    // Must come after the copy into previous, because the move empties ids.
    newSet(std::move(ids), set);
    return RTNORM;
}

// Erased members are counted too; a set does not shrink when its entities are erased.
int acedSSLength(const ads_name set, Adesk::Int32* length)
{
    const IdList* members = findSet(set);
    if (!members || !length) return RTERROR;
    *length = static_cast<Adesk::Int32>(members->size());
    return RTNORM;
}

// The index starts at 0, so the last valid one is the length less one. The member named may have
// been erased since it was added.
int acedSSName(const ads_name set, Adesk::Int32 index, ads_name entity)
{
    const IdList* members = findSet(set);
    if (!members || !entity || index < 0 || static_cast<std::size_t>(index) >= members->size()) return RTERROR;
    acdbGetAdsName(entity, (*members)[static_cast<std::size_t>(index)]);
    return RTNORM;
}

// Covers three cases: no entity and no set makes an empty set, an entity alone makes a set of one,
// and both together add to the given set in place, where a duplicate changes nothing but still
// answers RTNORM.
int acedSSAdd(const ads_name entity, const ads_name set, ads_name result)
{
    if (!result) return RTERROR;
    AcDbObjectId id;
    if (entity) {
        acdbGetObjectId(id, entity);
        if (!id.isValid() || id.isErased()) return RTERROR;
        // Opening it as AcDbEntity turns away ids of other objects, such as layers. It is closed
        // again at once, since only the id is stored.
        AcDbEntity* opened = nullptr;
        Acad::ErrorStatus es = acdbOpenObject(opened, id, AcDb::kForRead);
        if (es == Acad::eOk) opened->close();
        // An entity another caller holds open still is an entity.
        if (es != Acad::eOk && es != Acad::eWasOpenForWrite) return RTERROR;
    }
    if (!set) {
        newSet(id.isNull() ? IdList{} : IdList{id}, result);
        return RTNORM;
    }
    IdList* members = findSet(set);
    if (!members) return RTERROR;
    if (!id.isNull()) appendUnique(*members, id);
    // The same name is handed back, so result and set may be the same array.
    result[0] = set[0];
    result[1] = set[1];
    return RTNORM;
}

// Later members move down by one index, so a loop that deletes while stepping by index should run
// from the end. An erased entity can still be taken out.
int acedSSDel(const ads_name entity, const ads_name set)
{
    IdList* members = findSet(set);
    if (!members || !entity) return RTERROR;
    AcDbObjectId id;
    acdbGetObjectId(id, entity);
    auto it = std::find(members->begin(), members->end(), id);
    if (id.isNull() || it == members->end()) return RTERROR;
    members->erase(it);
    return RTNORM;
}

// RTNORM means yes; RTERROR covers both "not a member" and a set name that is not known.
int acedSSMemb(const ads_name entity, const ads_name set)
{
    const IdList* members = findSet(set);
    if (!members || !entity) return RTERROR;
    AcDbObjectId id;
    acdbGetObjectId(id, entity);
    return !id.isNull() && std::find(members->begin(), members->end(), id) != members->end() ? RTNORM : RTERROR;
}

int acedSSFree(const ads_name set)
{
    if (!findSet(set)) return RTERROR;
    // The number is not given out again, so every later use of this name is refused. The previous
    // and pick-first lists survive, being copies.
    state().sets.erase(set[0]);
    return RTNORM;
}

// Stores a copy of the members, so the caller may free or change the set afterwards. A null set
// clears the list, while an unknown one is refused and leaves it as it was.
int acedSSSetFirst(const ads_name pickFirstSet, const ads_name)
{
    if (!pickFirstSet) {
        state().pickFirst.clear();
        return RTNORM;
    }
    const IdList* members = findSet(pickFirstSet);
    if (!members) return RTERROR;
    state().pickFirst = *members;
    return RTNORM;
}

// RTNORM is answered even when nothing is picked, so the caller must look at the pointer, which is
// then null.
int acedSSGetFirst(resbuf** gripSet, resbuf** pickFirstSet)
{
    if (gripSet) *gripSet = nullptr;
    if (!pickFirstSet) return RTNORM;
    *pickFirstSet = nullptr;
    IdList members = liveMembers(state().pickFirst);
    if (members.empty()) return RTNORM;
    resbuf* item = acutNewRb(RTPICKS);
    // Each call registers a new set of the live members, so two calls give two names for the same
    // entities, and editing one changes neither the other nor the pick-first list.
    newSet(std::move(members), item->resval.rlname);
    *pickFirstSet = item;
    return RTNORM;
}

// Null removes the callback. A caller that replaces one for a while can read the old one with
// acedSSGetKwordCallbackPtr first and put it back later.
int acedSSSetKwordCallbackPtr(AcEdSSKeywordCallback callback)
{
    state().keywordCallback = callback;
    return RTNORM;
}

int acedSSGetKwordCallbackPtr(AcEdSSKeywordCallback* callback)
{
    if (!callback) return RTERROR;
    *callback = state().keywordCallback;
    return RTNORM;
}

// Used only when no keyword callback is set; null removes it.
int acedSSSetOtherCallbackPtr(AcEdSSKeywordCallback callback)
{
    state().otherCallback = callback;
    return RTNORM;
}

int acedSSGetOtherCallbackPtr(AcEdSSKeywordCallback* callback)
{
    if (!callback) return RTERROR;
    *callback = state().otherCallback;
    return RTNORM;
}

// Copies the members as stored, erased ones included, so a caller that needs live entities must
// filter them. When false is returned, ids is left as it was.
bool arxSelectionSetIds(const ads_name set, std::vector<AcDbObjectId>& ids)
{
    const IdList* members = findSet(set);
    if (!members) return false;
    ids = *members;
    return true;
}

// Goes up with each new set and down only through acedSSFree, so comparing it before and after a
// command shows sets left unfreed.
std::size_t arxOpenSelectionSetCount() { return state().sets.size(); }

std::vector<AcDbObjectId> arxEntitiesInDrawingOrder(AcDbDatabase* db)
{
    return wholeDrawing(db);
}

// Spaces follow the same order as in arxEntitiesInDrawingOrder; within a space the order is the
// one arxBlockEntitiesOfKinds gives. A space that cannot be opened is skipped, and a null database
// gives an empty list.
std::vector<AcDbObjectId> arxEntitiesOfKindsInDrawingOrder(AcDbDatabase* db, const std::vector<const AcRxClass*>& kinds)
{
    IdList ids;
    if (!db) return ids;
    for (const AcDbObjectId& spaceId : drawingSpaces(db)) {
        AcDbBlockTableRecord* space = nullptr;
        if (acdbOpenObject(space, spaceId, AcDb::kForRead) != Acad::eOk) continue;
        for (const AcDbObjectId& id : arxBlockEntitiesOfKinds(space, kinds))
            if (isLive(id)) ids.push_back(id);
        space->close();
    }
    return ids;
}
