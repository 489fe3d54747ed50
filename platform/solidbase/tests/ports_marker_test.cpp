/*
 * Checks the AcDbAnschluss marker entity: its round trip through DWG filers, its different answers
 * to DXF filers by kind, and the switch that shows or hides it. Each test fills a marker through
 * setCoords and compares what comes out at the other end. The visible flag is static and shared by
 * all markers, so a test that changes it has to put it back.
 */
#include <gtest/gtest.h>

#include "AcDbAnschluss.h"
#include "AcGiDrawRecorder.h"
#include "DwgMemoryFiler.h"
#include "DxfItemFiler.h"

namespace {

TEST(ConnectionMarker, ReadsBackWhatItWroteThroughEachFilerKind)
{
    AcDbAnschluss written;
    // X is scaled to (0, 1, 0). Y (0, 1, 5) loses its part along X and becomes (0, 0, 1), which
    // gives the normal (1, 0, 0) expected after reading.
    ASSERT_EQ(written.setCoords({10, 20, 30}, {0, 2, 0}, {0, 1, 5}), Acad::eOk);
    written.setSwpNr(2);
    NvkAnschlussBauteilData data = written.getBauteilData();
    data.setDn(80.0);
    data.setVerbindungsTyp(5);
    data.setSwpNr(2);
    written.setBauteilData(data);
    for (AcDb::FilerType kind : {AcDb::kFileFiler, AcDb::kCopyFiler, AcDb::kUndoFiler}) {
        SCOPED_TRACE(kind);
        DwgMemoryFiler out(kind, nullptr);
        ASSERT_EQ(written.dwgOutFields(&out), Acad::eOk);
        DwgMemoryFiler in(kind, nullptr);
        in.setBytes(out.bytes());
        AcDbAnschluss read;
        ASSERT_EQ(read.dwgInFields(&in), Acad::eOk);
        EXPECT_EQ(read.getSwpNr(), 2);
        EXPECT_TRUE(read.position().isEqualTo({10, 20, 30}));
        EXPECT_TRUE(read.xAxis().isEqualTo({0, 1, 0}));
        EXPECT_TRUE(read.yAxis().isEqualTo({0, 0, 1}));
        EXPECT_TRUE(read.normal().isEqualTo({1, 0, 0}));
        EXPECT_EQ(read.getBauteilData(), written.getBauteilData());
    }
}

// The filer kind decides: a file filer is refused in both directions and receives no items, while
// a copy filer carries the marker as an entity list.
TEST(ConnectionMarker, DxfServesEntityListsAndRefusesFiles)
{
    AcDbAnschluss marker;
    marker.setCoords({1, 2, 3}, {1, 0, 0}, {0, 1, 0});
    marker.setSwpNr(3);
    DxfItemFiler file(AcDb::kFileFiler, nullptr);
    EXPECT_EQ(marker.dxfOutFields(&file), Acad::eNotImplementedYet);
    EXPECT_TRUE(file.items().empty());
    AcDbAnschluss target;
    EXPECT_EQ(target.dxfInFields(&file), Acad::eInvalidDxfCode);
    EXPECT_STREQ(file.errorMessage(), L"dxfNotSupported");

    DxfItemFiler list(AcDb::kCopyFiler, nullptr);
    ASSERT_EQ(marker.dxfOutFields(&list), Acad::eOk);
    // The same filer is read back, so it has to return to its first item.
    list.rewind();
    ASSERT_EQ(target.dxfInFields(&list), Acad::eOk);
    EXPECT_EQ(target.getSwpNr(), 3);
    EXPECT_TRUE(target.position().isEqualTo({1, 2, 3}));
}

TEST(ConnectionMarker, IsDrawnOnlyWhileTheVisibleFlagIsOn)
{
    AcDbAnschluss marker;
    marker.setCoords({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    AcDbAnschluss::setVisibleFlag(true);
    // A visible marker draws three polylines and a hidden one none; other kinds of primitive are
    // not counted.
    const struct {
        const char* name;
        int toggles;
        std::size_t primitives;
    } cases[] = {{"visible", 0, 3}, {"hidden after a toggle", 1, 0}, {"visible after two", 2, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts from visible, because the row with one toggle leaves the flag off.
        AcDbAnschluss::setVisibleFlag(true);
        for (int i = 0; i < c.toggles; ++i) AcDbAnschluss::toggleVisibleFlag();
        AcGiDrawRecorder recorder;
        recorder.drawEntity(&marker);
        std::size_t polylines = recorder.record().count(PrimitiveKind::Polyline);
        EXPECT_EQ(polylines, c.primitives);
    }
    AcDbAnschluss::setVisibleFlag(true);
}

}  // namespace
