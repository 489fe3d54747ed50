/*
 * Checks the outline geometry of cladding pieces and the board optimiser. The geometry tests are
 * tables of shapes with worked-out results. The optimiser tests compare exact placements and
 * counts, or two general properties: parts lie on their board without overlap, and together they
 * cover their piece. The last test applies both properties to generated faces. Parts name their
 * piece by index, so the coverage check needs the pieces in the same order as optimize got them.
 */
#include "CMinPlattenVerschnitt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace {

using tRest = CMinPlattenVerschnitt::tRest;

// The board area of 1500000 mm² is the base of the 5 % limit and of the smallest possible board
// count used further down.
CMinPlattenVerschnitt standardBoards()
{
    CMinPlattenVerschnitt cutter;
    cutter.setBoardSize(1000, 1500);
    return cutter;
}

// The profile positions come before the shape values here, unlike in the constructor, because more
// cases need them. The constructor keeps only the shape values its kind uses, so an e2 passed for
// a slope would stay 0.
tFlaechenStueck piece(int kind, int w, int h, std::vector<int> positions = {}, int e1 = 0, int e2 = 0, int k = 0,
                      int f = 0)
{
    tFlaechenStueck p(kind, w, h, e1, e2, k, f);
    p.positions.assign(positions.begin(), positions.end());
    return p;
}

bool sameRect(const RECT& r, long l, long t, long rt, long b)
{
    return r.left == l && r.top == t && r.right == rt && r.bottom == b;
}

std::string text(const RECT& r)
{
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + ")-(" + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}

// Touching the board's edge counts as inside, since right and bottom are the first coordinates
// past the part.
bool inside(const RECT& r, long w, long h)
{
    return r.left >= 0 && r.top >= 0 && r.right <= w && r.bottom <= h;
}

// The strict comparisons let parts share an edge: rows 0..750 and 750..1500 do not overlap, while
// 0..751 and 750..1500 do.
bool overlap(const RECT& a, const RECT& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Every board holds its parts inside the board (standing or lying, the same for all its
// parts that fit a board at all) without overlap.
void expectBoardsSound(const std::vector<tGrundPlatte>& boards, int bw, int bh)
{
    for (std::size_t b = 0; b < boards.size(); ++b) {
        SCOPED_TRACE("board " + std::to_string(b + 1));
        const auto& parts = boards[b].parts;
        // An empty board fails, so callers must start from an empty array and not from one that
        // holds an unused board of an earlier run.
        EXPECT_FALSE(parts.empty());
        // Both flags start true and are narrowed part by part. One must survive: a board with one
        // part that fits only standing and another that fits only lying fails, although each part
        // alone would pass.
        bool standing = true, lying = true;
        for (const tPlatte& p : parts) {
            EXPECT_FALSE(isEmptyRect(p.place));
            // After a part is turned, its width and height are those of its place on the board,
            // not those it had in the piece.
            EXPECT_EQ(p.place.right - p.place.left, p.width);
            EXPECT_EQ(p.place.bottom - p.place.top, p.height);
            const bool fits = (p.width <= bw && p.height <= bh) || (p.width <= bh && p.height <= bw);
            // A part larger than the board in both orientations could never lie inside it, so it
            // is left out of the orientation check. Its size and overlap are still checked.
            if (!fits) continue;
            standing = standing && inside(p.place, bw, bh);
            lying = lying && inside(p.place, bh, bw);
        }
        std::string all;
        for (const tPlatte& p : parts) all += text(p.place) + " ";
        EXPECT_TRUE(standing || lying) << all;
        for (std::size_t i = 0; i < parts.size(); ++i)
            for (std::size_t j = i + 1; j < parts.size(); ++j)
                EXPECT_FALSE(overlap(parts[i].place, parts[j].place)) << text(parts[i].place) << text(parts[j].place);
    }
}

// Every point of each piece's outline (sampled) lies in a part cut from that piece.
void expectPiecesCovered(const std::vector<tFlaechenStueck>& pieces, const std::vector<tGrundPlatte>& boards)
{
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const tFlaechenStueck& p = pieces[i];
        // Samples lie on half millimetres (12.5, 37.5 and so on), so none falls on a
        // whole-millimetre edge between two parts. Gaps narrower than the 25 mm step can slip
        // through.
        for (double x = 12.5; x < p.width; x += 25) {
            // Stopping 1 mm below the outline allows for the rounding of clipped parts to whole
            // millimetres.
            for (double y = 12.5; y < p.heightAtX(x) - 1; y += 25) {
                bool covered = false;
                for (const tGrundPlatte& board : boards)
                    for (const tPlatte& part : board.parts)
                        covered = covered || (part.pieceIndex == static_cast<int>(i) && part.source.left <= x &&
                                              x <= part.source.right && part.source.top <= y && y <= part.source.bottom);
                // The assertion leaves only this helper at the first uncovered point, which avoids
                // one message per sample. The calling test goes on.
                ASSERT_TRUE(covered) << "piece " << i << " at " << x << "," << y;
            }
        }
    }
}

}  // namespace

// Each case lists the expected height at every joint, the two piece edges included, so n profiles
// need n + 2 heights. Two profiles give four joints, for instance.
TEST(tFlaechenStueck, AreaAndHeightsOfTheOutlineKinds)
{
    struct Case {
        const char* name;
        tFlaechenStueck piece;
        double area;
        std::vector<double> heights;  // at the joints
    };
    // In the flat gable the flat part runs from 900 to 1100, so the joints at 800 and 1200 both
    // lie on a slope at about 2444.4. The slope without profiles reports 2500 at both edges, yet
    // its area still follows the slope: 2000 x 2250 = 4500000. The cases with k = 0 or f = 0 cover
    // runs of no length.
    const Case cases[] = {
        {"rectangle", piece(0, 2000, 1200, {1000}), 2000.0 * 1200, {1200, 1200, 1200}},
        {"rising", piece(1, 2000, 2500, {1000}, 2000), 2000.0 * 250 + 2000.0 * 2000, {2000, 2250, 2500}},
        {"falling has the falling edge at each joint", piece(4, 2000, 2500, {1000}, 2000), 4500000,
         {2500, 2250, 2000}},
        {"gable", piece(2, 2000, 3000, {500, 1000}, 2000, 2500, 1000), 1000.0 * 2500 + 1000.0 * 2750,
         {2000, 2500, 3000, 2500}},
        {"flat gable", piece(3, 2000, 2500, {800, 1200}, 2000, 2000, 900, 900), 2000.0 * 2500 - 2 * 900.0 * 250,
         {2000, 2000 + 500.0 * 800 / 900, 2500 - 500.0 * 100 / 900, 2000}},
        {"gable with its ridge at the start", piece(2, 1000, 2000, {0, 500}, 2000, 1000, 0), 1000.0 * 1500,
         {2000, 2000, 1500, 1000}},
        {"flat gable without a falling part", piece(3, 1000, 2000, {1000}, 1000, 1500, 500, 0),
         1000.0 * 2000 - 500.0 * 500, {1000, 1500, 1500}},
        {"without profiles the full height", piece(1, 2000, 2500, {}, 2000), 4500000, {2500, 2500}},
        {"unknown kind", piece(7, 1000, 1000), 0, {-1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(c.piece.area(), c.area);
        for (std::size_t i = 0; i < c.heights.size(); ++i) {
            const double h = c.piece.heightAt(static_cast<int>(i));
            // A run of length zero that was divided by would give 0/0, which this line reports as
            // such.
            EXPECT_TRUE(std::isfinite(h));
            EXPECT_NEAR(h, c.heights[i], 1e-9) << "joint " << i;
        }
    }
}

TEST(tFlaechenStueck, ClipToRectBoundsTheOutlineInside)
{
    struct Case {
        const char* name;
        tFlaechenStueck piece;
        RECT r;
        RECT expected;  // all 0: empty
    };
    // At the right side x = 333 the edge has risen from 1000 to 1333. The falling edge drops 300
    // over 3000, so it stands at 1200 at x = 1000 and meets the lower side only at x = 3000. The
    // rectangle above the gable starts exactly at the ridge height of 1300, and the one beside the
    // piece exactly at its right edge: touching is not meeting.
    const Case cases[] = {
        {"rectangle", piece(0, 1000, 1200), {500, 1000, 1500, 2000}, {500, 1000, 1000, 1200}},
        {"rising edge crosses the lower side", piece(1, 1000, 2000, {}, 1000), {0, 1500, 1000, 2500},
         {500, 1500, 1000, 2000}},
        {"rising edge crosses the right side", piece(1, 1000, 2000, {}, 1000), {0, 1000, 333, 2000},
         {0, 1000, 333, 1333}},
        {"gable row over the ridge", piece(2, 3000, 1300, {}, 1000, 1000, 1500), {0, 1000, 1500, 2000},
         {0, 1000, 1500, 1300}},
        {"falling edge", piece(4, 3000, 1300, {}, 1000), {1000, 1000, 3000, 2000},
         {1000, 1000, 3000, 1200}},
        {"above the outline", piece(2, 3000, 1300, {}, 1000, 1000, 1500), {0, 1300, 3000, 2000}, {0, 0, 0, 0}},
        {"beside the outline", piece(0, 1000, 1000), {1000, 0, 2000, 1000}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The sevens show that an empty result is really written and not just left as it was.
        RECT out{7, 7, 7, 7};
        c.piece.clipToRect(c.r, out);
        EXPECT_TRUE(sameRect(out, c.expected.left, c.expected.top, c.expected.right, c.expected.bottom)) << text(out);
    }
}

// Having no pieces is a success that adds nothing, and the part already on the first board must
// not matter. A cutter without a board size refuses even a piece that would fit on common boards.
TEST(CMinPlattenVerschnitt, EmptyPiecesLeaveTheBoardsAlone)
{
    std::vector<tGrundPlatte> boards(2);
    boards[0].parts.push_back(tPlatte{});
    EXPECT_TRUE(standardBoards().optimize({}, boards));
    EXPECT_EQ(boards.size(), 2u);
    EXPECT_FALSE(CMinPlattenVerschnitt().optimize({piece(0, 100, 100)}, boards));
}

// The 2500 high piece is cut at 1500, the board's length, which leaves a top of 600 x 1000. That
// top cannot go beside the strip, where only 400 x 1500 is free, so it opens a second new board.
TEST(CMinPlattenVerschnitt, HighNarrowPieceGetsAStripAndATop)
{
    std::vector<tGrundPlatte> boards(1);  // a board of an earlier run stays first
    std::vector<tRest> rests;
    ASSERT_TRUE(standardBoards().optimize({piece(0, 600, 2500)}, boards, &rests));
    ASSERT_EQ(boards.size(), 3u);
    ASSERT_EQ(boards[1].parts.size(), 1u);
    EXPECT_TRUE(sameRect(boards[1].parts[0].place, 0, 0, 600, 1500));
    EXPECT_TRUE(sameRect(boards[1].parts[0].source, 0, 0, 600, 1500));
    ASSERT_EQ(boards[2].parts.size(), 1u);
    EXPECT_TRUE(sameRect(boards[2].parts[0].place, 0, 0, 600, 1000));
    EXPECT_TRUE(sameRect(boards[2].parts[0].source, 0, 1500, 600, 2500));
    // The order follows from the areas: 1000 x 500 = 500000 mm² comes before 400 x 1500 = 600000
    // mm². The board numbers count the earlier board as 0.
    ASSERT_EQ(rests.size(), 2u);  // smallest first
    EXPECT_EQ(rests[0].board, 2);
    EXPECT_TRUE(sameRect(rests[0].rect, 0, 1000, 1000, 1500));
    EXPECT_EQ(rests[1].board, 1);
    EXPECT_TRUE(sameRect(rests[1].rect, 600, 0, 1000, 1500));
}

TEST(CMinPlattenVerschnitt, LoosePartIsTurnedIntoARest)
{
    // A 1300 x 1050 top leaves a rest 1300 x 450; the narrow 400 x 1200 part fits it turned.
    CMinPlattenVerschnitt cutter;
    cutter.setBoardSize(1300, 1500);
    std::vector<tGrundPlatte> boards;
    ASSERT_TRUE(cutter.optimize({piece(0, 400, 1200), piece(0, 1300, 1050)}, boards));
    ASSERT_EQ(boards.size(), 1u);
    ASSERT_EQ(boards[0].parts.size(), 2u);
    // The part with 1365000 mm² is placed before the one with 480000 mm², so the turned part comes
    // second although its piece is first in the input.
    const tPlatte& turned = boards[0].parts[1];
    EXPECT_EQ(turned.pieceIndex, 0);
    EXPECT_EQ(turned.width, 1200);
    EXPECT_EQ(turned.height, 400);
    EXPECT_TRUE(sameRect(turned.place, 0, 1050, 1200, 1450));
}

TEST(CMinPlattenVerschnitt, RestsBelowFivePercentAreWaste)
{
    struct Case {
        const char* name;
        int topHeight;  // leaves a rest of 1000 x (1500 - topHeight)
        std::size_t boards;
    };
    // 5 % of the board is 75000 mm². A height of 1425 leaves 1000 x 75, exactly that, while 1426
    // leaves 1000 x 74 = 74000. The 70 x 60 part would fit into either rest by size, so only the
    // limit decides whether a second board is needed.
    const Case cases[] = {
        {"a rest of exactly 5 % is used", 1425, 1},
        {"a rest just below 5 % is not", 1426, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<tGrundPlatte> boards;
        ASSERT_TRUE(standardBoards().optimize({piece(0, 1000, c.topHeight), piece(0, 70, 60)}, boards));
        EXPECT_EQ(boards.size(), c.boards);
    }
}

// An interval wider than the board's short side is cut into strips of that width, the last one
// taking the remainder: every part lies inside its board, and the face is covered.
TEST(CMinPlattenVerschnitt, AFaceWiderThanABoardIsCutIntoStripsOfTheBoardsWidth)
{
    struct Case {
        const char* name;
        int boardWidth, boardHeight;
        std::vector<tFlaechenStueck> pieces;
        std::size_t boards;
        std::vector<int> stripWidths;  // of the first piece, left to right
    };
    // In the sloped case the profile at 400 leaves an interval of 2200, which becomes 1000 + 1000
    // + 200. The board counts are exact expectations and not just lower bounds: the sloped face
    // has 5460000 mm², which would fill only 3.64 boards, but 5 are expected.
    const Case cases[] = {
        {"3000 x 1200 without profiles needs three boards", 1000, 1500, {piece(0, 3000, 1200)}, 3, {1000, 1000, 1000}},
        {"1200 wide on boards 1000 x 1100", 1000, 1100, {piece(0, 1200, 1600), piece(0, 300, 200)}, 3, {1000, 200}},
        {"a sloped face with one wide interval", 1000, 1500, {piece(1, 2600, 2400, {400}, 1800)}, 5, {400, 1000, 1000, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMinPlattenVerschnitt cutter;
        cutter.setBoardSize(c.boardWidth, c.boardHeight);
        std::vector<tGrundPlatte> boards;
        ASSERT_TRUE(cutter.optimize(c.pieces, boards));
        EXPECT_EQ(boards.size(), c.boards);
        std::vector<int> lefts;
        for (const tGrundPlatte& board : boards)
            for (const tPlatte& part : board.parts) {
                EXPECT_TRUE((part.width <= c.boardWidth && part.height <= c.boardHeight) ||
                            (part.width <= c.boardHeight && part.height <= c.boardWidth))
                    << part.width << " x " << part.height;
                // Only parts standing on the piece's bottom edge are collected, so the parts above
                // them do not count a strip twice.
                if (part.pieceIndex == 0 && part.source.top == 0) lefts.push_back(part.source.left);
            }
        std::sort(lefts.begin(), lefts.end());
        std::vector<int> widths;
        // A strip's width is the distance to the next left edge, and the last one ends at the
        // piece's width: lefts 0, 400, 1400, 2400 of a 2600 wide piece give 400, 1000, 1000, 200.
        // Part widths would not do, as a turned part has its sides swapped.
        for (std::size_t i = 0; i < lefts.size(); ++i)
            widths.push_back((i + 1 < lefts.size() ? lefts[i + 1] : c.pieces[0].width) - lefts[i]);
        EXPECT_EQ(widths, c.stripWidths);
        expectBoardsSound(boards, c.boardWidth, c.boardHeight);
        expectPiecesCovered(c.pieces, boards);
    }
}

// The profiles every 600 mm make four strips, numbered from 0, so columns 1 and 3 are the ones
// that start with half a board. Their two 600 x 750 parts stacked fill the board's full length of
// 1500.
TEST(CMinPlattenVerschnitt, SecondAndFourthStripsShareABoard)
{
    const tFlaechenStueck p = piece(0, 2400, 2600, {600, 1200, 1800});
    std::vector<tGrundPlatte> boards;
    ASSERT_TRUE(standardBoards().optimize({p}, boards));
    bool shared = false;
    for (const tGrundPlatte& board : boards) {
        const tPlatte* lower = nullptr;
        const tPlatte* upper = nullptr;
        for (const tPlatte& part : board.parts) {
            if (part.column == 1 && sameRect(part.place, 0, 0, 600, 750)) lower = &part;
            if (part.column == 3 && sameRect(part.place, 0, 750, 600, 1500)) upper = &part;
        }
        if (lower && upper) {
            shared = true;
            EXPECT_TRUE(sameRect(lower->source, 600, 0, 1200, 750));
            EXPECT_TRUE(sameRect(upper->source, 1800, 0, 2400, 750));
        }
    }
    EXPECT_TRUE(shared);
    expectBoardsSound(boards, 1000, 1500);
    expectPiecesCovered({p}, boards);
}

TEST(CMinPlattenVerschnitt, BrickRowsEndAtTheFaceTop)
{
    // Full rows stop at the multiple of the short side at or below the face's top; the rest is
    // cut to the outline.
    const tFlaechenStueck p = piece(0, 3000, 1200, {800, 1500, 2200});
    // With a short side of 1000 the 1200 high face has one full row and 200 mm left over. Lying
    // boards are 1500 long, so two parts are the fewest that can span the 3000 mm in either row.
    std::vector<tGrundPlatte> boards;
    ASSERT_TRUE(standardBoards().optimize({p}, boards));
    int fullRowParts = 0, clippedParts = 0, top = 0;
    for (const tGrundPlatte& board : boards)
        for (const tPlatte& part : board.parts) {
            top = std::max<int>(top, part.source.bottom);
            if (part.height == 1000 && part.source.top == 0) ++fullRowParts;
            if (part.source.top == 1000) {
                ++clippedParts;
                EXPECT_EQ(part.source.bottom, 1200);
            }
        }
    EXPECT_EQ(fullRowParts, 2);
    EXPECT_EQ(clippedParts, 2);
    EXPECT_EQ(top, 1200);
    expectBoardsSound(boards, 1000, 1500);
    expectPiecesCovered({p}, boards);
}

TEST(CMinPlattenVerschnitt, StripOverAFlatTopReachesIt)
{
    // The flat top lies between x = 900 and 1100, inside the strip from 800 to 1200. At both
    // joints the outline is only about 2444 high, so a strip cut to its joint heights would miss
    // the upper 56 mm.
    const tFlaechenStueck p = piece(3, 2000, 2500, {800, 1200}, 2000, 2000, 900, 900);
    std::vector<tGrundPlatte> boards;
    ASSERT_TRUE(standardBoards().optimize({p}, boards));
    int middleTop = 0;
    for (const tGrundPlatte& board : boards)
        for (const tPlatte& part : board.parts)
            if (part.source.left == 800) middleTop = std::max<int>(middleTop, part.source.bottom);
    EXPECT_EQ(middleTop, 2500);
    expectPiecesCovered({p}, boards);
}

TEST(CMinPlattenVerschnitt, GeneratedFacesArePackedSoundly)
{
    // The fixed seed repeats the same faces on each run with one standard library. Another library
    // may draw different ones, because the standard does not fix how the distributions compute
    // their values.
    std::mt19937 random(55);
    for (int run = 0; run < 25; ++run) {
        SCOPED_TRACE(run);
        std::uniform_int_distribution<int> count(1, 30), kind(0, 4), width(300, 4200), height(400, 3000),
            spacing(300, 700);
        std::vector<tFlaechenStueck> pieces;
        const int n = count(random);
        for (int i = 0; i < n; ++i) {
            const int h = height(random);
            const int w = width(random);
            // The edge heights stay at least 1 so that no outline falls to zero. Drawing f from
            // 0..w - k keeps the flat top from running backwards, and k = 0 or f = 0 may occur.
            const int low = std::max(1, h - std::uniform_int_distribution<int>(0, h / 2)(random));
            const int k = std::uniform_int_distribution<int>(0, w)(random);
            const int f = std::uniform_int_distribution<int>(0, w - k)(random);
            tFlaechenStueck p(kind(random), w, h, low, std::max(1, low - 100), k, f);
            // A first interval above half a board's length makes wide, low faces brick rows; no
            // interval is wider than a board (those are divided, as tested above).
            for (int x = std::uniform_int_distribution<int>(300, 1000)(random); x < w; x += spacing(random))
                p.positions.push_back(x);
            if (p.width - (p.positions.empty() ? 0 : p.positions.back()) > 1000) p.positions.push_back(p.width - 500);
            pieces.push_back(p);
        }
        std::vector<tGrundPlatte> boards;
        ASSERT_TRUE(standardBoards().optimize(pieces, boards));
        double area = 0;
        for (const tFlaechenStueck& p : pieces) area += p.area();
        // The parts cover the pieces without overlapping on a board, so fewer boards than total
        // area / 1500000 are impossible. Pieces of 4600000 mm² in all, for example, need at least
        // 4.
        EXPECT_GE(static_cast<double>(boards.size()), std::ceil(area / 1.5e6));
        for (const tGrundPlatte& board : boards)
            for (const tPlatte& part : board.parts) {
                EXPECT_GE(part.pieceIndex, 0);
                EXPECT_LT(part.pieceIndex, n);
            }
        expectBoardsSound(boards, 1000, 1500);
        expectPiecesCovered(pieces, boards);
    }
}
