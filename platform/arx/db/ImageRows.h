// Internal: where the rows of a drawing file's object table lie in the file's image, so an
// open drawing can keep pointing at them instead of copying every row out of the image (the
// copies cost as much again in fresh pages as reading the file). Found by walking the table's
// pages as the file format lays them out; a row is only ever taken when its bytes there equal
// what SQLite answered, so a damaged or unusual page merely leaves its rows to be copied.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class ImageRows {
public:
    // Walks the table whose root page is `rootPage` in the image of `size` bytes. Only rows whose
    // record lies whole on its page are noted; column `column` of each record is the one asked for.
    ImageRows(const std::uint8_t* image, std::size_t size, std::uint32_t rootPage, int column);

    // The bytes of row `rowid`'s column where they lie in the image, when they equal `bytes`;
    // null otherwise.
    const std::uint8_t* find(std::int64_t rowid, const void* bytes, std::size_t count) const;

    std::size_t rowsNoted() const { return m_rows.size(); }

private:
    struct Row {
        std::int64_t rowid;
        const std::uint8_t* data;
        std::size_t size;
    };
    void notePage(const std::uint8_t* page, std::size_t headerAt, std::size_t usable, std::vector<std::uint32_t>& pending);
    void noteCell(const std::uint8_t* cell, const std::uint8_t* pageEnd, std::size_t usable);

    std::vector<Row> m_rows;  // ascending by rowid
    int m_column;
};
