// The position number of a tray comes from the drawing's number managers.
#include "nvkDbCableTray.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cwchar>
#include <memory>

#include "AcDbObject.h"
#include "AcGeMatrix3d.h"
#include "CNode.h"
#include "nvkDbCableTrayAnschluss.h"
#include "nvkGeschossManager.h"
#include "nvkDbNumberManager.h"
#include "traycore_test_support.h"

namespace {

// The tests check the texts a tray gives out: position number, short text, tooltip, property
// listing and the height, length and angle entries of its info tree. For position numbers, a tray
// is first appended to a drawing to get an id, then numbered under that id in a named manager, and
// finally reopened to be asked for its text. Heights depend on the storey manager, a single shared
// instance, so tests that read them set up two storeys first and clear them at the end. The
// tooltip mode and the protocol error counter are shared in the same way and have to be reset by
// the test that uses them.
void number(AcDbDatabase* db, const std::wstring& managerName, AcDbObjectId part, int value, int sub)
{
    nvkDbNumberManager* manager = nullptr;
    // The manager is created on first use. A failed assertion leaves only this helper, not the
    // test that called it.
    ASSERT_EQ(acdbOpenObject(manager, nvkDbNumberManager::getOrCreate(db, managerName, L"K"), AcDb::kForWrite),
              Acad::eOk);
    manager->setNumbers(part, value, sub);
    // An object left open for write could not be opened again by the next call or by a part
    // looking up its number.
    manager->close();
}

}  // namespace

TEST(CableTrayTexts, PositionNumberFromTheManagersOfTheScheme)
{
    traycoreInit();
    TrayDrawing drawing;
    const AcDbObjectId numbered = drawing.append(makeStraight(3000.0));
    const AcDbObjectId other = drawing.append(makeStraight(2000.0));
    const AcDbObjectId loose = drawing.append(makeStraight(1000.0));
    // One tray is numbered in both managers and one in none, so a mix-up of managers or a fallback
    // from one to the other would show in the table below.
    number(drawing.db(), L"nvkDbCableTrayPosNr1", numbered, 7, 0);
    number(drawing.db(), L"nvkDbCableTrayPosNr1", other, 3, 2);
    number(drawing.db(), L"Aufmass", other, 12, 0);

    // An empty scheme reads the manager nvkDbCableTrayPosNr1, any other scheme the manager of that
    // name. A sub-number of 0 is left out, so 7 and 0 give "7" while 3 and 2 give "3.2". A part
    // without a number in the chosen manager gets an empty text, as does a scheme that has no
    // manager.
    const struct {
        AcDbObjectId part;
        const wchar_t* scheme;
        const wchar_t* expected;
    } kCases[] = {
        {numbered, L"", L"7"},         {other, L"", L"3.2"},         {other, L"Aufmass", L"12"},
        {numbered, L"Aufmass", L""},   {loose, L"", L""},            {numbered, L"Keiner*", L""},
    };
    for (const auto& c : kCases) {
        nvkDbCableTray* part = nullptr;
        ASSERT_EQ(acdbOpenObject(part, c.part, AcDb::kForRead), Acad::eOk);
        EXPECT_EQ(part->getPositionsNummerFor(c.scheme), c.expected) << "scheme '" << c.scheme << "'";
        part->close();
    }
}

// The separator's and the guide web's take-off name the tray's whole position number.
TEST(CableTrayTexts, SeparatorTakeoffNamesThePositionNumber)
{
    traycoreInit();
    TrayDrawing drawing;
    nvkDbCableTray* fresh = makeStraight(2000.0, 200.0, 60.0);
    // The height is set while the part is still new, since it is later opened for read only.
    fresh->setTrennstegHoehe(50.0);
    const AcDbObjectId id = drawing.append(fresh);
    number(drawing.db(), L"nvkDbCableTrayPosNr1", id, 12, 3);
    nvkDbCableTray* part = nullptr;
    ASSERT_EQ(acdbOpenObject(part, id, AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(part->getTrennblechMassen(false, 0.0).zeile.zusatztext, L"zu Pos. 12.3");
    EXPECT_EQ(part->getLeitblechMassen().zeile.zusatztext, L"zu Pos. 12.3");
    part->close();
}

TEST(CableTrayTexts, ShortTextOfAPartOpenForReadIsGivenWithoutWriting)
{
    TrayDrawing drawing;
    const AcDbObjectId id = drawing.append(makeStraight(2000.0, 100.0, 60.0));
    // Errors counted by earlier tests are dropped, so the zero expected below speaks for this part
    // alone.
    arxResetProtocolErrorCount();
    nvkDbCableTray* part = nullptr;
    ASSERT_EQ(acdbOpenObject(part, id, AcDb::kForRead), Acad::eOk);
    const std::wstring text = part->generateKurztext();
    // The short text puts the height before the width, 60x100, unlike the port tooltip, which
    // starts with the width.
    EXPECT_NE(text.find(L"60x100"), std::wstring::npos) << text;
    // Opened for read, the part returns the text but must not store it, as that would be a write
    // without the right open mode.
    EXPECT_TRUE(part->getKurztext().empty());
    part->close();
    EXPECT_EQ(arxProtocolErrorCount(), 0);
    // Open for write the text is kept on the part.
    ASSERT_EQ(acdbOpenObject(part, id, AcDb::kForWrite), Acad::eOk);
    EXPECT_EQ(part->generateKurztext(), text);
    EXPECT_EQ(part->getKurztext(), text);
    part->close();
    EXPECT_EQ(arxProtocolErrorCount(), 0);
}

namespace {

// A missing node and a missing leaf give different marker texts, so neither can be mistaken for an
// entry whose value is empty.
std::wstring attribute(CNode* root, const std::wstring& key)
{
    CNode* node = root->FindChild(key);
    if (!node) return L"<none>";
    CLeaf* value = node->FindLeaf(L"formattedValue");
    return value ? value->GetValue() : L"<no leaf>";
}

// Two storeys of 3 m, the lower one current.
struct TwoStoreys {
    // The manager is emptied first because it may hold storeys from elsewhere. The second storey
    // reuses the first record with every level raised by 3000, so 100, 2800 and 3000 become 3100,
    // 5800 and 6000. Index 0 makes the lower storey current.
    TwoStoreys()
    {
        nvkGeschossManager* storeys = nvkGeschossManager::instance();
        storeys->clear();
        nvkGeschossRecord storey;
        storey.name = L"EG";
        storey.levels[1] = 100;
        storey.levels[2] = 2800;
        storey.levels[3] = 3000;
        storeys->addGeschoss(storey);
        storey.name = L"1.OG";
        for (double& level : storey.levels) level += 3000;
        storeys->addGeschoss(storey);
        storeys->setCurGeschoss(0);
    }
    // Storeys left behind would shift the relative heights in later tests.
    ~TwoStoreys() { nvkGeschossManager::instance()->clear(); }
};

}  // namespace

TEST(CableTrayTexts, EdgeHeightsAndPortTooltipAreRelativeToTheStoreyThePartIsIn)
{
    traycoreInit();
    TwoStoreys storeys;
    // A 200 x 60 tray on the upper storey, its axis 1250 above that storey's raw floor.
    std::unique_ptr<nvkDbCableTray> part(makeStraight(2000.0, 200.0, 60.0));
    // The axis ends up at 4250, which is 1250 above the upper storey's floor at 3000. The edges
    // lie 30 to either side: 1220 and 1280, shown as 1.22 and 1.28 m. Measured from the current
    // lower storey the bottom edge is at 4.22 m.
    part->transformBy(AcGeMatrix3d::translation(AcGeVector3d(0, 0, 4250)));
    std::unique_ptr<CNode> root(part->getInfoNode());
    ASSERT_TRUE(root);
    EXPECT_EQ(attribute(root.get(), L"NVK_3D_HEIGHT_DESC_BOTTOM_EDGE_RELATIVE:UK_REL"), L"+1.22 m RFB");
    EXPECT_EQ(attribute(root.get(), L"NVK_3D_HEIGHT_DESC_UPPER_EDGE_RELATIVE:OK_REL"), L"+1.28 m RFB");
    // The references that name a level keep to the current storey.
    EXPECT_EQ(attribute(root.get(), L"NVK_3D_HEIGHT_DESC_BOTTOM_EDGE_TO_UEFF:UK_OKFB"), L"+4.22 m RFB");

    nvkDbCableTrayAnschluss::setModeTooltip(8 | 16);
    const std::wstring tooltip = part->getKanalAnschluss(0)->getVerbindungsBezeichnung();
    // The mode is static and applies to all ports, so it goes back to 7 as soon as the text has
    // been read.
    nvkDbCableTrayAnschluss::setModeTooltip(7);
    // 1280 and 1220 above the upper storey's floor, not 4280 and 4220 above the current one's.
    EXPECT_NE(tooltip.find(L"OK=1"), std::wstring::npos) << tooltip;
    EXPECT_NE(tooltip.find(L"UK=1"), std::wstring::npos) << tooltip;
    EXPECT_EQ(tooltip.find(L"=4"), std::wstring::npos) << tooltip;
}

TEST(CableTrayTexts, PropertyListingNamesSizesPortsAndWeightInOrder)
{
    traycoreInit();
    std::unique_ptr<nvkDbCableTray> part(makeStraight(2000.0, 200.0, 60.0));
    // Port 1 is the output. Covering it moves its position from a line of its own to the lines
    // under the cover.
    ASSERT_EQ(part->setAnschlussHasDeckel(true, 1), Acad::eOk);
    const std::wstring text = part->summaryInfo();
    // Each line after the one before it: the sizes by their letters, a blank line around the
    // material, the open input by its position, the covered output named and then placed.
    const wchar_t* const kLines[] = {
        L"Bauteil-Typ: ",    L"Positions-Nummer: \n", L"Kurzbezeichnung: ",  L"\n\nPositions-Nummer: \n",
        L"l: 2000\n",        L"a: 60.00\n",           L"b: 200.00\n\n",      L"Material: \n\n",
        L"Position Eingang: 0.00,0.00,0.00\n",        L"Deckel am Ausgang: \nPosition: 2000.00,0.00,0.00\n\n",
        L"Gesamtgewicht kg: ",
    };
    // Each search starts where the last match ended. This checks the order and also lets the same
    // label, such as the position number, be required twice.
    std::size_t at = 0;
    for (const wchar_t* expected : kLines) {
        const std::size_t found = text.find(expected, at);
        ASSERT_NE(found, std::wstring::npos) << "missing after " << at << ": " << std::wstring(expected) << "\n" << text;
        at = found + std::wcslen(expected);
    }
    // The covered output must not be listed a second time as an open one.
    EXPECT_EQ(text.find(L"Position Ausgang"), std::wstring::npos) << text;
    EXPECT_EQ(text.find(L"Artikel-Nr."), std::wstring::npos) << "no row and no article of its own";
}

// The axis heights of a level tray are one value; of a sloped one, start and end, the absolute
// one in metres rounded half up to centimetres. 1005 mm is 1.005 m, which as a double lies just
// below the half: rounded from metres it read 1.00.
TEST(CableTrayTexts, AxisHeightsOfLevelAndSlopedTrays)
{
    traycoreInit();
    TwoStoreys storeys;
    struct Case {
        const char* name;
        double startZ, endZ;
        const wchar_t* absolute;
        bool twoRelative;
    } cases[] = {
        {"level", 1250.0, 1250.0, L"1.25", false},
        {"rising", 2345.0, 2400.0, L"2.35/2.40", true},
        {"rising from a half centimetre", 1005.0, 1200.0, L"1.01/1.20", true},
        {"falling from a half centimetre", 1015.0, 900.0, L"1.02/0.90", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<nvkDbCableTray> part(makeStraight(2000.0, 200.0, 60.0));
        // The tray's axis is 2000 long and keeps that length when turned, so the arc sine of the
        // height difference over 2000 puts the far end exactly at endZ. For 2345 to 2400 that is
        // asin(55 / 2000).
        const double slope = std::asin((c.endZ - c.startZ) / 2000.0);
        // A positive turn about the Y axis lowers the +X end, hence the minus sign. The turn comes
        // before the lift, while the start point still lies on the origin; afterwards it would
        // move the start point too.
        part->transformBy(AcGeMatrix3d::rotation(-slope, AcGeVector3d::kYAxis, AcGePoint3d::kOrigin));
        part->transformBy(AcGeMatrix3d::translation(AcGeVector3d(0, 0, c.startZ)));
        std::unique_ptr<CNode> root(part->getInfoNode());
        ASSERT_TRUE(root);
        EXPECT_EQ(attribute(root.get(), L"NVK_3D_HEIGHT_DESC_AXIS_ABSOLUT:MI_ABS"), c.absolute);
        const std::wstring relative = attribute(root.get(), L"NVK_3D_HEIGHT_DESC_AXIS_RELATIVE:MI_REL");
        EXPECT_EQ(relative.find(L'/') != std::wstring::npos, c.twoRelative) << relative;
        // The length is measured along the axis, so a slope does not shorten it. A straight tray
        // has no angle entry at all.
        EXPECT_EQ(attribute(root.get(), L"NVK_3D_TOTAL_LENGTH:LAENGE"), L"2000");
        EXPECT_EQ(attribute(root.get(), L"NVK_3D_ANGLE:WINKEL"), L"<none>");
    }
}

TEST(CableTrayTexts, ABendNamesItsAngleAndNoLengths)
{
    traycoreInit();
    TwoStoreys storeys;
    std::unique_ptr<nvkDbCableTray> bend(makePart(kEtBogen, 2));
    // Only the first pair is spelled out; it fixes the element type that the bare braces after it
    // take on.
    for (auto [index, value] : {std::pair{1, 60.0}, {2, 200.0}, {11, 100.0}, {15, 90.0}, {5, 50.0}, {6, 50.0}})
        bend->setParameterDouble(index, value);
    bend->setDataWithStartPoint(AcDbObjectId(), AcGePoint3d(0, 0, 1250), AcGeVector3d(1, 0, 0), AcGeVector3d(0, -1, 0));
    std::unique_ptr<CNode> root(bend->getInfoNode());
    ASSERT_TRUE(root);
    // The angle comes from parameter 15 and is written in whole degrees here. The length entries
    // below must be absent, not merely empty or zero, which the marker text for a missing node
    // proves.
    EXPECT_EQ(attribute(root.get(), L"NVK_3D_ANGLE:WINKEL"), L"90");
    for (const wchar_t* key : {L"NVK_3D_LENGTH", L"NVK_3D_ADDITIONAL_LENGTH", L"NVK_3D_TOTAL_LENGTH:LAENGE"})
        EXPECT_EQ(attribute(root.get(), key), L"<none>") << key;
    // A level bend: one axis height.
    EXPECT_EQ(attribute(root.get(), L"NVK_3D_HEIGHT_DESC_AXIS_ABSOLUT:MI_ABS"), L"1.25");
}
