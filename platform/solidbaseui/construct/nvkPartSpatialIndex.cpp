/*
 * Answers which model-space entities lie near a box without opening each of them. Reactor
 * callbacks only note ids or drop entries; changed entities are opened and measured at the next
 * query, when flushDirty takes the old entry out and puts the new one in. collect then gathers
 * candidates from the grid cells and the list of large entries and tests their stored extents.
 * Cells, id lookup and visit stamps all refer to an entry by its slot number, so slots are reused
 * but not moved between rebuilds. nvkIndexedIdList builds on these queries to pick the positions
 * of a caller's list worth looking at.
 */
#include "nvkPartSpatialIndex.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "AcDbDatabase.h"
#include "AcDbDatabaseReactor.h"
#include "AcDbEntity.h"
#include "AcDbObject.h"
#include "ReactorDispatch.h"

namespace {

constexpr int kMaxCellsPerEntry = 512;
constexpr double kMinCell = 50.0;
constexpr double kMaxCell = 100000.0;

std::unordered_map<AcDbDatabase*, std::unique_ptr<nvkPartSpatialIndex>>& indexes()
{
    static std::unordered_map<AcDbDatabase*, std::unique_ptr<nvkPartSpatialIndex>> all;
    return all;
}

// Erasing the entry runs the index's destructor, which still calls the drawing to remove its
// reactor, so the drawing object must exist at this point.
void dropIndex(AcDbDatabase* db) { indexes().erase(db); }

// Borders count as overlap: boxes that merely touch are reported.
bool overlaps(const AcDbExtents& a, const AcDbExtents& b, bool inPlan = false)
{
    const AcGePoint3d amin = a.minPoint(), amax = a.maxPoint(), bmin = b.minPoint(), bmax = b.maxPoint();
    return amin.x <= bmax.x && bmin.x <= amax.x && amin.y <= bmax.y && bmin.y <= amax.y &&
           (inPlan || (amin.z <= bmax.z && bmin.z <= amax.z));
}

// Rounds down rather than toward zero, so cell 0 is no wider than the others: with a cell of 1000,
// -500 falls into cell -1. The clamp keeps the conversion to int defined and the number within
// what key() can pack; coordinates beyond it share the outermost cell.
int cellOf(double value, double cell)
{
    const double c = std::floor(value / cell);
    return static_cast<int>(std::clamp(c, -1.0e6, 1.0e6));
}

}  // namespace

// Passes on the ids of entities and ignores other objects. It holds a plain pointer to its index,
// so it must be unregistered before the index goes, which the destructor does.
class nvkPartSpatialIndex::Reactor : public AcDbDatabaseReactor {
public:
    explicit Reactor(nvkPartSpatialIndex* index) : m_index(index) {}
    void objectAppended(const AcDbDatabase*, const AcDbObject* object) override
    {
        if (AcDbEntity::cast(object)) m_index->noteChanged(object->objectId());
    }
    void objectModified(const AcDbDatabase*, const AcDbObject* object) override
    {
        if (AcDbEntity::cast(object)) m_index->noteChanged(object->objectId());
    }
    void objectErased(const AcDbDatabase*, const AcDbObject* object, bool erased) override
    {
        if (AcDbEntity::cast(object)) m_index->noteErased(object->objectId(), erased);
    }

private:
    nvkPartSpatialIndex* m_index;
};

// Creating an index does not scan anything yet; the first query does. The pointer stays good until
// the drawing goes or forget() is called, so callers fetch it anew instead of keeping it.
nvkPartSpatialIndex* nvkPartSpatialIndex::forDatabase(AcDbDatabase* db)
{
    if (!db) db = acdbHostApplicationServices()->workingDatabase();
    if (!db) return nullptr;
    // One listener serves the indexes of all drawings, hence it is registered only once.
    static bool listening = false;
    if (!listening) {
        arxAddDatabaseGoneListener(&dropIndex);
        listening = true;
    }
    auto& all = indexes();
    auto found = all.find(db);
    if (found == all.end()) found = all.emplace(db, std::make_unique<nvkPartSpatialIndex>(db)).first;
    return found->second.get();
}

void nvkPartSpatialIndex::forget(AcDbDatabase* db) { indexes().erase(db); }

nvkPartSpatialIndex::nvkPartSpatialIndex(AcDbDatabase* db) : m_db(db), m_reactor(std::make_unique<Reactor>(this))
{
    m_db->addReactor(m_reactor.get());
}

// The tables end with the pool that holds them (their destructors would only give back, block
// by block, memory the pool releases whole).
nvkPartSpatialIndex::~nvkPartSpatialIndex() { m_db->removeReactor(m_reactor.get()); }

// The tables are placed in the pool and their destructor is not run, so they must hold nothing
// that comes from outside the pool. The pool has to be constructed first, which the order of the
// members in the class ensures.
nvkPartSpatialIndex::Tables* nvkPartSpatialIndex::makeTables(std::pmr::memory_resource& pool)
{
    return new (pool.allocate(sizeof(Tables), alignof(Tables))) Tables(&pool);
}

// Packs three cell numbers into 21 bits each. Adding 2^20 = 1048576 makes them non-negative: the
// clamped limits -1000000 and 1000000 become 48576 and 2048576, both below 2^21 = 2097152, so
// different cells get different keys.
std::uint64_t nvkPartSpatialIndex::key(int x, int y, int z)
{
    auto part = [](int v) { return static_cast<std::uint64_t>(static_cast<std::uint32_t>(v + (1 << 20)) & 0x1fffff); };
    return (part(x) << 42) | (part(y) << 21) | part(z);
}

// Both ends are inclusive. The numbers hold only for the current cell size, which is why a new
// size needs every entry inserted again.
void nvkPartSpatialIndex::cellRange(const AcDbExtents& box, int lo[3], int hi[3]) const
{
    const AcGePoint3d a = box.minPoint(), b = box.maxPoint();
    lo[0] = cellOf(a.x, m_cell);
    lo[1] = cellOf(a.y, m_cell);
    lo[2] = cellOf(a.z, m_cell);
    hi[0] = cellOf(b.x, m_cell);
    hi[1] = cellOf(b.y, m_cell);
    hi[2] = cellOf(b.z, m_cell);
}

// False with `retry` set means the entity is being written and should be measured later; false
// without it means it does not belong in the index: erased, not to be opened, outside model space
// or without valid extents.
bool nvkPartSpatialIndex::measure(AcDbObjectId id, AcDbExtents& extents, bool& retry) const
{
    retry = false;
    if (id.isNull() || id.isErased()) return false;
    AcDbEntity* entity = nullptr;
    Acad::ErrorStatus es = acdbOpenObject(entity, id, AcDb::kForRead);
    if (es == Acad::eWasOpenForWrite) {
        retry = true;  // measured when its writer has closed it
        return false;
    }
    if (es != Acad::eOk) return false;
    const bool inModelSpace = entity->ownerId() == m_db->modelSpaceId();
    const bool ok = inModelSpace && entity->getGeomExtents(extents) == Acad::eOk && extents.isValid();
    entity->close();
    return ok;
}

// Measures everything before inserting anything, because the cell size depends on all extents and
// must be fixed before the first cell range is computed.
void nvkPartSpatialIndex::rebuild()
{
    m_cells.clear();
    m_entries.clear();
    m_freeEntries.clear();
    m_byId.clear();
    m_large.clear();
    m_dirty.clear();
    // Runs parallel to m_entries, so the two are emptied together.
    m_seen.clear();
    m_lowestZ = 0;
    m_highestZ = -1;
    std::vector<std::pair<AcDbObjectId, AcDbExtents>> found;
    double sideSum = 0.0;
    for (AcDbObjectId id : m_db->allObjectIds()) {
        AcDbExtents extents;
        bool retry = false;
        if (measure(id, extents, retry)) {
            const AcGeVector3d size = extents.maxPoint() - extents.minPoint();
            sideSum += std::max({size.x, size.y, size.z});
            found.emplace_back(id, extents);
        } else if (retry) {
            m_dirty.insert(id);
        }
    }
    // Largest sides of 400, 600 and 2000 have a mean of 1000 and give a cell of 2000. The check
    // for an empty drawing avoids dividing by zero.
    m_cell = found.empty() ? 1000.0 : std::clamp(2.0 * sideSum / static_cast<double>(found.size()), kMinCell, kMaxCell);
    m_entries.reserve(found.size());
    for (const auto& [id, extents] : found) insert(id, extents);
    m_built = true;
}

// The flush also follows a fresh scan, since the scan may have left entities in m_dirty that were
// open for write.
void nvkPartSpatialIndex::ensureBuilt()
{
    if (!m_built) rebuild();
    flushDirty();
}

// The id must not be in the index already: a second entry would take over the id lookup, and
// remove() could no longer reach the first one's cells. flushDirty therefore removes before it
// inserts.
void nvkPartSpatialIndex::insert(AcDbObjectId id, const AcDbExtents& extents)
{
    std::uint32_t index;
    if (!m_freeEntries.empty()) {
        // A reused slot keeps its old visit stamp, which does no harm because every collect() uses
        // a new stamp.
        index = m_freeEntries.back();
        m_freeEntries.pop_back();
    } else {
        index = static_cast<std::uint32_t>(m_entries.size());
        m_entries.emplace_back();
        m_seen.push_back(0);
    }
    Entry& entry = m_entries[index];
    // Resets the `large` flag a former user of the slot may have left.
    entry = Entry();
    entry.id = id;
    entry.extents = extents;
    cellRange(extents, entry.lo, entry.hi);
    // Lowest above highest marks a grid without entries, so the first entry sets both. Afterwards
    // the range only widens; removing an entry does not narrow it, a rebuild starts it over.
    if (m_lowestZ > m_highestZ) {
        m_lowestZ = entry.lo[2];
        m_highestZ = entry.hi[2];
    } else {
        m_lowestZ = std::min(m_lowestZ, entry.lo[2]);
        m_highestZ = std::max(m_highestZ, entry.hi[2]);
    }
    // Counted in double because the product can exceed an int. With a cell of 1000, a slab from
    // the origin to (30000, 30000, 200) covers 31 * 31 * 1 = 961 cells and goes to the large list,
    // while a 6000 long pipe along X covers about 7.
    const double cells = double(entry.hi[0] - entry.lo[0] + 1) * double(entry.hi[1] - entry.lo[1] + 1) *
                         double(entry.hi[2] - entry.lo[2] + 1);
    if (cells > kMaxCellsPerEntry) {
        entry.large = true;
        m_large.push_back(index);
    } else {
        for (int x = entry.lo[0]; x <= entry.hi[0]; ++x)
            for (int y = entry.lo[1]; y <= entry.hi[1]; ++y)
                for (int z = entry.lo[2]; z <= entry.hi[2]; ++z) m_cells[key(x, y, z)].push_back(index);
    }
    m_byId[id] = index;
}

// Works from the cell range stored at insertion, not from the entity, which may have moved or been
// erased since. An id that is not in the index is ignored.
void nvkPartSpatialIndex::remove(AcDbObjectId id)
{
    auto found = m_byId.find(id);
    if (found == m_byId.end()) return;
    const std::uint32_t index = found->second;
    m_byId.erase(found);
    Entry& entry = m_entries[index];
    // Fills the gap with the last element instead of shifting the rest; the order within a list
    // carries no meaning.
    auto drop = [index](auto& list) {
        auto it = std::find(list.begin(), list.end(), index);
        if (it != list.end()) {
            *it = list.back();
            list.pop_back();
        }
    };
    if (entry.large) {
        drop(m_large);
    } else {
        for (int x = entry.lo[0]; x <= entry.hi[0]; ++x)
            for (int y = entry.lo[1]; y <= entry.hi[1]; ++y)
                for (int z = entry.lo[2]; z <= entry.hi[2]; ++z) {
                    auto cell = m_cells.find(key(x, y, z));
                    if (cell == m_cells.end()) continue;
                    drop(cell->second);
                    // Empty cells are taken out so that m_cells.size() stays the number of
                    // occupied cells, which collect() uses to choose its way through the grid.
                    if (cell->second.empty()) m_cells.erase(cell);
                }
    }
    // The slot stays where it is, because other cells refer to their entries by slot number; the
    // null id marks it as free.
    entry.id = AcDbObjectId();
    m_freeEntries.push_back(index);
}

// Before the first scan there is nothing to note, as that scan measures every entity anyway.
void nvkPartSpatialIndex::noteChanged(AcDbObjectId id)
{
    if (m_built) m_dirty.insert(id);
}

// An erased entity can leave at once because that needs only stored data; an unerased one has to
// be opened and measured, so it waits for the next query.
void nvkPartSpatialIndex::noteErased(AcDbObjectId id, bool erased)
{
    if (!m_built) return;
    if (erased) {
        remove(id);
        m_dirty.erase(id);
    } else {
        m_dirty.insert(id);
    }
}

// The old entry goes first in every case, so an entity that moved out of model space simply stays
// out. One still open for write is absent until a later flush can measure it.
void nvkPartSpatialIndex::flushDirty()
{
    if (m_dirty.empty()) return;
    std::unordered_set<AcDbObjectId> pending;
    for (AcDbObjectId id : m_dirty) {
        remove(id);
        AcDbExtents extents;
        bool retry = false;
        if (measure(id, extents, retry)) insert(id, extents);
        else if (retry) pending.insert(id);
    }
    // Only the ids to be retried remain noted.
    m_dirty.swap(pending);
}

void nvkPartSpatialIndex::query(const AcDbExtents& box, std::vector<AcDbObjectId>& ids) { collect(box, false, ids); }

void nvkPartSpatialIndex::queryPlan(const AcDbExtents& box, std::vector<AcDbObjectId>& ids) { collect(box, true, ids); }

// Changes waiting in m_dirty are worked in before the cells are walked, so the lists being walked
// do not change underneath. An invalid box gives an empty result.
void nvkPartSpatialIndex::collect(const AcDbExtents& box, bool inPlan, std::vector<AcDbObjectId>& ids)
{
    ids.clear();
    ensureBuilt();
    if (!box.isValid()) return;
    // When the counter wraps, old stamps could match new ones, so all are reset. 0 is skipped
    // because fresh slots carry it and would pass for already visited.
    if (++m_stamp == 0) {
        std::fill(m_seen.begin(), m_seen.end(), 0);
        m_stamp = 1;
    }
    // An entity lies in every cell it covers, and the stamp makes it count once. Sharing a cell is
    // only a hint: with a cell of 1000, extents of 0 to 100 and a box of 800 to 900 meet in cell 0
    // without overlapping, so the extents are compared too.
    auto visit = [&](std::uint32_t index) {
        if (m_seen[index] == m_stamp) return;
        m_seen[index] = m_stamp;
        const Entry& entry = m_entries[index];
        if (entry.id.isNull() || entry.id.isErased()) return;
        if (overlaps(entry.extents, box, inPlan)) ids.push_back(entry.id);
    };
    int lo[3], hi[3];
    cellRange(box, lo, hi);
    if (inPlan) {
        // Every height an entry was ever entered at: the cells in between are all there may be.
        lo[2] = m_lowestZ;
        hi[2] = m_highestZ;
    }
    // A plan query over 10 x 10 cells and 40 heights would look up 4000 cells; if only 900 are
    // occupied, those 900 are walked instead. The exact test in visit makes both ways give the
    // same ids.
    const double cells = double(hi[0] - lo[0] + 1) * double(hi[1] - lo[1] + 1) * double(hi[2] - lo[2] + 1);
    if (cells > static_cast<double>(m_cells.size())) {
        // A box larger than the occupied grid: walking the occupied cells is cheaper.
        for (auto& [cellKey, list] : m_cells)
            for (std::uint32_t index : list) visit(index);
    } else {
        for (int x = lo[0]; x <= hi[0]; ++x)
            for (int y = lo[1]; y <= hi[1]; ++y)
                for (int z = lo[2]; z <= hi[2]; ++z) {
                    auto cell = m_cells.find(key(x, y, z));
                    if (cell == m_cells.end()) continue;
                    for (std::uint32_t index : cell->second) visit(index);
                }
    }
    // Large entries are in no cell, so they are tested on each query.
    for (std::uint32_t index : m_large) visit(index);
}

bool nvkPartSpatialIndex::extentsOf(AcDbObjectId id, AcDbExtents& extents)
{
    ensureBuilt();
    auto found = m_byId.find(id);
    if (found == m_byId.end()) return false;
    extents = m_entries[found->second].extents;
    return true;
}

// Entities waiting for their writer to close them are not counted.
std::size_t nvkPartSpatialIndex::size()
{
    ensureBuilt();
    return m_byId.size();
}

// Compares only address, length and both ends, so its cost does not grow with the list. An id
// found at a changed position in between is noticed by collect().
bool nvkIndexedIdList::stale(const AcDbObjectIdArray& list, AcDbDatabase* db) const
{
    const int length = list.length();
    if (db != m_db || length != m_length || list.asArrayPtr() != m_data) return true;
    return length > 0 && (list.first() != m_first || list.last() != m_last);
}

// Chains the positions of a repeated id: for the list A, B, A, C, A the first position of A is 0,
// and m_nextPosition leads from 0 to 2, from 2 to 4, and there to -1.
void nvkIndexedIdList::rebuild(const AcDbObjectIdArray& list, AcDbDatabase* db, nvkPartSpatialIndex& index)
{
    m_db = db;
    m_data = list.asArrayPtr();
    m_length = list.length();
    m_first = m_length > 0 ? list.first() : AcDbObjectId();
    m_last = m_length > 0 ? list.last() : AcDbObjectId();
    m_firstPosition.clear();
    m_firstPosition.reserve(static_cast<std::size_t>(m_length));
    m_nextPosition.assign(static_cast<std::size_t>(m_length), -1);
    m_unindexed.clear();
    std::unordered_map<AcDbObjectId, int> lastPosition;
    AcDbExtents extents;
    for (int i = 0; i < m_length; ++i) {
        const AcDbObjectId id = list[i];
        if (m_firstPosition.emplace(id, i).second) {
            lastPosition[id] = i;
        } else {
            int& last = lastPosition[id];
            m_nextPosition[static_cast<std::size_t>(last)] = i;
            last = i;
        }
        // Noted for each position, so a repeated id the index does not hold appears here at all
        // its places.
        if (!index.extentsOf(id, extents)) m_unindexed.push_back(i);
    }
}

// Answers false as soon as an id no longer stands where the lookup has it; `positions` is then
// incomplete and must not be used. The list must have the length the lookup was made for, since
// stored positions serve as subscripts.
bool nvkIndexedIdList::collect(const AcDbObjectIdArray& list, const AcDbExtents& box, nvkPartSpatialIndex& index,
                               std::vector<int>& positions)
{
    positions.clear();
    index.query(box, m_found);
    for (const AcDbObjectId& id : m_found) {
        auto found = m_firstPosition.find(id);
        if (found == m_firstPosition.end()) continue;
        for (int at = found->second; at >= 0; at = m_nextPosition[static_cast<std::size_t>(at)]) {
            if (list[at] != id) return false;
            positions.push_back(at);
        }
    }
    // An entry the index did not hold when the lookup was made: walked always (it may have
    // come into the index since, hence the duplicates dropped below).
    for (int at : m_unindexed) positions.push_back(at);
    // Ids arrive in grid order, so sorting restores the order of the list.
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    return true;
}

// The drawing is taken from the first id, so the list is expected to belong to one drawing. An
// empty list ends in the fallback below and yields nothing.
void nvkIndexedIdList::near(const AcDbObjectIdArray& list, const AcDbExtents& box, std::vector<int>& positions)
{
    positions.clear();
    AcDbDatabase* db = list.isEmpty() ? nullptr : list.first().database();
    nvkPartSpatialIndex* index = db ? nvkPartSpatialIndex::forDatabase(db) : nullptr;
    if (!index) {
        // No drawing to index: every entry.
        for (int i = 0; i < list.length(); ++i) positions.push_back(i);
        return;
    }
    // Has to come before collect(), which relies on the stored length.
    if (stale(list, db)) rebuild(list, db, *index);
    if (!collect(list, box, *index, positions)) {
        rebuild(list, db, *index);
        // Needs no second check: the lookup has just been made from this very list, so each
        // position matches.
        collect(list, box, *index, positions);
    }
}
