// A spatial index over the extents of the parts of a drawing's model space, for the
// realtime collision test and the connection snap. One index per drawing, made on first use
// by one scan of model space and kept current by a database reactor: appended and changed
// entities are noted and measured again before the next query, erased ones leave at once,
// unerased ones come back. It is dropped with the drawing.
//
// The index is a uniform hash grid: every entity is entered into the cells its extents
// overlap. The cell size is chosen when the index is built (twice the mean largest side of
// the entities, between 50 and 100000 drawing units); an entity that would cover more than
// 512 cells is kept in a short list of large entities that every query looks at. A query
// box therefore visits the cells it overlaps, independent of the number of entities.
#pragma once

#include <cstdint>
#include <memory>
#include <memory_resource>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "AcDbExtents.h"
#include "AcDbObjectId.h"

class AcDbDatabase;

class nvkPartSpatialIndex {
public:
    // The index of a drawing (the working drawing for null); null without one.
    static nvkPartSpatialIndex* forDatabase(AcDbDatabase* db = nullptr);
    static void forget(AcDbDatabase* db);

    explicit nvkPartSpatialIndex(AcDbDatabase* db);
    ~nvkPartSpatialIndex();
    nvkPartSpatialIndex(const nvkPartSpatialIndex&) = delete;
    nvkPartSpatialIndex& operator=(const nvkPartSpatialIndex&) = delete;

    // Ids of the entities whose extents overlap the box (not erased).
    void query(const AcDbExtents& box, std::vector<AcDbObjectId>& ids);
    // The same seen in plan: the extents overlap the box in x and y, at any height.
    void queryPlan(const AcDbExtents& box, std::vector<AcDbObjectId>& ids);
    // The stored extents of an entity; false when it is not in the index.
    bool extentsOf(AcDbObjectId id, AcDbExtents& extents);
    std::size_t size();
    double cellSize() const { return m_cell; }
    // Forgets everything and scans model space again.
    void rebuild();

    // Reactor side: an entity was appended or changed / erased or unerased.
    void noteChanged(AcDbObjectId id);
    void noteErased(AcDbObjectId id, bool erased);

private:
    struct Entry {
        AcDbObjectId id;
        AcDbExtents extents;
        int lo[3] = {0, 0, 0};
        int hi[3] = {-1, -1, -1};
        bool large = false;
    };
    class Reactor;

    void ensureBuilt();
    void flushDirty();
    void collect(const AcDbExtents& box, bool inPlan, std::vector<AcDbObjectId>& ids);
    void insert(AcDbObjectId id, const AcDbExtents& extents);
    void remove(AcDbObjectId id);
    bool measure(AcDbObjectId id, AcDbExtents& extents, bool& retry) const;
    void cellRange(const AcDbExtents& box, int lo[3], int hi[3]) const;
    static std::uint64_t key(int x, int y, int z);

    AcDbDatabase* m_db;
    std::unique_ptr<Reactor> m_reactor;
    bool m_built = false;
    double m_cell = 1000.0;
    // The grid's cells and the id lookup are many small blocks: they come from a pool of the
    // index's own, so that dropping the index with its drawing hands back a few large blocks
    // instead of freeing one block per cell and per entity. The two tables themselves live in
    // the pool too and are never taken apart: all they hold is the pool's, and the pool lets go
    // of it at once when the index goes.
    using Cells = std::pmr::unordered_map<std::uint64_t, std::pmr::vector<std::uint32_t>>;
    using ById = std::pmr::unordered_map<AcDbObjectId, std::uint32_t>;
    struct Tables {
        explicit Tables(std::pmr::memory_resource* pool) : cells(pool), byId(pool) {}
        Cells cells;
        ById byId;
    };
    static Tables* makeTables(std::pmr::memory_resource& pool);
    std::pmr::unsynchronized_pool_resource m_pool;
    Tables* m_tables = makeTables(m_pool);
    Cells& m_cells = m_tables->cells;
    std::vector<Entry> m_entries;
    std::vector<std::uint32_t> m_freeEntries;
    ById& m_byId = m_tables->byId;
    std::vector<std::uint32_t> m_large;
    std::unordered_set<AcDbObjectId> m_dirty;
    std::vector<std::uint32_t> m_seen;  // query stamp per entry
    std::uint32_t m_stamp = 0;
    // The lowest and highest cell heights entries were entered at (none while lowest > highest).
    int m_lowestZ = 0;
    int m_highestZ = -1;
};

// The entries of a caller's id list whose parts lie near a box, found through the drawing's
// index instead of opening every entry: the positions (ascending, an id listed twice at both) of
// the entries whose extents overlap the box, and of every entry the index does not hold (not in
// model space, no extents), so that walking these positions gives what walking the whole list
// would for a test that only a part overlapping the box can pass.
//
// The lookup of the list's ids is made on the first call and again when the list is another
// one, has another length or other first or last entries, or when an entry no longer stands at
// the position it had.
class nvkIndexedIdList {
public:
    void near(const AcDbObjectIdArray& list, const AcDbExtents& box, std::vector<int>& positions);

private:
    bool stale(const AcDbObjectIdArray& list, AcDbDatabase* db) const;
    void rebuild(const AcDbObjectIdArray& list, AcDbDatabase* db, nvkPartSpatialIndex& index);
    bool collect(const AcDbObjectIdArray& list, const AcDbExtents& box, nvkPartSpatialIndex& index,
                 std::vector<int>& positions);

    AcDbDatabase* m_db = nullptr;
    const AcDbObjectId* m_data = nullptr;
    int m_length = -1;
    AcDbObjectId m_first, m_last;
    std::unordered_map<AcDbObjectId, int> m_firstPosition;  // id -> its first position
    std::vector<int> m_nextPosition;                        // position -> the id's next, -1 at the last
    std::vector<int> m_unindexed;                            // positions the index does not hold
    std::vector<AcDbObjectId> m_found;
};
