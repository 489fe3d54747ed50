// Internal: memory for the large arrays of a drawing (slots, stored rows and their bytes),
// mapped on its own in huge pages where the system allows it. Touching fresh memory page by
// page costs more than reading the drawing; a few huge pages cost almost nothing.
#pragma once

#include <cstddef>
#include <cstdint>

// Maps at least `bytes` of zeroed memory aligned for huge pages; null when the system
// refuses. The size actually mapped is what arxUnmapRegion needs back.
void* arxMapRegion(std::size_t bytes, std::size_t& mapped);
void arxUnmapRegion(void* address, std::size_t mapped);

// The same for memory whose contents are written before they are read (file images, stored
// bytes): a region given back with arxReleaseScratchRegion may be handed out again as it is,
// so opening one drawing after another does not touch fresh pages each time. Regions under a
// huge page come from the heap and are kept as they are for the next small drawing.
// `used` is how much of the region was written (all of it when not known).
// A spare is handed out only when it is less than twice the size asked for, so a small
// request does not keep a large region busy; `anyLarger` lets a larger spare serve when no
// closer one does (a drawing's file image: the room of the save just made holds the very pages
// the same drawing's file needs, already populated).
void* arxMapScratchRegion(std::size_t bytes, std::size_t& mapped, bool anyLarger = false);
void arxReleaseScratchRegion(void* address, std::size_t mapped, std::size_t used = SIZE_MAX);

// A growable block of mapped memory holding trivially copyable values, each written before
// it is read (scratch regions: its pages are not cleared).
class MappedRegion {
public:
    MappedRegion() = default;
    ~MappedRegion();
    MappedRegion(const MappedRegion&) = delete;
    MappedRegion& operator=(const MappedRegion&) = delete;

    // Makes room for `bytes`, keeping what is held; false when no memory is left.
    bool reserve(std::size_t bytes);
    void* data() const { return m_data; }
    std::size_t capacity() const { return m_mapped; }

private:
    void* m_data = nullptr;
    std::size_t m_mapped = 0;
};
