/*
 * Checks the distance arithmetic of a single table and its storage in a node, without the store or
 * a dialog. The arithmetic cases start from a fresh default table, change its limits through the
 * group setters and compare one computed distance. The storage tests write a table to a node or
 * read one back and look at the numbered values.
 */
#include <gtest/gtest.h>

#include "CNode.h"
#include "nvkAbstandsTabelle.h"

namespace {

enum class Kind { Wall, Pipe };
// Zero cannot stand for "leave as it is", because a maximum of 0 and a step of 0 are settings
// under test.
constexpr double kKeep = -1.0;

// Sets minimum, maximum and step of every group (kKeep leaves the default).
void override(nvkAbstandsTabelle& table, double minimum, double maximum, double step)
{
    for (int insulated = 0; insulated < 2; ++insulated) {
        double b, s, s2, mi, ma, st;
        // Comparing doubles with == is exact here, as the marker is passed through without any
        // calculation.
        auto pick = [](double value, double fallback) { return value == kKeep ? fallback : value; };
        // The setters take a whole group at once, so the current values are read first and base
        // and share go back unchanged.
        if (insulated) table.getRohrWandIsoliert(b, s, mi, ma, st);
        else table.getRohrWandUnisoliert(b, s, mi, ma, st);
        if (insulated) table.setRohrWandIsoliert(b, s, pick(minimum, mi), pick(maximum, ma), pick(step, st));
        else table.setRohrWandUnisoliert(b, s, pick(minimum, mi), pick(maximum, ma), pick(step, st));
        if (insulated) table.getRohrRohrIsoliert(b, s, s2, mi, ma, st);
        else table.getRohrRohrUnisoliert(b, s, s2, mi, ma, st);
        if (insulated) table.setRohrRohrIsoliert(b, s, s2, pick(minimum, mi), pick(maximum, ma), pick(step, st));
        else table.setRohrRohrUnisoliert(b, s, s2, pick(minimum, mi), pick(maximum, ma), pick(step, st));
    }
}

}  // namespace

TEST(NvkAbstandsTabelle, DistancesOfTheDefaultTableAndItsVariants)
{
    struct Case {
        const char* name;
        Kind kind;
        double d1, s1, d2, s2;
        int clearOnly;
        double minimum, maximum, step;
        double expected;
    };
    // The limits act on the clear distance, before half diameters and insulation are added. Bare
    // wall, 60.3: 100 + 6.03 = 106.03, raised to 120; plus 30.15 the axis distance is 150.15,
    // rounded to 150. Pipes 100 and 200: 100 + 7 + 20 = 127, so 130 clear, and with 50 + 100 an
    // axis distance of 280. Insulated by 20 each: 8 + 7 + 20 = 35, raised to 80, then 80 + 150 +
    // 40 = 270.
    const Case cases[] = {
        // Pipe to wall, uninsulated: base 100, 10 %, min 120, max 200, step 10.
        {"wall bare clear raised to the minimum", Kind::Wall, 60.3, 0, 0, 0, 1, kKeep, kKeep, kKeep, 120},
        {"wall bare axis", Kind::Wall, 60.3, 0, 0, 0, 0, kKeep, kKeep, kKeep, 150},
        {"wall bare clear cut to the maximum", Kind::Wall, 1200, 0, 0, 0, 1, kKeep, kKeep, kKeep, 200},
        {"wall bare max 0 is no maximum", Kind::Wall, 1200, 0, 0, 0, 1, kKeep, 0, kKeep, 220},
        {"wall bare step 0 is no rounding", Kind::Wall, 60.3, 0, 0, 0, 1, 0, kKeep, 0, 106.03},
        {"wall bare axis step 0", Kind::Wall, 60.3, 0, 0, 0, 0, kKeep, kKeep, 0, 150.15},
        // Pipe to wall, insulated: base 8, 10 %, min 80, max 200, step 10.
        {"wall insulated clear", Kind::Wall, 60.3, 30, 0, 0, 1, kKeep, kKeep, kKeep, 80},
        {"wall insulated axis adds the insulation", Kind::Wall, 60.3, 30, 0, 0, 0, kKeep, kKeep, kKeep, 140},
        {"wall insulated rounds half up", Kind::Wall, 900, 30, 0, 0, 1, kKeep, kKeep, kKeep, 100},
        // Pipe to pipe, uninsulated: base 100, 7 % smaller, 10 % larger, min 120, max 200, step 10.
        {"pipes bare clear", Kind::Pipe, 100, 0, 200, 0, 1, kKeep, kKeep, kKeep, 130},
        {"pipes bare clear, order does not matter", Kind::Pipe, 200, 0, 100, 0, 1, kKeep, kKeep, kKeep, 130},
        {"pipes bare axis", Kind::Pipe, 100, 0, 200, 0, 0, kKeep, kKeep, kKeep, 280},
        {"pipes mixed use the uninsulated group", Kind::Pipe, 100, 20, 200, 0, 1, kKeep, kKeep, kKeep, 130},
        {"pipes mixed axis adds the insulation", Kind::Pipe, 100, 20, 200, 0, 0, kKeep, kKeep, kKeep, 300},
        // Pipe to pipe, insulated: base 8, 7 %, 10 %, min 80, max 200, step 10.
        {"pipes insulated clear", Kind::Pipe, 100, 20, 200, 20, 1, kKeep, kKeep, kKeep, 80},
        {"pipes insulated axis", Kind::Pipe, 100, 20, 200, 20, 0, kKeep, kKeep, kKeep, 270},
        {"pipes bare max", Kind::Pipe, 1000, 0, 2000, 0, 1, kKeep, kKeep, kKeep, 200},
        {"pipes bare max 0", Kind::Pipe, 1000, 0, 2000, 0, 1, kKeep, 0, kKeep, 370},
        {"pipes bare step 0", Kind::Pipe, 100, 0, 200, 0, 1, kKeep, kKeep, 0, 127},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        nvkAbstandsTabelle table;
        override(table, c.minimum, c.maximum, c.step);
        // The wall function takes one pipe only, so d2 and s2 are 0 in those cases and go unused.
        const double result = c.kind == Kind::Wall ? table.getRohrWandAbstand(c.d1, c.s1, c.clearOnly)
                                                   : table.getRohrRohrAbstand(c.d1, c.s1, c.d2, c.s2, c.clearOnly);
        // The tolerance absorbs binary rounding: 106.03 and 150.15 have no exact double.
        EXPECT_NEAR(result, c.expected, 1e-9);
    }
}

TEST(NvkAbstandsTabelle, NewTableHasTheDefaultsAndNoId)
{
    nvkAbstandsTabelle table;
    // Even positions belong to the uninsulated group and odd ones to the insulated group.
    // Positions 0 to 9 are the wall values (base, share, minimum, maximum, step), 10 to 21 the
    // pipe values with two shares, the smaller pipe's first.
    const double defaults[22] = {100, 8, 10, 10, 120, 80, 200, 200, 10, 10, 100,
                                 8,   7, 7,  10, 10,  120, 80, 200, 200, 10, 10};
    for (int i = 0; i < 22; ++i) EXPECT_EQ(table.value(i), defaults[i]) << i;
    EXPECT_TRUE(table.getId().empty());
    EXPECT_EQ(table.getName(), L"neue Abstandstabelle");
}

TEST(NvkAbstandsTabelle, NodeRoundTripKeepsTextsWithSeparators)
{
    nvkAbstandsTabelle table;
    table.setId(L"TAB7");
    table.setName(L"Heizung: Keller | A<B>");
    // The numbers 1 to 22, with 17.5 in place of 17, are all different, so a swapped field or
    // group shows up; the half checks that fractions survive.
    table.setRohrWandUnisoliert(1, 2, 3, 4, 5);
    table.setRohrWandIsoliert(6, 7, 8, 9, 10);
    table.setRohrRohrUnisoliert(11, 12, 13, 14, 15, 16);
    table.setRohrRohrIsoliert(17.5, 18, 19, 20, 21, 22);
    CNode node(L"TAB");
    ASSERT_EQ(table.writeToNode(&node), 1);
    CNode reread;
    // Goes through the text form, where the colon in the name could be mistaken for the one
    // between the numbers of a data leaf.
    ASSERT_TRUE(reread.ReadFromString(node.WriteToString()));
    nvkAbstandsTabelle copy;
    ASSERT_EQ(copy.readFromNode(&reread), 1);
    EXPECT_EQ(copy.getId(), L"TAB7");
    EXPECT_EQ(copy.getName(), L"Heizung: Keller | A<B>");
    for (int i = 0; i < 22; ++i) EXPECT_EQ(copy.value(i), table.value(i)) << i;
    EXPECT_EQ(copy.value(1), 6);   // wall insulated base
    EXPECT_EQ(copy.value(11), 17.5);  // pipe insulated base
}

// The id is what a mapping entry refers to; without one the write answers 0 and leaves the node
// empty.
TEST(NvkAbstandsTabelle, TableWithoutIdWritesNothing)
{
    nvkAbstandsTabelle table;
    CNode node(L"TAB");
    EXPECT_EQ(table.writeToNode(&node), 0);
    EXPECT_EQ(node.NrOfLeaves(), 0);
}

TEST(NvkAbstandsTabelle, MissingDataLeafStopsTheReadWithValuesSoFar)
{
    // There is no "DESCR" leaf either, yet the read reports "DATA_P2W_ISO": a missing name does
    // not stop it, a missing data leaf does.
    CNode node(L"TAB");
    node.AddLeaf(L"ID", L"TAB1");
    node.AddLeaf(L"DATA_P2W", L"1:2:3:4:5");
    // Present but behind the gap in reading order, so its 9 must not reach the table.
    node.AddLeaf(L"DATA_P2P", L"9:9:9:9:9:9");
    nvkAbstandsTabelle table;
    std::wstring missing;
    EXPECT_EQ(table.readFromNode(&node, &missing), 0);
    EXPECT_EQ(missing, L"DATA_P2W_ISO");
    EXPECT_EQ(table.getId(), L"TAB1");
    EXPECT_EQ(table.value(0), 1);
    // Position 8 is the uninsulated wall step, the last number of the one data leaf that was read.
    EXPECT_EQ(table.value(8), 5);
    EXPECT_EQ(table.value(10), 100);  // the pipe group after the missing leaf keeps its default
}
