// The vessel configuration: defaults, validation, catalogue choices by pressure, feet counts,
// the Cartesian head-nozzle places, assignment and the short text.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "CNorvakBehaelterStutzen.h"
#include "WinMessageBox.h"
#include "nvkBehaelterKataloge.h"
#include "vessel_fixture.h"

// The record is built directly rather than through newVessel, so no parts set is attached and the
// checks see the values a new record starts with.
TEST(VesselModel, FreshRecordHasItsDefaultsAndMissesTheDn)
{
    // Not used by name below: its constructor empties the recorded message boxes, so boxes() holds
    // just what this test raises.
    VesselDrawing drawing;
    CNorvakBehaelter vessel;
    EXPECT_EQ(vessel.form, 0);
    EXPECT_EQ(vessel.lage, 2);
    EXPECT_DOUBLE_EQ(vessel.druck, 6.0);
    EXPECT_EQ(vessel.fussAnzahl, 3);
    EXPECT_DOUBLE_EQ(vessel.fussBreite, 50.0);
    EXPECT_DOUBLE_EQ(vessel.fussTiefe, 50.0);
    EXPECT_EQ(vessel.fussAnzahlX, 2);
    EXPECT_EQ(vessel.fussAnzahlY, 2);
    EXPECT_FALSE(vessel.validate(false));
    ASSERT_EQ(VesselDrawing::boxes(), std::vector<std::wstring>{L"Die Angabe der Nennweite fehlt."});
    EXPECT_EQ(nvkMessageBoxes::records().front().icon, L"error");
}

// A missing main dimension ends validation with false and a single text, while a faulty nozzle is
// reported but leaves the result true. Silent mode drops the text and keeps the result.
TEST(VesselModel, ValidationStopsOnMainDimensionsAndWarnsPerFaultyNozzle)
{
    struct Case {
        const char* name;
        std::function<void(VesselDrawing&, CNorvakBehaelter&)> setUp;
        bool silent;
        bool result;
        std::vector<std::wstring> boxes;
    } cases[] = {
        {"rectangular without height", [](VesselDrawing&, CNorvakBehaelter& v) { v.form = 1; v.breite = 1000; v.tiefe = 800; },
         false, false, {L"Die Angabe der Behälterhöhe fehlt."}},
        {"rectangular without height, silent", [](VesselDrawing&, CNorvakBehaelter& v) { v.form = 1; v.breite = 1000; v.tiefe = 800; },
         true, false, {}},
        {"lying round without length", [](VesselDrawing&, CNorvakBehaelter& v) { v.lage = 1; v.setNennweite(500); },
         false, false, {L"Die Angabe der Behälterlänge fehlt."}},
        {"lying round with a faulty left nozzle",
         [](VesselDrawing&, CNorvakBehaelter& v) {
             v.lage = 1;
             v.setNennweite(500);
             v.hoehe = 2000;
             // The nozzle sits in stutzenBoden, which is reported as "links" on a lying vessel and
             // as "am Behälterboden" on a rectangular one.
             VesselDrawing::addNozzle(v, v.stutzenBoden, 50, 0.0, 0, 0);
         },
         false, true, {L"der 1. Stutzen links ist fehlerhaft."}},
        {"rectangular with the same nozzle",
         [](VesselDrawing&, CNorvakBehaelter& v) {
             v.form = 1;
             v.breite = 1000;
             v.tiefe = 800;
             v.hoehe = 600;
             // This first nozzle has projection 100 and passes; the next has 0.0 and is reported
             // as the 2nd, so the number in the text is the one-based place in the list.
             VesselDrawing::addNozzle(v, v.stutzenBoden, 50, 100, 0, 0);
             VesselDrawing::addNozzle(v, v.stutzenBoden, 50, 0.0, 0, 0);
         },
         false, true, {L"der 2. Stutzen am Behälterboden ist fehlerhaft."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, because the constructor clears the box records; one drawing for
        // all cases would carry earlier texts into the next comparison.
        VesselDrawing drawing;
        auto vessel = drawing.newVessel();
        c.setUp(drawing, *vessel);
        EXPECT_EQ(vessel->validate(c.silent), c.result);
        EXPECT_EQ(VesselDrawing::boxes(), c.boxes);
    }
}

// The head's maximum is 10 here: 10 + 5e-11 still counts as equal and keeps both heads, 16 drops
// both. The shell row must survive either way.
TEST(VesselModel, PressureAboveAHeadsMaximumMakesItFlat)
{
    VesselDrawing drawing;
    struct Case {
        const char* name;
        double pressure;
        bool headsKept;
    } cases[] = {
        {"equal to the maximum within 1e-10", 10.0 + 5e-11, true},
        {"above the maximum", 16.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto vessel = drawing.newVessel();
        vessel->setNennweite(1000);
        // Heads must be present before the pressure changes; otherwise the case that expects them
        // gone would pass without testing anything.
        ASSERT_EQ(getDataDictStrId(vessel->deckelKatalog), L"KL");
        ASSERT_FALSE(vessel->bodenSatz.isNull());
        vessel->setDruck(c.pressure);
        EXPECT_EQ(!vessel->deckelKatalog.isNull(), c.headsKept);
        EXPECT_EQ(!vessel->bodenSatz.isNull(), c.headsKept);
        EXPECT_FALSE(vessel->rohrSatz.isNull()) << "the shell serves PN 16";
        EXPECT_EQ(vessel->getBodenKatalogText(true), c.headsKept ? L"Klöpperboden DIN 28011" : L"Flachboden");
    }
}

TEST(VesselModel, FlatTopHeadNoLongerFiltersTheDnList)
{
    VesselDrawing drawing;
    auto vessel = drawing.newVessel();
    std::vector<std::wstring> dns;
    vessel->getNennweitenListe(dns);
    ASSERT_FALSE(dns.empty());
    EXPECT_EQ(dns.front(), L"DN 150");
    EXPECT_EQ(dns.back(), L"DN 1000");
    // "Flachboden" is accepted with result 1 although it stands for no catalogue: the catalogue id
    // becomes null.
    EXPECT_EQ(vessel->setBodenKatalogByText(true, L"Flachboden"), 1);
    EXPECT_TRUE(vessel->deckelKatalog.isNull());
    EXPECT_EQ(vessel->setBodenKatalogByText(false, L"Korbbogenboden DIN 28013"), 1);
    EXPECT_EQ(getDataDictStrId(vessel->bodenKatalog), L"KB");
    std::vector<std::wstring> heads;
    // The list offers catalogue heads only, so the flat head is absent from it even though it can
    // be set by text. The comparison also fixes the order.
    vessel->getBodenKatalogListe(heads);
    EXPECT_EQ(heads, (std::vector<std::wstring>{L"Korbbogenboden DIN 28013", L"Klöpperboden DIN 28011"}));
}

// Without the grid only the rim counts, 2 * (x + y) - 4: 3 x 3 gives 8 and 4 x 4 gives 12. With
// the grid it is x * y, so 3 x 3 gives 9; 2 x 4 has no inner feet and gives 8 both ways. The rim
// formula would give 0 for 1 x 1, where 1 is expected.
TEST(VesselModel, FeetCountOfRectangularVessels)
{
    struct Case {
        int x, y, grid, expected;
    } cases[] = {{3, 3, 0, 8}, {3, 3, 1, 9}, {2, 4, 0, 8}, {2, 4, 1, 8}, {4, 4, 0, 12}, {1, 1, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + " x " + std::to_string(c.y) + " grid " + std::to_string(c.grid));
        CNorvakBehaelter vessel;
        vessel.form = 1;
        vessel.fussAnzahlX = c.x;
        vessel.fussAnzahlY = c.y;
        vessel.fussRaster = c.grid;
        EXPECT_EQ(vessel.getFussAnzahlGesamt(), c.expected);
    }
}

// The place is stored as angle and distance, so changing one coordinate has to rewrite both while
// the other coordinate stays. Angle 0.3 and distance 200 give X about 191.07 and Y about 59.10;
// after setY(-50) X must still be 191.07.
TEST(VesselModel, CartesianSettersKeepTheOtherCoordinate)
{
    struct Case {
        const char* name;
        double winkel, abstand;
        bool setX;
        double value, x, y;
    } cases[] = {
        {"setX(0) with Y 100", M_PI / 2, 100, true, 0, 0, 100},
        {"setY(200) with X 0", M_PI / 2, 100, false, 200, 0, 200},
        {"setY keeps X", 0.3, 200, false, -50, 200 * std::cos(0.3), -50},
        {"setX keeps Y", 0.3, 200, true, 10, 10, 200 * std::sin(0.3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CNorvakBehaelterStutzen nozzle(nullptr);
        nozzle.winkel = c.winkel;
        nozzle.abstand = c.abstand;
        if (c.setX) nozzle.setX(c.value);
        else nozzle.setY(c.value);
        EXPECT_NEAR(nozzle.getX(), c.x, 1e-9);
        EXPECT_NEAR(nozzle.getY(), c.y, 1e-9);
    }
    // Starts at the origin, where the angle says nothing about the place, and ends at X 0, Y 5,
    // where a plain Y / X would divide by zero. The sign of the angle is left open, since 90
    // degrees with distance 5 and -90 degrees with distance -5 are the same point.
    CNorvakBehaelterStutzen nozzle(nullptr);
    nozzle.winkel = 0;
    nozzle.abstand = 0;
    nozzle.setY(5);
    nozzle.setX(0);
    EXPECT_NEAR(std::fabs(nozzle.winkel), M_PI / 2, 1e-12);
}

TEST(VesselModel, AssignmentKeepsPositionPressureAndRowsAndCopiesNozzles)
{
    VesselDrawing drawing;
    auto edited = drawing.standingVessel();
    // Lage 1 and pressure 10 differ from the defaults 2 and 6 that the fresh record brings, so a
    // value wrongly copied over would show.
    edited->lage = 1;
    edited->setDruck(10);
    VesselDrawing::addNozzle(*edited, edited->stutzenKoerper, 50, 200, 0, 300);
    const AcDbObjectId rows = edited->rohrSatz;
    auto fresh = drawing.newVessel();
    fresh->beschreibung = L"neu";
    fresh->stutzenDeckel.Add(new CNorvakBehaelterStutzen(fresh.get()));
    *edited = *fresh;
    EXPECT_EQ(edited->lage, 1);
    EXPECT_DOUBLE_EQ(edited->druck, 10.0);
    EXPECT_EQ(edited->rohrSatz, rows);
    EXPECT_EQ(edited->beschreibung, L"neu");
    // The nozzle lists are replaced, not merged: the body nozzle added above is gone because the
    // fresh record has none.
    EXPECT_EQ(edited->stutzenKoerper.GetSize(), 0);
    ASSERT_EQ(edited->stutzenDeckel.GetSize(), 1);
    // The copy must be a separate nozzle whose behaelter is the edited vessel; a shared pointer
    // would still refer to the fresh one.
    EXPECT_NE(edited->stutzenDeckel[0], fresh->stutzenDeckel[0]);
    EXPECT_EQ(edited->stutzenDeckel[0]->behaelter, edited.get());
}

TEST(VesselModel, ShortTextNamesTypeDimensionsAndNozzles)
{
    VesselDrawing drawing;
    auto vessel = drawing.newVessel();
    vessel->form = 1;
    vessel->breite = 1000;
    vessel->hoehe = 600;
    vessel->tiefe = 800;
    std::wstring text;
    vessel->buildKurztext(text);
    // rfind with start 0 can match only at the beginning, so this checks the opening of the text.
    // The order is width, height, depth.
    EXPECT_EQ(text.rfind(L"Rechteckbehälter\n\nMasse (BxHxT): 1000x600x800 mm. ", 0), 0u) << text;

    auto round = drawing.standingVessel();
    CNorvakBehaelterStutzen* flanged = VesselDrawing::addNozzle(*round, round->stutzenKoerper, 50, 200, 0, 300);
    VesselDrawing::addNozzle(*round, round->stutzenKoerper, 25, 0, 0, 300);
    // Without a flange row there would be no "Flansch" line to look for below.
    ASSERT_FALSE(flanged->flanschSatz.isNull());
    // Emptied so that the searches below cannot find anything from the rectangular vessel's text.
    text.clear();
    round->buildKurztext(text);
    EXPECT_NE(text.find(L"Rundbehälter stehend\n"), std::wstring::npos) << text;
    EXPECT_NE(text.find(L"\n\nStutzen am Behälterkörper:\n- Stutzen Nr.1\n  Flansch PN6 DN50\n- Stutzen Nr.2"),
              std::wstring::npos)
        << text;
}
