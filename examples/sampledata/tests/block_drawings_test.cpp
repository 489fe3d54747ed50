/*
 * Tests the sample block drawings from both sides: the checked-in files under data are opened and
 * measured, and the generator is run into temporary folders to compare its output with them byte
 * for byte. markersOfFile reads a drawing's connection markers and radiusFromMarkers derives the
 * bend radius from their planes, independently of the module's own calculation. The other tests
 * feed the row reader faulty parts sets, and load a real set through the pipe module so that its
 * rows measure their own blocks.
 */
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "AcDbAnschluss.h"
#include "AcDbAttributeDefinition.h"
#include "AcDbBlockTableRecord.h"
#include "AcDbCircle.h"
#include "AcDbDatabase.h"
#include "AcDbLine.h"
#include "AcDbPolyFaceMesh.h"
#include "AcRx.h"
#include "BlockDrawings.h"
#include "SolidbaseUiWrapper.h"
#include "nvkDbBogenDataDict.h"
#include "nvkPartsDataDict.h"
#include "nvkPartsSet.h"
#include "nvkPartsSetsManager.h"

extern "C" AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode message, void* packet);

namespace fs = std::filesystem;

namespace {

// The checked-in data folder of the source tree; the tests only read from it and write to
// tempFolder instead.
const fs::path kData = fs::path(NORVAK_SOURCE_DIR) / "data";

fs::path tempFolder(const std::string& name)
{
    // The process id keeps test runs going on at the same time apart, and the removal below drops
    // whatever an earlier call left under this name. Folders of one process share a parent.
    fs::path folder = fs::temp_directory_path() / ("sampledata_tests_" + std::to_string(::getpid())) / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

std::string bytesOf(const fs::path& path)
{
    // Binary mode, because the comparison has to see every byte. A file that cannot be opened
    // gives an empty string rather than an error.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Marker {
    int number = 0;
    AcGePoint3d position;
    AcGeVector3d normal;
    NvkAnschlussBauteilData data;
};

// The markers in the model space of a drawing file, by switch-point number.
std::map<int, Marker> markersOfFile(const fs::path& file, int* otherEntities = nullptr)
{
    std::map<int, Marker> markers;
    AcDbDatabase db(false, true);
    // ASSERT_EQ works only in functions returning void, so a failed read is recorded here and the
    // caller's check of the marker count stops the test.
    EXPECT_EQ(db.readDwgFile(file.wstring().c_str()), Acad::eOk) << file;
    AcDbBlockTableRecord* space = nullptr;
    if (acdbOpenObject(space, db.modelSpaceId(), AcDb::kForRead) != Acad::eOk) return markers;
    int others = 0;
    for (const AcDbObjectId& id : space->entityIds()) {
        AcDbEntity* entity = nullptr;
        if (acdbOpenObject(entity, id, AcDb::kForRead) != Acad::eOk) continue;
        if (auto* marker = AcDbAnschluss::cast(entity)) {
            // The map would hide a duplicate, since the later marker simply replaces the earlier
            // one, so it is reported before the assignment.
            EXPECT_EQ(markers.count(marker->getSwpNr()), 0u) << "two markers numbered " << marker->getSwpNr();
            markers[marker->getSwpNr()] = {marker->getSwpNr(), marker->position(), marker->normal(),
                                           marker->getBauteilData()};
        } else {
            ++others;
        }
        entity->close();
    }
    space->close();
    if (otherEntities) *otherEntities = others;
    return markers;
}

// The distance of marker 1 from the line where the two markers' planes meet (the arc axis).
double radiusFromMarkers(const Marker& start, const Marker& end)
{
    // Each marker defines a plane through its position, square to its normal. For a 90 degree bend
    // of radius 100, marker 1 at the origin faces -Z and marker 2 at (100, 0, 100) faces +X. The
    // planes z = 0 and x = 100 meet in a line along Y through (100, 0, 0), which lies 100 from
    // marker 1.
    const AcGeVector3d n1 = start.normal, n2 = end.normal;
    const AcGeVector3d direction = n1.crossProduct(n2);
    const double d1 = n1.dotProduct(start.position.asVector()), d2 = n2.dotProduct(end.position.asVector());
    // Zero when the normals are parallel, as in a straight piece, and the divisions below would
    // then fail; the function is meant for real bends only.
    const double denominator = direction.lengthSqrd();
    // A point on both planes: ((d1 n2 - d2 n1) x (n1 x n2)) / |n1 x n2|^2 ... written out.
    const AcGeVector3d point = ((n2 * d1 - n1 * d2).crossProduct(direction)) / denominator;
    // The point found may lie anywhere along the axis, so the part of the offset that runs along
    // the axis is taken out before measuring; what remains is the perpendicular distance.
    const AcGeVector3d offset = start.position.asVector() - point;
    const AcGeVector3d along = direction / std::sqrt(denominator);
    return (offset - along * offset.dotProduct(along)).length();
}

TEST(SampleBlockDrawings, EveryBendBlockHoldsMarkersOneAndTwoMatchingItsRow)
{
    std::vector<std::wstring> problems;
    int checked = 0;
    for (const char* set : {"RWB_STAHL_PN16.prd", "KPM_KUPFER_PRESS.prd"}) {
        for (const sampledata::BendBlock& bend :
             sampledata::bendBlocksOfPartsSet((kData / "partssets" / set).wstring(), problems)) {
            const fs::path file = kData / "partssets" / bend.partsSetId / (bend.blockName + L".dwg");
            SCOPED_TRACE(file.string());
            ASSERT_TRUE(fs::exists(file));
            int others = 0;
            std::map<int, Marker> markers = markersOfFile(file, &others);
            // Size and both numbers are asserted before markers[1] and markers[2] are used,
            // because the map's operator[] would quietly create an empty marker for a missing
            // number.
            ASSERT_EQ(markers.size(), 2u);
            ASSERT_EQ(markers.count(1), 1u);
            ASSERT_EQ(markers.count(2), 1u);
            EXPECT_GE(others, 1);  // the body
            for (const auto& [number, marker] : markers) {
                SCOPED_TRACE(number);
                EXPECT_EQ(marker.data.getSwpNr(), number);
                EXPECT_DOUBLE_EQ(marker.data.getDn(), bend.dn);
                EXPECT_DOUBLE_EQ(marker.data.getDurchmesser(), bend.diameter);
                // Marker 1 carries the connection type of the bend's A end and marker 2 that of
                // its E end.
                EXPECT_EQ(marker.data.getVerbindungsTyp(), number == 1 ? bend.typeA : bend.typeE);
            }
            // Marker 1 sits at the origin of the block frame facing -Z; the angle between the
            // port normals is the bend angle; the planes meet in the arc axis.
            EXPECT_TRUE(markers[1].position.isEqualTo(AcGePoint3d(0, 0, -bend.straightA)));
            // The normal points out of the fitting, away from the body, which is why the angle
            // below is taken with its sign reversed.
            EXPECT_TRUE(markers[1].normal.isEqualTo(AcGeVector3d(0, 0, -1)));
            // Both normals point outwards, so a straight piece has opposite ones and gives acos(1)
            // = 0. At 90 degrees their product is 0 and the result is 90; at 45 degrees the
            // negated product is about 0.707.
            EXPECT_NEAR(std::acos(-markers[1].normal.dotProduct(markers[2].normal)) * 180.0 / M_PI, bend.angle, 1e-9);
            // A straight end moves its marker's plane off the arc axis: with radius 100 and a
            // straight of 10 at the E end of a 90 degree bend, the planes would meet 110 from
            // marker 1. The radius is therefore compared only without straights.
            if (bend.straightA == 0.0 && bend.straightE == 0.0) {
                EXPECT_NEAR(radiusFromMarkers(markers[1], markers[2]), bend.radius, 1e-9);
            }
            ++checked;
        }
    }
    EXPECT_TRUE(problems.empty());
    // The exact count also catches a parts set that yields no bends, for which the loops would
    // pass without checking anything.
    EXPECT_EQ(checked, 28);  // 90 and 45 degree steel bends, DN15 to DN300
}

TEST(SampleBlockDrawings, ShadowPipeSymbolsHaveUnitDiameterAndNoMarkers)
{
    for (const char* name : {"sldshadowPipe.dwg", "sldshadowPipeHidden.dwg"}) {
        SCOPED_TRACE(name);
        AcDbDatabase db(false, true);
        ASSERT_EQ(db.readDwgFile((kData / "Tubecore" / name).wstring().c_str()), Acad::eOk);
        AcDbBlockTableRecord* space = nullptr;
        ASSERT_EQ(acdbOpenObject(space, db.modelSpaceId(), AcDb::kForRead), Acad::eOk);
        int circles = 0, lines = 0, others = 0;
        for (const AcDbObjectId& id : space->entityIds()) {
            AcDbEntity* entity = nullptr;
            ASSERT_EQ(acdbOpenObject(entity, id, AcDb::kForRead), Acad::eOk);
            if (auto* circle = AcDbCircle::cast(entity)) {
                ++circles;
                EXPECT_DOUBLE_EQ(circle->radius(), 0.5);
                EXPECT_TRUE(circle->center().isEqualTo(AcGePoint3d(0, 0, 0)));
            } else if (auto* line = AcDbLine::cast(entity)) {
                // A circle is convex, so a stroke with both ends inside lies inside as a whole.
                // The 1e-12 leaves room for rounding at ends that sit on the circle itself.
                ++lines;
                // Every stroke stays inside the circle.
                EXPECT_LE(line->startPoint().asVector().length(), 0.5 + 1e-12);
                EXPECT_LE(line->endPoint().asVector().length(), 0.5 + 1e-12);
            } else {
                ++others;
            }
            entity->close();
        }
        space->close();
        EXPECT_EQ(circles, 1);
        EXPECT_GE(lines, 2);
        // Markers would be counted here, so zero shows that the symbol has no connection points as
        // well as no other geometry.
        EXPECT_EQ(others, 0);
    }
}

TEST(SampleBlockDrawings, PipeLabelBlockShowsItemNumberAndShortTextInAWideStrip)
{
    AcDbDatabase db(false, true);
    ASSERT_EQ(db.readDwgFile((kData / "Tubeplan18" / "Labels" / "POS.dwg").wstring().c_str()), Acad::eOk);
    AcDbBlockTableRecord* space = nullptr;
    ASSERT_EQ(acdbOpenObject(space, db.modelSpaceId(), AcDb::kForRead), Acad::eOk);
    std::set<std::wstring> tags;
    // The extents are taken from the lines alone, not from the attribute texts, and start reversed
    // so that the first end point replaces all four. A strip 40 wide has to be less than 10 high
    // to pass below.
    double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300;
    for (const AcDbObjectId& id : space->entityIds()) {
        AcDbEntity* entity = nullptr;
        ASSERT_EQ(acdbOpenObject(entity, id, AcDb::kForRead), Acad::eOk);
        if (auto* tag = AcDbAttributeDefinition::cast(entity)) tags.insert(tag->tagConst());
        if (auto* line = AcDbLine::cast(entity)) {
            for (const AcGePoint3d& p : {line->startPoint(), line->endPoint()}) {
                minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
                minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
            }
        }
        entity->close();
    }
    space->close();
    // Comparing whole sets fails on an additional tag as well as on a missing one.
    EXPECT_EQ(tags, (std::set<std::wstring>{L"POSNR", L"KURZTEXT"}));
    // Not a tall block: automatic labels lie in the view.
    EXPECT_LT(4.0 * (maxY - minY), maxX - minX);
    // Placed by its middle.
    EXPECT_DOUBLE_EQ(minX, -maxX);
    EXPECT_DOUBLE_EQ(minY, -maxY);
}

TEST(SampleBlockDrawings, GenerationIsDeterministicAndTheCheckedInFilesAreCurrent)
{
    // Two separate runs on the same input: anything that varies between runs, such as a time stamp
    // or an unstable order, shows up as a difference between the folders.
    const fs::path first = tempFolder("first"), second = tempFolder("second");
    std::vector<std::wstring> writtenFirst, writtenSecond, problems;
    ASSERT_TRUE(sampledata::writeAllBlockDrawings(kData.wstring(), first.wstring(), writtenFirst, problems));
    ASSERT_TRUE(sampledata::writeAllBlockDrawings(kData.wstring(), second.wstring(), writtenSecond, problems));
    EXPECT_TRUE(problems.empty());
    // The paths are relative to the output folder, so the two lists can be compared directly,
    // order included, and each name can be looked up in first, second and kData alike.
    ASSERT_EQ(writtenFirst, writtenSecond);
    // 28 bend blocks, 2 shadow-pipe symbols, 14 frame element drawings of the bathroom module,
    // 1 label block of the pipe module.
    EXPECT_EQ(writtenFirst.size(), 45u);
    for (const std::wstring& file : writtenFirst) {
        SCOPED_TRACE(fs::path(file).string());
        const std::string bytes = bytesOf(first / file);
        // Without this, files missing from both folders would read as two equal empty strings.
        EXPECT_FALSE(bytes.empty());
        EXPECT_EQ(bytes, bytesOf(second / file));
        // The checked-in copy is what the generator writes.
        EXPECT_TRUE(bytes == bytesOf(kData / file))
            << "out of date; after a change of the rows or of the drawing file, run: <build>/bin/sample_blockgen data";
    }
    // Nothing is checked in that no row names.
    std::vector<std::wstring> sorted = writtenFirst;
    // The generator lists files in the order it writes them, whereas existingBlockDrawings is
    // expected in sorted order; only a sorted copy can be compared with it.
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sampledata::existingBlockDrawings(kData.wstring()), sorted);
    // Removes the parent the two folders share, and with it everything this process has put there.
    fs::remove_all(first.parent_path());
}

TEST(SampleBlockDrawings, RowsWithUnusableBlockNamesOrNumbersAreReportedAndLeftOut)
{
    const fs::path folder = tempFolder("bad");
    // Five rows around one good one, d. Row a names a path that leaves the folder, row b has 20
    // where the others have 76, row c has text where a number belongs, and row e leaves the block
    // name empty.
    std::ofstream(folder / "BAD.prd") << "[Bad]\n  ID=BAD\n  [DEFAULT]\n    VERBINDUNG_A=1\n  [/DEFAULT]\n"
                                         "  [B]\n    TABELLENART=Boegen rawData\n    [DATEN]\n"
                                         "      L1=a:../escape:50:60.3:2:1:90:90:90:76:0:0:0:0:0:0:0:0:0:0:0:x:y\n"
                                         "      L1=b:flat:50:60.3:2:1:90:90:90:20:0:0:0:0:0:0:0:0:0:0:0:x:y\n"
                                         "      L1=c:text:50:abc:2:1:90:90:90:76:0:0:0:0:0:0:0:0:0:0:0:x:y\n"
                                         "      L1=d:good:50:60.3:2:1:90:90:90:76:0:0:0:0:0:0:0:0:0:0:0:x:y\n"
                                         "      L1=e::50:60.3:2:1:90:90:90:76:0:0:0:0:0:0:0:0:0:0:0:x:y\n"
                                         "    [/DATEN]\n  [/B]\n[/Bad]\n";
    std::vector<std::wstring> problems;
    auto bends = sampledata::bendBlocksOfPartsSet((folder / "BAD.prd").wstring(), problems);
    ASSERT_EQ(bends.size(), 1u);
    EXPECT_EQ(bends[0].blockName, L"good");
    EXPECT_EQ(bends[0].typeA, 1);
    // Of the five rows one is returned and three are reported. Row e appears in neither list: a
    // bend without a block name is permitted and simply has no drawing.
    ASSERT_EQ(problems.size(), 3u);
    EXPECT_NE(problems[0].find(L"row a"), std::wstring::npos);
    EXPECT_NE(problems[1].find(L"row b"), std::wstring::npos);
    EXPECT_NE(problems[2].find(L"row c"), std::wstring::npos);

    // The section is never closed, so the file as a whole is unreadable: no bends and a single
    // problem that names the file instead of a row.
    std::ofstream(folder / "BROKEN.prd") << "[Broken]\n  ID=X\n";
    // Emptied so that the count below covers this call alone.
    problems.clear();
    EXPECT_TRUE(sampledata::bendBlocksOfPartsSet((folder / "BROKEN.prd").wstring(), problems).empty());
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find(L"BROKEN.prd"), std::wstring::npos);
}

// The pipe module's bend rows load their blocks from the installation and measure the same
// radius and diameter from the markers as the rows carry.
TEST(SampleBlockDrawings, BendRowsOfTheLoadedSetMeasureTheirBlocksAsTheyAreCatalogued)
{
    // Has to precede the loading of the set, whose rows are opened below as the module's own
    // record class.
    acrxEntryPoint(AcRx::kInitAppMsg, nullptr);
    SolidbaseUiWrapper::forgetFailedFiles();
    nvkPartsSetsManager::instance()->setPartsSetsFolders({(kData / "partssets").wstring()});
    auto db = std::make_unique<AcDbDatabase>();
    AcDbDatabase* previous = acdbHostApplicationServices()->workingDatabase();
    acdbHostApplicationServices()->setWorkingDatabase(db.get());
    const AcDbObjectId setId = nvkPartsSetsManager::instance()->loadPartsSet(L"RWB_STAHL_PN16", db.get());
    ASSERT_FALSE(setId.isNull());
    nvkPartsSet* set = nullptr;
    ASSERT_EQ(acdbOpenObject(set, setId, AcDb::kForRead), Acad::eOk);
    std::vector<AcDbObjectId> rows;
    // Row ids of both tables are gathered first, so that tables and set are closed again before
    // the rows are opened for write.
    for (const wchar_t* tableId : {L"RWB_BOGEN90_3D", L"RWB_BOGEN45_3D"}) {
        nvkPartsDataDict* table = nullptr;
        ASSERT_EQ(acdbOpenObject(table, set->getDataDictId(tableId), AcDb::kForRead), Acad::eOk);
        for (int i = 0; i < table->numRecords(); ++i) rows.push_back(table->recordIdAt(i));
        table->close();
    }
    set->close();
    ASSERT_EQ(rows.size(), 28u);
    std::set<AcDbObjectId> blocks;
    for (const AcDbObjectId& id : rows) {
        nvkDbBogenDataDictRecord* row = nullptr;
        // Opened for write because the diameter is cleared here and calcFromBlockDef stores its
        // results in the row.
        ASSERT_EQ(acdbOpenObject(row, id, AcDb::kForWrite), Acad::eOk);
        const std::wstring article = row->getArtikelNr();
        SCOPED_TRACE(std::string(article.begin(), article.end()));
        EXPECT_EQ(fs::path(row->blockDatei).filename().wstring(), row->getArtikelNr() + L".dwg");
        // The catalogue values are kept aside before the row is changed, as they are what the
        // measured ones are compared with.
        const double radius = row->bogenRadius, diameter = row->durchmesser;
        // Cleared so that the diameter can only come from the markers; a value left in place would
        // match even if nothing had been measured.
        row->durchmesser = nvkPartsDataDictRecord::kUnset;
        ASSERT_TRUE(row->calcFromBlockDef());
        EXPECT_NEAR(row->bogenRadius, radius, 1e-9);
        EXPECT_DOUBLE_EQ(row->durchmesser, diameter);
        AcDbBlockTableRecord* block = row->getBlockDef(AcDb::kForRead);
        ASSERT_NE(block, nullptr);
        // Gathering the ids in a set makes two rows that share a block show up as a smaller count
        // at the end.
        blocks.insert(block->objectId());
        block->close();
        row->close();
    }
    EXPECT_EQ(blocks.size(), rows.size());  // one anonymous block per row
    // The order matters: the working database is put back first, then the drawing is destroyed,
    // and only then is the module unloaded, while no object of its classes is left.
    acdbHostApplicationServices()->setWorkingDatabase(previous);
    db.reset();
    acrxEntryPoint(AcRx::kUnloadAppMsg, nullptr);
}

}  // namespace
