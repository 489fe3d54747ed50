// A catalogue row is filed with the drawing and read again when the drawing is opened: a value a
// parts set hands the row either drops the row at load, named, or is read back when the drawing
// is saved and opened again. A row kept at load and refused on opening would leave every part of
// it without its catalogue data.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CLeaf.h"
#include "CNode.h"
#include "DwgMemoryFiler.h"
#include "HostLog.h"
#include "nvkDbBogenDataDict.h"
#include "nvkDbEndbauteilDataDict.h"
#include "nvkDbFlanschDataDict.h"
#include "nvkDbRohrDataDict.h"
#include "nvkDbTStueckDataDict.h"
#include "nvkDbUebergangDataDict.h"
#include "tubecore_test_support.h"

namespace {

// Cuts the text at every colon and keeps empty fields, so the index of a part is its position in
// the leaf: "R20:20:26.9" gives three parts, and an empty text gives one empty part.
std::vector<std::wstring> splitValues(const std::wstring& values)
{
    std::vector<std::wstring> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t colon = values.find(L':', start);
        // Without a further colon the count is npos - start, which still exceeds what is left, so
        // substr stops at the end of the text and the last field needs no case of its own.
        parts.push_back(values.substr(start, colon - start));
        if (colon == std::wstring::npos) return parts;
        start = colon + 1;
    }
}

// The whole text must convert: "26.9" ends the conversion at the terminator, while "blk" stops it
// at the first letter and is no number.
bool isNumber(const std::wstring& text)
{
    // wcstod leaves end at the start when nothing converts, and for an empty text that is the
    // terminator, so it would pass as a number.
    if (text.empty()) return false;
    wchar_t* end = nullptr;
    std::wcstod(text.c_str(), &end);
    return end && *end == L'\0';
}

// Fills a table of the class from one leaf; the number of rows kept and the problems named.
template <typename Table, typename Row>
void fillFileAndReadBack(const std::wstring& kind, const std::wstring& leafValues)
{
    WorkingDrawing drawing;
    // The leaf becomes the only row, L1, of table T, and DEFAULT stays empty, so the outcome
    // depends on the leaf alone.
    const std::wstring text = L"#PRD 1\n[Set]\n  [DEFAULT]\n  [/DEFAULT]\n  [T]\n    [DATEN]\n      L1=" + leafValues +
                              L"\n    [/DATEN]\n  [/T]\n[/Set]\n";
    CNode holder;
    std::wstring error;
    ASSERT_TRUE(holder.ReadFromString(text, L':', &error));
    // The reader may make the holder itself the Set node or hang Set below it; both are accepted.
    CNode* root = holder.GetName() == L"Set" ? &holder : holder.GetChild(L"Set");
    // addAcDbObject hands the table to the database, so it is closed further down and must not be
    // deleted here.
    auto* table = new Table();
    AcDbObjectId tableId;
    ASSERT_EQ(drawing.db()->addAcDbObject(tableId, table), Acad::eOk);
    std::vector<std::wstring> problems;
    table->setLoadContext(&problems, L"test");
    table->setFromNodes(root, root->GetChild(L"T"), root->GetChild(L"DEFAULT"), kind, L"/cat/");
    // problems is declared after drawing and so is destroyed before it; clearing the context keeps
    // the table from holding a pointer to a vector that is gone.
    table->setLoadContext(nullptr, L"");
    // The count and the row id are taken while the table is open, as the pointer must not be used
    // after close.
    const int rows = table->numRecords();
    const AcDbObjectId rowId = rows > 0 ? table->recordIdAt(0) : AcDbObjectId();
    table->close();
    // Dropping the row is a valid outcome provided at least one problem was reported; nothing is
    // left to file then.
    if (rows == 0) {
        EXPECT_FALSE(problems.empty()) << "a row dropped without a word";
        return;
    }
    DwgMemoryFiler stored(AcDb::kFileFiler, nullptr);
    {
        Row* row = nullptr;
        ASSERT_EQ(acdbOpenObject(row, rowId, AcDb::kForRead), Acad::eOk);
        EXPECT_EQ(row->dwgOutFields(&stored), Acad::eOk);
        row->close();
    }
    // The same filer serves writing and reading, so it has to go back to the first value before
    // dwgInFields starts.
    stored.rewind();
    // The fresh record belongs to no database. The status decides: eOk means the reader accepted
    // the values that the fill let through.
    Row reread;
    EXPECT_EQ(reread.dwgInFields(&stored), Acad::eOk) << "kept at load, refused when the drawing is opened";
}

// Runs the sound leaf first and then replaces one numeric field at a time.
// "E15:15:21.3:2:1:6000:0:0:0" has eight numeric fields after the first, which makes 8 * 5 = 40
// damaged fills besides the sound one.
template <typename Table, typename Row>
void everyNumberAbsurd(const std::wstring& kind, const std::wstring& soundLeaf)
{
    SCOPED_TRACE(toUtf8(kind));
    {
        SCOPED_TRACE("sound leaf");
        fillFileAndReadBack<Table, Row>(kind, soundLeaf);
    }
    const std::vector<std::wstring> values = splitValues(soundLeaf);
    for (std::size_t i = 1; i < values.size(); ++i) {
        if (!isNumber(values[i])) continue;
        // 400 is an ordinary length but more than a full circle as an angle; the last value is the
        // largest finite double, so scaling it up overflows to infinity.
        for (const wchar_t* absurd : {L"1e300", L"-1e300", L"2e10", L"400", L"1.7976931348623157e308"}) {
            SCOPED_TRACE(testing::Message() << "value " << i << " = " << toUtf8(absurd));
            std::vector<std::wstring> damaged = values;
            damaged[i] = absurd;
            std::wstring leaf;
            // The colon goes before every field but the first, which restores the original field
            // count and order.
            for (std::size_t j = 0; j < damaged.size(); ++j) leaf += (j ? L":" : L"") + damaged[j];
            fillFileAndReadBack<Table, Row>(kind, leaf);
        }
    }
}

}  // namespace

// Each kind text selects a leaf layout, and the row type must match what the table creates,
// because the first row is opened as that type. A failing ASSERT in the helper leaves only that
// helper, so the remaining values and kinds still run.
TEST(CatalogueValues, EveryValueOfAKeptRowIsReadBackFromTheDrawing)
{
    everyNumberAbsurd<nvkDbRohrDataDict, nvkDbRohrDataDictRecord>(
        L"Rohre rawData V2", L"R20:20:26.9:0:2:1.4:0:6000:0:0:7:25:0:0:0:0:Muffe:Glatt");
    everyNumberAbsurd<nvkDbRohrDataDict, nvkDbRohrDataDictRecord>(L"Rohre rawData",
                                                                  L"R20:20:26.9:2:1.4:6000:5:0:24:A:E");
    everyNumberAbsurd<nvkDbRohrDataDict, nvkDbRohrDataDictRecord>(L"einfache Rohre", L"E15:15:21.3:2:1:6000:0:0:0");
    everyNumberAbsurd<nvkDbRohrDataDict, nvkDbRohrDataDictRecord>(L"Flexrohre rawData V1",
                                                                  L"F15:15:22:1.5:0.3:80:40:2.5:50000:A:E");
    everyNumberAbsurd<nvkDbBogenDataDict, nvkDbBogenDataDictRecord>(
        L"Boegen rawData", L"B90:blk:50:60.3:2.9:1:90:90:90:76:0:0:0:0:0:0:0:0:0:0:0:A:E");
    everyNumberAbsurd<nvkDbBogenDataDict, nvkDbBogenDataDictRecord>(L"variable Boegen", L"VB:15:21.3:28:2:0.1:5:90:3");
    everyNumberAbsurd<nvkDbFlanschDataDict, nvkDbFlanschDataDictRecord>(
        L"Flansch rawData V1", L"F50:blk:50:165:2.9:2.5:45:70:10:80:5:165:18:90:10:2:0:0:4:18:125:16:A:E");
    everyNumberAbsurd<nvkDbEndbauteilDataDict, nvkDbEndbauteilDataDictRecord>(
        L"Boden rawData V1", L"B1:blk:100:114.3:3:1:0:0:40:10:11:120:A");
    everyNumberAbsurd<nvkDbEndbauteilDataDict, nvkDbEndbauteilDataDictRecord>(
        L"Blindflansch rawData V1", L"BF:blk:50:60.3:0:4:0:0:165:20:102:3:4:18:125:16");
    everyNumberAbsurd<nvkDbEndbauteilDataDict, nvkDbEndbauteilDataDictRecord>(L"Flachboden rawData V1",
                                                                              L"FB:blk:50:60.3:3:1:0:0:12");
    everyNumberAbsurd<nvkDbTStueckDataDict, nvkDbTStueckDataDictRecord>(
        L"einfaches TStueck", L"T50:tee:50:60.3:64:65:66:2.9:1.5:0:0:0:0:0:0:0:0:0:0:0:0:0:0:0");
    everyNumberAbsurd<nvkDbUebergangDataDict, nvkDbUebergangDataDictRecord>(
        L"Reduzierung rawData V1", L"R:blk:1:76:50:60.3:2.9:0:0:1:1:32:42.4:2.6:0:0:1:1:5:A:E");
    everyNumberAbsurd<nvkDbUebergangDataDict, nvkDbUebergangDataDictRecord>(
        L"Reduzierung rotbody V1", L"RB:blk:0.5:60:60.3:42.4:-10:30:50:25:20:21:A:E");
}
