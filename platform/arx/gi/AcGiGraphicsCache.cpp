#include "AcGiGraphicsCache.h"

#include <algorithm>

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

std::size_t AcGiGraphicsCache::budgetFor(AcDbObjectId entityId) const
{
    if (m_budgetSet) return m_budget;
    const AcDbDatabase* db = entityId.database();
    const std::size_t objects = db ? db->numberOfObjects() : 0;
    return std::max(kDefaultMemoryBudget, objects * kBytesPerObject);
}

void AcGiGraphicsCache::clear()
{
    m_table.clear();
    m_count = 0;
    m_bytes = 0;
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
    return static_cast<std::size_t>(mixed) & (m_table.size() - 1);
}

const AcGiGraphicsCache::Entry* AcGiGraphicsCache::find(const AcDbObjectSlot* slot) const
{
    if (m_table.empty() || !slot) return nullptr;
    const std::size_t mask = m_table.size() - 1;
    for (std::size_t place = home(slot);; place = (place + 1) & mask) {
        const Entry& entry = m_table[place];
        if (entry.slot == slot) return &entry;
        if (!entry.slot) return nullptr;
    }
}

AcGiGraphicsCache::Entry* AcGiGraphicsCache::find(const AcDbObjectSlot* slot)
{
    return const_cast<Entry*>(static_cast<const AcGiGraphicsCache&>(*this).find(slot));
}

void AcGiGraphicsCache::insert(Entry entry)
{
    if (Entry* kept = find(entry.slot)) {
        *kept = std::move(entry);
        return;
    }
    if ((m_count + 1) * 2 > m_table.size()) {
        std::vector<Entry> old = std::move(m_table);
        m_table = std::vector<Entry>(std::max<std::size_t>(64, old.size() * 2));
        m_count = 0;
        for (Entry& moved : old)
            if (moved.slot) insert(std::move(moved));
    }
    const std::size_t mask = m_table.size() - 1;
    std::size_t place = home(entry.slot);
    while (m_table[place].slot) place = (place + 1) & mask;
    m_table[place] = std::move(entry);
    ++m_count;
}

void AcGiGraphicsCache::forget(Entry* entry)
{
    const std::size_t bytes = graphicsBytes(*entry->graphics);
    m_bytes -= std::min(m_bytes, bytes);
    // Later entries of the same run move back into the gap, so that every entry stays
    // reachable from its home place without marks for removed ones.
    const std::size_t mask = m_table.size() - 1;
    std::size_t gap = static_cast<std::size_t>(entry - m_table.data());
    m_table[gap] = Entry();
    for (std::size_t place = (gap + 1) & mask; m_table[place].slot; place = (place + 1) & mask) {
        const std::size_t wanted = home(m_table[place].slot);
        // The entry may fill the gap when its home is not within (gap, place].
        if (((place - wanted) & mask) >= ((place - gap) & mask)) {
            m_table[gap] = std::move(m_table[place]);
            m_table[place] = Entry();
            gap = place;
        }
    }
    --m_count;
}

bool AcGiGraphicsCache::valid(const EntityGraphics& graphics, const AcGiViewSettings& settings) const
{
    if (graphics.displayConfiguration != g_displayConfiguration) return false;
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
    if (entry.unchangedAt == now && entry.alikeInView == view && entry.displayConfiguration == g_displayConfiguration)
        return true;
    if (!valid(*entry.graphics, m_view)) return false;
    entry.unchangedAt = now;
    entry.alikeInView = view;
    entry.displayConfiguration = g_displayConfiguration;
    return true;
}

bool AcGiGraphicsCache::isValid(AcDbObjectId entityId, const AcGiDrawRecorder& recorder) const
{
    const Entry* entry = find(entityId.slot());
    return entry && valid(*entry->graphics, recorder.viewSettings());
}

std::shared_ptr<const EntityGraphics> AcGiGraphicsCache::regenerate(AcGiDrawRecorder& recorder,
                                                                     AcDbObjectId entityId,
                                                                     Acad::ErrorStatus* status)
{
    if (status) *status = Acad::eOk;
    AcDbObjectSlot* slot = entityId.slot();
    if (Entry* entry = find(slot)) {
        if (valid(*entry, recorder)) {
            ++m_statistics.replays;
            return entry->graphics;
        }
        forget(entry);
    }

    auto graphics = std::make_shared<EntityGraphics>();
    graphics->displayConfiguration = g_displayConfiguration;
    SlotCollector collector{&graphics->objects};
    AcDbObject* entity = nullptr;
    Acad::ErrorStatus es;
    bool drawn = false;
    {
        ObservingScope observing(collector);
        es = acdbOpenObject(entity, entityId, AcDb::kForRead);
        if (es == Acad::eOk) {
            drawn = recorder.drawEntityApart(entity, *graphics);
            entity->close();
        }
    }
    if (status) *status = es;
    if (es != Acad::eOk) return nullptr;
    ++m_statistics.draws;
    if (!drawn) return nullptr;
    noteTraitObjects(graphics->record, collector);
    compact(*graphics);
    std::shared_ptr<const EntityGraphics> kept = std::move(graphics);
    const std::size_t bytes = graphicsBytes(*kept);
    if (m_bytes + bytes > budgetFor(entityId)) return kept;  // drawn, but not kept
    m_bytes += bytes;
    insert(Entry{slot, kept, 0, 0, 0});
    return kept;
}
