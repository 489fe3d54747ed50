// The port and the cut-out of a cable-tray part on their own: tooltip lines, fitting length,
// end-plate take-off, the cut-out's local coordinates and its DWG and DXF records.
#include "nvkDbCableTrayAnschluss.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "DwgMemoryFiler.h"
#include "DxfItemFiler.h"
#include "elektroAufmassEntry.h"
#include "nvkDbCableTray.h"
#include "nvkDbCableTrayAusschnitt.h"
#include "traycore_test_support.h"

namespace {

// Restores the module-wide tooltip mode the other tests expect.
struct TooltipMode {
    explicit TooltipMode(int mode) { nvkDbCableTrayAnschluss::setModeTooltip(mode); }
    ~TooltipMode() { nvkDbCableTrayAnschluss::setModeTooltip(7); }
};

std::size_t lineBreaks(const std::wstring& text)
{
    std::size_t count = 0;
    for (wchar_t c : text) count += c == L'\n' ? 1 : 0;
    return count;
}

}  // namespace

TEST(CableTrayPort, TooltipLinesByMode)
{
    traycoreInit();
    std::unique_ptr<nvkDbCableTray> part(makeStraight(1000.0, 200.0, 60.0));
    const nvkDbCableTrayAnschluss& port = *part->getKanalAnschluss(0);
    {
        TooltipMode mode(0);
        EXPECT_EQ(port.getVerbindungsBezeichnung(), L"");
    }
    {
        TooltipMode mode(2);
        EXPECT_EQ(port.getVerbindungsBezeichnung(), L"200x60");
    }
    {
        // Top and bottom edge: two lines, no leading break.
        TooltipMode mode(24);
        const std::wstring text = port.getVerbindungsBezeichnung();
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(lineBreaks(text), 1u);
        EXPECT_NE(text.front(), L'\n');
    }
    {
        // The whole height texts: the top and bottom edge of a 60 mm high tray on z = 0.
        TooltipMode mode(8 | 16);
        EXPECT_EQ(port.getVerbindungsBezeichnung(), L"OK=30\nUK=-30");
    }
    {
        TooltipMode mode(1 | 2 | 8 | 16);
        EXPECT_EQ(lineBreaks(port.getVerbindungsBezeichnung()), 3u);
    }
}

TEST(CableTrayPort, FittingLengthAndEndPlateTakeOff)
{
    nvkDbCableTrayAnschluss port;
    struct Case {
        double stored, read;
    } cases[] = {{25.0, 25.0}, {-5.0, 0.0}, {std::numeric_limits<double>::quiet_NaN(), 0.0}};
    for (const Case& c : cases) {
        port.setPasslaenge(c.stored);
        EXPECT_EQ(port.getPasslaenge(), c.read) << c.stored;
    }
    port.setBreite(200.0);
    port.setHoehe(60.0);
    EXPECT_DOUBLE_EQ(port.getUmfang(), 520.0);
    // Without an end plate the take-off entry is a fresh one.
    EXPECT_EQ(port.getDeckelMassen().flaeche, 0.0);
    // Setting the plate keeps the other flag bits.
    port.setHasDeckel(true);
    EXPECT_TRUE(port.hasDeckel());
    const elektroAufmassEntry plate = port.getDeckelMassen();
    EXPECT_DOUBLE_EQ(plate.flaeche, 0.012);
    EXPECT_EQ(plate.hoehe, 60.0);
    EXPECT_EQ(plate.breite, 200.0);
    EXPECT_FALSE(plate.beschreibung.empty());
    port.setHasDeckel(false);
    EXPECT_EQ(port.flags(), 0);
}

TEST(CableTrayCutOut, LocalCoordinatesAndRecords)
{
    traycoreInit();
    nvkDbCableTrayAusschnitt cutOut;
    cutOut.setBreite(100.0);
    cutOut.setHoehe(40.0);
    EXPECT_TRUE(cutOut.setLocalCoordinates(100.0, 50.0, 1.5708, true));
    cutOut.setLocalCoordinatesIntern(120.0, 30.0);
    double x = 0, y = 0, rotation = 0;
    EXPECT_TRUE(cutOut.getLocalCoordinates(x, y, rotation));
    EXPECT_EQ(x, 120.0);
    EXPECT_EQ(y, 30.0);
    EXPECT_EQ(rotation, 1.5708);
    EXPECT_EQ(cutOut.localZ(), 0.0);

    // DWG: the port's flags and fitting length are no part of the cut-out's record.
    cutOut.setHasDeckel(true);
    cutOut.setPasslaenge(25.0);
    DwgMemoryFiler out(AcDb::kFileFiler, nullptr);
    ASSERT_EQ(cutOut.dwgOutFields(&out), Acad::eOk);
    DwgMemoryFiler in(AcDb::kFileFiler, nullptr);
    in.setBytes(out.bytes());
    nvkDbCableTrayAusschnitt back;
    ASSERT_EQ(back.dwgInFields(&in), Acad::eOk);
    EXPECT_EQ(back.rotation(), 1.5708);
    EXPECT_EQ(back.localX(), 120.0);
    EXPECT_EQ(back.localY(), 30.0);
    EXPECT_EQ(back.flags(), 0);
    EXPECT_EQ(back.getPasslaenge(), 0.0);

    // DXF: the base port's items, then 40 rotation and 10 x, 10 y, 10 z.
    cutOut.setLocalCoordinates(100.0, 50.0, 1.5708, false);
    DxfItemFiler dxf(AcDb::kCopyFiler, nullptr);
    ASSERT_EQ(cutOut.dxfOutFields(&dxf), Acad::eOk);
    const auto& items = dxf.items();
    ASSERT_GE(items.size(), 4u);
    const std::size_t first = items.size() - 4;
    const int codes[4] = {40, 10, 10, 10};
    const double values[4] = {1.5708, 100.0, 50.0, 0.0};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(items[first + i]->restype, codes[i]) << i;
        EXPECT_EQ(items[first + i]->resval.rreal, values[i]) << i;
    }
    dxf.rewind();
    nvkDbCableTrayAusschnitt fromDxf;
    ASSERT_EQ(fromDxf.dxfInFields(&dxf), Acad::eOk);
    EXPECT_EQ(fromDxf.rotation(), 1.5708);
    EXPECT_EQ(fromDxf.localX(), 100.0);
    EXPECT_EQ(fromDxf.localY(), 50.0);

    // An erased cut-out files nothing.
    cutOut.setErased(true);
    DwgMemoryFiler erased(AcDb::kFileFiler, nullptr);
    EXPECT_EQ(cutOut.dwgOutFields(&erased), Acad::eOk);
    EXPECT_TRUE(erased.bytes().empty());
}
