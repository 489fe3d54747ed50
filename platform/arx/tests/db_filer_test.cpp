/*
 * Puts typed values through the in-memory filers and checks that they come back unchanged, and
 * that a bad read ends in a status. The tests share one rhythm: write, rewind, read in the order
 * of writing, compare. The byte filer sets a tag byte before a value, which the expected sizes
 * count, and a failed read leaves an error that later reads run into, so one status check can
 * cover a run of reads. Tests that use TestPart register its class first and unregister it
 * afterwards. The last tests treat the item filer and extended data held as a resbuf chain.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcDbSymbolTables.h"
#include "AcGePoint2d.h"
#include "AcGePoint3d.h"
#include "AcGeScale3d.h"
#include "AcGeVector3d.h"
#include "DwgMemoryFiler.h"
#include "DxfItemFiler.h"
#include "db_test_support.h"
#include "resbuf.h"

namespace {

TEST(DwgMemoryFiler, EveryValueKindRoundTripsInEveryFilerKind)
{
    AcDbDatabase db;
    AcDbObjectId modelSpace = db.modelSpaceId();
    for (AcDb::FilerType type : {AcDb::kFileFiler, AcDb::kCopyFiler, AcDb::kUndoFiler, AcDb::kPageFiler}) {
        SCOPED_TRACE(static_cast<int>(type));
        DwgMemoryFiler filer(type, &db);
        EXPECT_EQ(filer.filerType(), type);
        // Each number needs its own width: -300 does not fit 8 bits, -70000 not 16, -5000000000
        // not 32, and 65000 lies above the signed 16-bit maximum of 32767, so a narrowed value
        // would compare unequal.
        filer.writeInt8(-5);
        filer.writeInt16(-300);
        filer.writeInt32(-70000);
        filer.writeInt64(-5000000000LL);
        filer.writeUInt16(65000);
        filer.writeBool(true);
        // One third has no exact binary form, so the exact comparison below passes only if all
        // bits of the double are kept.
        filer.writeDouble(1.0 / 3.0);
        filer.writeString(std::wstring(L"Dämmung: \"x\"\n\u20AC"));
        filer.writePoint2d(AcGePoint2d(1, 2));
        filer.writePoint3d(AcGePoint3d(1.5, -2.5, 3.25));
        filer.writeVector3d(AcGeVector3d(0, 0, 1));
        filer.writeScale3d(AcGeScale3d(1, -1, 0));
        filer.writeHardPointerId(AcDbHardPointerId(modelSpace));
        filer.writeSoftPointerId(AcDbSoftPointerId(AcDbObjectId::kNull));
        const char bytes[] = {1, 2, 3};
        filer.writeBytes(bytes, 3);
        ASSERT_EQ(filer.filerStatus(), Acad::eOk);

        filer.rewind();
        Adesk::Int8 i8; Adesk::Int16 i16; Adesk::Int32 i32; Adesk::Int64 i64; Adesk::UInt16 u16;
        bool flag; double d; std::wstring text; AcGePoint2d p2; AcGePoint3d p3; AcGeVector3d v; AcGeScale3d s;
        AcDbHardPointerId hard; AcDbSoftPointerId soft; char back[3];
        // The calls repeat the order of the writes, since a value read as another kind is an
        // error. Their results are ignored here because a failure sticks and shows in the status
        // check that follows.
        filer.readInt8(&i8); filer.readInt16(&i16); filer.readInt32(&i32); filer.readInt64(&i64);
        filer.readUInt16(&u16); filer.readBool(&flag); filer.readDouble(&d); filer.readString(text);
        filer.readPoint2d(&p2); filer.readPoint3d(&p3); filer.readVector3d(&v); filer.readScale3d(&s);
        filer.readHardPointerId(&hard); filer.readSoftPointerId(&soft); filer.readBytes(back, 3);
        ASSERT_EQ(filer.filerStatus(), Acad::eOk);
        EXPECT_EQ(i8, -5); EXPECT_EQ(i16, -300); EXPECT_EQ(i32, -70000); EXPECT_EQ(i64, -5000000000LL);
        EXPECT_EQ(u16, 65000); EXPECT_TRUE(flag); EXPECT_EQ(d, 1.0 / 3.0);
        EXPECT_EQ(text, L"Dämmung: \"x\"\n\u20AC");
        EXPECT_EQ(p2.x, 1); EXPECT_EQ(p3.z, 3.25); EXPECT_EQ(v.z, 1); EXPECT_EQ(s.sy, -1);
        EXPECT_EQ(AcDbObjectId(hard), modelSpace); EXPECT_TRUE(soft.isNull());
        EXPECT_EQ(back[2], 3);
        EXPECT_TRUE(filer.atEnd());
    }
}

// Plain ASCII texts are widened as they stand, others decoded: both read back what was
// written, wherever the first non-ASCII character stands.
TEST(DwgMemoryFiler, TextsReadBackWhetherPlainOrNot)
{
    AcDbDatabase db;
    // The explicit length 3 keeps the zero inside "a\0b"; without it the text would end at "a".
    // Further texts put the first non-ASCII character at the start, in the middle, at the end, and
    // at index 300 behind a long plain run.
    const std::wstring texts[] = {L"", L"1", L"Raum 12", std::wstring(L"a\0b", 3), L"\u00e4", L"Ma\u00dfe",
                                  L"abc\u20AC", L"\U0001F600 x", std::wstring(300, L'z') + L"\u00fc"};
    DwgMemoryFiler filer(AcDb::kFileFiler, &db);
    for (const std::wstring& text : texts) filer.writeString(text);
    filer.rewind();
    for (const std::wstring& text : texts) {
        std::wstring back = L"stale";
        EXPECT_EQ(filer.readString(back), Acad::eOk);
        EXPECT_EQ(back, text);
    }
    EXPECT_TRUE(filer.atEnd());
}

TEST(DwgMemoryFiler, WrongKindOrTruncationIsAStatusNotGarbage)
{
    // A keepBytes of 0 leaves the five written bytes whole; any other value keeps one byte less
    // than it says. So 3 keeps two bytes, the tag and one byte of the number, and 1 keeps none.
    struct Case {
        const char* name;
        std::size_t keepBytes;
        bool readAsDouble;
    } cases[] = {
        {"int32 read as double", 0, true},
        {"truncated inside the value", 3, false},
        {"empty stream", 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DwgMemoryFiler writer(AcDb::kFileFiler, nullptr);
        writer.writeInt32(42);
        std::vector<std::uint8_t> bytes = writer.bytes();
        if (c.keepBytes) bytes.resize(c.keepBytes - 1);
        DwgMemoryFiler reader(AcDb::kFileFiler, nullptr);
        reader.setBytes(bytes);
        if (c.readAsDouble) {
            // The 7 is there to be overwritten: a failed read sets its target to zero instead of
            // leaving the old value.
            double d = 7;
            EXPECT_EQ(reader.readDouble(&d), Acad::eFilerError);
            EXPECT_EQ(d, 0.0);
        } else {
            Adesk::Int32 v = 7;
            EXPECT_EQ(reader.readInt32(&v), Acad::eFilerError);
            EXPECT_EQ(v, 0);
        }
        // In the double case an int32 is what the stream holds, yet this read fails too, because
        // the earlier error is kept.
        Adesk::Int32 after = 1;
        EXPECT_EQ(reader.readInt32(&after), Acad::eFilerError);  // the error sticks
    }
}

// The written bytes are exactly what was written since the last clear or setBytes, whatever
// room the buffer keeps for further writes, and reading them back sees nothing beyond.
TEST(DwgMemoryFiler, WrittenBytesAreExactAcrossClearTrimAndGrowth)
{
    DwgMemoryFiler filer(AcDb::kFileFiler, nullptr);
    std::vector<char> large(100000, 'x');
    large.back() = 'y';
    filer.writeBytes(large.data(), large.size());  // grows far past the first step
    filer.writeInt32(7);
    const std::size_t largeSize = filer.writtenSize();
    EXPECT_EQ(filer.bytes().size(), largeSize);  // 1 tag + 8 length + data, 1 tag + 4
    EXPECT_EQ(largeSize, 1 + 8 + large.size() + 1 + 4);

    filer.clear();  // keeps its room, but nothing written is left
    EXPECT_EQ(filer.writtenSize(), 0u);
    EXPECT_TRUE(filer.bytes().empty());
    Adesk::Int32 value = 0;
    EXPECT_EQ(filer.readInt32(&value), Acad::eFilerError);

    filer.clear();
    filer.writeInt16(5);
    const std::vector<std::uint8_t> first = filer.bytes();  // trims to what was written
    ASSERT_EQ(first.size(), 3u);
    filer.writeDouble(2.5);  // writing after a trim continues at the end
    filer.writeString(std::wstring(L"Rohr"));
    EXPECT_EQ(filer.bytes().size(), filer.writtenSize());
    EXPECT_TRUE(std::equal(first.begin(), first.end(), filer.bytes().begin()));
    EXPECT_TRUE(std::equal(filer.bytes().begin(), filer.bytes().end(), filer.writtenData()));
    filer.rewind();
    Adesk::Int16 small = 0;
    double d = 0;
    std::wstring text;
    filer.readInt16(&small);
    filer.readDouble(&d);
    filer.readString(text);
    EXPECT_EQ(filer.filerStatus(), Acad::eOk);
    EXPECT_EQ(small, 5);
    EXPECT_EQ(d, 2.5);
    EXPECT_EQ(text, L"Rohr");
    EXPECT_TRUE(filer.atEnd());
    EXPECT_EQ(filer.readInt16(&small), Acad::eFilerError);  // nothing beyond what was written

    // Given bytes are appended to, and the byte form is the same as writing everything at once.
    DwgMemoryFiler given(AcDb::kFileFiler, nullptr);
    given.setBytes(first);
    given.writeDouble(2.5);
    given.writeString(std::wstring(L"Rohr"));
    EXPECT_EQ(given.bytes(), filer.bytes());
}

// Room reserved for a long record (a save reserves room for a block listing every object) is
// filled before the buffer moves: growing by doubling never jumps past it.
TEST(DwgMemoryFiler, ReservedRoomIsFilledWithoutMovingTheBuffer)
{
    DwgMemoryFiler filer(AcDb::kFileFiler, nullptr);
    constexpr std::size_t kIds = 100000;
    std::vector<std::uint8_t> room;
    // An int64 takes nine bytes, so 100,000 of them need 900,000; the extra 100 leave slack. The
    // vector stays empty, only its capacity is set.
    room.reserve(kIds * 9 + 100);
    // Moved, because a copied vector need not keep the capacity, and the capacity is what this
    // test is about.
    filer.setBytes(std::move(room));
    const std::uint8_t* start = nullptr;
    for (std::size_t i = 0; i < kIds; ++i) {
        filer.writeInt64(static_cast<Adesk::Int64>(i));  // one tag and eight bytes, as an id
        // The address is taken after the first write, so only moves during the remaining 99,999
        // writes count.
        if (i == 0) start = filer.writtenData();
    }
    EXPECT_EQ(filer.writtenData(), start);
    EXPECT_EQ(filer.writtenSize(), kIds * 9);
    filer.rewind();
    Adesk::Int64 last = 0;
    for (std::size_t i = 0; i < kIds; ++i) filer.readInt64(&last);
    EXPECT_EQ(filer.filerStatus(), Acad::eOk);
    EXPECT_EQ(last, static_cast<Adesk::Int64>(kIds - 1));
    // Past the reserved room it still grows.
    filer.writeBytes(std::vector<char>(1000, 'z').data(), 1000);
    // 900,000 and 1,009 bytes make 901,009, more than the 900,100 reserved, so this write cannot
    // fit in the old room.
    EXPECT_EQ(filer.writtenSize(), kIds * 9 + 1 + 8 + 1000);
}

// Sends one object through three filer kinds. The number comes back in each, the label only in the
// file kind. A fresh object does the reading, so a label cannot be left over from the round
// before.
TEST(DwgMemoryFiler, StringsAreWrittenOnlyForTheFileFiler)
{
    registerTestPart();
    AcDbDatabase db;
    TestPart part;
    part.length = 12.5;
    part.label = L"DN 50";
    for (AcDb::FilerType type : {AcDb::kFileFiler, AcDb::kCopyFiler, AcDb::kUndoFiler}) {
        SCOPED_TRACE(static_cast<int>(type));
        DwgMemoryFiler filer(type, &db);
        ASSERT_EQ(part.dwgOut(&filer), Acad::eOk);
        filer.rewind();
        TestPart copy;
        ASSERT_EQ(copy.dwgIn(&filer), Acad::eOk);
        EXPECT_EQ(copy.length, 12.5);
        EXPECT_EQ(copy.label, type == AcDb::kFileFiler ? L"DN 50" : L"");
        EXPECT_TRUE(filer.atEnd());
    }
    unregisterTestPart();
}

TEST(DwgMemoryFiler, NewerStoredVersionIsRefusedWith301)
{
    registerTestPart();
    AcDbDatabase db;
    TestPart part;
    // versionToWrite is static, so it applies to every TestPart until it is set back. It is
    // restored right after the write, before anything else could store the raised number.
    TestPart::versionToWrite = TestPart::kVersion + 1;
    DwgMemoryFiler filer(AcDb::kFileFiler, &db);
    part.dwgOut(&filer);
    TestPart::versionToWrite = TestPart::kVersion;
    filer.rewind();
    TestPart reader;
    EXPECT_EQ(reader.dwgIn(&filer), Acad::eNewerVersion);
    EXPECT_EQ(static_cast<int>(Acad::eNewerVersion), 301);
    unregisterTestPart();
}

TEST(DxfItemFiler, ItemsReadBackWithPushBackAndSubclassCheck)
{
    DxfItemFiler filer(AcDb::kBagFiler, nullptr);
    EXPECT_EQ(filer.filerType(), 3);
    filer.writeItem(AcDb::kDxfSubclass, L"nvkDbRohr");
    filer.writeInt32(AcDb::kDxfInt32, 7);
    filer.writeDouble(AcDb::kDxfReal, 2.5);
    filer.writePoint3d(AcDb::kDxfXCoord, AcGePoint3d(1, 2, 3));

    filer.rewind();
    // A mismatch must leave the item in place, since the next check still finds it. A match takes
    // it, so the first item read afterwards is the int32 with code 90.
    EXPECT_FALSE(filer.atSubclassData(L"nvkDbBogen"));
    EXPECT_TRUE(filer.atSubclassData(L"nvkDbRohr"));
    resbuf item;
    ASSERT_EQ(filer.readItem(&item), Acad::eOk);
    EXPECT_EQ(item.restype, 90);
    EXPECT_EQ(item.resval.rlong, 7);
    EXPECT_EQ(filer.pushBackItem(), Acad::eOk);
    ASSERT_EQ(filer.readItem(&item), Acad::eOk);
    EXPECT_EQ(item.restype, 90);
    ASSERT_EQ(filer.readItem(&item), Acad::eOk);
    EXPECT_EQ(item.resval.rreal, 2.5);
    ASSERT_EQ(filer.readItem(&item), Acad::eOk);
    EXPECT_EQ(item.resval.rpoint[2], 3);
    EXPECT_NE(filer.readItem(&item), Acad::eOk);
    EXPECT_TRUE(filer.atEOF());

    EXPECT_EQ(filer.setError(Acad::eInvalidDxfCode, L"dxfNotSupported"), Acad::eInvalidDxfCode);
    EXPECT_EQ(filer.filerStatus(), 52);
    EXPECT_STREQ(filer.errorMessage(), L"dxfNotSupported");
}

TEST(ExtendedData, ReplacesPerApplicationAndANameAloneRemoves)
{
    AcDbDatabase db;
    db.registerApplication(L"NORVAK_POSNR");
    registerTestPart();
    AcDbBlockTableRecord* space = nullptr;
    ASSERT_EQ(acdbOpenObject(space, db.modelSpaceId(), AcDb::kForWrite), Acad::eOk);
    auto* part = new TestPart();
    AcDbObjectId id;
    // Appending hands the new part to the database, so the test closes it at the end and does not
    // delete it. It stays open for write meanwhile, which the setXData calls need.
    space->appendAcDbEntity(id, part);
    space->close();

    resbuf* chain = acutNewRb(AcDb::kDxfRegAppName);
    acutRbSetString(chain, L"NORVAK_POSNR");
    chain->rbnext = acutNewRb(AcDb::kDxfXdInteger32);
    chain->rbnext->resval.rlong = 0x12345678;
    EXPECT_EQ(part->setXData(chain), Acad::eOk);
    acutRelRb(chain);

    resbuf* unregistered = acutNewRb(AcDb::kDxfRegAppName);
    acutRbSetString(unregistered, L"NOT_REGISTERED");
    // Data under a name the drawing has not registered is refused, and the data stored before
    // stays, as the next read shows.
    EXPECT_EQ(part->setXData(unregistered), Acad::eInvalidInput);
    acutRelRb(unregistered);

    // The lower-case spelling must find data stored under capitals. The returned chain is the
    // caller's to release.
    resbuf* back = part->xData(L"norvak_posnr");
    ASSERT_NE(back, nullptr);
    ASSERT_NE(back->rbnext, nullptr);
    EXPECT_EQ(back->rbnext->resval.rlong, 0x12345678);  // all 32 bits kept
    acutRelRb(back);

    resbuf* removal = acutNewRb(AcDb::kDxfRegAppName);
    acutRbSetString(removal, L"NORVAK_POSNR");
    EXPECT_EQ(part->setXData(removal), Acad::eOk);
    acutRelRb(removal);
    EXPECT_EQ(part->xData(L"NORVAK_POSNR"), nullptr);
    part->close();
    unregisterTestPart();
}

}  // namespace
