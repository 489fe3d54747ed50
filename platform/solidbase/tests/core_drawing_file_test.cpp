/*
 * Joins two test parts in a drawing, saves it, resets the process-wide table of special connection
 * types and reads the file into a second database. The reset between saving and reading lets one
 * process stand in for two sessions, so whatever the checks find must have come from the file. Ids
 * of the first database end with it, which is why the parts are found again by their order in
 * model space.
 */
#include <filesystem>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "AcDbBlockTableRecord.h"
#include "core_test_support.h"

namespace {

std::filesystem::path tempDrawing(const std::string& name)
{
    // The process id keeps the folders of test runs going on at the same time apart. The caller
    // removes the folder.
    auto folder = std::filesystem::temp_directory_path() / ("solidbase-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    return folder / "parts.dwg";
}

TEST(PartsInADrawingFile, SavedAndReopenedInANewSessionKeepTheirLinksAndSpecialTypes)
{
    const auto path = tempDrawing("reopen");
    {
        NvkAnschlussBauteilData::resetSpezialVerbindungen();
        AcDbDatabase db;
        const AcDbObjectId a = addTestPart(db, {0, 0, 0}, {1000, 0, 0});
        const AcDbObjectId b = addTestPart(db, {1000, 0, 0}, {2000, 0, 0});
        ASSERT_EQ(nvkDbConnectedObject::connectAnschluesse(a, 1, b, 0), Acad::eOk);
        SbTestPart* part = nullptr;
        ASSERT_EQ(acdbOpenObject(part, a, AcDb::kForWrite), Acad::eOk);
        // Takes a place in the table ahead of Pressfitting; its number is dropped. After the
        // reload the type is checked by its name, not by its number.
        NvkAnschlussBauteilData::getSpezialAnschlussVerbindungsTyp(L"Erster");
        const int press = NvkAnschlussBauteilData::getSpezialAnschlussVerbindungsTyp(L"Pressfitting");
        NvkAnschlussBauteilData::addGueltigeVerbindung(press, 1);
        part->getAnschluss(0)->setVerbindungsTyp(press);
        part->setKurztext(L"Teil A");
        part->setSystemDruckAt(0, 6.0);
        part->close();
        ASSERT_EQ(db.saveAs(path.wstring().c_str()), Acad::eOk);
    }
    // Without this reset the table filled above could still answer for Pressfitting, and the
    // checks below would prove nothing about the file.
    NvkAnschlussBauteilData::resetSpezialVerbindungen();

    // The first argument leaves out the default contents, as readDwgFile needs an empty database
    // to fill.
    AcDbDatabase db(false, true);
    ASSERT_EQ(db.readDwgFile(path.wstring().c_str()), Acad::eOk);
    AcDbBlockTableRecord* space = nullptr;
    ASSERT_EQ(acdbOpenObject(space, db.modelSpaceId(), AcDb::kForRead), Acad::eOk);
    std::vector<AcDbObjectId> parts;
    for (const AcDbObjectId& id : space->entityIds()) parts.push_back(id);
    space->close();
    ASSERT_EQ(parts.size(), 2u);

    SbTestPart* a = nullptr;
    ASSERT_EQ(acdbOpenObject(a, parts[0], AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(a->getKurztext(), L"Teil A");
    EXPECT_DOUBLE_EQ(a->getSystemDruckAt(0), 6.0);
    EXPECT_EQ(a->getAnschluss(1)->getConBauteilId(), parts[1]);
    EXPECT_EQ(a->getAnschluss(1)->getConAnsNr(), 0);
    const int type = a->getAnschluss(0)->getVerbindungsTyp();
    EXPECT_EQ(NvkAnschlussBauteilData::getInterneVerbindungsBezeichnung(type), L"Pressfitting");
    EXPECT_TRUE(NvkAnschlussBauteilData::fitsVerbindungstyp(type, 1)) << "partners come back from the file";
    EXPECT_EQ(a->getAnschluss(0)->getParent(), a);
    a->close();
    SbTestPart* b = nullptr;
    ASSERT_EQ(acdbOpenObject(b, parts[1], AcDb::kForRead), Acad::eOk);
    EXPECT_EQ(b->getAnschluss(0)->getConBauteilId(), parts[0]);
    EXPECT_EQ(b->getAnschluss(0)->getConAnsNr(), 1);
    b->close();
    std::filesystem::remove_all(path.parent_path());
}

}  // namespace
