// The building records' stored form: round trips of every kind, older versions keeping the
// fields they lack, versions 0 and newer refused with 301, truncated records, DXF filers.
#include <gtest/gtest.h>

#include <cmath>
#include <cwchar>
#include <functional>
#include <memory>

#include "AbsurdNumberFiler.h"
#include "AcRxClass.h"
#include "DwgMemoryFiler.h"
#include "DxfItemFiler.h"
#include "SaneCoordinates.h"
#include "AcDbLine.h"
#include "ZonecoreGeschossRecord.h"
#include "ZonecorePlainRecords.h"
#include "ZonecoreProjektRecord.h"
#include "ZonecoreRaumRecord.h"
#include "ZonecoreRaumbauteilRecord.h"
#include "resbuf.h"
#include "zonecore_test_support.h"

namespace {

// Builds a record through the runtime class registry, the way a class is created from its name
// alone. An unknown name, or a class without a constructor function, gives nullptr. The caller
// owns the result, which belongs to no database.
std::unique_ptr<ZonecoreBaseRecord> makeRecord(const wchar_t* className)
{
    zonecoreInit();
    AcRxClass* cls = acrxFindClass(className);
    if (!cls || !cls->constructor()) return nullptr;
    return std::unique_ptr<ZonecoreBaseRecord>(ZonecoreBaseRecord::cast(cls->constructor()()));
}

// Ids of real objects of the working drawing, so that filed ids resolve.
AcDbObjectId someId(int n)
{
    static std::vector<AcDbObjectId> ids;
    static AcDbDatabase* idsOf = nullptr;
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    // The cached ids belong to one drawing. When a test has switched to another working database
    // they are dropped, because they would point into the earlier one.
    if (db != idsOf) {
        ids.clear();
        idsOf = db;
    }
    // Lines are added on demand: someId(3) on an empty cache appends four of them, and later calls
    // with 0 to 3 return the same ids.
    while (static_cast<int>(ids.size()) <= n) {
        ids.push_back(appendEntity(db, new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0))));
    }
    return ids[static_cast<std::size_t>(n)];
}

// Gives the base part recognisable contents: two texts, two children and a parent. It uses someId
// 0 to 2, so a working database must exist, and the room case below takes id 3 to stay distinct
// from these.
void fillBase(ZonecoreBaseRecord& record)
{
    record.numberText = L"12";
    record.nameText = L"Küche";
    AcDbObjectIdArray children;
    children.append(someId(0));
    children.append(someId(1));
    record.setChildIds(children);
    record.parentId = someId(2);
}

// Returns the bytes that dwgOutFields produces. A failed write is reported through EXPECT_EQ, so
// the calling test goes on with whatever was written up to then.
std::vector<std::uint8_t> written(const AcDbObject& object, AcDb::FilerType type = AcDb::kCopyFiler)
{
    DwgMemoryFiler filer(type, acdbHostApplicationServices()->workingDatabase());
    EXPECT_EQ(object.dwgOutFields(&filer), Acad::eOk);
    return filer.bytes();
}

// Reads the bytes through a new filer and hands the status back unjudged, so the same helper
// serves tests that expect success and tests that expect a refusal.
Acad::ErrorStatus readInto(AcDbObject& object, const std::vector<std::uint8_t>& bytes)
{
    DwgMemoryFiler filer(AcDb::kCopyFiler, acdbHostApplicationServices()->workingDatabase());
    filer.setBytes(bytes);
    return object.dwgInFields(&filer);
}

}  // namespace

// Writes a filled record of each kind and reads it into a second, new one. fill sets the fields of
// the kind and check compares them afterwards; kinds without fields of their own have empty
// functions and rest on the base checks in the loop.
TEST(ZonecoreRecordFiling, EveryKindRoundTrips)
{
    WorkingDrawing drawing;
    const struct {
        const wchar_t* className;
        int kind;
        // The versions are written out as numbers, not taken from the classes, so raising a
        // kCurrentVersion fails here until the table is brought into line.
        Adesk::Int32 version;
        std::function<void(ZonecoreBaseRecord&)> fill;
        std::function<void(const ZonecoreBaseRecord&)> check;
    } cases[] = {
        {L"ZonecoreProjektRecord", 0, 3,
         [](ZonecoreBaseRecord& r) {
             auto& p = static_cast<ZonecoreProjektRecord&>(r);
             // 1.5 and -2.25 are exact in binary, so comparing with EXPECT_EQ needs no tolerance.
             p.value1 = 1.5;
             p.value2 = -2.25;
         },
         [](const ZonecoreBaseRecord& r) {
             auto& p = static_cast<const ZonecoreProjektRecord&>(r);
             EXPECT_EQ(p.value1, 1.5);
             EXPECT_EQ(p.value2, -2.25);
         }},
        {L"ZonecoreGebaeudeRecord", 1, 2, [](ZonecoreBaseRecord&) {}, [](const ZonecoreBaseRecord&) {}},
        {L"ZonecoreBauabschnittRecord", 2, 2, [](ZonecoreBaseRecord&) {}, [](const ZonecoreBaseRecord&) {}},
        {L"ZonecoreGeschossRecord", 3, 3,
         [](ZonecoreBaseRecord& r) {
             auto& s = static_cast<ZonecoreGeschossRecord&>(r);
             for (int i = 0; i < 4; ++i) s.values[i] = 1000.0 * (i + 1);
             // A new storey starts with a non-zero flag, so reading 0 back proves that the flag
             // came from the stored bytes.
             s.flag = 0;
         },
         [](const ZonecoreBaseRecord& r) {
             auto& s = static_cast<const ZonecoreGeschossRecord&>(r);
             for (int i = 0; i < 4; ++i) EXPECT_EQ(s.values[i], 1000.0 * (i + 1));
             EXPECT_EQ(s.flag, 0);
         }},
        {L"ZonecoreWohnungRecord", 4, 2, [](ZonecoreBaseRecord&) {}, [](const ZonecoreBaseRecord&) {}},
        {L"ZonecoreRaumRecord", 5, 6,
         [](ZonecoreBaseRecord& r) {
             auto& room = static_cast<ZonecoreRaumRecord&>(r);
             // The values run from 0.5 to 11.5 and the points from (0, 0) to (3, -3). No two
             // values are equal, so a swap between the writing and the reading order shows up at
             // the index concerned.
             for (int i = 0; i < 12; ++i) room.values[i] = i + 0.5;
             for (int i = 0; i < 4; ++i) room.points[i] = AcGePoint2d(i, -i);
             room.text = L"Bad";
             room.objectId = someId(3);
         },
         [](const ZonecoreBaseRecord& r) {
             auto& room = static_cast<const ZonecoreRaumRecord&>(r);
             for (int i = 0; i < 12; ++i) EXPECT_EQ(room.values[i], i + 0.5);
             for (int i = 0; i < 4; ++i) EXPECT_TRUE(room.points[i] == AcGePoint2d(i, -i));
             EXPECT_EQ(room.text, L"Bad");
             EXPECT_EQ(room.objectId, someId(3));
         }},
        {L"ZonecoreRaumbauteilRecord", 6, 4,
         [](ZonecoreBaseRecord& r) {
             auto& c = static_cast<ZonecoreRaumbauteilRecord&>(r);
             // A negative number checks that the sign survives storage in a single byte.
             c.small1 = -3;
             c.small2 = 7;
             for (int i = 0; i < 6; ++i) c.values[i] = 10.0 * i;
             c.text = L"Wand";
             c.direction = AcGeVector3d(0, 1, 0);
             c.flag = 1;
             // The contours differ in length, one point against two, so exchanging them on the way
             // would fail the counts below.
             AcGePoint3dArray first;
             first.append(AcGePoint3d(1, 2, 3));
             c.setKonturPoints(first, false);
             AcGePoint3dArray second;
             second.append(AcGePoint3d(4, 5, 6));
             second.append(AcGePoint3d(7, 8, 9));
             c.setKonturPoints(second, true);
         },
         [](const ZonecoreBaseRecord& r) {
             auto& c = static_cast<const ZonecoreRaumbauteilRecord&>(r);
             EXPECT_EQ(c.small1, -3);
             EXPECT_EQ(c.small2, 7);
             for (int i = 0; i < 6; ++i) EXPECT_EQ(c.values[i], 10.0 * i);
             EXPECT_EQ(c.text, L"Wand");
             EXPECT_TRUE(c.direction.isEqualTo(AcGeVector3d(0, 1, 0)));
             EXPECT_EQ(c.flag, 1);
             AcGePoint3dArray points;
             EXPECT_EQ(c.getKonturPoints(points, false), 1);
             EXPECT_EQ(c.getKonturPoints(points, true), 2);
             // points was replaced by the call before, so index 1 is the last point of the second
             // contour.
             EXPECT_TRUE(points[1].isEqualTo(AcGePoint3d(7, 8, 9)));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind);
        auto record = makeRecord(c.className);
        ASSERT_TRUE(record);
        EXPECT_EQ(record->kindNumber(), c.kind);
        EXPECT_EQ(record->currentVersion(), c.version);
        // A record that has never been read reports the current version as its file version.
        EXPECT_EQ(record->fileVersion(), c.version);
        fillBase(*record);
        c.fill(*record);
        // The target is a new record, so values that match the filled ones must have come through
        // the bytes.
        auto read = makeRecord(c.className);
        ASSERT_EQ(readInto(*read, written(*record)), Acad::eOk);
        EXPECT_EQ(read->kindNumber(), c.kind);
        // The base part carries its own version, counted apart from the version of the kind.
        EXPECT_EQ(read->baseVersion(), 2);
        EXPECT_EQ(read->numberText, L"12");
        EXPECT_EQ(read->nameText, L"Küche");
        EXPECT_EQ(read->parentId, record->parentId);
        AcDbObjectIdArray children;
        EXPECT_EQ(read->getChildIds(children), 2);
        c.check(*read);
    }
}

// ownPart writes what an older version stored for its kind, and check looks at both the fields
// that were present and those that were absent. An absent field must keep what the constructor
// gave it.
TEST(ZonecoreRecordFiling, OlderVersionsKeepTheFieldsTheyLack)
{
    // The base part of a fresh record, then the kind's part written by hand.
    const struct {
        const char* name;
        const wchar_t* className;
        std::function<void(AcDbDwgFiler&)> ownPart;
        std::function<void(const ZonecoreBaseRecord&)> check;
    } cases[] = {
        {"project v2 has no values", L"ZonecoreProjektRecord", [](AcDbDwgFiler& f) { f.writeInt32(2); },
         [](const ZonecoreBaseRecord& r) {
             // Version 2 stops after its number, so the reader never reaches the two reals and
             // value1 keeps the 0.0 of a new record.
             EXPECT_EQ(static_cast<const ZonecoreProjektRecord&>(r).value1, 0.0);
             EXPECT_EQ(static_cast<const ZonecoreProjektRecord&>(r).versionRead(), 2);
         }},
        {"building v1", L"ZonecoreGebaeudeRecord", [](AcDbDwgFiler& f) { f.writeInt32(1); },
         [](const ZonecoreBaseRecord& r) { EXPECT_EQ(static_cast<const ZonecorePlainRecord&>(r).versionRead(), 1); }},
        {"storey v2 keeps value 4 and the flag", L"ZonecoreGeschossRecord",
         [](AcDbDwgFiler& f) {
             f.writeInt32(2);
             // Three reals follow version 2 of a storey: values 0 to 2 take 1.0, 2.0 and 3.0,
             // while value 3 and the flag stay as constructed.
             f.writeDouble(1.0);
             f.writeDouble(2.0);
             f.writeDouble(3.0);
         },
         [](const ZonecoreBaseRecord& r) {
             auto& s = static_cast<const ZonecoreGeschossRecord&>(r);
             EXPECT_EQ(s.values[2], 3.0);
             EXPECT_EQ(s.values[3], 0.0);
             EXPECT_EQ(s.flag, ZonecoreGeschossRecord::kNewFlag);
         }},
        {"room v3 has no text, id or last two values", L"ZonecoreRaumRecord",
         [](AcDbDwgFiler& f) {
             // Follows the order of the room's dwgInFields up to value 9. The numbers 8.0, 9.0 and
             // 10.0 mark the eighth, ninth and tenth real, which land in values 7, 8 and 9.
             f.writeInt32(3);
             for (int i = 0; i < 7; ++i) f.writeDouble(1.0);
             f.writePoint2d(AcGePoint2d(1, 1));
             f.writePoint2d(AcGePoint2d(2, 2));
             f.writeDouble(8.0);
             f.writePoint2d(AcGePoint2d(3, 3));
             f.writePoint2d(AcGePoint2d(4, 4));
             f.writeDouble(9.0);
             f.writeDouble(10.0);
         },
         [](const ZonecoreBaseRecord& r) {
             auto& room = static_cast<const ZonecoreRaumRecord&>(r);
             EXPECT_EQ(room.values[7], 8.0);
             EXPECT_EQ(room.values[9], 10.0);
             EXPECT_TRUE(room.text.empty());
             EXPECT_TRUE(room.objectId.isNull());
             // Values 10 and 11 belong to version 6, so a version 3 record leaves them at 0.0.
             EXPECT_EQ(room.values[10], 0.0);
             EXPECT_EQ(room.values[11], 0.0);
         }},
        {"room component v2 has no value 5, 6 or flag", L"ZonecoreRaumbauteilRecord",
         [](AcDbDwgFiler& f) {
             f.writeInt32(2);
             f.writeInt8(-1);
             f.writeInt8(2);
             for (int i = 0; i < 4; ++i) f.writeDouble(1.0);
             f.writeString(std::wstring(L"t"));
             f.writeHardPointerId(AcDbObjectId());
             f.writeHardPointerId(AcDbObjectId());
             f.writeVector3d(AcGeVector3d(0, 0, 1));
             // The first contour is a bare count of 0, the second a count of 1 with its point.
             // Reading the second correctly shows that an empty contour takes up no more than its
             // count.
             f.writeInt32(0);
             f.writeInt32(1);
             f.writePoint3d(AcGePoint3d(1, 1, 1));
         },
         [](const ZonecoreBaseRecord& r) {
             auto& c = static_cast<const ZonecoreRaumbauteilRecord&>(r);
             EXPECT_EQ(c.small1, -1);
             // Value 4 needs version 3 and the flag needs version 4, so both keep their
             // constructed state.
             EXPECT_EQ(c.values[4], 0.0);
             EXPECT_EQ(c.flag, 0);
             AcGePoint3dArray points;
             EXPECT_EQ(c.getKonturPoints(points, true), 1);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto source = makeRecord(c.className);
        DwgMemoryFiler filer(AcDb::kCopyFiler, nullptr);
        // The qualified call skips the override of the kind and writes the base part alone.
        // ownPart then continues in the same filer with the kind's version number, just where the
        // reader looks for it.
        ASSERT_EQ(source->ZonecoreBaseRecord::dwgOutFields(&filer), Acad::eOk);
        c.ownPart(filer);
        auto read = makeRecord(c.className);
        ASSERT_EQ(readInto(*read, filer.bytes()), Acad::eOk);
        c.check(*read);
    }
}

// Each kind must accept versions from 1 to its current one and answer eNewerVersion for anything
// outside, both for its own part and for the base part.
TEST(ZonecoreRecordFiling, VersionZeroAndNewerAreRefused)
{
    const wchar_t* const kinds[] = {L"ZonecoreProjektRecord", L"ZonecoreGebaeudeRecord",
                                    L"ZonecoreBauabschnittRecord", L"ZonecoreGeschossRecord",
                                    L"ZonecoreWohnungRecord", L"ZonecoreRaumRecord", L"ZonecoreRaumbauteilRecord"};
    for (const wchar_t* className : kinds) {
        auto source = makeRecord(className);
        // Covers both sides of the range: for a room, whose current version is 6, these are 0, 7
        // and -1.
        for (Adesk::Int32 version : {0, source->currentVersion() + 1, -1}) {
            SCOPED_TRACE(testing::Message() << source->isA()->name() << " v" << version);
            DwgMemoryFiler filer(AcDb::kCopyFiler, nullptr);
            source->ZonecoreBaseRecord::dwgOutFields(&filer);
            // No fields follow the version. Getting eNewerVersion and not a read error shows that
            // the version is judged before anything behind it is read.
            filer.writeInt32(version);
            auto read = makeRecord(className);
            EXPECT_EQ(readInto(*read, filer.bytes()), Acad::eNewerVersion);
        }
        // The base part's own version.
        for (Adesk::Int32 version : {0, 3}) {
            DwgMemoryFiler filer(AcDb::kCopyFiler, nullptr);
            filer.writeInt32(version);
            auto read = makeRecord(className);
            // Calls the base reader directly, since the bytes hold nothing but a base version. The
            // current one is 2, which makes 3 the first that is too new.
            EXPECT_EQ(read->ZonecoreBaseRecord::dwgInFields(&filer), Acad::eNewerVersion);
        }
    }
}

// Cuts stored records short at each possible length and expects a failing status each time. The
// component and the room are used because they hold the widest mix of texts, ids, points and
// reals.
TEST(ZonecoreRecordFiling, TruncatedRecordsAnswerAStatus)
{
    WorkingDrawing drawing;
    auto component = makeRecord(L"ZonecoreRaumbauteilRecord");
    fillBase(*component);
    AcGePoint3dArray contour;
    // Four points, (0, 0, 0) to (3, 3, 0), make some of the cuts fall inside the contour, where
    // the count promises more points than are left.
    for (int i = 0; i < 4; ++i) contour.append(AcGePoint3d(i, i, 0));
    static_cast<ZonecoreRaumbauteilRecord&>(*component).setKonturPoints(contour, false);
    auto room = makeRecord(L"ZonecoreRaumRecord");
    fillBase(*room);
    for (ZonecoreBaseRecord* record : {component.get(), room.get()}) {
        const std::vector<std::uint8_t> bytes = written(*record);
        // size stops one byte before the full length, because the complete record is valid. At 0
        // even the base version is missing.
        for (std::size_t size = 0; size < bytes.size(); ++size) {
            SCOPED_TRACE(size);
            auto read = makeRecord(record->isA()->name());
            // Each length gets its own target record, so nothing read from a shorter piece can
            // affect the next one.
            EXPECT_NE(readInto(*read, std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + size)), Acad::eOk);
        }
    }
    // A child count beyond reason is refused, not allocated.
    DwgMemoryFiler filer(AcDb::kCopyFiler, nullptr);
    // The base part is built by hand up to the child count: version 2, then 5, the room's kind
    // number, two texts and a null id.
    filer.writeInt32(2);
    filer.writeInt8(5);
    filer.writeString(std::wstring(L"1"));
    filer.writeString(std::wstring(L""));
    filer.writeHardPointerId(AcDbObjectId());
    filer.writeInt32(2000000000);
    auto read = makeRecord(L"ZonecoreRaumRecord");
    EXPECT_NE(readInto(*read, filer.bytes()), Acad::eOk);
}

// A new storey holds -32768 in its flag. Storage keeps only whether it is non-zero, so the copy
// holds 1: code that uses the flag may test it against 0 but must not expect the original number
// after a round trip.
TEST(ZonecoreRecordFiling, StoreyFlagIsFiledAsABoolean)
{
    auto storey = makeRecord(L"ZonecoreGeschossRecord");
    EXPECT_EQ(static_cast<ZonecoreGeschossRecord&>(*storey).flag, -32768);
    auto read = makeRecord(L"ZonecoreGeschossRecord");
    ASSERT_EQ(readInto(*read, written(*storey)), Acad::eOk);
    EXPECT_EQ(static_cast<ZonecoreGeschossRecord&>(*read).flag, 1);
}

// The DXF result depends on the type of the filer. File filers are turned away in both directions,
// while copy and bag filers pass the class markers, with a version where the filer has one, and
// none of the room's values.
TEST(ZonecoreRecordFiling, DxfFilersCarryMarkerAndVersionOnly)
{
    auto room = makeRecord(L"ZonecoreRaumRecord");
    {
        SCOPED_TRACE("DXF file out writes nothing");
        DxfItemFiler file(AcDb::kFileFiler, nullptr);
        EXPECT_EQ(room->dxfOutFields(&file), Acad::eNotImplementedYet);
        // The filer being at its end shows that the refusal came before even a class marker was
        // written.
        EXPECT_TRUE(file.atEOF());
    }
    {
        SCOPED_TRACE("DXF file in is refused");
        DxfItemFiler file(AcDb::kFileFiler, nullptr);
        EXPECT_EQ(room->dxfInFields(&file), Acad::eInvalidDxfCode);
        EXPECT_STREQ(file.errorMessage(), L"dxfNotSupported");
    }
    {
        SCOPED_TRACE("copy filer round trip");
        DxfItemFiler copy(AcDb::kCopyFiler, nullptr);
        // The same filer object is written and then read, so the items come back in the order in
        // which they were filed.
        ASSERT_EQ(room->dxfOutFields(&copy), Acad::eOk);
        auto read = makeRecord(L"ZonecoreRaumRecord");
        ASSERT_EQ(read->dxfInFields(&copy), Acad::eOk);
        // 6 is the room's current version and 2 that of the base part; both must arrive, each
        // behind its own class marker.
        EXPECT_EQ(static_cast<ZonecoreRaumRecord&>(*read).versionRead(), 6);
        EXPECT_EQ(read->baseVersion(), 2);
    }
    {
        SCOPED_TRACE("bag filer has no group 90 and reads as current");
        DxfItemFiler bag(AcDb::kBagFiler, nullptr);
        ASSERT_EQ(room->dxfOutFields(&bag), Acad::eOk);
        auto read = makeRecord(L"ZonecoreRaumRecord");
        ASSERT_EQ(read->dxfInFields(&bag), Acad::eOk);
        // With no version to read, the reader falls back to the current one, 6.
        EXPECT_EQ(static_cast<ZonecoreRaumRecord&>(*read).versionRead(), 6);
    }
    {
        SCOPED_TRACE("a newer version in group 90");
        DxfItemFiler copy(AcDb::kCopyFiler, nullptr);
        // Builds by hand what dxfOutFields would write: the base marker with its version 2, then
        // the room marker with a version. 7 is one above the room's current version and must be
        // refused.
        copy.writeItem(AcDb::kDxfSubclass, L"ZonecoreBaseRecord");
        copy.writeInt32(AcDb::kDxfInt32, 2);
        copy.writeItem(AcDb::kDxfSubclass, L"ZonecoreRaumRecord");
        copy.writeInt32(AcDb::kDxfInt32, 7);
        auto read = makeRecord(L"ZonecoreRaumRecord");
        EXPECT_EQ(read->dxfInFields(&copy), Acad::eNewerVersion);
    }
    {
        SCOPED_TRACE("a missing class marker");
        DxfItemFiler copy(AcDb::kCopyFiler, nullptr);
        copy.writeItem(AcDb::kDxfSubclass, L"ZonecoreBaseRecord");
        // The storey's marker stands where the room's own is expected, so the record cannot be
        // taken for a room.
        copy.writeItem(AcDb::kDxfSubclass, L"ZonecoreGeschossRecord");
        auto read = makeRecord(L"ZonecoreRaumRecord");
        EXPECT_EQ(read->dxfInFields(&copy), Acad::eInvalidDxfCode);
    }
}

// Every stored number of the records carrying real values replaced in turn by -1, the largest or
// the smallest value of its type (NaN, 1e300 or -1e300 for a real): a record whose real values
// or contour would not be numbers, or a contour beyond any drawing, reads as damaged and keeps
// its own fields; an accepted record holds numbers only.
TEST(ZonecoreRecordFiling, AbsurdStoredNumbersReadAsDamagedOrStayNumbers)
{
    WorkingDrawing drawing;
    // Each kind's real values and contour points, as one list.
    const struct {
        const wchar_t* className;
        // fill gives a record known contents before it is written. numbers flattens its reals into
        // one list, so that the loop below can treat the kinds alike when it compares records or
        // looks for values that are not finite.
        std::function<void(ZonecoreBaseRecord&)> fill;
        std::function<std::vector<double>(const ZonecoreBaseRecord&)> numbers;
    } cases[] = {
        {L"ZonecoreProjektRecord",
         [](ZonecoreBaseRecord& r) {
             auto& p = static_cast<ZonecoreProjektRecord&>(r);
             p.value1 = 1.5;
             p.value2 = -2.25;
         },
         [](const ZonecoreBaseRecord& r) {
             auto& p = static_cast<const ZonecoreProjektRecord&>(r);
             return std::vector<double>{p.value1, p.value2};
         }},
        {L"ZonecoreGeschossRecord",
         [](ZonecoreBaseRecord& r) {
             for (int i = 0; i < 4; ++i) static_cast<ZonecoreGeschossRecord&>(r).values[i] = 1000.0 * (i + 1);
         },
         [](const ZonecoreBaseRecord& r) {
             auto& s = static_cast<const ZonecoreGeschossRecord&>(r);
             return std::vector<double>(s.values, s.values + 4);
         }},
        {L"ZonecoreRaumRecord",
         [](ZonecoreBaseRecord& r) {
             auto& room = static_cast<ZonecoreRaumRecord&>(r);
             for (int i = 0; i < 12; ++i) room.values[i] = i + 0.5;
             for (int i = 0; i < 4; ++i) room.points[i] = AcGePoint2d(i, -i);
         },
         [](const ZonecoreBaseRecord& r) {
             auto& room = static_cast<const ZonecoreRaumRecord&>(r);
             // Twelve values and four points of two coordinates make a list of 20 numbers.
             std::vector<double> all(room.values, room.values + 12);
             for (const AcGePoint2d& p : room.points) all.insert(all.end(), {p.x, p.y});
             return all;
         }},
        {L"ZonecoreRaumbauteilRecord",
         [](ZonecoreBaseRecord& r) {
             auto& c = static_cast<ZonecoreRaumbauteilRecord&>(r);
             for (int i = 0; i < 6; ++i) c.values[i] = 10.0 * i;
             c.direction = AcGeVector3d(0, 1, 0);
             AcGePoint3dArray contour;
             contour.append(AcGePoint3d(1, 2, 3));
             contour.append(AcGePoint3d(4, 5, 6));
             c.setKonturPoints(contour, false);
             c.setKonturPoints(contour, true);
         },
         [](const ZonecoreBaseRecord& r) {
             auto& c = static_cast<const ZonecoreRaumbauteilRecord&>(r);
             // Six values, three direction components and two contours of two points each make 21
             // numbers for a filled component. A new one has empty contours and gives 9, so a
             // contour that slipped into a refused record would change the length of the list too.
             std::vector<double> all(c.values, c.values + 6);
             all.insert(all.end(), {c.direction.x, c.direction.y, c.direction.z});
             for (bool second : {false, true}) {
                 AcGePoint3dArray points;
                 c.getKonturPoints(points, second);
                 for (const AcGePoint3d& p : points) all.insert(all.end(), {p.x, p.y, p.z});
             }
             return all;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << std::string(c.className, c.className + wcslen(c.className)));
        auto record = makeRecord(c.className);
        fillBase(*record);
        c.fill(*record);
        DwgMemoryFiler out(AcDb::kFileFiler, drawing.db());
        ASSERT_EQ(record->dwgOutFields(&out), Acad::eOk);
        // Target -1 matches no number, so this pass reads the record unchanged. It proves that the
        // bytes are valid as they stand and counts the stored numbers, which bounds the loop
        // below.
        AbsurdNumberFiler counter(-1, 0);
        counter.setBytes(out.bytes());
        ASSERT_EQ(makeRecord(c.className)->dwgInFields(&counter), Acad::eOk);
        // The numbers of a new record are the yardstick for a refused read: the target is new as
        // well, so it must still show exactly these.
        const std::vector<double> untouched = c.numbers(*makeRecord(c.className));
        // Exactly one stored number is replaced per read, so a failure names the number and the
        // variant through the trace. For a record with 30 numbers this makes 90 reads.
        for (int target = 0; target < counter.numbersRead(); ++target) {
            for (int variant = 0; variant < 3; ++variant) {
                SCOPED_TRACE(testing::Message() << "number " << target << " variant " << variant);
                AbsurdNumberFiler in(target, variant);
                in.setBytes(out.bytes());
                auto read = makeRecord(c.className);
                // Any failing status will do here, since the replaced number may be a version or a
                // count as well as a real.
                if (read->dwgInFields(&in) != Acad::eOk) {
                    EXPECT_EQ(c.numbers(*read), untouched) << "kept as it was";
                    continue;
                }
                // Some replacements are legal, such as -1 for a plain real, and then the record is
                // accepted. The value 1e300 is finite too, so this check lets it pass; the tighter
                // limit for contours is tested next.
                for (double value : c.numbers(*read)) EXPECT_TRUE(std::isfinite(value)) << in.replaced();
                AcDbExtents box;
                // The cast gives null for the other kinds, which keeps this check to components.
                // collectExtents must also return true, because an empty first contour puts no
                // points into the box.
                if (ZonecoreRaumbauteilRecord::cast(read.get()) && read->collectExtents(box, false)) {
                    // The first contour runs from x = 1 to x = 4 as filled. A coordinate of 1e300
                    // accepted by mistake would appear in the box's corners, where
                    // isSaneCoordinate rejects it although it is finite.
                    EXPECT_TRUE(isSaneCoordinate(box.minPoint().x) && isSaneCoordinate(box.maxPoint().x)) << in.replaced();
                }
            }
        }
    }
}
