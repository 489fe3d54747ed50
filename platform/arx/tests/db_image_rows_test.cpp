// Where a drawing file's rows lie in its image: found by walking the object table's pages, and
// taken only when the bytes there are the row's, so a damaged page never hands out wrong bytes
// nor reads outside the image.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <vector>

#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "ImageRows.h"
#include "db_test_support.h"

namespace {

// The root is SQLite's page number, which counts from 1. The rows are read through SQLite itself,
// so they serve as the independent answer that the walk through the image is checked against.
struct SavedDrawing {
    std::vector<std::uint8_t> image;
    std::uint32_t root = 0;
    std::size_t pageSize = 0;
    std::map<std::int64_t, std::vector<std::uint8_t>> rows;  // handle -> bytes, as SQLite answers
};

// A drawing of `parts` test parts, saved, with its bytes and its rows as SQLite reads them.
SavedDrawing savedDrawing(const std::filesystem::path& folder, int parts)
{
    SavedDrawing saved;
    registerTestPart();
    const std::filesystem::path path = folder / "rows.dwg";
    {
        AcDbDatabase db;
        AcDbBlockTableRecord* space = nullptr;
        EXPECT_EQ(acdbOpenObject(space, db.modelSpaceId(), AcDb::kForWrite), Acad::eOk);
        for (int i = 0; i < parts; ++i) {
            auto* part = new TestPart();
            // Different lengths and labels make the parts' rows differ, so a row's bytes found
            // under the wrong handle can be told apart.
            part->length = i;
            part->label = L"Teil " + std::to_wstring(i);
            space->appendAcDbEntity(part);
            part->close();
        }
        space->close();
        EXPECT_EQ(db.saveAs(path.wstring().c_str()), Acad::eOk);
    }
    std::ifstream in(path, std::ios::binary);
    saved.image.assign(std::istreambuf_iterator<char>(in), {});
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(path.string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_master WHERE name = 'objects'", -1, &stmt, nullptr);
    if (sqlite3_step(stmt) == SQLITE_ROW) saved.root = static_cast<std::uint32_t>(sqlite3_column_int64(stmt, 0));
    sqlite3_finalize(stmt);
    sqlite3_prepare_v2(db, "PRAGMA page_size", -1, &stmt, nullptr);
    if (sqlite3_step(stmt) == SQLITE_ROW) saved.pageSize = static_cast<std::size_t>(sqlite3_column_int64(stmt, 0));
    sqlite3_finalize(stmt);
    sqlite3_prepare_v2(db, "SELECT handle, data FROM objects", -1, &stmt, nullptr);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const auto* blob = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt, 1));
        // The blob pointer is valid only until the statement steps on, so the bytes are copied
        // into the map at once.
        saved.rows[sqlite3_column_int64(stmt, 0)].assign(blob, blob + sqlite3_column_bytes(stmt, 1));
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    unregisterTestPart();
    return saved;
}

// Every row found lies inside the image and holds the row's bytes; answers how many were found.
std::size_t checkFound(const ImageRows& found, const std::vector<std::uint8_t>& image, const SavedDrawing& saved)
{
    std::size_t count = 0;
    for (const auto& [handle, bytes] : saved.rows) {
        const std::uint8_t* at = found.find(handle, bytes.data(), bytes.size());
        // A row not found is no failure here; a caller that expects a number checks the count.
        if (!at) continue;
        ++count;
        EXPECT_GE(at, image.data());
        EXPECT_LE(at + bytes.size(), image.data() + image.size());
        EXPECT_EQ(std::memcmp(at, bytes.data(), bytes.size()), 0);
    }
    return count;
}

TEST(ImageRows, FindsEveryRowThatLiesWholeOnItsPage)
{
    const std::filesystem::path folder = makeTempFolder("ImageRowsWhole");
    const SavedDrawing saved = savedDrawing(folder, 3000);
    // Page 1 holds SQLite's own schema table, so the root of the objects table must lie behind it;
    // a root of 0 would mean the query found nothing.
    ASSERT_GT(saved.root, 1u);
    ASSERT_GT(saved.image.size(), 20 * saved.pageSize);  // several levels of pages
    const ImageRows found(saved.image.data(), saved.image.size(), saved.root, 3);
    // All but the model space's record, which lists 3,000 handles and goes on to overflow pages.
    EXPECT_EQ(checkFound(found, saved.image, saved), saved.rows.size() - 1);
    // Another row's bytes, or a row's bytes changed, are not taken.
    const auto first = saved.rows.begin(), second = std::next(first);
    // Handle and bytes must belong together: the second row's bytes exist in the image, but not
    // under the first handle.
    EXPECT_EQ(found.find(first->first, second->second.data(), second->second.size()), nullptr);
    std::vector<std::uint8_t> changed = second->second;
    // Flips one bit in the last byte, so a comparison that stops short would be caught.
    changed.back() ^= 1;
    EXPECT_EQ(found.find(second->first, changed.data(), changed.size()), nullptr);
    EXPECT_EQ(found.find(999999999, second->second.data(), second->second.size()), nullptr);
    std::filesystem::remove_all(folder);
}

TEST(ImageRows, DamagedPagesHandOutNoWrongBytesAndReadNothingOutsideTheImage)
{
    const std::filesystem::path folder = makeTempFolder("ImageRowsDamaged");
    const SavedDrawing saved = savedDrawing(folder, 3000);
    const std::size_t page = saved.pageSize;
    // Turns the page number, counted from 1, into a byte offset: page 3 of 4096-byte pages starts
    // at 8192.
    const std::size_t root = (saved.root - 1) * page;
    struct Damage {
        const char* name;
        void (*apply)(std::vector<std::uint8_t>& image, std::size_t root, std::size_t page);
    };
    const Damage damages[] = {
        {"root page of another kind", [](auto& image, std::size_t at, std::size_t) { image[at] = 0x0a; }},
        {"root claims 65535 cells", [](auto& image, std::size_t at, std::size_t) { image[at + 3] = image[at + 4] = 0xff; }},
        {"root's right child is itself",
         [](auto& image, std::size_t at, std::size_t page) {
             // Turns the offset back into the page number, which SQLite stores with the highest
             // byte first: page 3 is written as 0, 0, 0, 3 at offset 8 of an interior page, where
             // the right child stands. A walk that followed it without a limit would never end.
             const std::uint32_t self = static_cast<std::uint32_t>(at / page + 1);
             for (int i = 0; i < 4; ++i) image[at + 8 + i] = static_cast<std::uint8_t>(self >> (8 * (3 - i)));
         }},
        {"root's children beyond the file",
         [](auto& image, std::size_t at, std::size_t) {
             for (int i = 0; i < 4; ++i) image[at + 8 + i] = 0xff;
         }},
        {"every leaf's cell pointers at the page's end",
         [](auto& image, std::size_t, std::size_t page) {
             // Starts at the second page, because the first begins with the 100-byte file header
             // instead of a page header.
             for (std::size_t at = page; at + page <= image.size(); at += page) {
                 // 0x0d marks a table leaf. Its header takes 8 bytes, so the writes below hit the
                 // first four cell pointers of two bytes each.
                 if (image[at] != 0x0d) continue;
                 for (std::size_t i = 0; i < 8; ++i) image[at + 8 + i] = 0xff;
             }
         }},
        {"every leaf's cells claim huge payloads",
         [](auto& image, std::size_t, std::size_t page) {
             for (std::size_t at = page; at + page <= image.size(); at += page) {
                 if (image[at] != 0x0d) continue;
                 // The first cell pointer, high byte first: bytes 0x0f and 0xa0 give 4000. The
                 // check after it keeps the test's own write inside the page. Nine 0xff bytes are
                 // the longest form of SQLite's variable-length integer, here read as the payload
                 // size.
                 const std::size_t cell = at + ((image[at + 8] << 8) | image[at + 9]);
                 if (cell + 9 <= at + page) std::memset(&image[cell], 0xff, 9);
             }
         }},
        {"every page filled with 0xff past its header",
         [](auto& image, std::size_t, std::size_t page) {
             // An interior page's header takes 12 bytes, so its type, cell count and right child
             // stay believable while its cell pointers turn to 0xff. A leaf's header is 8 bytes,
             // so its first two pointers survive.
             for (std::size_t at = page; at + page <= image.size(); at += page) std::memset(&image[at + 12], 0xff, page - 12);
         }},
        {"page size of 1000", [](auto& image, std::size_t, std::size_t) { image[16] = 0x03, image[17] = 0xe8; }},
        {"the image cut after the root", [](auto& image, std::size_t at, std::size_t page) { image.resize(at + page); }},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        std::vector<std::uint8_t> image = saved.image;
        damage.apply(image, root, page);
        // A copy of exactly the damaged size, so reading past it is caught.
        std::vector<std::uint8_t> exact(image.begin(), image.end());
        const ImageRows found(exact.data(), exact.size(), saved.root, 3);
        // The count is not looked at, since how many rows survive depends on the damage; what
        // matters is that each row found is right.
        checkFound(found, exact, saved);
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
