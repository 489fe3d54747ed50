#include "AcGiGraphicsCache.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>

#include "AcDbDatabase.h"
#include "AcDbObject.h"
#include "AcDbObjectSlot.h"
#include "AcGiDrawRecorder.h"

namespace {

std::uint64_t g_displayConfiguration = 0;

// Collects the slots a draw looks at, each once, with its stamp at that moment.
struct SlotCollector {
    std::vector<EntityGraphics::ObjectStamp>* objects = nullptr;

    static void notify(void* context, AcDbObjectSlot* slot)
    {
        auto& objects = *static_cast<SlotCollector*>(context)->objects;
        // Draws look at a handful of objects, most of them more than once: the last few
        // entries catch the repeats without a set.
        for (auto it = objects.rbegin(); it != objects.rend(); ++it)
            if (it->slot == slot) return;
        objects.push_back({slot, slot->changeStamp});
    }
};

// Installs the collector for one scope and puts back the observer that was there.
class ObservingScope {
public:
    explicit ObservingScope(SlotCollector& collector)
        : m_previous(arxSetSlotObserver({&SlotCollector::notify, &collector}))
    {
    }
    ~ObservingScope() { arxSetSlotObserver(m_previous); }
    ObservingScope(const ObservingScope&) = delete;
    ObservingScope& operator=(const ObservingScope&) = delete;

private:
    ArxSlotObserver m_previous;
};

void noteTraitObjects(const DrawRecord& record, SlotCollector& collector)
{
    for (const DrawPrimitive& primitive : record.primitives) {
        for (const AcDbObjectId& id : {primitive.traits.layerId, primitive.traits.linetypeId,
                                       primitive.traits.materialId})
            if (!id.isNull() && arxSlotIsLive(id.slot())) SlotCollector::notify(&collector, id.slot());
    }
}

// Exact: a draw asked the value, and a replay must answer what a draw would be told now.
bool same(const AcGePoint3d& a, const AcGePoint3d& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
bool same(const AcGeVector3d& a, const AcGeVector3d& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

bool sameViewport(const ViewportState& a, const ViewportState& b)
{
    return same(a.cameraLocation, b.cameraLocation) && same(a.cameraTarget, b.cameraTarget) &&
           same(a.upVector, b.upVector);
}

}  // namespace

std::uint64_t acgiDisplayConfigurationStamp() { return g_displayConfiguration; }

void acgiNoteDisplayConfigurationChanged() { ++g_displayConfiguration; }

bool AcGiViewSettings::answersAlike(const AcGiViewSettings& other, unsigned asked) const
{
    if ((asked & kAcGiAskedRegenType) && regenType != other.regenType) return false;
    if ((asked & kAcGiAskedPlotGeneration) && plotGeneration != other.plotGeneration) return false;
    if ((asked & kAcGiAskedCamera) && !sameViewport(viewport, other.viewport)) return false;
    if ((asked & kAcGiAskedViewDirection) && !same(viewport.viewDirection(), other.viewport.viewDirection()))
        return false;
    if ((asked & kAcGiAskedClipping) &&
        (viewport.clipFront != other.viewport.clipFront || viewport.clipBack != other.viewport.clipBack ||
         viewport.frontClip != other.viewport.frontClip || viewport.backClip != other.viewport.backClip))
        return false;
    if ((asked & kAcGiAskedPerspective) && viewport.perspective != other.viewport.perspective) return false;
    if ((asked & kAcGiAskedDeviation) && deviations != other.deviations) return false;
    return true;
}

bool AcGiViewSettings::sameAs(const AcGiViewSettings& other) const
{
    const ViewportState& a = viewport;
    const ViewportState& b = other.viewport;
    return regenType == other.regenType && plotGeneration == other.plotGeneration && sameViewport(a, b) &&
           a.perspective == b.perspective && a.clipFront == b.clipFront && a.clipBack == b.clipBack &&
           a.frontClip == b.frontClip && a.backClip == b.backClip && deviations == other.deviations;
}

AcGiGraphicsCache::AcGiGraphicsCache() = default;

AcGiGraphicsCache::~AcGiGraphicsCache() = default;

namespace {

template <class T>
std::size_t heapBytes(const std::vector<T>& v)
{
    return v.capacity() * sizeof(T);
}

std::size_t heapBytes(const std::wstring& text)
{
    // Short texts live inside the string itself.
    return text.capacity() > 3 ? (text.capacity() + 1) * sizeof(wchar_t) : 0;
}

// What one entity's kept graphics take, close enough to hold a budget.
std::size_t graphicsBytes(const EntityGraphics& graphics)
{
    const DrawRecord& record = graphics.record;
    std::size_t bytes = sizeof(EntityGraphics) + heapBytes(graphics.objects) + heapBytes(record.primitives) +
                        heapBytes(record.deviationQueries) + heapBytes(record.rejectedCalls);
    for (const DrawPrimitive& p : record.primitives) {
        bytes += heapBytes(p.points) + heapBytes(p.pointNormals) + heapBytes(p.pointMarkers) + heapBytes(p.faceList) +
                 heapBytes(p.edgeVisibility) + heapBytes(p.edgeColors) + heapBytes(p.edgeMarkers) +
                 heapBytes(p.faceColors) + heapBytes(p.faceNormals) + heapBytes(p.faceVisibility) +
                 heapBytes(p.vertexNormals) + heapBytes(p.text) + heapBytes(p.className);
    }
    return bytes;
}

// The kept record without the spare room its lists grew with while it was drawn.
void compact(EntityGraphics& graphics)
{
    DrawRecord& record = graphics.record;
    graphics.objects.shrink_to_fit();
    record.primitives.shrink_to_fit();
    record.deviationQueries.shrink_to_fit();
    record.rejectedCalls.shrink_to_fit();
    for (DrawPrimitive& p : record.primitives) {
        p.points.shrink_to_fit();
        p.faceList.shrink_to_fit();
    }
}

}  // namespace

// The shared counts of kept graphics, a small block each, handed out front to back from large
// pieces: a regeneration that replays entity after entity in drawing order then counts its
// hand-outs in neighbouring blocks (several to a cache line) instead of one place per entity
// among the graphics' own storage. Freed blocks are handed out again. Handed-out graphics hold
// the pool through their allocator, so it lives until the last of them is released, even past
// the cache.
class AcGiGraphicsCache::Pool {
public:
    void* allocate(std::size_t bytes)
    {
        if (m_blockSize == 0) m_blockSize = bytes;
        if (bytes != m_blockSize) return ::operator new(bytes);
        if (m_free) {
            void* block = m_free;
            m_free = *static_cast<void**>(m_free);
            return block;
        }
        if (m_next == m_end) {
            const std::size_t pieceBytes = m_blockSize * kBlocksPerPiece;
            m_pieces.push_back(std::make_unique<std::byte[]>(pieceBytes));
            m_next = m_pieces.back().get();
            m_end = m_next + pieceBytes;
        }
        void* block = m_next;
        m_next += m_blockSize;
        return block;
    }
    void deallocate(void* block, std::size_t bytes)
    {
        if (bytes != m_blockSize) {
            ::operator delete(block);
            return;
        }
        *static_cast<void**>(block) = m_free;
        m_free = block;
    }

private:
    static constexpr std::size_t kBlocksPerPiece = 2048;
    std::size_t m_blockSize = 0;
    std::vector<std::unique_ptr<std::byte[]>> m_pieces;
    std::byte* m_next = nullptr;
    std::byte* m_end = nullptr;
    void* m_free = nullptr;
};

namespace {

template <class T>
struct PoolAllocator {
    using value_type = T;
    std::shared_ptr<AcGiGraphicsCache::Pool> pool;

    explicit PoolAllocator(std::shared_ptr<AcGiGraphicsCache::Pool> p) : pool(std::move(p)) {}
    template <class U>
    PoolAllocator(const PoolAllocator<U>& other) : pool(other.pool)
    {
    }
    T* allocate(std::size_t n)
    {
        static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "pool blocks are aligned as operator new");
        return static_cast<T*>(pool->allocate(n * sizeof(T)));
    }
    void deallocate(T* block, std::size_t n) { pool->deallocate(block, n * sizeof(T)); }
    template <class U>
    bool operator==(const PoolAllocator<U>& other) const
    {
        return pool == other.pool;
    }
    template <class U>
    bool operator!=(const PoolAllocator<U>& other) const
    {
        return pool != other.pool;
    }
};

}  // namespace

std::size_t AcGiGraphicsCache::budgetFor(AcDbObjectId entityId) const
{
    if (m_budgetSet) return m_budget;
    const AcDbDatabase* db = entityId.database();
    const std::size_t objects = db ? db->numberOfObjects() : 0;
    return std::max(kDefaultMemoryBudget, objects * kBytesPerObject);
}

void AcGiGraphicsCache::clear()
{
    // Storage is given back, not kept for a drawing that may never be pictured again.
    std::vector<Entry>().swap(m_entries);
    std::vector<std::uint32_t>().swap(m_index);
    m_kept = 0;
    m_bytes = 0;
    m_pool.reset();
}

std::size_t AcGiGraphicsCache::home(const AcDbObjectSlot* slot) const
{
    // Every bit of the address mixed into every bit of the place: a drawing's slots lie side by
    // side at a fixed stride, and any hash that keeps their order piles runs of them onto each
    // other (long probes); scattered places cost one look each.
    const auto address = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(slot));
    std::uint64_t mixed = address >> 3;
    mixed ^= mixed >> 33;
    mixed *= 0xff51afd7ed558ccdull;
    mixed ^= mixed >> 33;
    mixed *= 0xc4ceb9fe1a85ec53ull;
    mixed ^= mixed >> 33;
    return static_cast<std::size_t>(mixed) & (m_index.size() - 1);
}

std::size_t AcGiGraphicsCache::findPlace(const AcDbObjectSlot* slot) const
{
    if (m_index.empty() || !slot) return std::size_t(-1);
    const std::size_t mask = m_index.size() - 1;
    for (std::size_t place = home(slot);; place = (place + 1) & mask) {
        const std::uint32_t number = m_index[place];
        if (number == 0) return std::size_t(-1);
        if (m_entries[number - 1].slot == slot) return place;
    }
}

const AcGiGraphicsCache::Entry* AcGiGraphicsCache::find(const AcDbObjectSlot* slot) const
{
    const std::size_t place = findPlace(slot);
    return place == std::size_t(-1) ? nullptr : &m_entries[m_index[place] - 1];
}

AcGiGraphicsCache::Entry* AcGiGraphicsCache::find(const AcDbObjectSlot* slot)
{
    return const_cast<Entry*>(static_cast<const AcGiGraphicsCache&>(*this).find(slot));
}

AcGiGraphicsCache::Entry& AcGiGraphicsCache::insert(AcDbObjectSlot* slot)
{
    if ((m_entries.size() + 1) * 2 > m_index.size()) {
        m_index.assign(std::max<std::size_t>(64, m_index.size() * 2), 0);
        const std::size_t mask = m_index.size() - 1;
        for (std::size_t i = 0; i < m_entries.size(); ++i) {
            std::size_t place = home(m_entries[i].slot);
            while (m_index[place]) place = (place + 1) & mask;
            m_index[place] = static_cast<std::uint32_t>(i + 1);
        }
    }
    const std::size_t mask = m_index.size() - 1;
    std::size_t place = home(slot);
    while (m_index[place]) place = (place + 1) & mask;
    Entry& entry = m_entries.emplace_back();
    entry.slot = slot;
    m_index[place] = static_cast<std::uint32_t>(m_entries.size());
    return entry;
}

void AcGiGraphicsCache::release(Entry& entry)
{
    if (!entry.graphics) return;
    m_bytes -= std::min(m_bytes, graphicsBytes(*entry.graphics));
    --m_kept;
    entry.graphics.reset();
}

void AcGiGraphicsCache::forget(Entry& entry)
{
    release(entry);
    const std::size_t number = static_cast<std::size_t>(&entry - m_entries.data()) + 1;
    // The index place goes first: later places of the same run move back into the gap, so
    // that every entry stays reachable from its home place without marks for removed ones.
    const std::size_t mask = m_index.size() - 1;
    std::size_t gap = findPlace(entry.slot);
    m_index[gap] = 0;
    for (std::size_t place = (gap + 1) & mask; m_index[place]; place = (place + 1) & mask) {
        const std::size_t wanted = home(m_entries[m_index[place] - 1].slot);
        // The entry may fill the gap when its home is not within (gap, place].
        if (((place - wanted) & mask) >= ((place - gap) & mask)) {
            m_index[gap] = m_index[place];
            m_index[place] = 0;
            gap = place;
        }
    }
    // The last entry takes the freed place in the list.
    const std::size_t last = m_entries.size();
    if (number != last) {
        m_index[findPlace(m_entries[last - 1].slot)] = static_cast<std::uint32_t>(number);
        m_entries[number - 1] = std::move(m_entries[last - 1]);
    }
    m_entries.pop_back();
}

std::uint64_t AcGiGraphicsCache::configuration() const { return m_followsConfiguration ? g_displayConfiguration : 0; }

bool AcGiGraphicsCache::valid(const EntityGraphics& graphics, const AcGiViewSettings& settings) const
{
    if (graphics.displayConfiguration != configuration()) return false;
    for (const EntityGraphics::ObjectStamp& object : graphics.objects)
        if (object.slot->changeStamp != object.stamp) return false;
    return graphics.view.answersAlike(settings, graphics.askedViewValues);
}

std::uint64_t AcGiGraphicsCache::viewNumber(const AcGiDrawRecorder& recorder)
{
    const AcGiViewSettings settings = recorder.viewSettings();
    if (m_viewNumber == 0 || !settings.sameAs(m_view)) {
        m_view = settings;
        ++m_viewNumber;
    }
    return m_viewNumber;
}

bool AcGiGraphicsCache::valid(Entry& entry, const AcGiDrawRecorder& recorder)
{
    const std::uint64_t now = arxLastChangeStamp();
    const std::uint64_t view = viewNumber(recorder);
    if (entry.unchangedAt == now && entry.alikeInView == view && entry.displayConfiguration == configuration())
        return true;
    if (!valid(*entry.graphics, m_view)) return false;
    entry.unchangedAt = now;
    entry.alikeInView = view;
    entry.displayConfiguration = configuration();
    return true;
}

bool AcGiGraphicsCache::isValid(AcDbObjectId entityId, const AcGiDrawRecorder& recorder) const
{
    const Entry* entry = find(entityId.slot());
    return entry && entry->graphics && valid(*entry->graphics, recorder.viewSettings());
}

std::shared_ptr<const EntityGraphics> AcGiGraphicsCache::regenerate(AcGiDrawRecorder& recorder,
                                                                     AcDbObjectId entityId,
                                                                     Acad::ErrorStatus* status)
{
    if (status) *status = Acad::eOk;
    AcDbObjectSlot* slot = entityId.slot();
    // A regeneration asks for the entities in drawing order, the order their entries were
    // made in: the entry after the last one asked for is looked at first, without hashing.
    Entry* entry = slot && m_next < m_entries.size() && m_entries[m_next].slot == slot ? &m_entries[m_next] : find(slot);
    if (entry) m_next = static_cast<std::size_t>(entry - m_entries.data()) + 1;
    if (entry && entry->graphics) {
        if (valid(*entry, recorder)) {
            ++m_statistics.replays;
            return entry->graphics;
        }
        release(*entry);
    }

    // Drawn into storage of its own first: the pool takes only what is kept.
    EntityGraphics drawn;
    drawn.displayConfiguration = configuration();
    SlotCollector collector{&drawn.objects};
    AcDbObject* entity = nullptr;
    Acad::ErrorStatus es;
    bool ok = false;
    {
        ObservingScope observing(collector);
        es = acdbOpenObject(entity, entityId, AcDb::kForRead);
        if (es == Acad::eOk) {
            ok = recorder.drawEntityApart(entity, drawn);
            entity->close();
        }
    }
    if (status) *status = es;
    // Looked up again: a draw may have regenerated through this cache and moved the entries.
    entry = find(slot);
    if (es != Acad::eOk || !ok) {
        if (entry) forget(*entry);
        if (es != Acad::eOk) return nullptr;
        ++m_statistics.draws;
        return nullptr;
    }
    ++m_statistics.draws;
    noteTraitObjects(drawn.record, collector);
    compact(drawn);
    // The count lives in the pool beside its neighbours' counts, the graphics on their own.
    if (!m_pool) m_pool = std::make_shared<Pool>();
    auto owner = std::allocate_shared<std::unique_ptr<const EntityGraphics>>(
        PoolAllocator<std::unique_ptr<const EntityGraphics>>(m_pool),
        std::make_unique<const EntityGraphics>(std::move(drawn)));
    std::shared_ptr<const EntityGraphics> graphics(owner, owner->get());
    if (!entry && m_policy == KeepPolicy::FromSecondDraw) {
        insert(slot);  // a mark: kept when it is drawn again
        return graphics;
    }
    const std::size_t bytes = graphicsBytes(*graphics);
    if (m_bytes + bytes > budgetFor(entityId)) {
        // Drawn, but not kept; a mark of the one-off policy stays a mark.
        if (entry && m_policy == KeepPolicy::FromFirstDraw) forget(*entry);
        return graphics;
    }
    if (entry) release(*entry);
    else entry = &insert(slot);
    m_bytes += bytes;
    ++m_kept;
    entry->graphics = graphics;
    entry->unchangedAt = 0;
    entry->alikeInView = 0;
    entry->displayConfiguration = 0;
    return graphics;
}
