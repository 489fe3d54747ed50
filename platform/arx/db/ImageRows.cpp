/*
 * Walks a SQLite table's b-tree directly in the bytes of a file image and notes where one blob
 * column lies for each row it can take whole. The constructor works through a list of page
 * numbers: notePage queues the children of interior pages and passes leaf cells to noteCell, which
 * adds the rows. They are sorted once at the end, and find relies on that order. Rows point into
 * the image, so it must outlive this object. Malformed input raises no error; it only leaves fewer
 * rows.
 */
#include "ImageRows.h"

#include <algorithm>
#include <cstring>

namespace {

// A variable-length integer of the file format (at most nine bytes, the ninth whole); false
// when it runs past `end`.
bool readVarint(const std::uint8_t*& at, const std::uint8_t* end, std::uint64_t& value)
{
    value = 0;
    for (int i = 0; i < 9; ++i) {
        if (at >= end) return false;
        const std::uint8_t byte = *at++;
        if (i == 8) {
            // Eight bytes of seven bits and these eight bits make exactly 64, so nothing is
            // shifted out.
            value = (value << 8) | byte;
            return true;
        }
        value = (value << 7) | (byte & 0x7f);
        if (!(byte & 0x80)) return true;
    }
    return true;
}

// The bytes a value of this serial type takes in a record; false for the reserved types.
bool serialSize(std::uint64_t type, std::uint64_t& size)
{
    static const std::uint8_t sizes[] = {0, 1, 2, 3, 4, 6, 8, 8, 0, 0};
    if (type < 10) {
        size = sizes[type];
        return true;
    }
    if (type < 12) return false;
    // Even types are blobs and odd ones text, so 18 and 19 both take 3 bytes.
    size = (type - 12) / 2;
    return true;
}

std::uint32_t bigEndian(const std::uint8_t* at, int bytes)
{
    std::uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) value = (value << 8) | at[i];
    return value;
}

}  // namespace

ImageRows::ImageRows(const std::uint8_t* image, std::size_t size, std::uint32_t rootPage, int column)
    : m_column(column)
{
    if (!image || size < 100 || rootPage == 0 || column < 0) return;
    // The header: page size at 16 (1 means 65536), bytes reserved at the end of each page at 20.
    std::size_t pageSize = bigEndian(image + 16, 2);
    if (pageSize == 1) pageSize = 65536;
    // On a 512-byte page at most 31 reserved bytes pass, so usable is at least 481 and the
    // subtraction in noteCell cannot wrap.
    if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0 || image[20] >= pageSize - 480) return;
    const std::size_t usable = pageSize - image[20];
    // A partial page at the end is not counted, which keeps each page read inside the image.
    const std::size_t pages = size / pageSize;
    std::vector<bool> seen(pages + 1, false);
    std::vector<std::uint32_t> pending = {rootPage};
    while (!pending.empty()) {
        const std::uint32_t number = pending.back();
        pending.pop_back();
        if (number == 0 || number > pages || seen[number]) continue;  // a damaged tree may loop
        seen[number] = true;
        const std::uint8_t* page = image + (number - 1) * pageSize;
        notePage(page, number == 1 ? 100 : 0, usable, pending);
    }
    std::sort(m_rows.begin(), m_rows.end(), [](const Row& a, const Row& b) { return a.rowid < b.rowid; });
}

void ImageRows::notePage(const std::uint8_t* page, std::size_t headerAt, std::size_t usable,
                         std::vector<std::uint32_t>& pending)
{
    const std::uint8_t kind = page[headerAt];
    const bool leaf = kind == 0x0d;
    if (!leaf && kind != 0x05) return;  // not a page of a table's tree
    const std::size_t headerSize = leaf ? 8 : 12;
    const std::size_t cells = bigEndian(page + headerAt + 3, 2);
    if (headerAt + headerSize + 2 * cells > usable) return;
    // The rightmost child stands in the page header, not in a cell.
    if (!leaf) pending.push_back(bigEndian(page + headerAt + 8, 4));
    const std::uint8_t* pageEnd = page + usable;
    for (std::size_t i = 0; i < cells; ++i) {
        const std::size_t offset = bigEndian(page + headerAt + headerSize + 2 * i, 2);
        // A bad offset costs only its own cell; the others are still read.
        if (offset < headerAt + headerSize || offset >= usable) continue;
        if (leaf) {
            noteCell(page + offset, pageEnd, usable);
        } else if (offset + 4 <= usable) {
            pending.push_back(bigEndian(page + offset, 4));
        }
    }
}

void ImageRows::noteCell(const std::uint8_t* cell, const std::uint8_t* pageEnd, std::size_t usable)
{
    std::uint64_t payload = 0, rowid = 0;
    const std::uint8_t* at = cell;
    if (!readVarint(at, pageEnd, payload) || !readVarint(at, pageEnd, rowid)) return;
    // A payload longer than this goes on to overflow pages: not whole here.
    if (payload > usable - 35 || payload > static_cast<std::uint64_t>(pageEnd - at)) return;
    const std::uint8_t* record = at;
    const std::uint8_t* recordEnd = at + payload;
    std::uint64_t headerSize = 0;
    if (!readVarint(at, recordEnd, headerSize) || headerSize > payload) return;
    const std::uint8_t* headerEnd = record + headerSize;
    std::uint64_t offset = headerSize;
    // Sizes add up until the wanted column is reached: with a 3-byte header and types 1 and 18,
    // column 1 starts at 3 + 1 = 4 and is 3 bytes long.
    for (int column = 0;; ++column) {
        std::uint64_t type = 0, size = 0;
        if (at >= headerEnd || !readVarint(at, headerEnd, type) || !serialSize(type, size)) return;
        if (column == m_column) {
            if (type < 12 || type % 2 != 0 || offset + size > payload) return;  // a blob, whole
            m_rows.push_back(Row{static_cast<std::int64_t>(rowid), record + offset, static_cast<std::size_t>(size)});
            return;
        }
        offset += size;
        if (offset > payload) return;
    }
}

const std::uint8_t* ImageRows::find(std::int64_t rowid, const void* bytes, std::size_t count) const
{
    auto it = std::lower_bound(m_rows.begin(), m_rows.end(), rowid, [](const Row& row, std::int64_t id) { return row.rowid < id; });
    // A damaged tree may hold a rowid twice, so each match is compared.
    for (; it != m_rows.end() && it->rowid == rowid; ++it) {
        if (it->size == count && (count == 0 || std::memcmp(it->data, bytes, count) == 0)) return it->data;
    }
    return nullptr;
}
