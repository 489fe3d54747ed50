// Internal: the object rows of a drawing file kept as read, for objects built on first
// access. A row's bytes stay where they lie in the file's image, which is then kept here; the
// bytes of other rows (longer than a page of the file, or read from the file itself) are copied
// into a few large blocks owned here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "AcDbProxyObject.h"
#include "MappedRegion.h"

struct StoredObjectRows {
    struct Class {
        ProxyClassInfo info;
        // Its class could make the objects when the file was read. The class itself is looked
        // up again when an object is built: its module may have been unloaded meanwhile.
        bool buildable = false;
        // Its objects are kept as proxies (its module was unloaded): a row still stored is
        // built as the proxy, with info as the class gave it then, even should the class be
        // loaded again.
        bool keptAsProxy = false;
    };
    struct Row {
        const std::uint8_t* data = nullptr;
        std::uint32_t size = 0;
        std::uint32_t classIndex = 0;
        std::uint64_t owner = 0;  // handle
    };

    std::vector<Class> classes;

    StoredObjectRows() = default;
    ~StoredObjectRows();
    StoredObjectRows(const StoredObjectRows&) = delete;
    StoredObjectRows& operator=(const StoredObjectRows&) = delete;

    std::size_t rowCount() const { return m_rowCount; }
    // The row of a slot (numbers start at 1).
    const Row& row(std::uint32_t number) const { return static_cast<const Row*>(m_rows.data())[number - 1]; }
    // Answers the new row's number; 0 when no memory is left.
    std::uint32_t addRow(const Row& row);
    void reserveRows(std::size_t count) { m_rows.reserve(count * sizeof(Row)); }
    // Makes room for about this many bytes of rows in one block.
    void reserveBytes(std::size_t total);
    // Copies bytes into the blocks; the copy lives as long as this. Null when no memory
    // is left (or for no bytes).
    const std::uint8_t* keep(const void* data, std::size_t size);
    // Takes over the file's image (a scratch region, `size` bytes of it written) that rows point
    // into; it is given back when this goes.
    void adoptImage(std::uint8_t* data, std::size_t mapped, std::size_t size);
    // Bytes copied into the blocks so far.
    std::size_t copiedBytes() const { return m_copied; }

private:
    struct Block {
        std::uint8_t* bytes = nullptr;
        std::size_t size = 0;
    };
    bool addBlock(std::size_t size);

    MappedRegion m_rows;
    std::size_t m_rowCount = 0;
    std::vector<Block> m_blocks;
    std::size_t m_blockUsed = 0;
    std::size_t m_copied = 0;
    std::uint8_t* m_image = nullptr;
    std::size_t m_imageMapped = 0;
    std::size_t m_imageSize = 0;
};
