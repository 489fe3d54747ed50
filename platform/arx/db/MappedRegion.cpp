#include "MappedRegion.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

std::size_t pageSize()
{
    static const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    return page;
}

}  // namespace

void* arxMapRegion(std::size_t bytes, std::size_t& mapped)
{
    mapped = 0;
    if (bytes == 0) return nullptr;
    const std::size_t page = pageSize();
    bytes = (bytes + page - 1) / page * page;
    if (bytes < kHugePage) {
        void* memory = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED) return nullptr;
        mapped = bytes;
        return memory;
    }
    // Whole huge pages on a huge-page boundary: map more, give back the ends.
    bytes = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    void* raw = ::mmap(nullptr, bytes + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (start + kHugePage - 1) / kHugePage * kHugePage;
    if (aligned > start) ::munmap(raw, aligned - start);
    const std::uintptr_t end = start + bytes + kHugePage;
    if (end > aligned + bytes) ::munmap(reinterpret_cast<void*>(aligned + bytes), end - (aligned + bytes));
    auto* memory = reinterpret_cast<void*>(aligned);
    ::madvise(memory, bytes, MADV_HUGEPAGE);  // advice only: plain pages work too
    mapped = bytes;
    return memory;
}

void arxUnmapRegion(void* address, std::size_t mapped)
{
    if (address && mapped) ::munmap(address, mapped);
}

namespace {

// Scratch regions given back and kept for reuse: at most three (an open drawing's file
// image, its stored bytes and its table of stored rows), each marked free so the system
// takes its pages when short of memory.
struct SpareRegion {
    void* address = nullptr;
    std::size_t mapped = 0;
};
SpareRegion g_spares[3];
// Heap regions given back (a small drawing's file image, stored bytes and rows): kept for the
// next drawing rather than freed, since freeing them lets the heap shrink and the next drawing
// grow it again, each time with a TLB flush and fresh pages (a batch over many block files spent
// a tenth of its time there).
SpareRegion g_smallSpares[4];
std::mutex g_sparesMutex;
constexpr std::size_t kLargestSpare = std::size_t{256} << 20;
// What a released spare keeps populated without advice: the next save or open of a drawing of
// about the same size writes the same pages again, and advising a partly used huge page splits it.
constexpr std::size_t kKeptPopulated = std::size_t{8} << 20;

// The smallest spare of `spares` that holds `bytes` without a small request keeping a large
// region busy; null when none does.
template <std::size_t N>
SpareRegion* bestSpare(SpareRegion (&spares)[N], std::size_t bytes)
{
    SpareRegion* best = nullptr;
    for (SpareRegion& spare : spares) {
        if (spare.address && spare.mapped >= bytes && spare.mapped / 2 <= bytes &&
            (!best || spare.mapped < best->mapped)) {
            best = &spare;
        }
    }
    return best;
}

// The smallest spare of `spares` that holds `bytes`, whatever its size; null when none does.
template <std::size_t N>
SpareRegion* smallestHolding(SpareRegion (&spares)[N], std::size_t bytes)
{
    SpareRegion* best = nullptr;
    for (SpareRegion& spare : spares) {
        if (spare.address && spare.mapped >= bytes && (!best || spare.mapped < best->mapped)) best = &spare;
    }
    return best;
}

// The place a released region goes to: an empty one, else the smallest spare when it is
// smaller than `mapped`; null when every spare is at least as large (the region is let go).
template <std::size_t N>
SpareRegion* placeFor(SpareRegion (&spares)[N], std::size_t mapped)
{
    SpareRegion* slot = &spares[0];
    for (SpareRegion& spare : spares) {
        if (!spare.address) return &spare;
        if (spare.mapped < slot->mapped) slot = &spare;
    }
    return slot->mapped >= mapped ? nullptr : slot;
}

}  // namespace

void* arxMapScratchRegion(std::size_t bytes, std::size_t& mapped, bool anyLarger)
{
    mapped = 0;
    if (bytes == 0) return nullptr;
    if (bytes < kHugePage) {
        // A small drawing's regions come from the heap, which hands freed memory to the next
        // request of its size: a mapping of their own costs a map, page faults and an unmap
        // with its TLB flush each time, more than reading the small drawing itself (a batch
        // over many block files spent a quarter of its time unmapping).
        const std::size_t page = pageSize();
        const std::size_t rounded = (bytes + page - 1) / page * page;
        {
            std::lock_guard<std::mutex> lock(g_sparesMutex);
            if (SpareRegion* spare = bestSpare(g_smallSpares, rounded)) {
                void* address = spare->address;
                mapped = spare->mapped;
                *spare = SpareRegion{};
                return address;
            }
        }
        void* memory = std::malloc(rounded);
        if (!memory) return nullptr;
        mapped = rounded;
        return memory;
    }
    std::lock_guard<std::mutex> lock(g_sparesMutex);
    SpareRegion* best = bestSpare(g_spares, bytes);
    if (!best && anyLarger) best = smallestHolding(g_spares, bytes);
    if (!best) return arxMapRegion(bytes, mapped);
    void* address = best->address;
    mapped = best->mapped;
    *best = SpareRegion{};
    return address;
}

void arxReleaseScratchRegion(void* address, std::size_t mapped, std::size_t used)
{
    if (!address || !mapped) return;
    if (mapped < kHugePage) {
        // A small region is heap memory (arxMapScratchRegion).
        std::lock_guard<std::mutex> lock(g_sparesMutex);
        SpareRegion* slot = placeFor(g_smallSpares, mapped);
        if (!slot) {
            std::free(address);
            return;
        }
        if (slot->address) std::free(slot->address);
        *slot = SpareRegion{address, mapped};
        return;
    }
    if (mapped > kLargestSpare) {
        arxUnmapRegion(address, mapped);
        return;
    }
    // Only what was written holds pages; what lies beyond a few megabytes of it is marked free so
    // the system takes those pages when short of memory.
    used = std::min(used, mapped);
    if (used > kKeptPopulated) {
        const std::size_t from = kKeptPopulated;
        const std::size_t to = std::min(mapped, (used + kHugePage - 1) / kHugePage * kHugePage);
        if (to > from) ::madvise(static_cast<std::uint8_t*>(address) + from, to - from, MADV_FREE);
    }
    std::lock_guard<std::mutex> lock(g_sparesMutex);
    SpareRegion* slot = placeFor(g_spares, mapped);
    if (!slot) {
        arxUnmapRegion(address, mapped);
        return;
    }
    if (slot->address) arxUnmapRegion(slot->address, slot->mapped);
    *slot = SpareRegion{address, mapped};
}

MappedRegion::~MappedRegion() { arxReleaseScratchRegion(m_data, m_mapped); }

bool MappedRegion::reserve(std::size_t bytes)
{
    if (bytes <= m_mapped) return true;
    std::size_t wanted = m_mapped * 2 > bytes ? m_mapped * 2 : bytes;
    std::size_t mapped = 0;
    // What it holds is always written before it is read: a region given back earlier
    // serves as well as fresh pages, and costs no page clearing.
    void* memory = arxMapScratchRegion(wanted, mapped);
    if (!memory) return false;
    if (m_data) {
        std::memcpy(memory, m_data, m_mapped);
        arxReleaseScratchRegion(m_data, m_mapped);
    }
    m_data = memory;
    m_mapped = mapped;
    return true;
}
