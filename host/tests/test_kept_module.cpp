// A module for the host's test of what copies keep. It gathers the tables of kept values of the
// modules (each module's own list of the values it keeps per object and what a copy does with
// each) and checks copies made by the host's own COPY, MIRROR and PASTECLIP against them:
//   KEPTKINDS  appends an object of each kind the tables name that no module command in the
//              test draws by itself (a dimension, a label, a block reference, a net component)
//   KEPTSET    for each selected object sets every value the tables name for its kind (ids name
//              the next selected object, copied along, and a line left out of the selection)
//   KEPTSTRAY  also gives the first selected object a setting and extended data no table names
//   KEPTCHECK  compares every copy made since KEPTSET (or the previous check) with its original:
//              every value found on either must have a row, and the copy's value must be what
//              the row says; prints "Kept fault: ..." per difference and a summary line, and
//              selects the originals again for the next command's "P".
#include <algorithm>
#include <cwchar>
#include <set>
#include <string>
#include <vector>

#include "AcDbAlignedDimension.h"
#include "AcDbBlockReference.h"
#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcDbDictionary.h"
#include "AcDbLine.h"
#include "AcDbSymbolTables.h"
#include "AcEdCommandStack.h"
#include "AcEdInput.h"
#include "HostInput.h"
#include "HostLog.h"
#include "AcEdSelectionSet.h"
#include "AcRx.h"
#include "AcRxClass.h"
#include "ArxDrawingSettingsStorage.h"
#include "NORVAKVARS.h"
#include "RESBUFCLASS.h"
#include "nvkDbConnectedObject.h"
#include "nvkDbLabel.h"
#include "nvkDbNetComponent.h"
#include "nvkKeptValues.h"
#include "nvkPortsmithKeptValues.h"
#include "nvkZonecoreKeptValues.h"
#include "WashplanKeptValues.h"

namespace {

// Joins the modules' tables into one list. A module whose table is missing here would have its
// values reported by KEPTCHECK as named by no table.
std::vector<KeptValueRow> allRows()
{
    std::vector<KeptValueRow> rows;
    for (const auto* table :
         {&nvkTubeplanKeptValues(), &washplanKeptObjectValues(), &nvkZonecoreKeptValues(), &nvkPortsmithKeptValues()})
        rows.insert(rows.end(), table->begin(), table->end());
    return rows;
}

// Asked anew at each call, so that the commands follow a change of the current drawing.
AcDbDatabase* drawing() { return acdbHostApplicationServices()->workingDatabase(); }

// Takes over the entity: it is closed once it is in model space and deleted if it cannot be
// appended, so the caller must not use the pointer afterwards and goes on with the id.
AcDbObjectId append(AcDbEntity* entity)
{
    AcDbBlockTableRecord* space = nullptr;
    AcDbObjectId id;
    if (acdbOpenObject(space, drawing()->modelSpaceId(), AcDb::kForWrite) != Acad::eOk) {
        delete entity;
        return id;
    }
    entity->setDatabaseDefaults(drawing());
    if (space->appendAcDbEntity(id, entity) == Acad::eOk)
        entity->close();
    else
        delete entity;
    space->close();
    return id;
}

// Lists the entities in the order model space holds them and leaves out erased ones.
// copiesSinceLastCheck depends on that order to pair copies with originals.
std::vector<AcDbObjectId> modelSpaceEntities()
{
    std::vector<AcDbObjectId> ids;
    AcDbBlockTableRecord* space = nullptr;
    if (acdbOpenObject(space, drawing()->modelSpaceId(), AcDb::kForRead) != Acad::eOk) return ids;
    AcDbBlockTableRecordIterator* it = nullptr;
    space->newIterator(it);
    for (; it && !it->done(); it->step()) {
        AcDbObjectId id;
        it->getEntityId(id);
        if (!id.isErased()) ids.push_back(id);
    }
    delete it;
    space->close();
    return ids;
}

// What KEPTSET set values on, the line left out, and the last entity checked so far.
std::vector<AcDbObjectId> g_originals;
// A line that is not among the selected objects. Ids naming it show what a rule does with a
// reference to something that is not copied along.
AcDbObjectId g_outsider;
// What follows this entity in model space counts as a new copy. KEPTSET starts it at the line left
// out, and each check moves it to the last entity found.
AcDbObjectId g_lastSeen;

// Climbs from the object's class to its ancestors and compares names, so a row for a base class
// also covers derived objects. A null object is of no class.
bool isOfClass(const AcDbObject* object, const wchar_t* className)
{
    for (const AcRxClass* cls = object ? object->isA() : nullptr; cls; cls = cls->myParent())
        if (std::wcscmp(cls->name(), className) == 0) return true;
    return false;
}

// A row with a marker applies just to objects that carry extended data under the marker's name,
// which tells apart objects of the same class.
bool isKind(const AcDbObject* object, const KeptValueRow& row)
{
    if (!isOfClass(object, row.objectClass)) return false;
    if (!row.marker) return true;
    resbuf* marked = object->xData(row.marker);
    // xData() hands over a chain that has to be released; afterwards the pointer serves only for
    // the test against null.
    if (marked) acutRelRb(marked);
    return marked != nullptr;
}

// A block of its own for the block reference KEPTKINDS appends.
AcDbObjectId keptBlock()
{
    // The block is made at the first call and found by name later, so KEPTKINDS can run more than
    // once in a drawing.
    AcDbBlockTable* table = nullptr;
    AcDbObjectId id;
    if (drawing()->getBlockTable(table, AcDb::kForWrite) != Acad::eOk) return id;
    if (table->getAt(L"KEPT_PROFILE", id) != Acad::eOk) {
        auto* block = new AcDbBlockTableRecord();
        block->setName(L"KEPT_PROFILE");
        if (table->add(id, block) == Acad::eOk) {
            block->appendAcDbEntity(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(100, 0, 0)));
            block->close();
        } else {
            delete block;
        }
    }
    table->close();
    return id;
}

void appendKinds()
{
    // append() takes over each new object, so nothing is deleted here, whether it succeeds or not.
    append(new AcDbAlignedDimension(AcGePoint3d(0, -3000, 0), AcGePoint3d(2000, -3000, 0), AcGePoint3d(0, -3500, 0),
                                    L"2000"));
    append(new nvkDbLabel());
    auto* reference = new AcDbBlockReference(AcGePoint3d(0, -4000, 0), keptBlock());
    append(reference);
    append(new nvkDbNetComponent());
    acutPrintf(L"\nKept kinds appended.\n");
}

// Handle text is the form in which settings and extended data name an object, so ids from port
// lists are turned into it too and can be compared with them.
std::wstring handleOf(AcDbObjectId id) { return id.handle().text(); }

// Writes one row's value into the store the row names and counts it if it was written. The object
// must be closed when this is called, since the port list branch opens it for write.
void setRow(AcDbObjectId id, const KeptValueRow& row, AcDbObjectId companion, int& count)
{
    NORVAKVARS vars;
    switch (row.store) {
    // A value the object has already is its module's own: it is checked as it is.
    case KeptStore::kSetting:
        if (vars.exists(row.name, VST_OBJECT, id)) return;
        // A number row gets 7, an id row the companion's handle and any other row a text with its
        // own name in it, such as "kept X" for a row X, so that a value that ends up under another
        // name shows.
        if (row.type == KeptValueType::kNumber)
            vars.make_set(row.name, 7, VST_OBJECT, id);
        else if (row.type == KeptValueType::kIds)
            vars.make_set(row.name, handleOf(companion), VST_OBJECT, id);
        else
            vars.make_set(row.name, std::wstring(L"kept ") + row.name, VST_OBJECT, id);
        break;
    case KeptStore::kExtendedData: {
        RESBUFCLASS data;
        if (data.readFrom(id, row.name)) return;
        // The application name has to be registered in the drawing before extended data under it
        // can be attached, and the 1001 group with that name has to lead the chain.
        drawing()->registerApplication(row.name);
        data.AddString(1001, row.name);
        if (row.type == KeptValueType::kIds) {
            // One handle that is copied along and one that is not, so that both outcomes in
            // expectedIds are put to the test.
            data.AddString(1005, handleOf(companion).c_str());
            data.AddString(1005, handleOf(g_outsider).c_str());
        } else {
            data.AddString(1000, L"kept");
            data.AddInt(1071, 7);
        }
        if (data.attachTo(id) != Acad::eOk) return;
        break;
    }
    case KeptStore::kPortList: {
        nvkDbConnectedObject* part = nullptr;
        if (acdbOpenObject(part, id, AcDb::kForWrite) != Acad::eOk) return;
        // A list already there is the module's own and stays; otherwise port 0 gets the same pair
        // of ids as extended data does.
        if (part->hasExtIdArrayData(0, row.name)) {
            part->close();
            return;
        }
        AcDbObjectIdArray ids;
        ids.append(companion);
        ids.append(g_outsider);
        part->setExtIdArrayData(0, row.name, ids);
        part->close();
        break;
    }
    case KeptStore::kDictionary:
        return; // no module keeps one yet
    }
    // Reached just when a value was written; the early returns above leave the count alone.
    ++count;
}

// Asks for a selection as a command does and answers its ids in selection order. The result is
// empty if nothing was selected; the set is freed once its ids are copied out.
std::vector<AcDbObjectId> selected()
{
    std::vector<AcDbObjectId> ids;
    ads_name set;
    if (acedSSGet(nullptr, nullptr, nullptr, nullptr, set) != RTNORM) return ids;
    arxSelectionSetIds(set, ids);
    acedSSFree(set);
    return ids;
}

void setValues()
{
    // Replaced even by an empty selection, after which KEPTSTRAY does nothing and KEPTCHECK finds
    // no copies.
    g_originals = selected();
    if (g_originals.empty()) return;
    // Appended after the selection is made, so it cannot be part of it. As the newest entity it
    // also marks the point after which copies begin.
    g_outsider = append(new AcDbLine(AcGePoint3d(0, -9000, 0), AcGePoint3d(100, -9000, 0)));
    g_lastSeen = g_outsider;
    const std::vector<KeptValueRow> rows = allRows();
    int count = 0;
    for (std::size_t k = 0; k < g_originals.size(); ++k) {
        const AcDbObjectId id = g_originals[k];
        // The next object, with the last one leading back to the first: three objects give 0 to 1,
        // 1 to 2 and 2 to 0. A single object names itself.
        const AcDbObjectId companion = g_originals[(k + 1) % g_originals.size()];
        // Rows are matched while the object is open for read, and values are set after it is
        // closed, because opening it for write would fail in between. The pointers lead into rows,
        // which must not change until the loop is done.
        std::vector<const KeptValueRow*> matching;
        {
            AcDbObject* object = nullptr;
            if (acdbOpenObject(object, id, AcDb::kForRead) != Acad::eOk) continue;
            for (const KeptValueRow& row : rows)
                if (isKind(object, row)) matching.push_back(&row);
            object->close();
        }
        for (const KeptValueRow* row : matching) setRow(id, *row, companion, count);
    }
    acutPrintf(L"\nKept values set: %d on %d object(s).\n", count, static_cast<int>(g_originals.size()));
}

// The counter-test: no table has a row for KEPT_UNLISTED, so the next check has to report a fault
// for the setting and another for the extended data. It needs the originals KEPTSET stored.
void setStrayValues()
{
    if (g_originals.empty()) return;
    NORVAKVARS().make_set(L"KEPT_UNLISTED", std::wstring(L"stray"), VST_OBJECT, g_originals.front());
    drawing()->registerApplication(L"KEPT_UNLISTED");
    RESBUFCLASS data;
    data.AddString(1001, L"KEPT_UNLISTED");
    data.AddString(1000, L"stray");
    data.attachTo(g_originals.front());
    acutPrintf(L"\nStray values set.\n");
}

// One value found on an object: its text, and the ids it names (handles for the settings and
// extended data, ids for port lists).
struct Found {
    // What kCarries and kOwnValue compare. Extended data is flattened group by group, so a string
    // "kept" and the number 7 read "1000:kept;1071:7;".
    std::wstring text;
    std::vector<std::wstring> handles;
};
using Values = std::vector<std::pair<std::pair<KeptStore, std::wstring>, Found>>;

// Used in messages and in the names of checked rows, where it keeps rows of the same name in
// different stores apart.
const wchar_t* storeName(KeptStore store)
{
    switch (store) {
    case KeptStore::kSetting:
        return L"setting";
    case KeptStore::kExtendedData:
        return L"extended data";
    case KeptStore::kPortList:
        return L"port list";
    case KeptStore::kDictionary:
        return L"dictionary entry";
    }
    return L"?";
}

// Goes through each settings dictionary the drawing has for objects, not just the default one, so
// that a value set under another dictionary is found as well.
void addSettings(AcDbObjectId id, Values& values)
{
    for (const std::wstring& dictionary : objectSettingsDictionaries(drawing())) {
        NORVAKVARS vars(drawing(), dictionary.c_str());
        for (const std::wstring& key : vars.objectKeys(id)) {
            Found found;
            double number = 0.0;
            // Read as text first and as a number if that fails; a number 7 then becomes
            // "7.000000". Original and copy go through the same conversion, so their texts stay
            // comparable.
            if (!vars.get(key, found.text, VST_OBJECT, id) && vars.get(key, number, VST_OBJECT, id))
                found.text = std::to_wstring(number);
            // The whole text stands as one entry, so that a setting holding a handle can be
            // compared like an id list. Rules that do not deal with ids ignore it.
            found.handles.push_back(found.text);
            values.push_back({{KeptStore::kSetting, key}, found});
        }
    }
}

// Collects what is read from the open object: extended data, port lists and the names in its
// extension dictionary. The object has to stay open throughout.
void addOwnData(const AcDbObject* object, Values& values)
{
    for (const std::wstring& application : object->xDataApplications()) {
        resbuf* chain = object->xData(application.c_str());
        Found found;
        for (const resbuf* item = chain; item; item = item->rbnext) {
            found.text += std::to_wstring(item->restype) + L":";
            // Handles are gathered here for the id rules and also go into the text below with the
            // other string groups. A group outside the two ranges, such as 1040, adds just its
            // code.
            if (item->restype == 1005 && item->resval.rstring) found.handles.push_back(item->resval.rstring);
            if (item->restype >= 1000 && item->restype <= 1009 && item->resval.rstring)
                found.text += item->resval.rstring;
            else if (item->restype >= 1060 && item->restype <= 1071)
                found.text += std::to_wstring(item->resval.rlong);
            found.text += L";";
        }
        // Released after the loop has copied the strings out of it.
        if (chain) acutRelRb(chain);
        values.push_back({{KeptStore::kExtendedData, application}, found});
    }
    if (const nvkDbConnectedObject* part = nvkDbConnectedObject::cast(object)) {
        for (const auto& [port, name] : part->extIdArrayNames()) {
            AcDbObjectIdArray ids;
            part->getExtIdArrayData(port, name, ids);
            Found found;
            for (const AcDbObjectId& listed : ids) found.handles.push_back(handleOf(listed));
            values.push_back({{KeptStore::kPortList, name}, found});
        }
    }
    const AcDbObjectId extension = object->extensionDictionary();
    AcDbDictionary* dictionary = nullptr;
    if (!extension.isNull() && acdbOpenObject(dictionary, extension, AcDb::kForRead) == Acad::eOk) {
        AcDbDictionaryIterator* it = dictionary->newIterator();
        // Entries are recorded by name with an empty value, so a comparison shows whether an entry
        // is there, not what it holds.
        for (; it && !it->done(); it->next()) values.push_back({{KeptStore::kDictionary, it->name()}, Found{}});
        delete it;
        dictionary->close();
    }
}

struct Copy {
    AcDbObjectId original;
    AcDbObjectId copy;
    // 0 for the first copy made of the selection, 1 for the second and so on. Ids have to lead to
    // copies of the same round.
    std::size_t round;
};

// Copies appended since the last check, paired with their originals: the host appends them in
// selection order, once per copy made.
std::vector<Copy> copiesSinceLastCheck()
{
    // With originals A and B and four new entities, the pairs are A and B in round 0, then A and B
    // again in round 1. This holds as long as nothing but copies is appended between checks.
    std::vector<AcDbObjectId> after = modelSpaceEntities();
    auto at = std::find(after.begin(), after.end(), g_lastSeen);
    // Drops everything up to and including the last entity seen. If that one is no longer listed,
    // all are dropped and no copies are reported.
    after.erase(after.begin(), at == after.end() ? after.end() : at + 1);
    if (!after.empty()) g_lastSeen = after.back();
    std::vector<Copy> copies;
    for (std::size_t k = 0; k < after.size() && !g_originals.empty(); ++k)
        copies.push_back({g_originals[k % g_originals.size()], after[k], k / g_originals.size()});
    return copies;
}

// What the row expects of the copy's ids, from the original's.
std::vector<std::wstring> expectedIds(const KeptValueRow& row, const Found& original, const std::vector<Copy>& copies,
                                      std::size_t round)
{
    // Replaces each id by its copy of the same round and keeps the order. Say the original names
    // 2A and 3F, and just 2A was copied, as 41: kTranslates expects 41 and 3F, any other rule
    // expects 41 alone.
    std::vector<std::wstring> expected;
    for (const std::wstring& handle : original.handles) {
        std::wstring copied;
        for (const Copy& c : copies)
            if (c.round == round && handleOf(c.original) == handle) copied = handleOf(c.copy);
        if (!copied.empty())
            expected.push_back(copied);
        else if (row.rule == KeptRule::kTranslates)
            expected.push_back(handle);
    }
    return expected;
}

// Null means that the object has no such value. The pointer leads into values and holds until that
// list changes.
const Found* find(const Values& values, const std::pair<KeptStore, std::wstring>& key)
{
    for (const auto& [k, found] : values)
        if (k == key) return &found;
    return nullptr;
}

// Answers what is wrong, or an empty text if the copy is as the row says. A value on the copy that
// its original lacks is a fault under every rule.
std::wstring compare(const KeptValueRow& row, const Found* original, const Found* copy, const std::vector<Copy>& copies,
                     std::size_t round)
{
    if (!original) return copy ? L"the copy has a value its original has not" : L"";
    switch (row.rule) {
    case KeptRule::kCarries:
        if (!copy) return L"not carried";
        return copy->text == original->text ? L""
                                            : L"carried as \"" + copy->text + L"\", not \"" + original->text + L"\"";
    case KeptRule::kOwnValue:
        // The copy needs a value, and one that differs from the original's.
        if (!copy) return L"the copy has none";
        return copy->text != original->text ? L"" : L"the copy has the original's";
    case KeptRule::kDrops:
        return copy ? L"not dropped" : L"";
    case KeptRule::kFollowsCopies:
    case KeptRule::kTranslates: {
        const std::vector<std::wstring> expected = expectedIds(row, *original, copies, round);
        const std::vector<std::wstring> got = copy ? copy->handles : std::vector<std::wstring>();
        // With no ids left to name, the record must be gone and not merely empty. For a setting
        // the comparison below demands the same, since a setting that was found has one entry in
        // its handles.
        if (expected.empty() && row.store != KeptStore::kSetting) return copy ? L"names nothing copied along" : L"";
        return got == expected ? L"" : L"names other ids than the copies of those copied along";
    }
    }
    return L"";
}

// Selects the originals again, so that the next command's "P" copies them: the commands a copy
// sets off may select on their own.
void reselectOriginals()
{
    // Feeds the handles and a closing Enter as if typed, so that the acedSSGet call below takes
    // them as its answer. The set itself can be freed at once; what counts is that it was the
    // latest selection.
    for (const AcDbObjectId& id : g_originals) HostInput::instance().push(handleOf(id));
    HostInput::instance().pushEnter();
    ads_name set;
    if (acedSSGet(nullptr, nullptr, nullptr, nullptr, set) == RTNORM) acedSSFree(set);
}

void check()
{
    const std::vector<KeptValueRow> rows = allRows();
    // Moves the mark forward, so it may be called just once per check; a second call would find no
    // copies.
    const std::vector<Copy> copies = copiesSinceLastCheck();
    int checked = 0, faults = 0;
    std::set<std::wstring> rowsSeen;
    for (const Copy& c : copies) {
        AcDbObject* original = nullptr;
        AcDbObject* copy = nullptr;
        if (acdbOpenObject(original, c.original, AcDb::kForRead) != Acad::eOk) continue;
        // A different class means that the pairing by order does not hold, so the values are not
        // compared. The copy is closed just if it was opened, the original in either case.
        if (acdbOpenObject(copy, c.copy, AcDb::kForRead) != Acad::eOk || copy->isA() != original->isA()) {
            if (copy) copy->close();
            original->close();
            acutPrintf(L"\nKept fault: %ls is no copy of %ls.\n", handleOf(c.copy).c_str(),
                       handleOf(c.original).c_str());
            ++faults;
            continue;
        }
        Values from, to;
        addOwnData(original, from);
        addOwnData(copy, to);
        std::vector<const KeptValueRow*> kind;
        // Must happen before the original is closed, because isKind reads its class and its
        // extended data.
        for (const KeptValueRow& row : rows)
            if (isKind(original, row)) kind.push_back(&row);
        const std::wstring className = original->isA()->name();
        copy->close();
        original->close();
        // Settings are looked up by id, so they are added after both objects are closed.
        addSettings(c.original, from);
        addSettings(c.copy, to);
        // The keys of both sides together, each once, so that a value found on the copy alone is
        // checked too.
        std::set<std::pair<KeptStore, std::wstring>> keys;
        for (const auto& [key, found] : from) keys.insert(key);
        for (const auto& [key, found] : to) keys.insert(key);
        for (const auto& key : keys) {
            const KeptValueRow* row = nullptr;
            // Store and name must both match. The loop runs on after a hit, so if several rows
            // fit, the last one decides.
            for (const KeptValueRow* r : kind)
                if (r->store == key.first && key.second == r->name) row = r;
            std::wstring fault =
                row ? compare(*row, find(from, key), find(to, key), copies, c.round) : L"no table names it";
            ++checked;
            // Noted whether or not there is a fault, so the list printed at the end tells which
            // rows the copies exercised, once each however many copies were made.
            if (row) rowsSeen.insert(className + L" " + storeName(key.first) + L" " + key.second);
            if (fault.empty()) continue;
            ++faults;
            acutPrintf(L"\nKept fault: %ls %ls %ls on copy %ls of %ls: %ls.\n", className.c_str(), storeName(key.first),
                       key.second.c_str(), handleOf(c.copy).c_str(), handleOf(c.original).c_str(), fault.c_str());
        }
    }
    for (const std::wstring& seen : rowsSeen) acutPrintf(L"\nKept row checked: %ls\n", seen.c_str());
    acutPrintf(L"\nKept values checked: %d on %d copies, %d fault(s).\n", checked, static_cast<int>(copies.size()),
               faults);
    // Also done when no copy was found, so the next command's "P" can rely on the originals after
    // any check.
    reselectOriginals();
}

} // namespace

// Exported under its plain C name, so that the host can find it in the loaded module.
extern "C" __attribute__((visibility("default"))) AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode message, void*)
{
    if (message == AcRx::kInitAppMsg) {
        acedRegCmds->addCommand(L"HOST_KEPT", L"KEPTKINDS", L"KEPTKINDS", 0, appendKinds);
        acedRegCmds->addCommand(L"HOST_KEPT", L"KEPTSET", L"KEPTSET", 0, setValues);
        acedRegCmds->addCommand(L"HOST_KEPT", L"KEPTSTRAY", L"KEPTSTRAY", 0, setStrayValues);
        acedRegCmds->addCommand(L"HOST_KEPT", L"KEPTCHECK", L"KEPTCHECK", 0, check);
    }
    // The commands point at functions in this module, so they have to go before its code is
    // unloaded.
    if (message == AcRx::kUnloadAppMsg) acedRegCmds->removeGroup(L"HOST_KEPT");
    return AcRx::kRetOK;
}
