// Filing of the pipe-part base: round trips through the filer kinds, every stored version,
// damaged and truncated records, many cut-outs, and the DXF refusal.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "AcDbDwgFiler.h"
#include "DwgMemoryFiler.h"
#include "DxfItemFiler.h"
#include "base_test_part.h"
#include "nvkPartsSetsManager.h"
#include "tubecore_test_support.h"

namespace {

// The medium-object fields of a fresh part, then the version, then what body writes.
DwgMemoryFiler handRecord(AcDb::FilerType type, Adesk::Int32 version,
                          const std::function<void(DwgMemoryFiler&)>& body = {})
{
    DwgMemoryFiler filer(type, nullptr);
    BaseTestPart base;
    // The qualified call bypasses the pipe part's own override, so only the medium-object fields
    // are written and the caller chooses the version that follows them.
    base.nvkDbMediumObject::dwgOutFields(&filer);
    filer.writeInt32(version);
    // An empty function tests false, so a record without a body ends directly behind the version.
    // The cases that are refused on the version alone use this.
    if (body) body(filer);
    // The filer is handed back at its start, so a caller can pass it straight to dwgInFields.
    filer.rewind();
    return filer;
}

void writeCutOuts(DwgMemoryFiler& filer, int count)
{
    // The count comes first because the reader relies on it to know how many cut-out records
    // follow. For a count of 2 the records lie at x = 10 and x = 20.
    filer.writeInt32(count);
    for (int i = 0; i < count; ++i) makeCutOut(AcGePoint3d(10.0 * (i + 1), 0, 0))->writeDwgFields(&filer);
}

}  // namespace

// Each filer kind gets its own source, which is read from the named record, given three cut-outs,
// written out and read back into a second part. File records must bring the names back, while copy
// and undo records must leave them empty.
TEST(PipeBaseFiling, RoundTripThroughFileCopyAndUndoFilers)
{
    tubecoreInit();
    struct Case {
        const char* name;
        AcDb::FilerType type;
        bool carriesNames;
    };
    const Case cases[] = {
        {"file", AcDb::kFileFiler, true},
        {"copy", AcDb::kCopyFiler, false},
        {"undo", AcDb::kUndoFiler, false},
    };
    // The stored names come from a file record (a part without a live parts set writes them back).
    DwgMemoryFiler named = handRecord(AcDb::kFileFiler, 11, [](DwgMemoryFiler& f) {
        // A version 11 file record holds, in this order, the cut-outs, the switched record usage,
        // the insulation description, the parts set name and the table id. The strings carry no
        // tags, so a swapped pair would be read into the wrong fields.
        writeCutOuts(f, 0);
        f.writeInt32(0);
        f.writeString(std::wstring());
        f.writeString(std::wstring(L"Kupfer Pressfitting"));
        f.writeString(std::wstring(L"KPM_ROHR"));
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BaseTestPart source;
        ASSERT_EQ(source.dwgInFields(&named), Acad::eOk);
        // All three cases read the same record, so it has to go back to its start for the next
        // pass.
        named.rewind();
        int index = -1;
        for (int i = 0; i < 3; ++i) ASSERT_EQ(source.appendAusschnitt(makeCutOut(AcGePoint3d(100.0 * (i + 1), 0, 0)), index), 1);
        // Ports 0 and 1 are the two ends, so the three cut-outs take ports 2, 3 and 4, and the
        // index of the last one is 4.
        EXPECT_EQ(index, 4);
        source.setSwitchedRecordUsage(1);
        source.setIsoDescription(L"Mineralwolle 30 mm");

        DwgMemoryFiler filer(c.type, nullptr);
        ASSERT_EQ(source.dwgOutFields(&filer), Acad::eOk);
        filer.rewind();
        BaseTestPart target;
        ASSERT_EQ(target.dwgInFields(&filer), Acad::eOk);
        // Bytes left over would mean that writer and reader disagree about the fields of this
        // filer kind, even if the values compared below happened to match.
        EXPECT_TRUE(filer.atEnd());
        EXPECT_EQ(target.storedVersion(), 11);
        ASSERT_EQ(target.ausschnittAnzahl(), 3);
        // With true the cut-outs are counted as well, 2 + 3 = 5. With false only the two ends
        // count.
        EXPECT_EQ(target.anschlussAnzahl(true), 5);
        EXPECT_EQ(target.anschlussAnzahl(false), 2);
        for (int i = 0; i < 3; ++i) {
            EXPECT_TRUE(target.getAnschluss(2 + i)->getPosition().isEqualTo(AcGePoint3d(100.0 * (i + 1), 0, 0)));
            // The ports read back must point to the part that read them, not to the source they
            // were written from.
            EXPECT_EQ(target.getAnschluss(2 + i)->getParent(), &target);
        }
        EXPECT_EQ(target.getSwitchedRecordUsage(), 1);
        EXPECT_EQ(target.getIsoDescription(), L"Mineralwolle 30 mm");
        EXPECT_EQ(target.storedPartsSetName(), c.carriesNames ? L"Kupfer Pressfitting" : L"");
        EXPECT_EQ(target.storedDictStrId(), c.carriesNames ? L"KPM_ROHR" : L"");
    }
}

// Version 11 is the current one. Versions below 1 or above 11 are answered with eNewerVersion, the
// tested versions 1, 5 and 9 with eMakeMeProxy, and 10 and 11 are read.
TEST(PipeBaseFiling, EveryStoredVersionFromHandMadeRecords)
{
    tubecoreInit();
    auto block = [](bool names) {
        // The inner function captures names by value because it is called from handRecord after
        // the outer one has returned.
        return [names](DwgMemoryFiler& f) {
            writeCutOuts(f, 2);
            f.writeInt32(1);
            f.writeString(std::wstring(L"iso"));
            if (names) {
                f.writeString(std::wstring(L"SET"));
                f.writeString(std::wstring(L"TAB"));
            }
        };
    };
    struct Case {
        const char* name;
        Adesk::Int32 version;
        AcDb::FilerType type;
        bool withBlock;
        bool withNames;
        Acad::ErrorStatus status;
        int cutOuts;
        const wchar_t* setName;
    };
    // The "newer" case carries a complete block, so its refusal comes from the version and not
    // from missing bytes. Version 10 has no names in either filer kind, and version 11 has them in
    // file records but not in undo records.
    const Case cases[] = {
        {"negative", -1, AcDb::kFileFiler, false, false, Acad::eNewerVersion, 0, L""},
        {"zero", 0, AcDb::kFileFiler, false, false, Acad::eNewerVersion, 0, L""},
        {"newer", 12, AcDb::kFileFiler, true, true, Acad::eNewerVersion, 0, L""},
        {"v1", 1, AcDb::kFileFiler, false, false, Acad::eMakeMeProxy, 0, L""},
        {"v5", 5, AcDb::kFileFiler, false, false, Acad::eMakeMeProxy, 0, L""},
        {"v9", 9, AcDb::kFileFiler, false, false, Acad::eMakeMeProxy, 0, L""},
        {"v10 file", 10, AcDb::kFileFiler, true, false, Acad::eOk, 2, L""},
        {"v10 copy", 10, AcDb::kCopyFiler, true, false, Acad::eOk, 2, L""},
        {"v11 file", 11, AcDb::kFileFiler, true, true, Acad::eOk, 2, L"SET"},
        {"v11 undo", 11, AcDb::kUndoFiler, true, false, Acad::eOk, 2, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both branches are converted to std::function because a lambda and an empty function have
        // no common type for the conditional operator.
        DwgMemoryFiler filer = handRecord(c.type, c.version,
                                          c.withBlock ? std::function<void(DwgMemoryFiler&)>(block(c.withNames))
                                                      : std::function<void(DwgMemoryFiler&)>());
        BaseTestPart part;
        EXPECT_EQ(part.dwgInFields(&filer), c.status);
        // The version is kept even when the record is refused, so it can be compared in every
        // case.
        EXPECT_EQ(part.storedVersion(), c.version);
        EXPECT_EQ(part.ausschnittAnzahl(), c.cutOuts);
        EXPECT_EQ(part.storedPartsSetName(), c.setName);
        if (c.status == Acad::eOk) {
            EXPECT_TRUE(filer.atEnd());
            EXPECT_EQ(part.getSwitchedRecordUsage(), 1);
            EXPECT_EQ(part.getIsoDescription(), L"iso");
        }
    }
}

TEST(PipeBaseFiling, VersionTenRecordWrittenAgainCarriesTheStoredNamesItHas)
{
    tubecoreInit();
    // In version 10 the insulation description is the last field, so nothing is written behind it.
    DwgMemoryFiler v10 = handRecord(AcDb::kFileFiler, 10, [](DwgMemoryFiler& f) {
        writeCutOuts(f, 0);
        f.writeInt32(0);
        f.writeString(std::wstring());
    });
    BaseTestPart part;
    ASSERT_EQ(part.dwgInFields(&v10), Acad::eOk);
    EXPECT_TRUE(part.storedPartsSetName().empty());
    DwgMemoryFiler out(AcDb::kFileFiler, nullptr);
    ASSERT_EQ(part.dwgOutFields(&out), Acad::eOk);
    out.rewind();
    BaseTestPart again;
    ASSERT_EQ(again.dwgInFields(&out), Acad::eOk);
    // Writing uses the current version whatever version was read, so a 10 comes back as 11. The
    // names stay empty because neither the old record nor a live parts set supplies them.
    EXPECT_EQ(again.storedVersion(), 11);
    EXPECT_TRUE(again.storedDictStrId().empty());
}

TEST(PipeBaseFiling, LiveCatalogueNamesAreWrittenToFiles)
{
    WorkingDrawing drawing;
    const AcDbObjectId setId = drawing.loadSampleSet(L"KPM_KUPFER_PRESS");
    ASSERT_FALSE(setId.isNull());
    BaseTestPart part;
    part.setPartsSetId(setId);
    part.setPartDictId(drawing.table(setId, L"KPM_ROHR"));
    // The filer belongs to the drawing that holds the set. The names now come from the ids set
    // above, since this part has never read a stored name.
    DwgMemoryFiler out(AcDb::kFileFiler, drawing.db());
    ASSERT_EQ(part.dwgOutFields(&out), Acad::eOk);
    out.rewind();
    BaseTestPart again;
    ASSERT_EQ(again.dwgInFields(&out), Acad::eOk);
    EXPECT_EQ(again.storedPartsSetName(), nvkPartsSetsManager::instance()->partsSetName(setId));
    // Without this check the comparison above would also pass if both names were empty.
    EXPECT_FALSE(again.storedPartsSetName().empty());
    EXPECT_EQ(again.storedDictStrId(), L"KPM_ROHR");
}

TEST(PipeBaseFiling, ManyCutOutsAreAllKept)
{
    tubecoreInit();
    // A count of 0 covers the record without cut-outs, for which there is no last one to compare.
    for (int count : {0, 1, 49, 50, 60, 200}) {
        SCOPED_TRACE(count);
        BaseTestPart source;
        int index = 0;
        for (int i = 0; i < count; ++i) source.appendAusschnitt(makeCutOut(AcGePoint3d(i, 0, 0)), index);
        for (AcDb::FilerType type : {AcDb::kFileFiler, AcDb::kUndoFiler}) {
            DwgMemoryFiler filer(type, nullptr);
            ASSERT_EQ(source.dwgOutFields(&filer), Acad::eOk);
            filer.rewind();
            BaseTestPart target;
            ASSERT_EQ(target.dwgInFields(&filer), Acad::eOk);
            ASSERT_EQ(target.ausschnittAnzahl(), count);
            if (count > 0) {
                // Cut-out i lies at x = i, so with 200 of them the last must be at 199. A lost or
                // shifted record would show here even if the count were right.
                EXPECT_TRUE(target.getAusschnitt(count - 1)->getPosition().isEqualTo(AcGePoint3d(count - 1, 0, 0)));
            }
        }
    }
}

TEST(PipeBaseFiling, DamagedCountsAreRefused)
{
    tubecoreInit();
    struct Case {
        const char* name;
        Adesk::Int32 count;
        int records;
    };
    // The counts are negative, far beyond the data, and one too high. In the last case three real
    // records are followed by other fields, so a fourth read would run into those.
    const Case cases[] = {
        {"negative", -1, 0},
        {"two billion, three behind", 2000000000, 3},
        {"one more than held", 4, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DwgMemoryFiler filer = handRecord(AcDb::kFileFiler, 11, [&](DwgMemoryFiler& f) {
            f.writeInt32(c.count);
            for (int i = 0; i < c.records; ++i) makeCutOut(AcGePoint3d(i, 0, 0))->writeDwgFields(&f);
            // The remaining fields are written in full, so the count is the only damage in the
            // record.
            f.writeInt32(0);
            f.writeString(std::wstring());
            f.writeString(std::wstring());
            f.writeString(std::wstring());
        });
        BaseTestPart part;
        EXPECT_NE(part.dwgInFields(&filer), Acad::eOk);
        // The same bytes read through a borrowed buffer (no up-front size): the read stops at
        // the first record that fails.
        std::vector<std::uint8_t> bytes = filer.bytes();
        DwgMemoryFiler view(AcDb::kFileFiler, nullptr);
        // The view does not own the bytes, so the vector has to stay alive until the read is done.
        view.setView(bytes.data(), bytes.size());
        BaseTestPart viaView;
        EXPECT_NE(viaView.dwgInFields(&view), Acad::eOk);
    }
}

TEST(PipeBaseFiling, TruncatedRecordsAreRefusedAtEveryByte)
{
    tubecoreInit();
    BaseTestPart source;
    int index = 0;
    source.appendAusschnitt(makeCutOut(AcGePoint3d(100, 0, 0)), index);
    source.appendAusschnitt(makeCutOut(AcGePoint3d(200, 0, 0)), index);
    source.setIsoDescription(L"iso");
    DwgMemoryFiler full(AcDb::kFileFiler, nullptr);
    ASSERT_EQ(source.dwgOutFields(&full), Acad::eOk);
    const std::vector<std::uint8_t> bytes = full.bytes();
    // Every proper prefix is tried, from no bytes at all up to one byte short, so the cut falls
    // within each field once. Any of them read as eOk would mean a failed read went unnoticed.
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        SCOPED_TRACE(cut);
        DwgMemoryFiler filer(AcDb::kFileFiler, nullptr);
        filer.setBytes(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(cut)));
        BaseTestPart part;
        EXPECT_NE(part.dwgInFields(&filer), Acad::eOk);
    }
    // The uncut bytes must still be accepted, which shows that the refusals above come from the
    // cut and not from the record.
    DwgMemoryFiler whole(AcDb::kFileFiler, nullptr);
    whole.setBytes(bytes);
    BaseTestPart part;
    EXPECT_EQ(part.dwgInFields(&whole), Acad::eOk);
    EXPECT_EQ(part.ausschnittAnzahl(), 2);
}

// With a file filer both directions are refused, each with its own status. The same calls succeed
// with a copy filer in the next test, so the filer kind decides.
TEST(PipeBaseFiling, DxfFilesAreRefused)
{
    tubecoreInit();
    BaseTestPart part;
    DxfItemFiler out(AcDb::kFileFiler, nullptr);
    EXPECT_EQ(part.dxfOutFields(&out), Acad::eNotImplementedYet);
    DxfItemFiler in(AcDb::kFileFiler, nullptr);
    EXPECT_EQ(part.dxfInFields(&in), Acad::eInvalidDxfCode);
}

TEST(PipeBaseFiling, DxfListsCarryMarkerAndVersion)
{
    tubecoreInit();
    BaseTestPart part;
    DxfItemFiler copy(AcDb::kCopyFiler, nullptr);
    ASSERT_EQ(part.dxfOutFields(&copy), Acad::eOk);
    copy.rewind();
    BaseTestPart back;
    EXPECT_EQ(back.dxfInFields(&copy), Acad::eOk);
    // A fresh part has read no version before, so the 11 can only come from the list.
    EXPECT_EQ(back.storedVersion(), 11);
}
