#include "AcDbObjectSlot.h"

#include "ArxChangeStamp.h"
#include "MappedRegion.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <map>
#include <new>
#include <vector>

namespace {

// Slots live in chunks of whole pages mapped on their own. A chunk whose slots are all
// retired gives its pages back (madvise): they stay mapped and read as zeros from then on,
// which is exactly a dead slot (no database), so a stale id stays a safe dead id while the
// memory of closed drawings is released. Addresses are never handed out twice.
// A chunk fills one huge page: a drawing of 100,000 objects touches two of them instead of
// a thousand small pages.
constexpr std::size_t kChunkSlots = (std::size_t{2} << 20) / sizeof(AcDbObjectSlot);

struct Chunk {
    AcDbObjectSlot* slots = nullptr;
    std::size_t used = 0;  // slots handed out
    std::size_t live = 0;  // handed out and not retired
    std::size_t mapped = 0;
    bool released = false;
};

struct SlotArena {
    std::vector<Chunk> chunks;
    std::map<std::uintptr_t, std::size_t> ranges;  // chunk start -> index in chunks
};

SlotArena& arena()
{
    static SlotArena instance;
    return instance;
}

constexpr std::size_t chunkBytes()
{
    return kChunkSlots * sizeof(AcDbObjectSlot);
}

Chunk* chunkOf(const void* address)
{
    auto value = reinterpret_cast<std::uintptr_t>(address);
    SlotArena& a = arena();
    // A drawing's slots lie together: closing it asks for the same chunk many times over.
    static std::size_t lastChunk = 0;
    if (lastChunk < a.chunks.size()) {
        const auto start = reinterpret_cast<std::uintptr_t>(a.chunks[lastChunk].slots);
        if (value >= start && value < start + chunkBytes() && (value - start) % sizeof(AcDbObjectSlot) == 0) {
            return &a.chunks[lastChunk];
        }
    }
    auto it = a.ranges.upper_bound(value);
    if (it == a.ranges.begin()) return nullptr;
    --it;
    if (value >= it->first + chunkBytes() || (value - it->first) % sizeof(AcDbObjectSlot) != 0) return nullptr;
    lastChunk = it->second;
    return &a.chunks[it->second];
}

std::uint64_t g_lastChangeStamp = 0;

}  // namespace

ArxSlotObserver g_arxSlotObserver;

ArxSlotObserver arxSetSlotObserver(ArxSlotObserver observer)
{
    ArxSlotObserver previous = g_arxSlotObserver;
    g_arxSlotObserver = observer;
    return previous;
}

std::uint64_t arxChangeStamp(AcDbObjectId id)
{
    AcDbObjectSlot* slot = id.slot();
    arxObserveSlot(slot);
    return slot ? slot->changeStamp : 0;
}

std::uint64_t arxLastChangeStamp() { return g_lastChangeStamp; }

void arxNoteSlotChanged(AcDbObjectSlot* slot)
{
    if (slot) slot->changeStamp = ++g_lastChangeStamp;
}

AcDbObjectSlot* arxNewSlot(AcDbDatabase* database, AcDbHandle handle)
{
    SlotArena& a = arena();
    if (a.chunks.empty() || a.chunks.back().used == kChunkSlots) {
        std::size_t mapped = 0;
        void* memory = arxMapRegion(chunkBytes(), mapped);
        if (!memory) throw std::bad_alloc();
        Chunk chunk;
        chunk.slots = static_cast<AcDbObjectSlot*>(memory);
        chunk.mapped = mapped;
        a.ranges[reinterpret_cast<std::uintptr_t>(memory)] = a.chunks.size();
        a.chunks.push_back(chunk);
    }
    Chunk& chunk = a.chunks.back();
    AcDbObjectSlot* slot = new (&chunk.slots[chunk.used++]) AcDbObjectSlot();
    ++chunk.live;
    slot->database = database;
    slot->handle = handle;
    arxNoteSlotChanged(slot);
    return slot;
}

void arxRetireSlot(AcDbObjectSlot* slot)
{
    if (!slot || !slot->database) return;
    slot->database = nullptr;
    slot->built = nullptr;
    slot->storedRow = 0;
    arxNoteSlotChanged(slot);
    Chunk* chunk = chunkOf(slot);
    if (!chunk || chunk->live == 0) return;
    --chunk->live;
    // The chunk still handing out slots is kept: its free part is still to come.
    if (chunk->live == 0 && chunk->used == kChunkSlots && !chunk->released) {
        // Plain pages from here on: a stale id read later maps the shared zero page, where a
        // huge-page region would take (and clear) a whole fresh huge page for that one read.
        ::madvise(chunk->slots, chunk->mapped, MADV_NOHUGEPAGE);
        ::madvise(chunk->slots, chunk->mapped, MADV_DONTNEED);
        chunk->released = true;
    }
}

bool arxIsLiveSlotAddress(const void* address)
{
    if (!chunkOf(address)) return false;
    return arxSlotIsLive(static_cast<const AcDbObjectSlot*>(address));
}
