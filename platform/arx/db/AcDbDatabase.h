// A drawing: its objects by handle, the symbol tables, the named-object dictionary, the
// current settings, and reading and saving the drawing file.
#pragma once

#include <functional>
#include <map>
#include <unordered_map>
#include <memory>
#include <string>
#include <vector>

#include "AcDb.h"
#include "AcDbObjectId.h"
#include "AcGePoint3d.h"
#include "AcRxObject.h"
#include "Acad.h"

class AcDbObject;
class AcDbDatabaseReactor;
class AcDbBlockTable;
class AcDbLayerTable;
class AcDbLinetypeTable;
class AcDbRegAppTable;
class AcDbTextStyleTable;
class AcDbDictionary;
class AcDbIdMapping;
class AcDbDwgFiler;
struct AcDbObjectSlot;
struct StoredObjectRows;

class AcDbDatabase : public AcRxObject {
public:
    ACRX_DECLARE_MEMBERS(AcDbDatabase);

    // buildDefaultDrawing: tables, model and paper space, layer "0", "CONTINUOUS", the
    // standard dictionaries. Without it the database waits for readDwgFile.
    explicit AcDbDatabase(bool buildDefaultDrawing = true, bool noDocument = false);
    ~AcDbDatabase() override;
    AcDbDatabase(const AcDbDatabase&) = delete;
    AcDbDatabase& operator=(const AcDbDatabase&) = delete;

    // Makes the object resident: gives it a handle and an id. It stays open for write.
    Acad::ErrorStatus addAcDbObject(AcDbObjectId& id, AcDbObject* object);
    Acad::ErrorStatus addAcDbObject(AcDbObject* object) { AcDbObjectId id; return addAcDbObject(id, object); }
    // Id of a handle; with createIfNotFound an empty slot is made for a handle not read yet.
    Acad::ErrorStatus getAcDbObjectId(AcDbObjectId& id, bool createIfNotFound, const AcDbHandle& handle);
    std::size_t numberOfObjects() const { return m_slotCount; }
    // Reactors told about appends, changes and erases (AcDbDatabaseReactor.h); not saved.
    void addReactor(AcDbDatabaseReactor* reactor) const;
    void removeReactor(AcDbDatabaseReactor* reactor) const;
    // Room for handles up to highestHandle in the slot table (a drawing being read).
    void reserveObjects(std::size_t highestHandle);
    AcDbHandle handseed() const { return m_nextHandle; }

    Acad::ErrorStatus getBlockTable(AcDbBlockTable*& table, AcDb::OpenMode mode = AcDb::kForRead) const;
    Acad::ErrorStatus getLayerTable(AcDbLayerTable*& table, AcDb::OpenMode mode = AcDb::kForRead) const;
    Acad::ErrorStatus getLinetypeTable(AcDbLinetypeTable*& table, AcDb::OpenMode mode = AcDb::kForRead) const;
    Acad::ErrorStatus getRegAppTable(AcDbRegAppTable*& table, AcDb::OpenMode mode = AcDb::kForRead) const;
    Acad::ErrorStatus getTextStyleTable(AcDbTextStyleTable*& table, AcDb::OpenMode mode = AcDb::kForRead) const;
    Acad::ErrorStatus getNamedObjectsDictionary(AcDbDictionary*& dict, AcDb::OpenMode mode = AcDb::kForRead) const;
    Acad::ErrorStatus getGroupDictionary(AcDbDictionary*& dict, AcDb::OpenMode mode = AcDb::kForRead) const;
    Acad::ErrorStatus getMaterialDictionary(AcDbDictionary*& dict, AcDb::OpenMode mode = AcDb::kForRead) const;

    AcDbObjectId blockTableId() const { return m_blockTableId; }
    AcDbObjectId layerTableId() const { return m_layerTableId; }
    AcDbObjectId linetypeTableId() const { return m_linetypeTableId; }
    AcDbObjectId regAppTableId() const { return m_regAppTableId; }
    AcDbObjectId textStyleTableId() const { return m_textStyleTableId; }
    AcDbObjectId namedObjectsDictionaryId() const { return m_namedObjectsId; }
    AcDbObjectId groupDictionaryId() const;
    AcDbObjectId materialDictionaryId() const;
    AcDbObjectId modelSpaceId() const;
    AcDbObjectId paperSpaceId() const;
    AcDbObjectId currentSpaceId() const { return m_currentSpaceId.isNull() ? modelSpaceId() : m_currentSpaceId; }
    Acad::ErrorStatus setCurrentSpaceId(AcDbObjectId id) { m_currentSpaceId = id; return Acad::eOk; }

    AcDbObjectId globalMaterial() const;
    AcDbObjectId byLayerMaterial() const;
    AcDbObjectId byBlockMaterial() const;
    AcDbObjectId clayer() const { return m_currentLayerId; }
    Acad::ErrorStatus setClayer(AcDbObjectId layerId);
    AcDbObjectId layerZero() const;
    AcDbObjectId continuousLinetype() const;
    AcDbObjectId byLayerLinetype() const;
    AcDbObjectId byBlockLinetype() const;
    AcDbObjectId textstyle() const;

    // Deep-clones objects into an owner (a block such as model space, or a dictionary's
    // database), filling the id map; unless deferred, the ids the clones hold are then
    // translated through the map, so clones of connected parts connect to each other.
    Acad::ErrorStatus deepCloneObjects(const AcDbObjectIdArray& ids, AcDbObjectId ownerId, AcDbIdMapping& idMap,
                                       bool deferXlation = false);
    Acad::ErrorStatus wblockCloneObjects(const AcDbObjectIdArray& ids, AcDbObjectId ownerId, AcDbIdMapping& idMap,
                                         AcDb::DuplicateRecordCloning drc, bool deferXlation = false);

    // A new database whose model space holds copies of the block's entities (the block's
    // origin at the world origin); the caller owns it. Null with the error for a block that
    // cannot be opened or entities that cannot be copied. (AcDbDatabaseWblock.cpp)
    Acad::ErrorStatus wblock(AcDbDatabase*& output, AcDbObjectId blockId);

    // Registers an application name for extended data (idempotent).
    bool registerApplication(const wchar_t* appName);
    bool isRegisteredApplication(const wchar_t* appName) const;

    // Loads a line type from a linetype file ("*NAME,description" and "A,dash,..." lines).
    // "CONTINUOUS" is always present. Returns eKeyNotFound when the file has no such type,
    // eFileNotFound for a missing file, eDwgCorrupt (with a message) for a bad line.
    Acad::ErrorStatus loadLineTypeFile(const wchar_t* linetypeName, const wchar_t* fileName);

    // Reads a drawing file into this (empty) database. The share mode and password are
    // accepted for the callers' sake; a locked or foreign file fails with a message.
    Acad::ErrorStatus readDwgFile(const wchar_t* fileName, int shareMode = 0x40,
                                  bool allowCPConversion = false, const wchar_t* password = nullptr);
    // Saves as one transaction into a temporary file renamed over the target.
    Acad::ErrorStatus saveAs(const wchar_t* fileName, bool bBakAndRename = true, int version = 31,
                             const void* securityParams = nullptr);
    Acad::ErrorStatus save();
    const wchar_t* filename() const { return m_fileName.c_str(); }
    // The message of the last failed readDwgFile or saveAs.
    const std::wstring& lastFileError() const { return m_lastFileError; }

    // Undo: while a group is open (a command runs), every object's filed state before its
    // first change, every new object and every erase is recorded; undoLastGroup restores
    // them in reverse order. Nothing is recorded outside a group.
    void beginUndoGroup();
    void endUndoGroup();
    bool undoGroupOpen() const { return m_undoDepth > 0; }
    // Restores the state before the last closed group; false when there is none.
    bool undoLastGroup();
    // Called after each undone group with its database: whoever keeps values read from the
    // drawing's objects (the settings store) reads them again. One listener, set by the host.
    using UndoneListener = void (*)(AcDbDatabase* database);
    static void setUndoneListener(UndoneListener listener);
    // Called at the end of every deep clone (COPY, MIRROR, paste, WBLOCK) with its map: whoever
    // keeps values per object outside the objects (the settings store) gives the clones theirs.
    // The listener set by the host is called first; then each one added, in the order added
    // (an application that follows its own copies by the map). Adding one twice adds it once.
    using ClonedListener = void (*)(const AcDbIdMapping& idMap);
    static void setClonedListener(ClonedListener listener);
    static void addClonedListener(ClonedListener listener);
    static void removeClonedListener(ClonedListener listener);
    std::size_t undoGroupCount() const { return m_undoGroups.size(); }
    // Called by objects on their first change inside a write open (state before it).
    void recordUndo(AcDbObject* object, const std::vector<std::uint8_t>& state);
    void recordNewObject(AcDbObject* object);
    // Every object the open undo group holds (changed, made or erased by the running
    // command), each once, in the order first recorded; empty when no group is open.
    AcDbObjectIdArray idsRecordedInOpenGroup() const;

    // Every slot with an object, in handle order (drawing file, audit, iteration).
    std::vector<AcDbObjectId> allObjectIds() const;

    // Internal (drawing file): replace a slot's object while reading.
    void attachObject(AcDbObjectSlot* slot, AcDbObject* object);
    // Reads an object's filed state in place (drawing file, undo) with the object treated
    // as open for write and nothing recorded for undo; the object is closed afterwards.
    // markModified false: the object reads as unmodified afterwards (just read from a file).
    Acad::ErrorStatus fileInPlace(AcDbObject* object, AcDbDwgFiler* filer, bool markModified = true);
    // Writes an object's filed state with the object treated as open for read (saving).
    Acad::ErrorStatus fileOutInPlace(const AcDbObject* object, AcDbDwgFiler* filer);
    AcDbObjectSlot* slotFor(const AcDbHandle& handle, bool create);
    void setRootIds(AcDbObjectId blockTable, AcDbObjectId layerTable, AcDbObjectId linetypeTable,
                    AcDbObjectId regAppTable, AcDbObjectId textStyleTable, AcDbObjectId namedObjects);
    void setHandseed(AcDbHandle seed) { if (m_nextHandle < seed) m_nextHandle = seed; }
    void setFileName(const std::wstring& name) { m_fileName = name; }
    void setLastFileError(const std::wstring& text) { m_lastFileError = text; }
    void setClayerId(AcDbObjectId id) { m_currentLayerId = id; }
    // Takes over every object and root of another database (which is left empty); ids of
    // the other database become ids of this one.
    void adoptContentsOf(AcDbDatabase& other);
    // Internal (drawing file): the rows read from a file whose objects are built on first
    // access (null when none are left to build).
    StoredObjectRows* storedRows() const { return m_storedRows.get(); }
    void setStoredRows(std::unique_ptr<StoredObjectRows> rows);

private:
    void buildDefaultDrawing();
    AcDbObjectId addRoot(AcDbObject* object, AcDbObjectId owner);
    AcDbObjectId dictionaryEntry(AcDbObjectId dictionaryId, const wchar_t* key) const;
    void deleteAllObjects();
    void forgetUndoneEntities(const std::vector<AcDbObjectSlot*>& made);
    AcDbObjectId cachedLookup(AcDbObjectId& cache, const std::function<AcDbObjectId()>& lookup) const;

    template <typename Visit> void forEachSlot(Visit visit) const;

    // The slot table: indexed by handle while handles are dense (they are handed out one
    // after the other); a handle far beyond them (a foreign or damaged file) goes to the map.
    std::vector<AcDbObjectSlot*> m_slotByHandle;
    std::unordered_map<std::uint64_t, AcDbObjectSlot*> m_sparseSlots;
    std::size_t m_slotCount = 0;
    std::unique_ptr<StoredObjectRows> m_storedRows;
    AcDbHandle m_nextHandle{1};
    AcDbObjectId m_blockTableId;
    AcDbObjectId m_layerTableId;
    AcDbObjectId m_linetypeTableId;
    AcDbObjectId m_regAppTableId;
    AcDbObjectId m_textStyleTableId;
    AcDbObjectId m_namedObjectsId;
    AcDbObjectId m_currentLayerId;
    AcDbObjectId m_currentSpaceId;
    std::wstring m_fileName;
    std::wstring m_lastFileError;
    // Ids looked up on every append, kept until their object goes.
    mutable AcDbObjectId m_modelSpaceCache;
    mutable AcDbObjectId m_byLayerLinetypeCache;
    mutable AcDbObjectId m_byLayerMaterialCache;
    mutable AcDbObjectId m_globalMaterialCache;
    mutable AcDbObjectId m_continuousLinetypeCache;

    struct UndoEntry {
        AcDbObjectSlot* slot = nullptr;
        const std::uint8_t* state = nullptr;  // in its group's blocks; none for a new object
        std::size_t stateSize = 0;
        bool wasErased = false;
        bool isNew = false;
    };
    // A group keeps its entries' states one after another in a few blocks of its own: a long
    // command (a run of thousands of parts) records tens of thousands of states, and closing
    // the drawing then frees a few blocks instead of one per state.
    struct UndoGroup {
        std::vector<UndoEntry> entries;
        std::vector<std::unique_ptr<std::uint8_t[]>> blocks;
        std::size_t blockSize = 0;  // of the last block
        std::size_t blockUsed = 0;
        const std::uint8_t* keep(const std::vector<std::uint8_t>& state);
    };
    std::vector<UndoGroup> m_undoGroups;
    int m_undoDepth = 0;
};

// The host's application services: the working database (null is a legal state).
class AcDbHostApplicationServices {
public:
    AcDbDatabase* workingDatabase() const { return m_workingDatabase; }
    void setWorkingDatabase(AcDbDatabase* database) { m_workingDatabase = database; }

private:
    AcDbDatabase* m_workingDatabase = nullptr;
};

AcDbHostApplicationServices* acdbHostApplicationServices();

// Finds the id of a handle in a database; null when unknown or erased.
AcDbObjectId arxIdFromHandleText(AcDbDatabase* database, const wchar_t* hexHandle);
