// The position number of a tray comes from the drawing's number managers.
#include "nvkDbCableTray.h"

#include <gtest/gtest.h>

#include "AcDbObject.h"
#include "nvkDbNumberManager.h"
#include "traycore_test_support.h"

namespace {

void number(AcDbDatabase* db, const std::wstring& managerName, AcDbObjectId part, int value, int sub)
{
    nvkDbNumberManager* manager = nullptr;
    ASSERT_EQ(acdbOpenObject(manager, nvkDbNumberManager::getOrCreate(db, managerName, L"K"), AcDb::kForWrite),
              Acad::eOk);
    manager->setNumbers(part, value, sub);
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
    number(drawing.db(), L"nvkDbCableTrayPosNr1", numbered, 7, 0);
    number(drawing.db(), L"nvkDbCableTrayPosNr1", other, 3, 2);
    number(drawing.db(), L"Aufmass", other, 12, 0);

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
    arxResetProtocolErrorCount();
    nvkDbCableTray* part = nullptr;
    ASSERT_EQ(acdbOpenObject(part, id, AcDb::kForRead), Acad::eOk);
    const std::wstring text = part->generateKurztext();
    EXPECT_NE(text.find(L"60x100"), std::wstring::npos) << text;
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
