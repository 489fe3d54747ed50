#include "AcDbObjectSlot.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace {

constexpr std::size_t kChunkSlots = 4096;

struct SlotArena {
    std::vector<std::unique_ptr<AcDbObjectSlot[]>> chunks;
    std::map<std::uintptr_t, std::uintptr_t> ranges;  // chunk start -> end
    std::size_t usedInLastChunk = kChunkSlots;
};

SlotArena& arena()
{
    static SlotArena instance;
    return instance;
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

void arxNoteSlotChanged(AcDbObjectSlot* slot)
{
    if (slot) slot->changeStamp = ++g_lastChangeStamp;
}

AcDbObjectSlot* arxNewSlot(AcDbDatabase* database, AcDbHandle handle)
{
    SlotArena& a = arena();
    if (a.usedInLastChunk == kChunkSlots) {
        a.chunks.push_back(std::make_unique<AcDbObjectSlot[]>(kChunkSlots));
        auto start = reinterpret_cast<std::uintptr_t>(a.chunks.back().get());
        a.ranges[start] = start + kChunkSlots * sizeof(AcDbObjectSlot);
        a.usedInLastChunk = 0;
    }
    AcDbObjectSlot* slot = &a.chunks.back()[a.usedInLastChunk++];
    slot->database = database;
    slot->handle = handle;
    arxNoteSlotChanged(slot);
    return slot;
}

void arxRetireSlot(AcDbObjectSlot* slot)
{
    if (!slot) return;
    slot->database = nullptr;
    slot->object = nullptr;
    arxNoteSlotChanged(slot);
}

bool arxIsLiveSlotAddress(const void* address)
{
    auto value = reinterpret_cast<std::uintptr_t>(address);
    const SlotArena& a = arena();
    auto it = a.ranges.upper_bound(value);
    if (it == a.ranges.begin()) return false;
    --it;
    if (value >= it->second || (value - it->first) % sizeof(AcDbObjectSlot) != 0) return false;
    return arxSlotIsLive(static_cast<const AcDbObjectSlot*>(address));
}
