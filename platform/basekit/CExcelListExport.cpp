/*
 * Turns rows of named cells into a complete spreadsheet file in memory and writes it in one go.
 * doExport settles the columns, sheetStream encodes the cells as records, workbookStream puts the
 * shared records in front, and compoundDocument wraps the result in 512-byte sectors. The small
 * put functions append to a byte vector, so the order of the calls is the layout of the file.
 * Cells refer to a format by its index, which ties the sheet to the list of formats in the
 * workbook part.
 */
#include "CExcelListExport.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "CExcelRowArray.h"
#include "RegularFile.h"
#include "TextCodec.h"
#include "WinMessageBox.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes the low byte first, as the file format demands whatever the host's byte order. Bits above
// the lower 16 are dropped, so callers must keep values in range.
void put16(Bytes& out, unsigned value)
{
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

void put32(Bytes& out, std::uint32_t value)
{
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

// Copies the bit pattern through memcpy, which avoids an aliasing violation, and writes the low
// half first.
void putDouble(Bytes& out, double value)
{
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    put32(out, static_cast<std::uint32_t>(bits & 0xFFFFFFFFu));
    put32(out, static_cast<std::uint32_t>(bits >> 32));
}

// wchar_t is 32 bits wide here, so characters above 0xFFFF need two units: 0x1F600 becomes 0xD83D,
// 0xDE00. Lone surrogates and values beyond Unicode turn into 0xFFFD. The space is checked before
// a character is added, so the limit never cuts a pair in half.
std::vector<std::uint16_t> utf16(const std::wstring& text, std::size_t maxUnits)
{
    std::vector<std::uint16_t> units;
    for (wchar_t c : text) {
        const auto code = static_cast<std::uint32_t>(c);
        std::size_t need = code > 0xFFFF ? 2 : 1;
        if (units.size() + need > maxUnits) break;
        if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            units.push_back(0xFFFD);
        } else if (code > 0xFFFF) {
            units.push_back(static_cast<std::uint16_t>(0xD800 + ((code - 0x10000) >> 10)));
            units.push_back(static_cast<std::uint16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)));
        } else {
            units.push_back(static_cast<std::uint16_t>(code));
        }
    }
    return units;
}

// Writes type, length and data without splitting or checking the size, so the caller has to
// respect the record limit. The longest text cell takes 6 bytes of position and format, 3 of
// string header and 8000 of text, 8009 in all.
void record(Bytes& out, unsigned type, const Bytes& data)
{
    put16(out, type);
    put16(out, static_cast<unsigned>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
}

// Unicode string with a 16-bit (long) or 8-bit (short) length, uncompressed.
void putString(Bytes& out, const std::wstring& text, bool longLength, std::size_t maxUnits)
{
    const std::vector<std::uint16_t> units = utf16(text, maxUnits);
    if (longLength)
        put16(out, static_cast<unsigned>(units.size()));
    else
        out.push_back(static_cast<std::uint8_t>(units.size()));
    out.push_back(0x01);
    for (std::uint16_t unit : units) put16(out, unit);
}

// Index of the cell format: workbookStream writes 15 style formats first, numbered 0 to 14, and
// then the cell format. Changing that count means changing this index.
constexpr unsigned kCellXf = 15;
// A record holds at most 8224 bytes; a text cell keeps its first 4000 characters.
constexpr std::size_t kMaxCellUnits = 4000;

// One sheet column: name selects the cell in each row, title is shown in the first row, and width
// counts characters.
struct Column {
    std::wstring name;
    std::wstring title;
    int width = 12;
};

Bytes sheetStream(const std::vector<Column>& columns, const CExcelRowArray& rows)
{
    Bytes out;
    Bytes data;
    put16(data, 0x0600);
    put16(data, 0x0010);
    put16(data, 0x0DBB);
    put16(data, 0x07CC);
    put32(data, 0);
    put32(data, 0x06);
    record(out, 0x0809, data);

    data.clear();
    put32(data, 0);
    // The additional row is the title row.
    put32(data, static_cast<std::uint32_t>(rows.GetSize() + 1));
    put16(data, 0);
    put16(data, static_cast<unsigned>(columns.size()));
    put16(data, 0);
    record(out, 0x0200, data);

    for (std::size_t c = 0; c < columns.size(); ++c) {
        data.clear();
        put16(data, static_cast<unsigned>(c));
        put16(data, static_cast<unsigned>(c));
        // Widths are stored in 1/256 of a character, so 12 becomes 3072. The upper bound of 255
        // gives 65280, which still fits the 16-bit field.
        put16(data, static_cast<unsigned>(std::min(255, std::max(1, columns[c].width)) * 256));
        put16(data, kCellXf);
        put16(data, 0);
        put16(data, 0);
        record(out, 0x007D, data);
    }

    auto label = [&](unsigned row, unsigned column, const std::wstring& text) {
        Bytes cell;
        put16(cell, row);
        put16(cell, column);
        put16(cell, kCellXf);
        putString(cell, text, true, kMaxCellUnits);
        record(out, 0x0204, cell);
    };
    auto number = [&](unsigned row, unsigned column, double value) {
        Bytes cell;
        put16(cell, row);
        put16(cell, column);
        put16(cell, kCellXf);
        putDouble(cell, value);
        record(out, 0x0203, cell);
    };
    auto blank = [&](unsigned row, unsigned column) {
        Bytes cell;
        put16(cell, row);
        put16(cell, column);
        put16(cell, kCellXf);
        record(out, 0x0201, cell);
    };

    for (std::size_t c = 0; c < columns.size(); ++c) label(0, static_cast<unsigned>(c), columns[c].title);
    // Sheets of this format hold 65536 rows.
    const int rowCount = std::min(rows.GetSize(), 65535);
    for (int r = 0; r < rowCount; ++r) {
        const CExcelRow& row = rows.GetAt(r);
        // The row index comes from r, so a skipped row leaves a gap and the rows after it keep
        // their places.
        if (row.GetFlag()) continue;
        const auto rowIndex = static_cast<unsigned>(r + 1);
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const CExcelCell* cell = row.find(columns[c].name);
            // A name the row lacks produces no record at all, unlike an Empty cell, which gets a
            // blank record with the cell format.
            if (!cell) continue;
            const auto col = static_cast<unsigned>(c);
            switch (cell->kind) {
            case CExcelCell::Kind::Int: number(rowIndex, col, static_cast<double>(cell->intValue)); break;
            case CExcelCell::Kind::Number: number(rowIndex, col, cell->number); break;
            case CExcelCell::Kind::Text: label(rowIndex, col, cell->text); break;
            case CExcelCell::Kind::Empty: blank(rowIndex, col); break;
            }
        }
    }

    data.assign({0xB6, 0x06, 0, 0, 0, 0, 0x40, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    record(out, 0x023E, data);
    record(out, 0x000A, Bytes());
    return out;
}

Bytes workbookStream(const std::wstring& sheetName, const Bytes& sheet)
{
    Bytes out;
    Bytes data;
    put16(data, 0x0600);
    put16(data, 0x0005);
    put16(data, 0x0DBB);
    put16(data, 0x07CC);
    put32(data, 0);
    put32(data, 0x06);
    record(out, 0x0809, data);

    data.clear();
    put16(data, 1200);  // UTF-16
    record(out, 0x0042, data);

    data.assign({0, 0, 0, 0, 0x00, 0x40, 0x00, 0x30, 0x38, 0, 0, 0, 0, 0, 1, 0, 0x58, 0x02});
    record(out, 0x003D, data);

    for (int f = 0; f < 4; ++f) {
        data.clear();
        put16(data, 200);
        put16(data, 0);
        put16(data, 0x7FFF);
        put16(data, 400);
        put16(data, 0);
        data.push_back(0);
        data.push_back(0);
        data.push_back(0);
        data.push_back(0);
        putString(data, L"Arial", false, 255);
        record(out, 0x0031, data);
    }
    const Bytes styleXf = {0, 0, 0, 0, 0xF5, 0xFF, 0x20, 0, 0, 0xF4, 0, 0, 0, 0, 0, 0, 0, 0, 0xC0, 0x20};
    const Bytes cellXf = {0, 0, 0, 0, 0x01, 0x00, 0x20, 0, 0, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0xC0, 0x20};
    // These 15 formats must precede the cell format, since formats are addressed by their order
    // and kCellXf expects it at index 15.
    for (int x = 0; x < 15; ++x) record(out, 0x00E0, styleXf);
    record(out, 0x00E0, cellXf);
    data.assign({0x00, 0x80, 0x00, 0xFF});
    record(out, 0x0293, data);

    // The sheet's position is known once the sheet record's own length is.
    Bytes sheetRecord;
    // Placeholder for the sheet's position, overwritten further down.
    put32(sheetRecord, 0);
    sheetRecord.push_back(0);
    sheetRecord.push_back(0);
    putString(sheetRecord, sheetName, false, 31);
    // Must be taken before the record is appended: the position field begins right behind the 4
    // bytes of type and length.
    const std::size_t positionAt = out.size() + 4;
    record(out, 0x0085, sheetRecord);
    record(out, 0x000A, Bytes());
    // The sheet's records are appended directly after this point, so the present size is their
    // offset, counted from the start of the workbook stream and not of the file.
    const auto sheetOffset = static_cast<std::uint32_t>(out.size());
    for (int i = 0; i < 4; ++i) out[positionAt + i] = static_cast<std::uint8_t>((sheetOffset >> (8 * i)) & 0xFF);
    out.insert(out.end(), sheet.begin(), sheet.end());
    return out;
}

constexpr std::uint32_t kFreeSector = 0xFFFFFFFFu;
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFEu;
constexpr std::uint32_t kFatSector = 0xFFFFFFFDu;
constexpr std::uint32_t kNoStream = 0xFFFFFFFFu;

// Appends exactly 128 bytes, so four entries fill the single directory sector. A name may have at
// most 31 characters, because it shares its 64 bytes with a terminating zero.
void directoryEntry(Bytes& out, const std::wstring& name, std::uint8_t type, std::uint32_t child,
                    std::uint32_t start, std::uint32_t size)
{
    const std::size_t begin = out.size();
    for (wchar_t c : name) put16(out, static_cast<unsigned>(c));
    put16(out, 0);
    out.resize(begin + 64, 0);
    // The length is in bytes and includes the terminator: "Workbook" gives (8 + 1) * 2 = 18.
    // Unused entries have length 0.
    put16(out, name.empty() ? 0 : static_cast<unsigned>((name.size() + 1) * 2));
    out.push_back(type);
    out.push_back(type == 0 ? 0 : 1);  // black
    put32(out, kNoStream);
    put32(out, kNoStream);
    put32(out, child);
    out.resize(out.size() + 16 + 4 + 8 + 8, 0);
    put32(out, start);
    put32(out, size);
    put32(out, 0);
}

// Wraps the workbook stream into a compound document of 512-byte sectors: the stream, one
// directory sector, then the allocation table. Returns false when the stream is too large
// for a header-only allocation table (about 7 MB).
bool compoundDocument(Bytes stream, Bytes& file)
{
    // Streams under 4096 bytes would belong to the mini stream; padding keeps it a normal one.
    if (stream.size() < 4096) stream.resize(4096, 0);
    // Rounds up to whole sectors: 4097 bytes become 4608, which is 9 sectors.
    stream.resize((stream.size() + 511) / 512 * 512, 0);
    const auto streamSectors = static_cast<std::uint32_t>(stream.size() / 512);
    // The table needs an entry for each stream sector, the directory sector and its own sectors,
    // at 128 entries a sector. Its size therefore depends on itself and grows until it fits: 126
    // stream sectors need one table sector, 127 need two.
    std::uint32_t fatSectors = 1;
    while ((streamSectors + 1 + fatSectors + 127) / 128 > fatSectors) ++fatSectors;
    // The header has room for 109 table sector numbers, which cover 109 * 128 = 13952 sectors.
    if (fatSectors > 109) return false;

    file.clear();
    file.insert(file.end(), {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1});
    file.resize(24, 0);
    put16(file, 0x003E);
    put16(file, 0x0003);
    put16(file, 0xFFFE);
    put16(file, 0x0009);
    put16(file, 0x0006);
    file.resize(40, 0);
    put32(file, 0);
    put32(file, fatSectors);
    // Sector numbers start behind the header, so the stream takes 0 to streamSectors - 1 and the
    // directory gets the next number.
    put32(file, streamSectors);
    put32(file, 0);
    put32(file, 0x1000);
    put32(file, kEndOfChain);
    put32(file, 0);
    put32(file, kEndOfChain);
    put32(file, 0);
    // The table sectors follow the directory. The 76 bytes written so far and these 109 numbers
    // make up the 512-byte header exactly.
    for (std::uint32_t i = 0; i < 109; ++i) put32(file, i < fatSectors ? streamSectors + 1 + i : kFreeSector);

    file.insert(file.end(), stream.begin(), stream.end());

    Bytes directory;
    // The child value 1 is the index of the Workbook entry, so these two entries must keep their
    // order.
    directoryEntry(directory, L"Root Entry", 5, 1, kEndOfChain, 0);
    // The stream begins at sector 0, and its recorded size includes the padding. At 4096 bytes or
    // more it is read through the normal sector table.
    directoryEntry(directory, L"Workbook", 2, kNoStream, 0, static_cast<std::uint32_t>(stream.size()));
    directoryEntry(directory, L"", 0, kNoStream, 0, 0);
    directoryEntry(directory, L"", 0, kNoStream, 0, 0);
    file.insert(file.end(), directory.begin(), directory.end());

    Bytes fat;
    // Each entry names the sector that follows it in the chain. With 8 stream sectors, entries 0
    // to 6 hold 1 to 7, entry 7 ends the chain, entry 8 is the directory and entry 9 the table
    // itself. The order of these writes has to match the order of the parts in the file.
    for (std::uint32_t s = 0; s < streamSectors; ++s) put32(fat, s + 1 < streamSectors ? s + 1 : kEndOfChain);
    put32(fat, kEndOfChain);
    for (std::uint32_t f = 0; f < fatSectors; ++f) put32(fat, kFatSector);
    while (fat.size() < fatSectors * 512u) put32(fat, kFreeSector);
    file.insert(file.end(), fat.begin(), fat.end());
    return true;
}

// An unreadable file and one without usable lines both give an empty list, which makes doExport
// derive the columns from the rows. Empty lines and lines starting with '#' or ';' are skipped.
std::vector<Column> readTemplate(const std::wstring& path)
{
    std::vector<Column> columns;
    std::ifstream in(basekit::hostPath(path), std::ios::binary);
    if (!in) return columns;
    std::stringstream bytes;
    bytes << in.rdbuf();
    std::wistringstream lines(basekit::fromUtf8Lenient(bytes.str()));
    std::wstring line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == L'\r') line.pop_back();
        if (line.empty() || line[0] == L'#' || line[0] == L';') continue;
        Column column;
        // "Nr;Nummer;8" gives the name Nr, the title Nummer and the width 8. "Nr" alone uses the
        // name as title and keeps the width 12.
        const auto first = line.find(L';');
        column.name = line.substr(0, first);
        if (first != std::wstring::npos) {
            const auto second = line.find(L';', first + 1);
            column.title = line.substr(first + 1, second == std::wstring::npos ? std::wstring::npos : second - first - 1);
            if (second != std::wstring::npos) {
                // std::stoi throws on text without a leading number or with one out of range; such
                // a line keeps its column at the default width.
                try {
                    column.width = std::stoi(line.substr(second + 1));
                } catch (...) {
                    column.width = 12;
                }
            }
        } else {
            column.title = column.name;
        }
        if (!column.name.empty()) columns.push_back(column);
    }
    return columns;
}

// Drops the characters a sheet name may not contain, so "A/B: Liste" becomes "AB Liste". The cut
// to 31 comes after that, and a name with nothing left gets the default.
std::wstring cleanSheetName(const std::wstring& name)
{
    std::wstring clean;
    for (wchar_t c : name)
        if (std::wstring(L"[]:*?/\\").find(c) == std::wstring::npos) clean += c;
    if (clean.size() > 31) clean.resize(31);
    return clean.empty() ? std::wstring(L"Tabelle1") : clean;
}

}  // namespace

// The whole file is built before anything is written, so a missing empty template or a list that
// is too large leaves an existing target file alone. The last error is cleared only on success.
bool CExcelListExport::doExport(const CExcelRowArray& rows, const std::wstring& fileName, const std::wstring& sheetName,
                                const std::wstring& formatTemplate, const std::wstring& emptyTemplate, int& counter,
                                const void*, void*, bool showErrors)
{
    (void)counter;
    auto fail = [&](const std::wstring& message) {
        m_lastError = message;
        if (showErrors) MessageBoxW(nullptr, message.c_str(), L"Excel-Export", MB_OK | MB_ICONERROR);
        return false;
    };
    // Only tests that the file can be opened; its content is not used.
    if (!std::ifstream(basekit::hostPath(emptyTemplate)))
        return fail(L"Die leere Excel-Vorlage fehlt: " + emptyTemplate);

    std::vector<Column> columns = readTemplate(formatTemplate);
    // Collects the cell names in order of first appearance, flagged rows included, although
    // sheetStream later writes no cells for those.
    if (columns.empty()) {
        for (int r = 0; r < rows.GetSize(); ++r) {
            for (const CExcelCell& cell : rows.GetAt(r).cells()) {
                bool known = false;
                for (const Column& column : columns) known = known || column.name == cell.name;
                if (!known) columns.push_back({cell.name, cell.name, 12});
            }
        }
    }
    // Sheets of this format have 256 columns; those beyond are left out.
    if (columns.size() > 256) columns.resize(256);

    Bytes file;
    if (!compoundDocument(workbookStream(cleanSheetName(sheetName), sheetStream(columns, rows)), file))
        return fail(L"Die Liste ist für eine Excel-Datei zu groß: " + fileName);
    std::wstring fault;
    // The view carries its length explicitly, because the file contains many zero bytes.
    if (!basekit::writeRegularFile(fileName, std::string_view(reinterpret_cast<const char*>(file.data()), file.size()),
                                   &fault))
        return fail(L"Die Datei kann nicht geschrieben werden: " + fileName + L" (" + fault + L")");
    m_lastError.clear();
    return true;
}
