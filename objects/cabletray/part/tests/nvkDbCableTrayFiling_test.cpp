// Stored format of the cable-tray part: round trips through the filer kinds, old and newer
// versions, erased cut-outs, damaged counts and truncated records.
#include "nvkDbCableTray.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "DwgMemoryFiler.h"
#include "DxfItemFiler.h"
#include "nvkDbCableTrayAnschluss.h"
#include "nvkDbCableTrayAusschnitt.h"
#include "nvkDbCabletrayDataDict.h"
#include "traycore_test_support.h"

namespace {

std::unique_ptr<nvkDbCableTray> sampleTray()
{
    std::unique_ptr<nvkDbCableTray> part(makeStraight(2000.0, 300.0, 60.0));
    part->setBauteilStyle(kEsKabelleiter);
    part->setParameterInt(3, 17);
    part->setIndexOpenSide(1);
    part->setHasDeckel(true);
    part->getKanalAnschluss(1)->setHasDeckel(true);
    part->setPasslaenge(0, 25.0);
    part->addAusschnitt(100.0, 40.0, 500.0, 30.0, 0.0, 0.0);
    part->addAusschnitt(80.0, 30.0, 1200.0, 20.0, 3.141592653589793, 0.0);
    return part;
}

// Bytes of a part with its version item replaced (the first Int32 after the medium object's
// fields is found by writing the base fields alone).
std::vector<std::uint8_t> recordWithVersion(const nvkDbCableTray& part, Adesk::Int32 version, int filerType)
{
    DwgMemoryFiler base(static_cast<AcDb::FilerType>(filerType), nullptr);
    part.nvkDbMediumObject::dwgOutFields(&base);
    DwgMemoryFiler full(static_cast<AcDb::FilerType>(filerType), nullptr);
    part.dwgOutFields(&full);
    DwgMemoryFiler patched(static_cast<AcDb::FilerType>(filerType), nullptr);
    patched.setBytes(base.bytes());
    std::vector<std::uint8_t> bytes = base.bytes();
    DwgMemoryFiler versionItem(static_cast<AcDb::FilerType>(filerType), nullptr);
    versionItem.writeInt32(version);
    bytes.insert(bytes.end(), versionItem.bytes().begin(), versionItem.bytes().end());
    DwgMemoryFiler oldVersionItem(static_cast<AcDb::FilerType>(filerType), nullptr);
    oldVersionItem.writeInt32(nvkDbCableTray::kCurrentVersion);
    const std::size_t rest = base.bytes().size() + oldVersionItem.bytes().size();
    bytes.insert(bytes.end(), full.bytes().begin() + rest, full.bytes().end());
    return bytes;
}

}  // namespace

TEST(CableTrayFiling, RecordsComeBackThroughEveryFilerKind)
{
    TrayDrawing drawing;
    std::unique_ptr<nvkDbCableTray> part = sampleTray();
    const AcDb::FilerType kinds[] = {AcDb::kFileFiler, AcDb::kUndoFiler, AcDb::kCopyFiler};
    for (AcDb::FilerType kind : kinds) {
        SCOPED_TRACE(static_cast<int>(kind));
        std::unique_ptr<nvkDbCableTray> copy;
        ASSERT_EQ(roundTrip(*part, kind, copy), Acad::eOk);
        EXPECT_EQ(copy->bauteilTyp(), kEtKanal);
        EXPECT_EQ(copy->bauteilStyle(), kEsKabelleiter);
        EXPECT_EQ(copy->getParameterInt(3), 17);
        EXPECT_DOUBLE_EQ(copy->getParameterDouble(0), 2000.0);
        EXPECT_EQ(copy->getIndexOpenSide(), 1);
        EXPECT_TRUE(copy->hasDeckel());
        ASSERT_EQ(copy->kanalAnschlussAnzahl(), 2);
        EXPECT_TRUE(copy->getKanalAnschluss(1)->hasDeckel());
        EXPECT_DOUBLE_EQ(copy->getKanalAnschluss(0)->getPasslaenge(), 25.0);
        ASSERT_EQ(copy->ausschnittAnzahl(), 2);
        EXPECT_DOUBLE_EQ(copy->getKanalAusschnitt(1)->rotation(), 3.141592653589793);
        EXPECT_DOUBLE_EQ(copy->getKanalAusschnitt(1)->localX(), 1200.0);
        // Flags and fitting length are not part of a cut-out's record.
        EXPECT_EQ(copy->getKanalAusschnitt(0)->flags(), 0);
        EXPECT_TRUE(copy->endPoint().isEqualTo(AcGePoint3d(2000, 0, 0)));
        EXPECT_EQ(copy->getKanalAnschluss(0)->getParent(), copy.get());
    }
}

TEST(CableTrayFiling, OnlyTheFileFilerCarriesTheCatalogueNames)
{
    std::unique_ptr<nvkDbCableTray> part = sampleTray();
    DwgMemoryFiler file(AcDb::kFileFiler, nullptr), undo(AcDb::kUndoFiler, nullptr);
    part->dwgOutFields(&file);
    part->dwgOutFields(&undo);
    EXPECT_GT(file.bytes().size(), undo.bytes().size());
    // An undo record read by an undo filer consumes every byte (no strings expected).
    DwgMemoryFiler in(AcDb::kUndoFiler, nullptr);
    in.setBytes(undo.bytes());
    nvkDbCableTray copy;
    EXPECT_EQ(copy.dwgInFields(&in), Acad::eOk);
    EXPECT_TRUE(in.atEnd());
}

TEST(CableTrayFiling, VersionsOtherThanOneAndTwoAreRefused)
{
    traycoreInit();
    std::unique_ptr<nvkDbCableTray> part = sampleTray();
    struct Case {
        const char* name;
        Adesk::Int32 version;
        Acad::ErrorStatus expected;
    } cases[] = {{"v0", 0, Acad::eNewerVersion}, {"v3", 3, Acad::eNewerVersion}, {"v2", 2, Acad::eOk}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DwgMemoryFiler in(AcDb::kFileFiler, nullptr);
        in.setBytes(recordWithVersion(*part, c.version, AcDb::kFileFiler));
        nvkDbCableTray copy;
        EXPECT_EQ(copy.dwgInFields(&in), c.expected);
        EXPECT_EQ(copy.loadedVersion(), c.version);
    }
}

TEST(CableTrayFiling, VersionOneReadsWithoutTheTwoNames)
{
    std::unique_ptr<nvkDbCableTray> part = sampleTray();
    // A version 1 record is the undo layout of version 2 (no strings) with version 1.
    DwgMemoryFiler in(AcDb::kFileFiler, nullptr);
    std::vector<std::uint8_t> bytes = recordWithVersion(*part, 1, AcDb::kUndoFiler);
    in.setBytes(bytes);
    nvkDbCableTray copy;
    EXPECT_EQ(copy.dwgInFields(&in), Acad::eOk);
    EXPECT_EQ(copy.loadedVersion(), 1);
    EXPECT_TRUE(in.atEnd());
    EXPECT_EQ(copy.ausschnittAnzahl(), 2);
}

TEST(CableTrayFiling, ErasedCutOutsAreLeftOutAndTheCountAgrees)
{
    std::unique_ptr<nvkDbCableTray> part = sampleTray();
    part->addAusschnitt(60.0, 30.0, 1600.0, 20.0, 0.0, 0.0);
    part->eraseAusschnitt(1, false);
    ASSERT_EQ(part->ausschnittAnzahl(), 3);
    std::unique_ptr<nvkDbCableTray> copy;
    ASSERT_EQ(roundTrip(*part, AcDb::kFileFiler, copy), Acad::eOk);
    ASSERT_EQ(copy->ausschnittAnzahl(), 2);
    EXPECT_DOUBLE_EQ(copy->getKanalAusschnitt(0)->localX(), 500.0);
    EXPECT_DOUBLE_EQ(copy->getKanalAusschnitt(1)->localX(), 1600.0);
}

TEST(CableTrayFiling, DamagedCountsAreRefusedWithoutTouchingSlots)
{
    std::unique_ptr<nvkDbCableTray> five(makePart(kEtKreuzung, 4));
    // Write a cross, then raise the port count item to 5 by writing it by hand.
    DwgMemoryFiler base(AcDb::kFileFiler, nullptr);
    five->nvkDbMediumObject::dwgOutFields(&base);
    DwgMemoryFiler damaged(AcDb::kFileFiler, nullptr);
    damaged.setBytes(base.bytes());
    std::vector<std::uint8_t> bytes = base.bytes();
    DwgMemoryFiler tail(AcDb::kFileFiler, nullptr);
    tail.writeInt32(2);
    tail.writeInt32(kEtKreuzung);
    tail.writeInt32(0);
    for (int i = 0; i < 32; ++i) tail.writeDouble(0.0);
    for (int i = 0; i < 8; ++i) tail.writeInt32(0);
    tail.writeVector3d(AcGeVector3d());
    tail.writeInt32(5);
    bytes.insert(bytes.end(), tail.bytes().begin(), tail.bytes().end());
    DwgMemoryFiler in(AcDb::kFileFiler, nullptr);
    in.setBytes(bytes);
    nvkDbCableTray copy;
    EXPECT_NE(copy.dwgInFields(&in), Acad::eOk);
    EXPECT_LE(copy.kanalAnschlussAnzahl(), 4);
}

TEST(CableTrayFiling, AnOpenSideOutsideTheFourSidesReadsModuloFour)
{
    std::unique_ptr<nvkDbCableTray> part = sampleTray();
    DwgMemoryFiler out(AcDb::kUndoFiler, nullptr);
    part->dwgOutFields(&out);
    // The undo record ends with the open side and the cover: write that tail anew.
    const auto tail = [](Adesk::Int8 openSide) {
        DwgMemoryFiler items(AcDb::kUndoFiler, nullptr);
        items.writeInt8(openSide);
        items.writeBool(true);
        return items.bytes();
    };
    const std::size_t keep = out.bytes().size() - tail(1).size();
    struct Case {
        Adesk::Int8 stored;
        char read;
    } cases[] = {{-1, 3}, {4, 0}, {7, 3}, {100, 0}, {-128, 0}, {3, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.stored));
        std::vector<std::uint8_t> bytes(out.bytes().begin(), out.bytes().begin() + static_cast<std::ptrdiff_t>(keep));
        const std::vector<std::uint8_t> end = tail(c.stored);
        bytes.insert(bytes.end(), end.begin(), end.end());
        DwgMemoryFiler in(AcDb::kUndoFiler, nullptr);
        in.setBytes(bytes);
        nvkDbCableTray copy;
        EXPECT_EQ(copy.dwgInFields(&in), Acad::eOk);
        EXPECT_EQ(copy.getIndexOpenSide(), c.read);
    }
    // Callers' values count the same way.
    for (const Case& c : cases) {
        part->setIndexOpenSide(static_cast<char>(c.stored));
        EXPECT_EQ(part->getIndexOpenSide(), c.read) << static_cast<int>(c.stored);
    }
}

// A part holding a parameter that is no number, or beyond any drawing, reads back as damage: the
// setters do not take such a value, so a saved tray always reads back.
TEST(CableTrayFiling, ParametersTheReaderWouldRefuseAreNotTaken)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (double absurd : {nan, 1e300, -std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(absurd);
        std::unique_ptr<nvkDbCableTray> part(makeStraight(3000.0));
        part->setLadderWidth(50.0);
        EXPECT_EQ(part->setParameterDouble(15, absurd), Acad::eInvalidInput);
        EXPECT_EQ(part->getParameterDouble(15), 0.0);
        part->setLadderWidth(absurd);
        part->setLadderSpace(absurd);
        part->setTrennstegHoehe(absurd);
        part->setPositionTrennstegHoch(absurd);
        EXPECT_EQ(part->getParameterDouble(22), 50.0);
        std::unique_ptr<nvkDbCableTray> copy;
        EXPECT_EQ(roundTrip(*part, AcDb::kFileFiler, copy), Acad::eOk);
    }
}

TEST(CableTrayFiling, TruncatedRecordsAnswerAStatus)
{
    std::unique_ptr<nvkDbCableTray> part = sampleTray();
    DwgMemoryFiler out(AcDb::kFileFiler, nullptr);
    part->dwgOutFields(&out);
    const std::vector<std::uint8_t>& bytes = out.bytes();
    for (std::size_t cut = 0; cut < bytes.size(); cut += 7) {
        SCOPED_TRACE(cut);
        DwgMemoryFiler in(AcDb::kFileFiler, nullptr);
        in.setBytes(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + cut));
        nvkDbCableTray copy;
        EXPECT_NE(copy.dwgInFields(&in), Acad::eOk);
    }
}

TEST(CableTrayFiling, DxfFilesAreRefusedAndOtherDxfFilersGetTheVersion)
{
    traycoreInit();
    std::unique_ptr<nvkDbCableTray> part = sampleTray();
    DxfItemFiler file(AcDb::kFileFiler, nullptr);
    EXPECT_EQ(part->dxfOutFields(&file), Acad::eNotImplementedYet);
    EXPECT_EQ(part->dxfInFields(&file), Acad::eInvalidDxfCode);
    DxfItemFiler copy(AcDb::kCopyFiler, nullptr);
    EXPECT_EQ(part->dxfOutFields(&copy), Acad::eOk);
    copy.rewind();
    nvkDbCableTray back;
    EXPECT_EQ(back.dxfInFields(&copy), Acad::eOk);
    EXPECT_EQ(back.loadedVersion(), 2);
}

// A catalogue row whose rung values are no number or beyond any drawing (a damaged row in the
// drawing, a huge value in the catalogue file) passes none of them to the part: the part would
// be written with them and refused as damaged when the drawing is opened again.
TEST(CableTrayFiling, DamagedRungValuesOfARowDoNotReachThePart)
{
    TrayDrawing drawing;
    const AcDbObjectId set = drawing.loadSampleSet();
    ASSERT_FALSE(set.isNull());
    nvkDbCabletrayDataDict* table = nullptr;
    ASSERT_EQ(acdbOpenObject(table, drawing.table(set, L"NTK_RINNE"), AcDb::kForRead), Acad::eOk);
    double width = 0.0;
    AcDbObjectId row;
    table->getClosestHoehe(60.0, width, row);
    table->close();
    ASSERT_FALSE(row.isNull());
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double space, width;
    } cases[] = {{nan, 20.0}, {200.0, 1e300}, {-std::numeric_limits<double>::infinity(), 20.0}, {1e11, nan}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.space << " " << c.width);
        nvkDbCabletrayDataDictRecord* record = nullptr;
        ASSERT_EQ(acdbOpenObject(record, row, AcDb::kForWrite), Acad::eOk);
        record->ladderSpace = c.space;
        record->ladderWidth = c.width;
        record->close();
        std::unique_ptr<nvkDbCableTray> part(makeStraight(2000.0, 100.0, 60.0));
        part->setLadderSpace(150.0);
        part->setLadderWidth(30.0);
        part->setMaterialId(row);
        EXPECT_EQ(part->getParameterDouble(21), std::isfinite(c.space) && c.space < 1e10 ? c.space : 150.0);
        EXPECT_EQ(part->getParameterDouble(22), std::isfinite(c.width) && c.width < 1e10 ? c.width : 30.0);
        std::unique_ptr<nvkDbCableTray> copy;
        EXPECT_EQ(roundTrip(*part, AcDb::kFileFiler, copy), Acad::eOk);
    }
}

// The version a DXF filer brings: none (the next item is left for the next reader) reads as the
// current one, 1 and 2 are taken, a newer one and one of 0 or below are refused (the drawing
// reader's rule for versions that no layout has).
TEST(CableTrayFiling, DxfVersionsOfOtherFilers)
{
    traycoreInit();
    std::unique_ptr<nvkDbCableTray> part = sampleTray();
    struct Case {
        const char* name;
        bool withVersion;
        Adesk::Int32 version;
        Acad::ErrorStatus status;
        Adesk::Int32 loaded;
    } cases[] = {{"no version item", false, 0, Acad::eOk, 2},
                 {"version 1", true, 1, Acad::eOk, 1},
                 {"version 2", true, 2, Acad::eOk, 2},
                 {"version 3", true, 3, Acad::eNewerVersion, 2},
                 {"version 0", true, 0, Acad::eNewerVersion, 2},
                 {"version -5", true, -5, Acad::eNewerVersion, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DxfItemFiler filer(AcDb::kCopyFiler, nullptr);
        ASSERT_EQ(part->nvkDbMediumObject::dxfOutFields(&filer), Acad::eOk);
        filer.writeItem(AcDb::kDxfSubclass, L"nvkDbCableTray");
        if (c.withVersion) filer.writeInt32(AcDb::kDxfInt32, c.version);
        filer.writeInt16(AcDb::kDxfInt16, 5);
        filer.rewind();
        nvkDbCableTray back;
        EXPECT_EQ(back.dxfInFields(&filer), c.status);
        EXPECT_EQ(back.loadedVersion(), c.loaded);
    }
}
