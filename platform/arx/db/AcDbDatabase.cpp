/*
 * Holds a drawing's objects in slots found by handle; object ids point at the slots. New objects
 * enter through addAcDbObject, and the tables and dictionaries are reached through root ids, from
 * which the lookups by name start. Changes made between beginUndoGroup and endUndoGroup are
 * recorded by slot, and undoLastGroup plays the newest group backwards. Cloning runs in a fixed
 * order, from copying through fixing references to telling the listeners. Helpers here open and
 * close tables themselves, so a caller must not hold those tables open for write.
 */
#include "AcDbDatabase.h"

#include "AcDbLayout.h"
#include "AcDbLayoutManager.h"
#include "CrossDatabaseClone.h"
#include "ReferencedDataCarry.h"

#include <algorithm>
#include <cwctype>
#include <fstream>
#include <sstream>
#include <unordered_set>
#include <utility>
#include <vector>

#include "AcDbBlockTableRecord.h"
#include "AcDbDictionary.h"
#include "AcDbEntity.h"
#include "AcDbIdMapping.h"
#include "AcDbLayerTableRecord.h"
#include "AcDbLinetypeTableRecord.h"
#include "AcDbMaterial.h"
#include "AcDbObjectSlot.h"
#include "AcDbSymbolTables.h"
#include "HandleRange.h"
#include "AcRxMembers.h"
#include "DrawingFile.h"
#include "DwgMemoryFiler.h"
#include "HostLog.h"
#include "ReactorDispatch.h"
#include "StoredObjectRows.h"

ACRX_NO_CONS_DEFINE_MEMBERS(AcDbDatabase, AcRxObject)

AcDbHostApplicationServices* acdbHostApplicationServices()
{
    // Built on the first call and shared by the whole process, so there is one working database
    // for all callers.
    static AcDbHostApplicationServices services;
    return &services;
}

AcDbDatabase::AcDbDatabase(bool buildDefault, bool)
{
    // Without the default drawing the root ids stay null, and opening a table answers eNoDatabase
    // until setRootIds or adoptContentsOf supplies them.
    if (buildDefault) buildDefaultDrawing();
}

AcDbDatabase::~AcDbDatabase()
{
    // Told first, while the objects still exist.
    arxNoteDatabaseGone(this);
    // The services would otherwise keep pointing at a database that is gone.
    if (acdbHostApplicationServices()->workingDatabase() == this) {
        acdbHostApplicationServices()->setWorkingDatabase(nullptr);
    }
    deleteAllObjects();
}

template <typename Visit>
void AcDbDatabase::forEachSlot(Visit visit) const
{
    // Entries can be null, because the table is indexed by handle and handles have gaps. The
    // visitor must not add slots, which could move the containers under the loop.
    for (AcDbObjectSlot* slot : m_slotByHandle) {
        if (slot) visit(slot);
    }
    for (const auto& [handle, slot] : m_sparseSlots) visit(slot);
}

void AcDbDatabase::deleteAllObjects()
{
    forEachSlot([](AcDbObjectSlot* slot) {
        delete slot->built;
        // Ids and undo entries may still hold pointers to the slot, so it is handed to
        // arxRetireSlot and not deleted with its object.
        arxRetireSlot(slot);
    });
    m_slotByHandle = {};
    m_sparseSlots = {};
    m_slotCount = 0;
    m_storedRows.reset();
}

void AcDbDatabase::reserveObjects(std::size_t highestHandle)
{
    // One entry more than the highest handle, as the handle itself is the index. Above 2^26
    // nothing is reserved: that many 8-byte pointers already take 512 MB, and a single far handle
    // would ask for it.
    if (highestHandle < (std::size_t{1} << 26)) m_slotByHandle.reserve(highestHandle + 1);
}

void AcDbDatabase::setStoredRows(std::unique_ptr<StoredObjectRows> rows) { m_storedRows = std::move(rows); }

AcDbObjectSlot* AcDbDatabase::slotFor(const AcDbHandle& handle, bool create)
{
    const std::uint64_t value = handle.value();
    // A null entry is no proof that the handle is unknown: the table may have grown past a handle
    // that went to m_sparseSlots earlier, so the search goes on there.
    if (value < m_slotByHandle.size() && m_slotByHandle[value]) return m_slotByHandle[value];
    if (!m_sparseSlots.empty()) {
        auto it = m_sparseSlots.find(value);
        if (it != m_sparseSlots.end()) return it->second;
    }
    // A handle outside the valid range never gets a slot: it could not be saved and read back.
    if (!create || !arxIsValidHandle(value)) return nullptr;
    AcDbObjectSlot* slot = arxNewSlot(this, handle);
    // Dense while the handle lies near those handed out; the table grows by doubling.
    const std::uint64_t denseLimit = 2 * static_cast<std::uint64_t>(m_slotByHandle.size()) + 4096;
    // With an empty table the limit is 4096, so handle 256 goes into it. With 10,000 entries the
    // limit is 24,096, and handle 1,000,000 goes to the sparse map instead of forcing a million
    // entries.
    if (value < m_slotByHandle.size()) {
        m_slotByHandle[value] = slot;
    } else if (value < denseLimit) {
        // Reserving double the capacity first keeps a long run of appends from copying the table
        // again and again.
        if (value >= m_slotByHandle.capacity()) m_slotByHandle.reserve(std::max<std::size_t>(2 * m_slotByHandle.capacity(), value + 1));
        m_slotByHandle.resize(value + 1, nullptr);
        m_slotByHandle[value] = slot;
    } else {
        m_sparseSlots.emplace(value, slot);
    }
    ++m_slotCount;
    // Kept above the handles seen so far, so a new object cannot take one that a file or a
    // reference already uses: after 0x2F the next is 0x30.
    if (!(handle < m_nextHandle)) m_nextHandle = AcDbHandle(value + 1);
    return slot;
}

void AcDbDatabase::attachObject(AcDbObjectSlot* slot, AcDbObject* object)
{
    // The slot owns its object, so one already there is deleted and plain pointers to it end here;
    // ids go through the slot and reach the new object.
    delete slot->built;
    slot->built = object;
    slot->storedRow = 0;
    object->m_id = AcDbObjectId(slot);
    arxNoteSlotChanged(slot);
}

void AcDbDatabase::adoptContentsOf(AcDbDatabase& other)
{
    if (&other == this) return;
    deleteAllObjects();
    // The slots move as they are, so ids taken from the other database stay good and now lead into
    // this one.
    m_slotByHandle = std::move(other.m_slotByHandle);
    m_sparseSlots = std::move(other.m_sparseSlots);
    m_slotCount = other.m_slotCount;
    m_storedRows = std::move(other.m_storedRows);
    // The other database must end up holding no slots, or its destructor would delete the objects
    // that now live here.
    other.m_slotByHandle = {};
    other.m_sparseSlots = {};
    other.m_slotCount = 0;
    // Each slot names its database, and these still name the one they came from.
    forEachSlot([this](AcDbObjectSlot* slot) { slot->database = this; });
    m_nextHandle = other.m_nextHandle;
    m_blockTableId = other.m_blockTableId;
    m_layerTableId = other.m_layerTableId;
    m_linetypeTableId = other.m_linetypeTableId;
    m_regAppTableId = other.m_regAppTableId;
    m_textStyleTableId = other.m_textStyleTableId;
    m_namedObjectsId = other.m_namedObjectsId;
    m_currentLayerId = other.m_currentLayerId;
    m_currentSpaceId = AcDbObjectId::kNull;
    // The cached ids belong to the objects deleted above; null makes the next lookup fill them
    // afresh.
    m_modelSpaceCache = m_byLayerLinetypeCache = m_byLayerMaterialCache = AcDbObjectId::kNull;
    m_globalMaterialCache = m_continuousLinetypeCache = AcDbObjectId::kNull;
}

Acad::ErrorStatus AcDbDatabase::fileInPlace(AcDbObject* object, AcDbDwgFiler* filer, bool markModified)
{
    // The flags are saved and set by hand because the object is not opened here. With m_writeOpen
    // set, dwgIn may change it; with m_writeRecorded set, restoring a state does not itself record
    // one for undo.
    const bool wasModified = object->m_modified;
    const bool wasOpen = object->m_writeOpen;
    const bool wasRecorded = object->m_writeRecorded;
    object->m_writeOpen = true;
    object->m_writeRecorded = true;
    Acad::ErrorStatus es = object->dwgIn(filer);
    object->m_writeOpen = wasOpen;
    object->m_writeRecorded = wasRecorded;
    // Filing in may mark the object as modified; unless the caller wants that, the mark goes back
    // to what it was.
    object->m_modified = markModified || wasModified;
    // Reported even when dwgIn failed, since some fields may have been read by then.
    object->noteChanged();
    return es;
}

Acad::ErrorStatus AcDbDatabase::fileOutInPlace(const AcDbObject* object, AcDbDwgFiler* filer)
{
    auto* reading = const_cast<AcDbObject*>(object);
    // Counts as one more reader for the time of the call, so the read assertions hold. A count,
    // unlike a flag, leaves other readers undisturbed. The cast changes this bookkeeping and not
    // the contents.
    ++reading->m_readers;
    Acad::ErrorStatus es = object->dwgOut(filer);
    --reading->m_readers;
    return es;
}

Acad::ErrorStatus AcDbDatabase::addAcDbObject(AcDbObjectId& id, AcDbObject* object)
{
    id = AcDbObjectId::kNull;
    if (!object) return Acad::eInvalidInput;
    if (object->isResident()) return Acad::eAlreadyInDb;
    // Creating the slot also moves m_nextHandle on, so the next object gets a fresh handle.
    AcDbObjectSlot* slot = slotFor(m_nextHandle, true);
    if (!slot) return Acad::eOutOfMemory;  // every valid handle is used up
    attachObject(slot, object);
    object->m_isNew = true;
    // The object comes back open for write, and the caller has to close it.
    object->m_writeOpen = true;
    object->m_modified = true;
    id = object->m_id;
    // Comes after attachObject, because recordNewObject ignores an object without an id.
    recordNewObject(object);
    arxNoteAppended(this, object);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbDatabase::getAcDbObjectId(AcDbObjectId& id, bool createIfNotFound, const AcDbHandle& handle)
{
    id = AcDbObjectId::kNull;
    // With createIfNotFound the id may lead to a slot that holds no object yet, so a reference can
    // be read before its target. allObjectIds leaves such slots out.
    AcDbObjectSlot* slot = slotFor(handle, createIfNotFound);
    if (!slot) return Acad::eKeyNotFound;
    id = AcDbObjectId(slot);
    return Acad::eOk;
}

std::vector<AcDbObjectId> AcDbDatabase::allObjectIds() const
{
    // The slot table is in handle order already; only far handles need sorting in.
    std::vector<AcDbObjectId> ids;
    // An upper bound: m_slotCount also counts slots without an object.
    ids.reserve(m_slotCount);
    for (AcDbObjectSlot* slot : m_slotByHandle) {
        if (slot && arxSlotHasObject(slot)) ids.emplace_back(slot);
    }
    if (m_sparseSlots.empty()) return ids;
    std::vector<std::pair<std::uint64_t, AcDbObjectSlot*>> far;
    for (const auto& [handle, slot] : m_sparseSlots) {
        if (arxSlotHasObject(slot)) far.emplace_back(handle, slot);
    }
    std::sort(far.begin(), far.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<AcDbObjectId> merged;
    merged.reserve(ids.size() + far.size());
    auto next = far.begin();
    // Merges two sorted lists, since far handles can lie between dense ones once the table has
    // grown past them: 1, 2, 9000 and a far 5000 give 1, 2, 5000, 9000.
    for (const AcDbObjectId& id : ids) {
        for (; next != far.end() && next->first < id.slot()->handle.value(); ++next) merged.emplace_back(next->second);
        merged.push_back(id);
    }
    for (; next != far.end(); ++next) merged.emplace_back(next->second);
    return merged;
}

AcDbObjectId AcDbDatabase::addRoot(AcDbObject* object, AcDbObjectId owner)
{
    AcDbObjectId id;
    addAcDbObject(id, object);
    // Possible without opening, as addAcDbObject has left the object open for write; the close
    // then ends that.
    object->setOwnerId(owner);
    object->close();
    return id;
}

void AcDbDatabase::setRootIds(AcDbObjectId blockTable, AcDbObjectId layerTable, AcDbObjectId linetypeTable,
                              AcDbObjectId regAppTable, AcDbObjectId textStyleTable, AcDbObjectId namedObjects)
{
    m_blockTableId = blockTable;
    m_layerTableId = layerTable;
    m_linetypeTableId = linetypeTable;
    m_regAppTableId = regAppTable;
    m_textStyleTableId = textStyleTable;
    m_namedObjectsId = namedObjects;
}

void AcDbDatabase::buildDefaultDrawing()
{
    // The roots come first, because the steps below open them through these ids.
    m_namedObjectsId = addRoot(new AcDbDictionary(), AcDbObjectId::kNull);
    m_blockTableId = addRoot(new AcDbBlockTable(), AcDbObjectId::kNull);
    m_layerTableId = addRoot(new AcDbLayerTable(), AcDbObjectId::kNull);
    m_linetypeTableId = addRoot(new AcDbLinetypeTable(), AcDbObjectId::kNull);
    m_regAppTableId = addRoot(new AcDbRegAppTable(), AcDbObjectId::kNull);
    m_textStyleTableId = addRoot(new AcDbTextStyleTable(), AcDbObjectId::kNull);

    AcDbLinetypeTable* linetypes = nullptr;
    getLinetypeTable(linetypes, AcDb::kForWrite);
    for (const wchar_t* name : {L"ByBlock", L"ByLayer", L"Continuous"}) {
        auto* record = new AcDbLinetypeTableRecord();
        record->setName(name);
        if (std::wstring(name) == L"Continuous") record->setComments(L"Solid line");
        linetypes->add(record);
        record->close();
    }
    // Closed before layer 0 is made: continuousLinetype opens this table for read, which it could
    // not do while it is open for write.
    linetypes->close();

    AcDbLayerTable* layers = nullptr;
    getLayerTable(layers, AcDb::kForWrite);
    auto* layerZero = new AcDbLayerTableRecord();
    layerZero->setName(L"0");
    // Needs the Continuous record from above, hence line types before layers.
    layerZero->setLinetypeObjectId(continuousLinetype());
    AcDbObjectId layerZeroId;
    layers->add(layerZeroId, layerZero);
    layerZero->close();
    layers->close();
    // appendAcDbEntity gives this layer to entities that come without one.
    m_currentLayerId = layerZeroId;

    AcDbBlockTable* blocks = nullptr;
    getBlockTable(blocks, AcDb::kForWrite);
    for (const wchar_t* name : {ACDB_MODEL_SPACE, ACDB_PAPER_SPACE}) {
        auto* record = new AcDbBlockTableRecord();
        record->setName(name);
        blocks->add(record);
        record->close();
    }
    blocks->close();

    registerApplication(L"ACAD");

    AcDbTextStyleTable* styles = nullptr;
    getTextStyleTable(styles, AcDb::kForWrite);
    auto* standard = new AcDbTextStyleTableRecord();
    standard->setName(L"Standard");
    styles->add(standard);
    standard->close();
    styles->close();

    AcDbDictionary* named = nullptr;
    getNamedObjectsDictionary(named, AcDb::kForWrite);
    AcDbObjectId id;
    named->setAt(L"ACAD_GROUP", new AcDbDictionary(), id);
    // setAt leaves the new dictionary open for write and no pointer to it was kept, so it is
    // closed through its slot.
    id.slot()->built->close();
    auto* materialDictionary = new AcDbDictionary();
    named->setAt(L"ACAD_MATERIAL", materialDictionary, id);
    for (const wchar_t* name : {L"ByBlock", L"ByLayer", L"Global"}) {
        auto* material = new AcDbMaterial();
        material->setName(name);
        AcDbObjectId materialId;
        materialDictionary->setAt(name, material, materialId);
        material->close();
    }
    // Stays open through the loop, as each setAt writes to it, and is closed before its parent.
    materialDictionary->close();
    named->close();
}

namespace {

template <typename T>
Acad::ErrorStatus openRoot(AcDbObjectId id, T*& object, AcDb::OpenMode mode)
{
    object = nullptr;
    // A null root id means the drawing has no such table or dictionary, which is told apart from a
    // failed open.
    if (id.isNull()) return Acad::eNoDatabase;
    return acdbOpenObject(object, id, mode);
}

}  // namespace

Acad::ErrorStatus AcDbDatabase::getBlockTable(AcDbBlockTable*& table, AcDb::OpenMode mode) const { return openRoot(m_blockTableId, table, mode); }
Acad::ErrorStatus AcDbDatabase::getLayerTable(AcDbLayerTable*& table, AcDb::OpenMode mode) const { return openRoot(m_layerTableId, table, mode); }
Acad::ErrorStatus AcDbDatabase::getLinetypeTable(AcDbLinetypeTable*& table, AcDb::OpenMode mode) const { return openRoot(m_linetypeTableId, table, mode); }
Acad::ErrorStatus AcDbDatabase::getRegAppTable(AcDbRegAppTable*& table, AcDb::OpenMode mode) const { return openRoot(m_regAppTableId, table, mode); }
Acad::ErrorStatus AcDbDatabase::getTextStyleTable(AcDbTextStyleTable*& table, AcDb::OpenMode mode) const { return openRoot(m_textStyleTableId, table, mode); }
Acad::ErrorStatus AcDbDatabase::getNamedObjectsDictionary(AcDbDictionary*& dict, AcDb::OpenMode mode) const { return openRoot(m_namedObjectsId, dict, mode); }
Acad::ErrorStatus AcDbDatabase::getGroupDictionary(AcDbDictionary*& dict, AcDb::OpenMode mode) const { return openRoot(groupDictionaryId(), dict, mode); }
Acad::ErrorStatus AcDbDatabase::getMaterialDictionary(AcDbDictionary*& dict, AcDb::OpenMode mode) const { return openRoot(materialDictionaryId(), dict, mode); }

AcDbObjectId AcDbDatabase::dictionaryEntry(AcDbObjectId dictionaryId, const wchar_t* key) const
{
    AcDbDictionary* dict = nullptr;
    // A dictionary that cannot be opened, even because it is open for write elsewhere, gives a
    // null id just as a missing one does.
    if (acdbOpenObject(dict, dictionaryId, AcDb::kForRead) != Acad::eOk) return AcDbObjectId::kNull;
    AcDbObjectId id;
    dict->getAt(key, id);
    dict->close();
    return id;
}

AcDbObjectId AcDbDatabase::groupDictionaryId() const { return dictionaryEntry(m_namedObjectsId, L"ACAD_GROUP"); }
// Material lookups take two steps, from the named objects to ACAD_MATERIAL and from there to the
// key, so each opens two dictionaries.
AcDbObjectId AcDbDatabase::materialDictionaryId() const { return dictionaryEntry(m_namedObjectsId, L"ACAD_MATERIAL"); }
AcDbObjectId AcDbDatabase::globalMaterial() const
{
    // Asked for on every draw of most parts; the global material cannot be renamed.
    return cachedLookup(m_globalMaterialCache, [this] { return dictionaryEntry(materialDictionaryId(), L"Global"); });
}
AcDbObjectId AcDbDatabase::byLayerMaterial() const
{
    return cachedLookup(m_byLayerMaterialCache, [this] { return dictionaryEntry(materialDictionaryId(), L"ByLayer"); });
}
AcDbObjectId AcDbDatabase::byBlockMaterial() const { return dictionaryEntry(materialDictionaryId(), L"ByBlock"); }

namespace {

AcDbObjectId tableEntry(const AcDbObjectId& tableId, const wchar_t* name)
{
    // Opened as the base class, so the same lookup serves block, layer, line type and text style
    // tables.
    AcDbSymbolTable* table = nullptr;
    if (acdbOpenObject(table, tableId, AcDb::kForRead) != Acad::eOk) return AcDbObjectId::kNull;
    AcDbObjectId id;
    table->getAt(name, id);
    table->close();
    return id;
}

}  // namespace

AcDbObjectId AcDbDatabase::modelSpaceId() const
{
    return cachedLookup(m_modelSpaceCache, [this] { return tableEntry(m_blockTableId, ACDB_MODEL_SPACE); });
}
// The sheet of the current layout, once one was made current; the drawing's first paper space
// before.
AcDbObjectId AcDbDatabase::paperSpaceId() const
{
    // The cast is there because the layout manager takes a non-const database.
    const AcDbObjectId current = acdbLayoutManager()->getCurrentLayoutId(const_cast<AcDbDatabase*>(this));
    AcDbLayout* layout = nullptr;
    if (!current.isNull() && acdbOpenObject(layout, current, AcDb::kForRead) == Acad::eOk) {
        // Read before the close, after which the layout pointer may no longer be used. A null
        // block falls through to the first paper space.
        const AcDbObjectId block = layout->getBlockTableRecordId();
        layout->close();
        if (!block.isNull()) return block;
    }
    return tableEntry(m_blockTableId, ACDB_PAPER_SPACE);
}
AcDbObjectId AcDbDatabase::layerZero() const { return tableEntry(m_layerTableId, L"0"); }
AcDbObjectId AcDbDatabase::continuousLinetype() const
{
    // Asked for on every draw of most parts; the record cannot be renamed.
    return cachedLookup(m_continuousLinetypeCache, [this] { return tableEntry(m_linetypeTableId, L"Continuous"); });
}
AcDbObjectId AcDbDatabase::byLayerLinetype() const
{
    return cachedLookup(m_byLayerLinetypeCache, [this] { return tableEntry(m_linetypeTableId, L"ByLayer"); });
}

// Const callers fill the cache through the reference. A lookup that finds nothing leaves a null
// id, so the next call tries again and a record added later is found.
AcDbObjectId AcDbDatabase::cachedLookup(AcDbObjectId& cache, const std::function<AcDbObjectId()>& lookup) const
{
    // A cached id stays good while its object lives and is not erased (a renamed or
    // replaced record is looked up again).
    if (!cache.isValid() || cache.isErased()) cache = lookup();
    return cache;
}
AcDbObjectId AcDbDatabase::byBlockLinetype() const { return tableEntry(m_linetypeTableId, L"ByBlock"); }
AcDbObjectId AcDbDatabase::textstyle() const { return tableEntry(m_textStyleTableId, L"Standard"); }

Acad::ErrorStatus AcDbDatabase::setClayer(AcDbObjectId layerId)
{
    AcDbLayerTableRecord* layer = nullptr;
    // Opening is the test: an id that is null, erased or of another class fails here, and the
    // current layer stays as it was.
    Acad::ErrorStatus es = acdbOpenObject(layer, layerId, AcDb::kForRead);
    if (es != Acad::eOk) return es;
    layer->close();
    m_currentLayerId = layerId;
    return Acad::eOk;
}

namespace {
// Shared by all databases in the process, which is why the listener is given the database
// concerned. There is room for one; setting another replaces it.
AcDbDatabase::UndoneListener g_undoneListener = nullptr;
AcDbDatabase::ClonedListener g_clonedListener = nullptr;
std::vector<AcDbDatabase::ClonedListener>& addedClonedListeners()
{
    // Built on first use, so code that registers during static initialisation finds the list
    // ready.
    static std::vector<AcDbDatabase::ClonedListener> listeners;
    return listeners;
}
}  // namespace

void AcDbDatabase::setClonedListener(ClonedListener listener) { g_clonedListener = listener; }

void AcDbDatabase::addClonedListener(ClonedListener listener)
{
    auto& listeners = addedClonedListeners();
    // A listener is held once however often it is added, so a single remove takes it out and a
    // clone calls it once.
    if (listener && std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back(listener);
}

void AcDbDatabase::removeClonedListener(ClonedListener listener)
{
    auto& listeners = addedClonedListeners();
    listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
}

Acad::ErrorStatus AcDbDatabase::deepCloneObjects(const AcDbObjectIdArray& ids, AcDbObjectId ownerId,
                                                 AcDbIdMapping& idMap, bool deferXlation)
{
    AcDbObject* owner = nullptr;
    Acad::ErrorStatus es = acdbOpenObject(owner, ownerId, AcDb::kForWrite);
    if (es != Acad::eOk) return es;
    // Databases the caller has already set in the map are kept.
    if (!idMap.destDb()) idMap.setDestDb(owner->database());
    if (!idMap.origDb()) idMap.setOrigDb(this);
    for (const AcDbObjectId& id : ids) {
        AcDbObject* source = nullptr;
        // A source that cannot be opened is skipped and the call still answers eOk, so callers
        // look in the map to see what was cloned.
        if (acdbOpenObject(source, id, AcDb::kForRead) != Acad::eOk) continue;
        AcDbObject* clone = nullptr;
        if (source->deepClone(owner, clone, idMap, true) == Acad::eOk && clone) clone->close();
        source->close();
    }
    // Closed before the references are fixed and the listeners called, since those may have to
    // open the owner themselves.
    owner->close();
    // Symbol-table records by name first, then the data objects the clones still name in
    // the source (catalogue rows ...), and only then the ids through the completed map.
    arxRepointForeignRecords(idMap);
    arxCarryReferencedData(idMap);
    // With deferXlation the clones still name source objects when the listeners run, and the
    // translation is left to the caller.
    if (!deferXlation) arxTranslateClonedIds(idMap);
    if (g_clonedListener) g_clonedListener(idMap);
    // A copy: a listener that removes itself while called does not disturb the others.
    const std::vector<ClonedListener> listeners = addedClonedListeners();
    for (ClonedListener listener : listeners) listener(idMap);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbDatabase::wblockCloneObjects(const AcDbObjectIdArray& ids, AcDbObjectId ownerId,
                                                   AcDbIdMapping& idMap, AcDb::DuplicateRecordCloning drc,
                                                   bool deferXlation)
{
    // The map is what carries both settings into deepCloneObjects, so they are set before it
    // starts.
    idMap.setDuplicateRecordCloning(drc);
    idMap.setDeepCloneContext(AcDb::kDcWblkObjects);
    return deepCloneObjects(ids, ownerId, idMap, deferXlation);
}

bool AcDbDatabase::registerApplication(const wchar_t* appName)
{
    if (!appName || !*appName) return false;
    AcDbRegAppTable* apps = nullptr;
    if (getRegAppTable(apps, AcDb::kForWrite) != Acad::eOk) return false;
    bool ok = true;
    // A name that is already there counts as success, so callers can register on each start
    // without asking first.
    if (!apps->has(appName)) {
        auto* record = new AcDbRegAppTableRecord();
        if (record->setName(appName) != Acad::eOk || apps->add(record) != Acad::eOk) {
            // The table has not taken the record, so it still belongs to this method.
            delete record;
            ok = false;
        } else {
            record->close();
        }
    }
    apps->close();
    return ok;
}

bool AcDbDatabase::isRegisteredApplication(const wchar_t* appName) const
{
    AcDbRegAppTable* apps = nullptr;
    if (getRegAppTable(apps, AcDb::kForRead) != Acad::eOk) return false;
    bool found = apps->has(appName);
    apps->close();
    return found;
}

// Loads one line type from a text file where a header such as "*DASHED,Dashed line" is followed by
// a pattern line such as "A,0.5,-0.25". Reading stops at the wanted pattern, so faults further
// down go unnoticed.
Acad::ErrorStatus AcDbDatabase::loadLineTypeFile(const wchar_t* linetypeName, const wchar_t* fileName)
{
    if (!linetypeName || !fileName) return Acad::eInvalidInput;
    std::wstring wanted = linetypeName;
    for (auto& c : wanted) c = static_cast<wchar_t>(std::towupper(c));
    // Continuous needs no pattern and is part of the default drawing, so the file is not even
    // opened.
    if (wanted == L"CONTINUOUS") return Acad::eOk;
    std::ifstream in(toUtf8(fileName));
    if (!in) {
        HostLog::instance().error(L"Linetype file \"" + std::wstring(fileName) + L"\" not found.");
        return Acad::eFileNotFound;
    }
    std::string line;
    int lineNumber = 0;
    std::wstring description;
    bool collecting = false;
    while (std::getline(in, line)) {
        ++lineNumber;
        // Files with Windows line ends leave a carriage return after getline, which would
        // otherwise end up in the description.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == ';') continue;
        if (line[0] == '*') {
            // A new header straight after the wanted one means it had no pattern line; the method
            // then answers eKeyNotFound.
            if (collecting) break;
            std::wstring header = fromUtf8(line.substr(1));
            std::wstring name = header.substr(0, header.find(L','));
            for (auto& c : name) c = static_cast<wchar_t>(std::towupper(c));
            if (name == wanted) {
                collecting = true;
                // Everything after the first comma, further commas included; a header without a
                // comma gives an empty description.
                description = header.find(L',') == std::wstring::npos ? L"" : header.substr(header.find(L',') + 1);
            }
            continue;
        }
        // Patterns of other line types are passed over unchecked.
        if (!collecting) continue;
        if (line.size() < 2 || (line[0] != 'A' && line[0] != 'a') || line[1] != ',') {
            HostLog::instance().write(L"\nLinetype file \"" + std::wstring(fileName) + L"\", line " +
                                      std::to_wstring(lineNumber) + L": pattern line must start with \"A,\".\n");
            return Acad::eDwgCorrupt;
        }
        std::vector<double> dashes;
        // Starts behind "A,", so "A,0.5,-0.25" yields the dashes 0.5 and -0.25.
        std::stringstream fields(line.substr(2));
        std::string field;
        while (std::getline(fields, field, ',')) {
            try {
                std::size_t used = 0;
                double value = std::stod(field, &used);
                dashes.push_back(value);
            } catch (...) {
                // std::stod throws both for text that is no number and for one out of range;
                // either way the load stops before the drawing is touched.
                HostLog::instance().write(L"\nLinetype file \"" + std::wstring(fileName) + L"\", line " +
                                          std::to_wstring(lineNumber) + L": \"" + fromUtf8(field) +
                                          L"\" is not a number.\n");
                return Acad::eDwgCorrupt;
            }
        }
        AcDbLinetypeTable* linetypes = nullptr;
        Acad::ErrorStatus es = getLinetypeTable(linetypes, AcDb::kForWrite);
        if (es != Acad::eOk) return es;
        // A line type of that name already in the drawing is left as it is, and the call succeeds.
        if (!linetypes->has(linetypeName)) {
            auto* record = new AcDbLinetypeTableRecord();
            record->setName(linetypeName);
            record->setComments(description.c_str());
            record->setDashes(dashes);
            es = linetypes->add(record);
            // Once added the record belongs to the database and is closed; if refused it is still
            // ours to delete.
            if (es == Acad::eOk) record->close();
            else delete record;
        }
        linetypes->close();
        return es;
    }
    return Acad::eKeyNotFound;
}

void AcDbDatabase::beginUndoGroup()
{
    // Only the outermost call starts a group, so a command that runs other commands is undone in
    // one step.
    if (m_undoDepth++ == 0) m_undoGroups.emplace_back();
}

void AcDbDatabase::endUndoGroup()
{
    // An end without a begin is ignored, which keeps the depth from wrapping below zero.
    if (m_undoDepth == 0) return;
    // A command that changed nothing leaves no group, so the next undo reaches one that did
    // something.
    if (--m_undoDepth == 0 && !m_undoGroups.empty() && m_undoGroups.back().entries.empty()) m_undoGroups.pop_back();
}

// Copies a state into the group's blocks and gives a pointer that stays good as long as the group:
// the list of blocks may grow, but the blocks themselves do not move.
const std::uint8_t* AcDbDatabase::UndoGroup::keep(const std::vector<std::uint8_t>& state)
{
    if (state.empty()) return nullptr;
    if (blocks.empty() || blockSize - blockUsed < state.size()) {
        // Each block twice the last, up to 1 MB: a short command keeps a small block, a long
        // one a few large ones.
        constexpr std::size_t kFirstBlock = 1024, kLargestBlock = std::size_t{1} << 20;
        const std::size_t next = blocks.empty() ? kFirstBlock : std::min(2 * blockSize, kLargestBlock);
        // A state larger than the planned block gets one of its own size: 3 MB makes a 3 MB block,
        // and the one after that is back at 1 MB.
        blockSize = std::max(next, state.size());
        blocks.push_back(std::make_unique_for_overwrite<std::uint8_t[]>(blockSize));
        blockUsed = 0;
    }
    std::uint8_t* kept = blocks.back().get() + blockUsed;
    std::copy(state.begin(), state.end(), kept);
    blockUsed += state.size();
    return kept;
}

void AcDbDatabase::recordUndo(AcDbObject* object, const std::vector<std::uint8_t>& state)
{
    // Outside a group there is nowhere to record, so such changes cannot be undone.
    if (m_undoDepth == 0 || !object || !object->isResident()) return;
    UndoGroup& group = m_undoGroups.back();
    UndoEntry entry;
    entry.slot = object->objectId().slot();
    entry.state = group.keep(state);
    entry.stateSize = state.size();
    // The erased flag lives in the slot and not in the filed state, so it is kept separately.
    entry.wasErased = entry.slot->erased;
    group.entries.push_back(entry);
}

void AcDbDatabase::recordNewObject(AcDbObject* object)
{
    if (m_undoDepth == 0 || !object || !object->isResident()) return;
    UndoEntry entry;
    entry.slot = object->objectId().slot();
    // No state is kept: undoing a new object means erasing it.
    entry.isNew = true;
    m_undoGroups.back().entries.push_back(entry);
}

AcDbObjectIdArray AcDbDatabase::idsRecordedInOpenGroup() const
{
    AcDbObjectIdArray ids;
    if (m_undoDepth == 0 || m_undoGroups.empty()) return ids;
    std::unordered_set<const AcDbObjectSlot*> seen;
    for (const UndoEntry& entry : m_undoGroups.back().entries) {
        // An object recorded several times is listed once, at the place of its first entry.
        if (seen.insert(entry.slot).second) ids.append(AcDbObjectId(entry.slot));
    }
    return ids;
}

bool AcDbDatabase::undoLastGroup()
{
    // Refused while a group is open, since its entries are not complete yet.
    if (m_undoDepth > 0 || m_undoGroups.empty()) return false;
    // Moved into a local that lives through the loop, because the entries point into the group's
    // blocks.
    UndoGroup group = std::move(m_undoGroups.back());
    m_undoGroups.pop_back();
    std::vector<AcDbObjectSlot*> made;
    // Newest first, so an object recorded several times ends in its oldest state: with radius 1
    // kept first and 2 later, it passes through 2 and stops at 1.
    for (auto it = group.entries.rbegin(); it != group.entries.rend(); ++it) {
        AcDbObjectSlot* slot = it->slot;
        // Passes over slots that were retired since, and those with no object to restore.
        if (!arxSlotIsLive(slot) || !slot->built) continue;
        const bool wasErased = slot->erased;
        if (it->isNew) {
            slot->erased = true;  // an object made by the undone command disappears
            made.push_back(slot);
        } else {
            DwgMemoryFiler filer(AcDb::kUndoFiler, this);
            filer.setView(it->state, it->stateSize);
            fileInPlace(slot->built, &filer);
            slot->erased = it->wasErased;
        }
        arxNoteSlotChanged(slot);
        // Erase notices go out when the flag really changed, so a plain change of fields sends
        // none.
        if (wasErased != slot->erased) arxNoteErased(slot->built, slot->erased);
    }
    // Waits for the end of the loop, because restoring a block there replaces its whole list.
    forgetUndoneEntities(made);
    if (g_undoneListener) g_undoneListener(this);
    return true;
}

void AcDbDatabase::setUndoneListener(UndoneListener listener) { g_undoneListener = listener; }

void arxNoteObjectsRestored(AcDbDatabase* db)
{
    // Lets code that restores objects by other means send the same notice as an undo; the listener
    // itself is visible only here.
    if (g_undoneListener && db) g_undoneListener(db);
}

void AcDbDatabase::forgetUndoneEntities(const std::vector<AcDbObjectSlot*>& made)
{
    // An append records no copy of the block's list, so the block still lists what the undone
    // command made: the block before the command did not, and a saved block would list ids
    // with no object behind them.
    std::map<AcDbObjectSlot*, std::vector<AcDbObjectId>> byBlock;
    for (AcDbObjectSlot* slot : made) {
        const AcDbObjectId owner = slot->built->ownerId();
        // Block lists hold entities alone, so other new objects have nothing to be taken out of.
        // Grouping by owner lets each list be filtered in one pass.
        if (!owner.isNull() && AcDbEntity::cast(slot->built)) byBlock[owner.slot()].push_back(AcDbObjectId(slot));
    }
    for (auto& [ownerSlot, ids] : byBlock) {
        // The owner may be gone or be something other than a block; both give null and are
        // skipped.
        auto* block = arxSlotIsLive(ownerSlot) ? AcDbBlockTableRecord::cast(ownerSlot->built) : nullptr;
        // forgetEntityIds works without a write open and sets no change stamp, so it is given
        // here, and only if the list got shorter.
        if (block && block->forgetEntityIds(ids) > 0) block->noteChanged();
    }
}

Acad::ErrorStatus AcDbDatabase::readDwgFile(const wchar_t* fileName, int, bool, const wchar_t*)
{
    if (!fileName) return Acad::eInvalidInput;
    return DrawingFile::read(*this, fileName);
}

Acad::ErrorStatus AcDbDatabase::saveAs(const wchar_t* fileName, bool, int, const void*)
{
    if (!fileName || !*fileName) return Acad::eInvalidInput;
    Acad::ErrorStatus es = DrawingFile::write(*this, fileName);
    // Remembered after a successful write, so a failed saveAs leaves save() with the name it had.
    if (es == Acad::eOk) m_fileName = fileName;
    return es;
}

Acad::ErrorStatus AcDbDatabase::save()
{
    // A drawing that has no file name yet has to go through saveAs first.
    if (m_fileName.empty()) return Acad::eFileNotFound;
    return saveAs(m_fileName.c_str());
}

AcDbObjectId arxIdFromHandleText(AcDbDatabase* database, const wchar_t* hexHandle)
{
    if (!database || !hexHandle) return AcDbObjectId::kNull;
    AcDbHandle handle(hexHandle);
    if (handle.isNull()) return AcDbObjectId::kNull;
    AcDbObjectId id;
    // Looks without creating: asking for an unknown handle must not leave an empty slot behind.
    if (database->getAcDbObjectId(id, false, handle) != Acad::eOk) return AcDbObjectId::kNull;
    // A known handle can still lead to a slot without an object or to an erased one; both count as
    // not found.
    if (!id.isValid() || id.isErased()) return AcDbObjectId::kNull;
    return id;
}
