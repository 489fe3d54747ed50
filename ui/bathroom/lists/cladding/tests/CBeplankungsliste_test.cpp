// The cladding list: the named pieces of a wall's faces, the boards of one cutting run over
// all walls, the board texts and the text export.
#include "prewall_test_support.h"

#include <fstream>
#include <map>
#include <sstream>

#include "AcGePlane.h"
#include "CBeplankungsliste.h"
#include "CMinPlattenVerschnitt.h"
#include "TextCodec.h"
#include "PreWallDrawing.h"

namespace {

class CladdingTest : public PreWallTest {
protected:
    // A drawn wall whose top is free (not room high): it gets a shelf and a lowered front.
    AcDbObjectId freeWall(const AcGePoint3d& start, const AcGePoint3d& end, double height = 1200, int kind = 0,
                          std::vector<std::array<double, 4>> openings = {})
    {
        CVorwand wall;
        shape(wall, start, end, 200, height);
        for (int& flag : wall.roomHigh) flag = 0;
        wall.wallKind = kind;
        for (const auto& o : openings) wall.addOpening(o[0], o[1], o[2], o[3]);
        EXPECT_EQ(drawPreWall(wall), 1);
        return wall.entityId;
    }
    // The pieces of one wall, collected into the list.
    static std::vector<std::string> piecesOf(AcDbObjectId wall, CBeplankungsliste& list)
    {
        AcDbObjectIdArray ids;
        ids.append(wall);
        EXPECT_TRUE(list.collect(ids));
        return dump(list);
    }
    static std::string text(const CString& s) { return basekit::toUtf8(s.str()); }
    static std::vector<std::string> dump(const CBeplankungsliste& list)
    {
        std::vector<std::string> lines;
        for (std::size_t i = 0; i < list.pieces().size(); ++i) {
            const tFlaechenStueck& p = list.pieces()[i];
            std::ostringstream line;
            line << p.width << "x" << p.height << " k" << p.kind;
            for (int x : p.positions) line << " " << x;
            std::wstring name = list.names()[i].str();
            name = name.substr(name.find(L':') + 2);
            line << " " << basekit::toUtf8(name);
            lines.push_back(line.str());
        }
        return lines;
    }
};

}  // namespace

TEST_F(CladdingTest, AWallAgainstTheBuildingWithFreeEndsHasFrontEndFacesAndShelf)
{
    roomCorner();
    // Run from right to left: the depth lies to the right, into the room; both ends stand free.
    CBeplankungsliste list;
    const std::vector<std::string> pieces = piecesOf(freeWall({3000, 0, 0}, {1000, 0, 0}), list);
    ASSERT_EQ(pieces.size(), 4u) << ::testing::PrintToString(pieces);
    ASSERT_EQ(list.names().size(), 4u);
    EXPECT_EQ(pieces[0].substr(0, pieces[0].find(' ')), "1960x1180") << pieces[0];
    EXPECT_NE(pieces[0].find("Frontfläche"), std::string::npos);
    EXPECT_EQ(pieces[1], "200x1200 k0 linke Stirnseite");
    EXPECT_EQ(pieces[2], "200x1200 k0 rechte Stirnseite");
    EXPECT_EQ(pieces[3], "200x2000 k0 Ablage");
    EXPECT_EQ(text(list.names()[3]).substr(0, 17), "Installationswand");
    // Every part of every piece lies on exactly one board.
    std::map<int, double> partArea;
    for (const tGrundPlatte& board : list.boards())
        for (const tPlatte& part : board.parts) partArea[part.pieceIndex] += double(part.width) * part.height;
    for (std::size_t i = 0; i < list.pieces().size(); ++i)
        EXPECT_NEAR(partArea[int(i)], list.pieces()[i].area(), 1.0) << pieces[i];
}

// A free end is clad whatever the cladding thickness: with thickness 0 the front keeps its full
// width and the end faces are still listed.
TEST_F(CladdingTest, FreeEndsAreCladAlsoWithoutCladdingThickness)
{
    roomCorner();
    GetNorvakVarsPtr()->set(L"IW_VERKLEIDUNGSDICKE", 0.0, 0);
    CBeplankungsliste list;
    const std::vector<std::string> pieces = piecesOf(freeWall({3000, 0, 0}, {1000, 0, 0}), list);
    ASSERT_EQ(pieces.size(), 4u) << ::testing::PrintToString(pieces);
    EXPECT_EQ(pieces[0].substr(0, pieces[0].find(' ')), "2000x1200") << pieces[0];
    EXPECT_EQ(pieces[1], "200x1200 k0 linke Stirnseite");
    EXPECT_EQ(pieces[2], "200x1200 k0 rechte Stirnseite");
}

TEST_F(CladdingTest, OpeningsSplitTheFrontAndBringTheirReveals)
{
    const AcDbObjectId wall = freeWall({0, 0, 0}, {4000, 0, 0}, 2000, 0, {{800, 0, 700, 1200}, {2500, 600, 800, 600}});
    AcDbObjectIdArray ids;
    ids.append(wall);
    CBeplankungsliste list;
    ASSERT_TRUE(list.collect(ids));
    const std::vector<std::string> pieces = dump(list);
    int fronts = 0, verticals = 0, horizontals = 0;
    for (const std::string& p : pieces) {
        fronts += p.find("Frontfläche") != std::string::npos;
        verticals += p.find("Öffnung-Innen Vertikal") != std::string::npos;
        horizontals += p.find("Öffnung-Innen Horizontal") != std::string::npos;
    }
    EXPECT_EQ(verticals, 4) << ::testing::PrintToString(pieces);
    EXPECT_EQ(horizontals, 3) << "the window with a sill has two, the door one";
    EXPECT_EQ(fronts, 5) << "before, between and after the openings, and below and above the window";
    ASSERT_EQ(list.names().size(), list.pieces().size());
}

// On a sloped front (rising from 2000 to 2500) the reveals and the piece below a window are
// rectangles of their own size: their areas do not follow the front's slope. (The piece above
// it follows the top over the window: see the next test.)
TEST_F(CladdingTest, PiecesAroundAnOpeningOfASlopedFrontCountTheirOwnArea)
{
    CVorwand wall;
    shape(wall, {0, 0, 0}, {3000, 0, 0}, 200, 2000);
    for (int& flag : wall.roomHigh) flag = 0;
    wall.height[1] = 2500;
    ASSERT_TRUE(wall.computeOutline(true));
    wall.addOpening(1000, 500, 800, 1000);
    ASSERT_EQ(drawPreWall(wall), 1);
    CBeplankungsliste list;
    const std::vector<std::string> pieces = piecesOf(wall.entityId, list);
    auto named = [&](std::size_t i, const char* name) { return pieces[i].find(name) != std::string::npos; };
    int openingWidth = 0;
    for (std::size_t i = 0; i < pieces.size(); ++i)
        if (named(i, "Öffnung-Innen Horizontal")) openingWidth = list.pieces()[i].height;
    ASSERT_GT(openingWidth, 0) << ::testing::PrintToString(pieces);
    int reveals = 0, around = 0;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        SCOPED_TRACE(pieces[i]);
        const tFlaechenStueck& p = list.pieces()[i];
        const bool reveal = named(i, "Öffnung-Innen");
        const bool aroundTheWindow = named(i, "Frontfläche") && p.width == openingWidth;
        if (!reveal && !aroundTheWindow) continue;
        reveals += reveal;
        around += aroundTheWindow;
        if (aroundTheWindow && around == 2) continue;  // the piece above (listed after the one below)
        EXPECT_EQ(p.area(), double(p.width) * p.height);  // 200 x 1040 counts 208,000 mm², not 304,000
    }
    EXPECT_EQ(reveals, 4);
    EXPECT_EQ(around, 2) << "below and above the window";
}

// The parts of a sloped front each take the top's heights at their own ends: the part before
// a window, the part after it and the piece above it (a wall 3000 long rising from 2000 to
// 2500, its front 2960 wide between the end claddings). Together they cover the front less
// the framed opening and the two 20 mm strips beside it.
TEST_F(CladdingTest, ThePartsOfASlopedFrontTakeTheTopsHeightsAtTheirEnds)
{
    CVorwand wall;
    shape(wall, {0, 0, 0}, {3000, 0, 0}, 200, 2000);
    for (int& flag : wall.roomHigh) flag = 0;
    wall.height[1] = 2500;
    ASSERT_TRUE(wall.computeOutline(true));
    wall.addOpening(1000, 500, 800, 1000);
    ASSERT_EQ(drawPreWall(wall), 1);
    CBeplankungsliste list;
    const std::vector<std::string> pieces = piecesOf(wall.entityId, list);
    auto top = [](double x) { return 2000.0 + 500.0 * x / 2960.0; };  // front coordinates
    const double openingStart = 960, openingEnd = 1800, openingTop = 1520;
    std::vector<tFlaechenStueck> front;
    for (std::size_t i = 0; i < pieces.size(); ++i)
        if (pieces[i].find("Frontfläche") != std::string::npos) front.push_back(list.pieces()[i]);
    ASSERT_EQ(front.size(), 4u) << ::testing::PrintToString(pieces);
    // In the order they are listed: before, after, below and above the window.
    const tFlaechenStueck &before = front[0], &after = front[1], &above = front[3];
    struct Case {
        const char* name;
        const tFlaechenStueck& piece;
        double from, lower;  // its start in front coordinates; the height its bottom lies at
    } cases[] = {
        {"before the window", before, 0, 0},
        {"after the window", after, 2960.0 - after.width, 0},
        {"above the window", above, openingStart, openingTop},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.piece.heightAtX(0), top(c.from) - c.lower, 1.0);
        EXPECT_NEAR(c.piece.heightAtX(c.piece.width), top(c.from + c.piece.width) - c.lower, 1.0);
    }
    EXPECT_NEAR(above.width, openingEnd - openingStart, 1.0);
    EXPECT_LT(before.width, openingStart);
    EXPECT_GT(2960.0 - after.width, openingEnd);
    double area = 0;
    for (const tFlaechenStueck& p : front) area += p.area();
    // 6,660,000 of the front less 873,600 of the framed opening is 5,786,400; the strips beside
    // it (about 0.09 m²) are not part of any piece.
    EXPECT_NEAR(area, 5700000.0, 20000.0);
}

TEST_F(CladdingTest, APartitionWallRepeatsItsFrontAsBack)
{
    const AcDbObjectId wall = freeWall({0, 0, 0}, {2000, 0, 0}, 1200, 1);
    AcDbObjectIdArray ids;
    ids.append(wall);
    CBeplankungsliste list;
    ASSERT_TRUE(list.collect(ids));
    const std::vector<std::string> pieces = dump(list);
    std::vector<std::string> fronts, backs;
    for (const std::string& p : pieces) {
        if (p.find("Frontfläche") != std::string::npos) fronts.push_back(p.substr(0, p.find(" Front")));
        if (p.find("Rückseite") != std::string::npos) backs.push_back(p.substr(0, p.find(" Rück")));
    }
    EXPECT_FALSE(fronts.empty());
    EXPECT_EQ(backs, fronts) << ::testing::PrintToString(pieces);
}

TEST_F(CladdingTest, AllWallsAreCutInOneRun)
{
    AcDbObjectIdArray ids;
    ids.append(freeWall({0, 0, 0}, {2000, 0, 0}));
    ids.append(freeWall({0, 3000, 0}, {1500, 3000, 0}));
    CBeplankungsliste list;
    ASSERT_TRUE(list.collect(ids));
    std::vector<tGrundPlatte> oneRun;
    CMinPlattenVerschnitt cutter;
    cutter.setBoardSize(1000, 1500);
    ASSERT_TRUE(cutter.optimize(list.pieces(), oneRun));
    EXPECT_EQ(list.boards().size(), oneRun.size());
    std::size_t parts = 0, runParts = 0;
    for (const tGrundPlatte& b : list.boards()) parts += b.parts.size();
    for (const tGrundPlatte& b : oneRun) runParts += b.parts.size();
    EXPECT_EQ(parts, runParts) << "no piece is packed twice";
}

TEST_F(CladdingTest, BoardTextsShowTheRestAndEachPartsPiece)
{
    CBeplankungsliste list;
    list.names() = {L"Installationswand EG-1: Frontfläche", L"Installationswand EG-1: Ablage"};
    tGrundPlatte board;
    tPlatte big;
    big.pieceIndex = 0;
    big.width = 1000;
    big.height = 1000;
    tPlatte small = big;
    small.pieceIndex = 1;
    small.width = 500;
    small.height = 400;
    board.parts = {big, small};
    list.boards().push_back(board);
    list.buildBoardTexts();
    ASSERT_EQ(list.boardTexts().size(), 1u);
    EXPECT_EQ(list.boardTexts()[0].str(),
              L"GKFI-Platte Nr. 1 (Rest: 0.30 m²)\n"
              L"   1000 x 1000 mm - in Installationswand EG-1: Frontfläche\n"
              L"   500 x 400 mm - in Installationswand EG-1: Ablage\n");

    // Exported after the template; a file that cannot be written is said.
    int status = 0;
    AcDbObjectIdArray ids;
    ids.append(freeWall({0, 0, 0}, {2000, 0, 0}));
    const std::filesystem::path file = m_home / "beplankung.txt";
    cladExport(L"TXT", file.wstring().c_str(), ids, status);
    std::ifstream in(file);
    std::stringstream content;
    content << in.rdbuf();
    EXPECT_NE(content.str().find("GKFI-Platte Nr. 1 (Rest: "), std::string::npos) << content.str();
    EXPECT_NE(content.str().find("- in Installationswand"), std::string::npos);
    nvkMessageBoxes::clearRecords();
    cladExport(L"TXT", (m_home / "fehlt" / "b.txt").wstring().c_str(), ids, status);
    ASSERT_EQ(nvkMessageBoxes::records().size(), 1u);
    cladExport(L"txt", (m_home / "klein.txt").wstring().c_str(), ids, status);
    EXPECT_FALSE(std::filesystem::exists(m_home / "klein.txt")) << "the key is compared exactly";
}

// The wall's own ends bound the front's boards: the end verticals (and the verticals beside an
// opening, at a part's edge) are no joints, so no front gets strips as narrow as a profile.
TEST_F(CladdingTest, TheFrontsEdgesAreNoJoints)
{
    struct Case {
        const char* what;
        AcGePoint3d start, end;
        std::vector<std::array<double, 4>> openings;
    };
    const Case cases[] = {
        {"free at both ends", {0, 0, 0}, {2000, 0, 0}, {}},
        {"run from right to left", {3000, 0, 0}, {1000, 0, 0}, {}},
        {"with a window", {0, 0, 0}, {4000, 0, 0}, {{1500, 600, 800, 600}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CBeplankungsliste list;
        const std::vector<std::string> pieces = piecesOf(freeWall(c.start, c.end, 1200, 0, c.openings), list);
        std::vector<bool> front(list.pieces().size());
        for (std::size_t i = 0; i < list.pieces().size(); ++i) {
            front[i] = pieces[i].find("Frontfläche") != std::string::npos;
            if (!front[i]) continue;
            const tFlaechenStueck& p = list.pieces()[i];
            for (int x : p.positions) {
                EXPECT_GT(x, 40) << pieces[i];
                EXPECT_LT(x, p.width - 40) << pieces[i];
            }
        }
        for (const tGrundPlatte& board : list.boards())
            for (const tPlatte& part : board.parts)
                if (front[static_cast<std::size_t>(part.pieceIndex)])
                    EXPECT_GT(std::min(part.width, part.height), 40) << part.width << " x " << part.height;
    }
}

// A corner unit or a pre-wall the host moved, turned or mirrored is clad as it was placed: its
// faces, the joints of their uprights and its shelf keep their whole millimetres, though the sizes worked out from
// the moved body come out a last digit short at times.
TEST_F(CladdingTest, AUnitOrWallTheHostMovedTurnedOrMirroredHasThePlacedPieces)
{
    const double deg = 3.14159265358979323846 / 180.0;
    const AcGePoint3d far(123456.5, -65432.25, 0);
    const struct {
        const char* name;
        AcGeMatrix3d by;
    } cases[] = {
        {"moved far", AcGeMatrix3d::translation(far.asVector())},
        {"turned 37 degrees", AcGeMatrix3d::rotation(37 * deg, AcGeVector3d::kZAxis, AcGePoint3d(300, -200, 0))},
        {"turned 200 degrees far away",
         AcGeMatrix3d::translation(far.asVector()) * AcGeMatrix3d::rotation(200 * deg, AcGeVector3d::kZAxis)},
        {"mirrored about a slanted upright plane",
         AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d(3000, 1000, 0), AcGeVector3d(2, 1, 0).normal()))},
        {"mirrored, then turned 75 degrees",
         AcGeMatrix3d::rotation(75 * deg, AcGeVector3d::kZAxis, AcGePoint3d(8000, 0, 0)) *
             AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d(4000, 0, 0), AcGeVector3d::kXAxis))},
    };
    for (const auto& c : cases) {
      for (bool unit : {true, false}) {
        SCOPED_TRACE(std::string(c.name) + (unit ? ", corner unit" : ", pre-wall with a window"));
        freshDrawing();
        // Free-standing, under the storey: three clad sides and the shelf; or a free pre-wall
        // with a window, its ends and its shelf.
        const AcDbObjectId body = unit ? corner({0, 0, 0}, 1200, 1200, -4, 1400)
                                       : freeWall({0, 0, 0}, {2400, 0, 0}, 1400, 0, {{1200, 300, 600, 700}});
        CBeplankungsliste placedList;
        const std::vector<std::string> placed = piecesOf(body, placedList);
        if (unit) ASSERT_EQ(placed.size(), 4u);
        ASSERT_GE(placed.size(), 4u);
        {
            AcDbObjectPointer<AcDbEntity> entity(body, AcDb::kForWrite);
            ASSERT_EQ(entity.openStatus(), Acad::eOk);
            ASSERT_EQ(entity->transformBy(c.by), Acad::eOk);
        }
        CBeplankungsliste list;
        EXPECT_EQ(piecesOf(body, list), placed);
      }
    }
}
