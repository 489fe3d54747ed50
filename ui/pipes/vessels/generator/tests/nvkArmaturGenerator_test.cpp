// The fitting generator's part files: names and folders, the flange and thread variants of the
// three kinds, the unit bodies and motors, the part variables, reuse, and refusal without rows.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "AcDbAnschluss.h"
#include "AcDbBlockReference.h"
#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcDbObjectPointer.h"
#include "ArxDrawingSettingsStorage.h"
#include "NORVAKVARS.h"
#include "TextCodec.h"
#include "catalogue_fixture.h"
#include "nvkArmaturGenerator.h"
#include "nvkArmaturLookup.h"
#include "nvkDbFlansch.h"
#include "nvkDbFlanschDataDict.h"
#include "nvkDbRohr.h"
#include "nvkDbRohrDataDict.h"
#include "nvkPartsSetsManager.h"

namespace {

// Each test gets its own drawing with the sample parts set loaded and its own empty temporary
// folder. Both are reached through the one lookup that armaturGeneratorLookup() returns, so the
// generator functions take only the part's values. That lookup outlives the test, which is why
// SetUp and TearDown have to stay a pair.
class GeneratorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The part variables live in the part drawing, as in the host.
        installDrawingSettingsInDrawings();
        drawing.loadSampleSet(L"NVK_STAHL_HEIZUNG");
        // mkdtemp writes the unique name over the six X in place, so the pattern has to be a
        // writable string. A folder per test also keeps a part file of one test from being reused
        // by another.
        std::string pattern = (std::filesystem::temp_directory_path() / "armaturXXXXXX").string();
        folder = ::mkdtemp(pattern.data());
        // The closing slash belongs to the target, because the kind's folder is appended to it
        // directly. KDX itself is not created here, so a test can take its absence as proof that
        // nothing was written.
        armaturGeneratorLookup().setArmaturZiel(folder.wstring() + L"/KDX/", L"Piping_STEEL_HEATING");
    }
    void TearDown() override
    {
        // Without this the shared lookup would keep pointing into a folder that is deleted two
        // lines below.
        armaturGeneratorLookup().setArmaturZiel(L"", L"");
        // With an error code remove_all does not throw, so a file that cannot be removed does not
        // fail a test that has passed.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    ConstructionDrawing drawing;
    std::filesystem::path folder;
};

// Reads a written part back into a side database and sorts the entities of its model space into
// lists by type, each list in the order of the space. When the file cannot be read, or its model
// space cannot be opened, all lists stay empty, so a test sees wrong counts instead of a crash.
// Check a size with ASSERT before indexing.
struct PartFile {
    std::unique_ptr<AcDbDatabase> db;
    std::vector<AcGePoint3d> references;
    std::vector<AcGeScale3d> scales;
    std::vector<std::pair<AcGePoint3d, AcGeVector3d>> points;  // connection points: place, facing
    std::vector<AcGePoint3d> flangeFaces;                      // free port 0 of each flange
    // One entry for each flange, in step with flangeFaces. It stays empty when the row lies in
    // another database.
    std::vector<std::wstring> flangeSets;  // the parts set of each flange's row, when the row is the file's own
    int pipes = 0;
    int drawnBodies = 0;  // references whose block lies in the part drawing and holds something

    // The database is made without default content, as readDwgFile requires, and without a link to
    // an open document.
    explicit PartFile(const std::wstring& path) : db(std::make_unique<AcDbDatabase>(false, true))
    {
        // Part paths mix slashes and backslashes, as in KDX/Pumpen\16\50. hostPath gives the form
        // under which the file system finds the file.
        const std::wstring file = std::filesystem::path(basekit::hostPath(path)).wstring();
        if (db->readDwgFile(file.c_str()) != Acad::eOk) return;
        AcDbObjectPointer<AcDbBlockTableRecord> space(db->modelSpaceId(), AcDb::kForRead);
        if (space.openStatus() != Acad::eOk) return;
        for (const AcDbObjectId& id : space->entityIds()) {
            AcDbEntity* entity = nullptr;
            // Only a successful open reaches the close at the loop's end; a failed one has nothing
            // to close.
            if (acdbOpenObject(entity, id, AcDb::kForRead) != Acad::eOk) continue;
            if (auto* reference = AcDbBlockReference::cast(entity)) {
                references.push_back(reference->position());
                scales.push_back(reference->scaleFactors());
                AcDbObjectPointer<AcDbBlockTableRecord> body(reference->blockTableRecord(), AcDb::kForRead);
                // The open status is tested first, since the record may not be used otherwise. A
                // block that belongs to another database, or one without entities, would draw
                // nothing from the file alone and is not counted.
                if (body.openStatus() == Acad::eOk && body->database() == db.get() && !body->entityIds().empty())
                    ++drawnBodies;
            } else if (auto* point = AcDbAnschluss::cast(entity)) {
                points.emplace_back(point->position(), point->normal());
            } else if (auto* flange = nvkDbFlansch::cast(entity)) {
                flangeFaces.push_back(flange->getAnschluss(0)->getPosition());
                // The row's database tells whether the row was copied into the file or the flange
                // still refers to the drawing it was built from.
                const AcDbObjectId row = flange->getPartRecId();
                flangeSets.push_back(row.database() == db.get()
                                         ? nvkPartsSetsManager::instance()->partsSetName(flange->getPartsSetId())
                                         : std::wstring());
            } else if (nvkDbRohr::cast(entity)) {
                ++pipes;
            }
            entity->close();
        }
    }
    std::wstring variable(const wchar_t* name) const
    {
        // Bound to the part's own database, so the value read is the one that was saved with the
        // file, not one of the working drawing.
        NORVAKVARS vars(db.get());
        std::wstring value;
        vars.get(name, value, VST_DRAWING);
        return value;
    }
};

// Compares each axis on its own, so a failure names the coordinate that is off.
void expectPoint(const AcGePoint3d& actual, const AcGePoint3d& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-6);
    EXPECT_NEAR(actual.y, expected.y, 1e-6);
    EXPECT_NEAR(actual.z, expected.z, 1e-6);
}

// The valid starting point of most tests: a flanged PN 16 / DN 50 pump, 300 long with an overhang
// of 250. A test changes only the fields it is about, so a refusal can be traced to them.
nvkArmaturValues pump()
{
    nvkArmaturValues v;
    v.kind = nvkArmaturKind::kPumpe;
    v.length = 300;
    v.overhang = 250;
    v.pn = 16;
    v.dn = 50;
    v.connection = kArmaturFlansch;
    return v;
}

}  // namespace

TEST_F(GeneratorTest, AFlangePumpIsWrittenOnceWithItsBodyMotorAndVariables)
{
    const nvkArmaturValues v = pump();
    // Below the target come the kind's folder, PN and DN, then the name built from variant and
    // kind, length, overhang, PN and DN: 300, 250, 16, 50.
    const std::wstring expected = folder.wstring() + L"/KDX/Pumpen\\16\\50\\Flanschpumpe_300_250_16_50.dwg";
    EXPECT_EQ(armaturPartPath(v), expected);
    std::wstring why;
    ASSERT_EQ(armaturPartFile(v, &why), expected) << std::string(why.begin(), why.end());
    // Taken after the first call and compared after the second. An unchanged time shows that the
    // file was not written again.
    const auto written = std::filesystem::last_write_time(folder / "KDX/Pumpen/16/50/Flanschpumpe_300_250_16_50.dwg");

    PartFile part(expected);
    EXPECT_EQ(part.flangeFaces.size(), 2u);
    EXPECT_EQ(part.flangeSets, (std::vector<std::wstring>{L"Piping_STEEL_HEATING", L"Piping_STEEL_HEATING"}))
        << "the flanges' rows came along with their parts set, so they draw and save there";
    EXPECT_EQ(part.pipes, 0) << "the flange pump has no pipe between its flanges";
    // ASSERT, because the checks below index both references; the body comes first, then the
    // motor.
    ASSERT_EQ(part.references.size(), 2u) << "body and motor";
    EXPECT_EQ(part.drawnBodies, 2) << "their blocks come along into the part drawing";
    // The part runs along Z from 0 to its length, so the body sits at half of it: 300 / 2 = 150.
    expectPoint(part.references[0], AcGePoint3d(0, 0, 150));
    // The motor starts at the body's side, half the body's width from the axis, and its own length
    // makes up the rest to 250.
    EXPECT_NEAR(part.scales[1].sy, 250 - 0.5 * part.scales[0].sx, 1e-9) << "the motor reaches the overhang";
    EXPECT_EQ(part.variable(L"BAUTEIL_CLASS"), L"ARMATUR");
    EXPECT_EQ(part.variable(L"BAUTEIL_TYPE"), L"Pumpe");
    // rfind with start 0 matches only at the beginning, so this checks the first line and leaves
    // the rest of the text open.
    EXPECT_EQ(part.variable(L"BAUTEIL_KTEXT").rfind(L"Pumpe PN16 / DN50 (Einbaulänge 300mm)\r\n", 0), 0u);

    // The same values again: the file is reused, nothing is built.
    ASSERT_EQ(armaturPartFile(v), expected);
    EXPECT_EQ(std::filesystem::last_write_time(folder / "KDX/Pumpen/16/50/Flanschpumpe_300_250_16_50.dwg"), written);
}

TEST_F(GeneratorTest, FractionsAreDroppedInTheFolderAndRoundedInTheName)
{
    // Only the path loses the fractions: PN 2.5 stands as 2 and the length 300.4 as 300. The
    // geometry keeps the exact length, so the second connection lies at Z 300.4 and the body is
    // 0.8 * 300.4 = 240.32 long.
    nvkArmaturValues v = pump();
    v.length = 300.4;
    v.pn = 2.5;
    v.connection = kArmaturInnengewinde;
    const std::wstring path = armaturPartPath(v);
    EXPECT_NE(path.find(L"Pumpen\\2\\50\\IG-Verschraubungs-Pumpe_300_250_2_50.dwg"), std::wstring::npos);
    ASSERT_EQ(armaturPartFile(v), path);
    PartFile part(path);
    // The threaded pump has a pipe between its ends, unlike the flanged one.
    EXPECT_EQ(part.pipes, 1);
    ASSERT_EQ(part.points.size(), 2u);
    expectPoint(part.points[1].first, AcGePoint3d(0, 0, 300.4));
    ASSERT_EQ(part.scales.size(), 2u);
    EXPECT_NEAR(part.scales[0].sz, 0.8 * 300.4, 1e-9) << "female thread: body 0.8 L";
}

TEST_F(GeneratorTest, AValveTurnsItsThirdConnectionAndHasNoMotorWithoutOverhang)
{
    nvkArmaturValues v;
    v.kind = nvkArmaturKind::kDreiwegeventil;
    v.length = 200;
    v.overhang = 0;
    v.pn = 16;
    v.dn = 25;
    v.connection = kArmaturAussengewinde;
    v.direction = 1;
    const std::wstring path = armaturPartFile(v);
    ASSERT_FALSE(path.empty());
    // A valve's name carries the direction between overhang and PN: length 200, overhang 0,
    // direction 1, PN 16, DN 25.
    EXPECT_NE(path.find(L"AG-Verschraubungs-Dreiwegeventil_200_0_1_16_25.dwg"), std::wstring::npos);
    PartFile part(path);
    ASSERT_EQ(part.points.size(), 3u);
    // The third connection leaves at half the length and reaches as far sideways: 200 / 2 = 100
    // for both. Direction 1 points to -X, direction 0 further below to +Y.
    expectPoint(part.points[2].first, AcGePoint3d(-100, 0, 100));
    EXPECT_TRUE(part.points[2].second.isEqualTo(-AcGeVector3d::kXAxis)) << "facing -X, away from the part";
    EXPECT_EQ(part.pipes, 2);
    EXPECT_EQ(part.references.size(), 1u) << "no motor at overhang 0";

    v.connection = kArmaturFlansch;
    v.overhang = 180;
    v.direction = 0;
    PartFile flanged(armaturPartFile(v));
    ASSERT_EQ(flanged.flangeFaces.size(), 3u);
    expectPoint(flanged.flangeFaces[2], AcGePoint3d(0, 100, 100));
    EXPECT_EQ(flanged.pipes, 2) << "a pipe between the flanges and one to the third";
    ASSERT_EQ(flanged.references.size(), 2u);
    // The motor sits opposite the third flange: that one lies at +Y, so the motor starts at the
    // body's -Y side, at half the length.
    expectPoint(flanged.references[1], AcGePoint3d(0, -0.5 * flanged.scales[0].sx, 100));
}

TEST_F(GeneratorTest, ADoublePumpHasTwoMotors)
{
    nvkArmaturValues v = pump();
    v.kind = nvkArmaturKind::kDoppelpumpe;
    v.width = 400;
    v.connection = kArmaturInnengewinde;
    PartFile part(armaturPartFile(v));
    ASSERT_EQ(part.references.size(), 3u);
    // The body length of the female thread variant, 0.8 * 300 = 240. The motors stand
    // symmetrically at X -96 and 96, both at Y -48 and at half the part's length, 150.
    const double G = 0.8 * 300;
    expectPoint(part.references[1], AcGePoint3d(-0.4 * G, -0.2 * G, 150));
    expectPoint(part.references[2], AcGePoint3d(0.4 * G, -0.2 * G, 150));
    EXPECT_EQ(part.variable(L"BAUTEIL_TYPE"), L"Doppelpumpe");
}

TEST_F(GeneratorTest, WithoutTheVariantsRowNoFileIsWritten)
{
    nvkArmaturValues v = pump();
    v.pn = 40;  // the set has no PN 40 flanges
    std::wstring why;
    EXPECT_TRUE(armaturPartFile(v, &why).empty());
    // The reason names the missing piece, here the flange, so the user knows which row the set
    // lacks.
    EXPECT_NE(why.find(L"Flansch"), std::wstring::npos);
    v.dn = 51;
    // Back to a pressure the set has, so that the second refusal can only come from the nominal
    // size.
    v.pn = 16;
    v.connection = kArmaturInnengewinde;  // no pipe of DN 51
    EXPECT_TRUE(armaturPartFile(v, &why).empty());
    // Not even the folder exists: the rows are looked up before anything is created on disk.
    EXPECT_FALSE(std::filesystem::exists(folder / "KDX"));
    // A connection that is none of the known variants has no name, so already the path is empty.
    v.connection = 7;
    EXPECT_TRUE(armaturPartPath(v).empty());
}

TEST_F(GeneratorTest, AFlangedPartShorterThanItsTwoFlangesIsNotBuilt)
{
    // DN 50 flanges are some tens of millimetres long: two of them do not fit in 20 mm, and the
    // pipe between their ends (or to the valve's third flange) would run backwards.
    const struct {
        nvkArmaturKind kind;
        double length;
        bool built;
    } cases[] = {
        {nvkArmaturKind::kPumpe, 20, false},       {nvkArmaturKind::kDoppelpumpe, 20, false},
        {nvkArmaturKind::kDreiwegeventil, 20, false}, {nvkArmaturKind::kDoppelpumpe, 300, true},
        {nvkArmaturKind::kDreiwegeventil, 300, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << static_cast<int>(c.kind) << ", length " << c.length);
        nvkArmaturValues v = pump();
        v.kind = c.kind;
        v.length = c.length;
        v.width = 300;
        std::wstring why;
        const std::wstring path = armaturPartFile(v, &why);
        EXPECT_EQ(!path.empty(), c.built);
        if (c.built) continue;
        EXPECT_NE(why.find(L"Einbaulänge"), std::wstring::npos);
        std::error_code ignored;
        EXPECT_FALSE(std::filesystem::exists(basekit::hostPath(armaturPartPath(v)), ignored));
    }
}

TEST_F(GeneratorTest, ARowWithoutAUsableSizeBuildsNoPart)
{
    // A damaged row's outside radius or diameter would scale the body to nothing, to infinity
    // or to NaN, and the part would be reused from the catalogue ever after.
    const double damaged[] = {0.0, -40.0, std::nan(""), nvkPartsDataDictRecord::kUnset};
    for (const double value : damaged) {
        for (const int connection : {kArmaturFlansch, kArmaturInnengewinde}) {
            SCOPED_TRACE(testing::Message() << "value " << value << ", connection " << connection);
            nvkArmaturValues v = pump();
            v.connection = connection;
            if (connection == kArmaturFlansch) {
                // The pointer closes the row at the end of this block. It must be closed before
                // armaturPartFile runs, since a row open for write cannot be opened for reading.
                // Each round overwrites the value, so nothing has to be restored.
                AcDbObjectPointer<nvkDbFlanschDataDictRecord> row(armaturGeneratorLookup().findArmaturFlansch(16, 50),
                                                                  AcDb::kForWrite);
                ASSERT_EQ(row.openStatus(), Acad::eOk);
                row->aussenRadius = value;
            } else {
                AcDbObjectPointer<nvkDbRohrDataDictRecord> row(armaturGeneratorLookup().findArmaturRohr(16, 50),
                                                               AcDb::kForWrite);
                ASSERT_EQ(row.openStatus(), Acad::eOk);
                row->durchmesser = value;
            }
            std::wstring why;
            EXPECT_TRUE(armaturPartFile(v, &why).empty());
            EXPECT_FALSE(why.empty());
            std::error_code ignored;
            EXPECT_FALSE(std::filesystem::exists(basekit::hostPath(armaturPartPath(v)), ignored));
        }
    }
}

TEST_F(GeneratorTest, AFileThatIsNoDrawingIsBuiltAgain)
{
    // An interrupted save leaves a file at the part's place that no catalogue can insert; reused,
    // the part could never be made again.
    const nvkArmaturValues v = pump();
    const std::filesystem::path file = basekit::hostPath(armaturPartPath(v));
    for (const std::string& content : {std::string(), std::string("not a drawing")}) {
        SCOPED_TRACE(content);
        // The generator has not run yet, so the part's folder has to be made first or the stream
        // could not create the file.
        std::filesystem::create_directories(file.parent_path());
        {
            // The inner block closes the stream, so the content is on disk before the generator
            // looks at the file.
            std::ofstream broken(file, std::ios::binary | std::ios::trunc);
            broken << content;
        }
        ASSERT_EQ(armaturPartFile(v), armaturPartPath(v));
        // The returned path alone would not tell a rebuilt file from a reused one; reading it back
        // does.
        PartFile part(armaturPartPath(v));
        EXPECT_EQ(part.references.size(), 2u) << "body and motor";
        EXPECT_EQ(part.variable(L"BAUTEIL_TYPE"), L"Pumpe");
        std::filesystem::remove(file);
    }
}

TEST_F(GeneratorTest, ValuesNoPartCanHaveWriteNothing)
{
    // PN and DN come from the parts set's lists, which a damaged catalogue can fill with any
    // number; they name the part's folder as whole numbers.
    const struct {
        const char* name;
        double nvkArmaturValues::*field;
        double value;
    } cases[] = {
        {"PN 1e300", &nvkArmaturValues::pn, 1e300},
        {"PN not a number", &nvkArmaturValues::pn, std::nan("")},
        {"negative PN", &nvkArmaturValues::pn, -16},
        {"DN 1e300", &nvkArmaturValues::dn, 1e300},
        {"DN not a number", &nvkArmaturValues::dn, std::nan("")},
        {"length not a number", &nvkArmaturValues::length, std::nan("")},
        {"length 1e300", &nvkArmaturValues::length, 1e300},
        {"overhang not a number", &nvkArmaturValues::overhang, std::nan("")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        nvkArmaturValues v = pump();
        v.*c.field = c.value;
        // The path is refused as well as the file, so a caller that only asks for the path gets no
        // unusable name either.
        EXPECT_TRUE(armaturPartPath(v).empty());
        std::wstring why;
        EXPECT_TRUE(armaturPartFile(v, &why).empty());
        EXPECT_FALSE(why.empty());
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "KDX"));
}
