/*
 * Checks how CStabVerschnitt divides rail pieces among bars of 5000, where one more unit is lost
 * to the saw between neighbouring pieces. Small hand-worked cases fix the limit, the order within
 * a bar and the refusal of pieces that are too long. Larger generated inputs are compared with a
 * plain quadratic packing and with a lower bound on the bar count. The helpers in the unnamed
 * namespace build the inputs and recompute the expected figures without calling the class under
 * test.
 */
#include "CStabVerschnitt.h"

#include <gtest/gtest.h>

#include <numeric>
#include <random>
#include <set>

namespace {

// Numbers the pieces from "01" in input order, so a test can tell from itemNumber which input
// piece landed where after the cutter has reordered them.
std::vector<tStabStueck> piecesOf(const std::vector<int>& lengths)
{
    std::vector<tStabStueck> pieces;
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        CString number;
        number.Format(L"%02d", static_cast<int>(i + 1));
        pieces.push_back(tStabStueck{lengths[i], number});
    }
    return pieces;
}

// Adds one unit for the cut before each piece but the first: 2998 and 2000 use 2998 + 1 + 2000 =
// 4999.
int barUse(const t5mStab& bar)
{
    int total = 0;
    for (std::size_t i = 0; i < bar.pieces.size(); ++i) total += bar.pieces[i].length + (i ? 1 : 0);
    return total;
}

// The packing walked as written: sort longest first, then per bar take every remaining piece
// that still fits, in order. Quadratic; the reference for the ordered-set version.
std::vector<std::vector<unsigned>> walkedBars(const std::vector<unsigned>& lengths)
{
    std::vector<unsigned> order(lengths.size());
    std::iota(order.begin(), order.end(), 1u);
    // The sort must be stable: equal lengths keep their input order, and the comparison with
    // packBars checks piece numbers, not just lengths. Numbers start at 1, hence the a - 1 when a
    // length is looked up.
    std::stable_sort(order.begin(), order.end(), [&](unsigned a, unsigned b) { return lengths[a - 1] > lengths[b - 1]; });
    std::vector<std::vector<unsigned>> bars;
    std::vector<bool> taken(order.size(), false);
    for (std::size_t first = 0; first < order.size(); ++first) {
        if (taken[first]) continue;
        std::vector<unsigned> bar{order[first]};
        taken[first] = true;
        unsigned total = lengths[order[first] - 1];
        for (std::size_t i = first + 1; i < order.size(); ++i) {
            const unsigned length = lengths[order[i] - 1];
            // The sum has to stay below 5000, so 3000 + 1 + 2000 is passed over while a later 1500
            // still fits. The piece that opens a bar skips this test, which lets a single 5000
            // fill one.
            if (taken[i] || total + 1 + length >= 5000) continue;
            total += 1 + length;
            bar.push_back(order[i]);
            taken[i] = true;
        }
        bars.push_back(bar);
    }
    return bars;
}

// A bar filled in input order, a new one whenever the next piece does not fit.
int nextFitBars(const std::vector<unsigned>& lengths)
{
    int bars = 0;
    unsigned total = 0;
    for (unsigned length : lengths) {
        if (bars == 0 || total + 1 + length >= 5000) {
            ++bars;
            total = length;
        } else {
            total += 1 + length;
        }
    }
    return bars;
}

std::vector<unsigned> randomRails(unsigned seed, std::size_t count)
{
    // A fixed seed makes a failing run repeatable. Lengths stay between 200 and 2600, so no
    // generated piece is too long for a bar.
    std::mt19937 random(seed);
    std::uniform_int_distribution<unsigned> length(200, 2600);
    std::vector<unsigned> lengths(count);
    for (unsigned& l : lengths) l = length(random);
    return lengths;
}

}  // namespace

TEST(CStabVerschnitt, BarsFollowTheSawCutRule)
{
    struct Case {
        const char* name;
        std::vector<int> lengths;
        // Expected return value of cutPieces. It is 0 both for a piece over 5000 and for empty
        // input, so 0 alone does not tell a caller that a piece was too long.
        int result;
        std::vector<int> rests;  // per bar: 5000 - sum of lengths
    };
    const Case cases[] = {
        {"2998 + 1 + 2000 stays below 5000", {2998, 2000}, 1, {2}},
        {"2999 + 1 + 2000 reaches 5000", {2999, 2000}, 1, {2001, 3000}},
        {"exactly 5000 fills a bar alone", {5000}, 1, {0}},
        {"5000 and a small piece", {5000, 10}, 1, {0, 4990}},
        {"5001 stops the cutting", {1000, 5001}, 0, {}},
        {"no piece", {}, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CStabVerschnitt cutter;
        std::vector<t5mStab> bars;
        EXPECT_EQ(cutter.cutPieces(piecesOf(c.lengths), bars), c.result);
        // Has to be an ASSERT: the loop below indexes rests by bar number and would run past its
        // end if the cutter returned more bars than expected.
        ASSERT_EQ(bars.size(), c.rests.size());
        for (std::size_t b = 0; b < bars.size(); ++b) {
            int sum = 0;
            for (const tStabStueck& p : bars[b].pieces) sum += p.length;
            EXPECT_EQ(5000 - sum, c.rests[b]);
        }
    }
}

TEST(CStabVerschnitt, BarsOpenWithTheLongestAndKeepTheCuttingOrder)
{
    CStabVerschnitt cutter;
    std::vector<t5mStab> bars;
    ASSERT_EQ(cutter.cutPieces(piecesOf({1000, 3000, 2000, 1500}), bars), 1);
    ASSERT_EQ(bars.size(), 2u);
    ASSERT_EQ(bars[0].pieces.size(), 2u);
    EXPECT_EQ(bars[0].pieces[0].itemNumber, L"02");  // 3000
    EXPECT_EQ(bars[0].pieces[1].itemNumber, L"04");  // 1500: 2000 would reach 5001
    ASSERT_EQ(bars[1].pieces.size(), 2u);
    EXPECT_EQ(bars[1].pieces[0].itemNumber, L"03");
    EXPECT_EQ(bars[1].pieces[1].itemNumber, L"01");
}

TEST(CStabVerschnitt, TooLongPieceIsFound)
{
    // The result is the zero-based index of the first piece over 5000, here 5200 rather than the
    // longer 6000; exactly 5000 still passes.
    EXPECT_EQ(CStabVerschnitt::findTooLongPiece(piecesOf({5000, 200, 5200, 6000})), 2);
    EXPECT_EQ(CStabVerschnitt::findTooLongPiece(piecesOf({5000, 200})), -1);
}

TEST(CStabVerschnitt, OrderedSetGivesTheBarsOfTheWalk)
{
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u}) {
        SCOPED_TRACE(seed);
        std::vector<unsigned> lengths = randomRails(seed, 300);
        lengths.push_back(5000);  // a full bar and repeated lengths among the rest
        lengths.push_back(lengths[0]);
        std::vector<std::unique_ptr<std::vector<unsigned>>> bars;
        CStabVerschnitt cutter;
        ASSERT_EQ(cutter.packBars(lengths, bars), 1);
        const auto expected = walkedBars(lengths);
        ASSERT_EQ(bars.size(), expected.size());
        for (std::size_t b = 0; b < bars.size(); ++b) EXPECT_EQ(*bars[b], expected[b]) << "bar " << b + 1;
    }
}

TEST(CStabVerschnitt, GeneratedRailsStayCloseToTheBound)
{
    for (unsigned seed : {11u, 12u, 13u}) {
        SCOPED_TRACE(seed);
        const std::vector<unsigned> lengths = randomRails(seed, 1000);
        std::vector<tStabStueck> pieces;
        for (unsigned l : lengths) pieces.push_back(tStabStueck{static_cast<int>(l), CString()});
        CStabVerschnitt cutter;
        std::vector<t5mStab> bars;
        ASSERT_EQ(cutter.cutPieces(pieces, bars), 1);

        const long total = std::accumulate(lengths.begin(), lengths.end(), 0L);
        // Rounds up: a total of 10001 needs at least 3 bars. Saw cuts are left out, so no packing
        // can get below this figure.
        const long bound = (total + 4999) / 5000;
        EXPECT_GE(static_cast<long>(bars.size()), bound);
        EXPECT_LE(static_cast<double>(bars.size()), 1.05 * bound);
        // The bound is tight enough to tell a careless packing from this one.
        EXPECT_GT(static_cast<double>(nextFitBars(lengths)), 1.05 * bound);

        // Multisets keep repeated lengths, so a piece that was lost or cut twice shows up even
        // when another piece has the same length.
        std::multiset<int> cut, given(lengths.begin(), lengths.end());
        for (const t5mStab& bar : bars) {
            ASSERT_FALSE(bar.pieces.empty());
            EXPECT_LT(barUse(bar), 5000);
            for (const tStabStueck& p : bar.pieces) cut.insert(p.length);
        }
        EXPECT_EQ(cut, given);  // each piece in exactly one bar
    }
}
