/*
 * Checks the binary filing of the catalogue objects entirely in memory. Each object is written to
 * a byte vector and read into an empty one of its class; the bytes are then cut short or altered
 * to see that the reader answers with an error. No offsets are hard-coded: the tests search the
 * bytes for the value they want to damage, so they also check that they found it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

#include "AcDbDatabase.h"
#include "DwgMemoryFiler.h"
#include "catalogue_test_support.h"
#include "nvkIsoDictRec.h"
#include "nvkPartsDataDict.h"
#include "nvkPartsDataDictRecord.h"
#include "nvkPartsSet.h"

namespace {

std::vector<std::uint8_t> filedBytes(const AcDbObject* object, AcDbDatabase* db)
{
    DwgMemoryFiler filer(AcDb::kFileFiler, db);
    EXPECT_EQ(object->dwgOutFields(&filer), Acad::eOk);
    return filer.bytes();
}

Acad::ErrorStatus readInto(AcDbObject* object, const std::vector<std::uint8_t>& bytes, AcDbDatabase* db)
{
    // A new filer for each read, so reading starts at the first byte.
    DwgMemoryFiler filer(AcDb::kFileFiler, db);
    filer.setBytes(bytes);
    return object->dwgInFields(&filer);
}

// One class under test: how to make a filled object and an empty one, and which count to damage.
struct Subject {
    const char* name;
    std::function<AcDbObject*()> make;      // a filled object
    std::function<AcDbObject*()> makeEmpty; // what the reader fills
    int countToBreak;                       // an Int32 count in the record to damage
};

class CatalogueFilingTest : public ::testing::Test {
protected:
    void SetUp() override { registerCatalogueTestClasses(); }
    AcDbDatabase db;
};

TEST_F(CatalogueFilingTest, RecordsReadBackAndRefuseTruncationAndHugeCounts)
{
    // The count 3 matches the row's three descriptions and the parts set's three pressures; -1
    // leaves out the damage step.
    const Subject subjects[] = {
        {"row",
         [] {
             auto* row = new nvkPartsDataDictRecord();
             row->setDimValue(1, 50);
             row->setDimValue(2, 90);
             row->setArtikelNr(L"B50-90");
             row->setAnsDesc(0, L"Schweißende (SE)");
             row->setAnsDesc(1, L"SE");
             row->setAnsDesc(2, L"Muffe");
             return row;
         },
         [] { return new nvkPartsDataDictRecord(); }, 3},
        {"table",
         [] {
             auto* table = new nvkPartsDataDict();
             table->setStrId(L"RWB_ROHR");
             table->setKindName(L"Rohre rawData V2");
             table->setLeveldataCount(2);
             table->setPressureRange(10, 16);
             table->setTextFormat(nvkPartsDataDict::kKtext, L"Rohr <DN>");
             return table;
         },
         [] { return new nvkPartsDataDict(); }, -1},
        {"parts set",
         [] {
             auto* set = new nvkPartsSet();
             set->setName(L"Stahl");
             set->setId(L"RWB");
             set->setPnSuggestions({6, 10, 16});
             return set;
         },
         [] { return new nvkPartsSet(); }, 3},
        {"insulation record",
         [] {
             auto* record = new nvkIsoDictRec();
             record->setName(L"MW");
             record->setLambda(0.035);
             return record;
         },
         [] { return new nvkIsoDictRec(); }, -1},
    };
    for (const auto& s : subjects) {
        SCOPED_TRACE(s.name);
        std::unique_ptr<AcDbObject> original(s.make());
        std::vector<std::uint8_t> bytes = filedBytes(original.get(), &db);
        std::unique_ptr<AcDbObject> copy(s.makeEmpty());
        ASSERT_EQ(readInto(copy.get(), bytes, &db), Acad::eOk);
        // Writing the copy again and comparing bytes covers all the stored fields without a
        // comparison for each class.
        EXPECT_EQ(filedBytes(copy.get(), &db), bytes);

        // Every proper prefix must fail, from no bytes at all to one byte short, so a reader has
        // to report a failed read even in its last field.
        for (std::size_t length = 0; length < bytes.size(); ++length) {
            std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
            std::unique_ptr<AcDbObject> target(s.makeEmpty());
            EXPECT_NE(readInto(target.get(), cut, &db), Acad::eOk) << "cut at " << length;
        }
        if (s.countToBreak < 0) continue;
        // Every place where the count could stand gets a damaged count: the reader stops.
        int tried = 0;
        // The search moves byte by byte because fields need not be aligned, and memcpy reads at
        // any address. Every match must be refused once damaged, so test data that puts a 3 into a
        // field accepting any number would make this fail.
        for (std::size_t at = 0; at + 4 <= bytes.size(); ++at) {
            std::int32_t value = 0;
            std::memcpy(&value, &bytes[at], 4);
            if (value != s.countToBreak) continue;
            std::vector<std::uint8_t> damaged = bytes;
            const std::int32_t huge = 2000000000;
            std::memcpy(&damaged[at], &huge, 4);
            std::unique_ptr<AcDbObject> target(s.makeEmpty());
            EXPECT_NE(readInto(target.get(), damaged, &db), Acad::eOk) << "count at " << at;
            ++tried;
        }
        // Without a match the loop above would pass while testing nothing.
        EXPECT_GT(tried, 0);
    }
}

TEST_F(CatalogueFilingTest, ANewerStoredVersionIsRefused)
{
    nvkPartsDataDictRecord row;
    std::vector<std::uint8_t> bytes = filedBytes(&row, &db);
    // The first Int32 of value 1 after the object's own fields is the row's version.
    nvkPartsDataDictRecord probe;
    DwgMemoryFiler base(AcDb::kFileFiler, &db);
    // The qualified call writes only the base class's fields, so the byte count is where the row's
    // own fields start. The probe is as fresh as the row, which gives both the same base part.
    static_cast<AcDbObject&>(probe).AcDbObject::dwgOutFields(&base);
    std::size_t offset = base.bytes().size();
    bool patched = false;
    // Starting behind the base fields keeps a 1 stored there from being taken for the version, and
    // the loop stops after the first patch.
    for (std::size_t at = offset; at + 4 <= bytes.size() && !patched; ++at) {
        std::int32_t value = 0;
        std::memcpy(&value, &bytes[at], 4);
        if (value == nvkPartsDataDictRecord::kBaseVersion) {
            const std::int32_t newer = 2;
            std::memcpy(&bytes[at], &newer, 4);
            patched = true;
        }
    }
    ASSERT_TRUE(patched);
    nvkPartsDataDictRecord target;
    // The exact code matters here: a newer version must be told apart from damaged data.
    EXPECT_EQ(readInto(&target, bytes, &db), Acad::eNewerVersion);
}

}  // namespace
