// Values of a tee catalogue that cannot make a tee: lengths and sizes that are no finite number,
// and branch angles that lay the branch onto the run. Such a row is dropped with a message; such
// an angle gives the right-angled branch.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "CNode.h"
#include "nvkDbTStueckDataDict.h"
#include "tubecore_test_support.h"

namespace {

// 90 degrees in radians, the unit in which the table answers its branch angle.
constexpr double kRightAngle = 1.5707963267948966;

// What remains of a fill once the table is closed: its id for opening it again, the answer of
// setFromNodes, which the tests here compare with the number of rows taken, and the messages for
// dropped rows.
struct TeeFill {
    AcDbObjectId tableId;
    int result = 0;
    std::vector<std::wstring> problems;
};

// Fills a new tee table of the kind from the rows and the default node's leaves.
TeeFill fillTees(WorkingDrawing& drawing, const std::wstring& kind, const std::wstring& rows,
                 const std::wstring& defaults = L"")
{
    // Both inserts have to bring their own indentation and line ends, as in "    ANGLE_T=45\n";
    // without the final line end the closing tag would run into the last value.
    const std::wstring text = L"#PRD 1\n[Set]\n  [DEFAULT]\n" + defaults + L"  [/DEFAULT]\n  [T]\n    [DATEN]\n" + rows +
                              L"    [/DATEN]\n  [/T]\n[/Set]\n";
    auto holder = std::make_unique<CNode>();
    std::wstring error;
    EXPECT_TRUE(holder->ReadFromString(text, L':', &error)) << std::string(error.begin(), error.end());
    CNode* root = holder->GetName() == L"Set" ? holder.get() : holder->GetChild(L"Set");
    TeeFill out;
    auto* table = new nvkDbTStueckDataDict();
    // From here the database owns the table, which is why it is closed below and not deleted.
    EXPECT_EQ(drawing.db()->addAcDbObject(out.tableId, table), Acad::eOk);
    table->setLoadContext(&out.problems, L"test");
    out.result = table->setFromNodes(root, root->GetChild(L"T"), root->GetChild(L"DEFAULT"), kind, L"/cat/");
    // The table was given the address of out.problems. It is cleared before out is returned, as
    // that address need not outlive this function.
    table->setLoadContext(nullptr, L"");
    table->close();
    return out;
}

// Opens the table again by id, since fillTees has already closed it, and closes it before
// returning, so the next open finds it free.
double branchAngleOf(AcDbObjectId tableId)
{
    nvkDbTStueckDataDict* table = nullptr;
    EXPECT_EQ(acdbOpenObject(table, tableId, AcDb::kForRead), Acad::eOk);
    const double angle = table->getAbzweigWinkel();
    table->close();
    return angle;
}

// Rows of each level layout with one value replaced by "%".
struct Layout {
    // Selects how setFromNodes reads the rows, so it has to fit the nesting of the rows beside it.
    const wchar_t* kind;
    // Holds exactly one "%"; the other fields must be sound, or the message could come from one of
    // them.
    const wchar_t* rows;
};
// Covers the three nestings: one line per tee, a run line with branch lines below it, and two
// nested levels above the branch line. The placeholder moves between levels, so a check made on
// only one of them would show up here.
const Layout kLayouts[] = {
    {L"einfaches TStueck", L"      L1=T50:blk:%:60.3:64:65:66:2.9:1.5:0:0:0:0:0:0:0:0:0:0:0:0:0:0:0\n"},
    {L"einfaches TStueck", L"      L1=T50:blk:50:60.3:%:65:66:2.9:1.5:0:0:0:0:0:0:0:0:0:0:0:0:0:0:0\n"},
    {L"einfaches TStueck", L"      L1=T50:blk:50:60.3:64:65:66:2.9:1.5:%:0:0:0:0:0:0:0:0:0:0:0:0:0:0\n"},
    {L"reduzierendes TStueck", L"      [L1]\n        L1=50:60.3:%:64:2.9:0:0:0:0:0:0:0:0:0:0\n"
                               L"        L2=T50-25:blk:25:33.7:50:2:0.9:0:0:0:0:0\n      [/L1]\n"},
    {L"reduzierendes TStueck", L"      [L1]\n        L1=50:60.3:64:64:2.9:0:0:0:0:0:0:0:0:0:0\n"
                               L"        L2=T50-25:blk:25:33.7:%:2:0.9:0:0:0:0:0\n      [/L1]\n"},
    {L"doppel-reduzierendes TStueck", L"      [L1]\n        L1=50:60.3:64:2.9:0:0:0:0:0\n"
                                      L"        [L2]\n          L2=%:48.3:60:2.6:0:0:0:0:0\n"
                                      L"          L3=T504025:blk:25:33.7:50:8:2:0.8:0:0:0:0:0\n"
                                      L"        [/L2]\n      [/L1]\n"},
    {L"doppel-reduzierendes TStueck", L"      [L1]\n        L1=50:60.3:64:2.9:0:0:0:0:0\n"
                                      L"        [L2]\n          L2=40:48.3:60:2.6:0:0:0:0:0\n"
                                      L"          L3=T504025:blk:25:33.7:50:%:2:0.8:0:0:0:0:0\n"
                                      L"        [/L2]\n      [/L1]\n"},
};

// Puts the value in place of the first "%": "T50:blk:%:60.3" with "12" becomes "T50:blk:12:60.3".
// Rows without a placeholder make replace throw out_of_range, as find then answers npos.
std::wstring withValue(const std::wstring& rows, const std::wstring& value)
{
    std::wstring text = rows;
    text.replace(text.find(L'%'), 1, value);
    return text;
}

}  // namespace

// Each layout is filled six times: four texts that are no finite number, one finite number that is
// too large, and one plain number.
TEST(TeeCatalogueValues, ALevelLayoutValueThatIsNoFiniteNumberDropsTheRow)
{
    WorkingDrawing drawing;
    for (const Layout& layout : kLayouts) {
        // "1e999" is written like a plain number but lies above the double range of about 1.8e308,
        // so it has to be refused like the infinities spelled out.
        for (const wchar_t* bad : {L"inf", L"-inf", L"nan", L"1e999"}) {
            const std::wstring rows = withValue(layout.rows, bad);
            SCOPED_TRACE(std::string(rows.begin(), rows.end()));
            const TeeFill filled = fillTees(drawing, layout.kind, rows);
            EXPECT_EQ(filled.result, 0);
            // Exactly one message is expected even where the row spans several levels. ASSERT
            // stops here because the next line reads the first entry.
            ASSERT_EQ(filled.problems.size(), 1u);
            EXPECT_NE(filled.problems[0].find(L"not a finite number"), std::wstring::npos);
        }
        // A number beyond any drawing would be refused when the drawing is opened again.
        const TeeFill beyond = fillTees(drawing, layout.kind, withValue(layout.rows, L"1e11"));
        EXPECT_EQ(beyond.result, 0);
        ASSERT_EQ(beyond.problems.size(), 1u);
        EXPECT_NE(beyond.problems[0].find(L"beyond the drawing's range"), std::wstring::npos);
        // The same row with a plain number is taken.
        const TeeFill plain = fillTees(drawing, layout.kind, withValue(layout.rows, L"12"));
        // Taking 12 in the same place shows that the rest of the row is sound, so the drops above
        // are due to the replaced value alone.
        EXPECT_EQ(plain.result, 1);
        EXPECT_TRUE(plain.problems.empty());
    }
}

// The angle comes from ANGLE_T of the default node, in degrees, and is read back in radians: 45
// gives 0.785. Multiples of 180 would put the branch along the run, and overflowing or unreadable
// texts give no usable angle, so all of these expect 90 degrees.
TEST(TeeCatalogueValues, BranchAngleThatLaysTheBranchOntoTheRunGivesARightAngle)
{
    WorkingDrawing drawing;
    const struct {
        const wchar_t* value;
        double angle;
    } cases[] = {
        {L"45", 0.7853981633974483},
        {L"135", 3 * 0.7853981633974483},
        {L"90", kRightAngle},
        {L"0", kRightAngle},
        {L"180", kRightAngle},
        {L"-180", kRightAngle},
        {L"360", kRightAngle},
        {L"1e400", kRightAngle},
        {L"-1e400", kRightAngle},
        {L"abc", kRightAngle},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.value, c.value + std::wcslen(c.value)));
        // No rows are needed, because the angle belongs to the table and not to a row.
        const TeeFill filled = fillTees(drawing, L"einfaches TStueck", L"", std::wstring(L"    ANGLE_T=") + c.value + L"\n");
        EXPECT_NEAR(branchAngleOf(filled.tableId), c.angle, 1e-12);
    }
}

// Two runs share the branch size 25, so a lookup by branch alone could answer the wrong row; the
// misses check that all three sizes count and that their order matters.
TEST(TeeCatalogueValues, LookupTakesTheRowOfExactlyTheThreeSizes)
{
    WorkingDrawing drawing;
    const TeeFill filled = fillTees(drawing, L"reduzierendes TStueck",
                                    L"      [L1]\n        L1=50:60.3:64:64:2.9:0:0:0:0:0:0:0:0:0:0\n"
                                    L"        L2=T50-25:blk:25:33.7:50:2:0.9:0:0:0:0:0\n"
                                    L"        L2=T50-32:blk:32:42.4:52:2:1.1:0:0:0:0:0\n      [/L1]\n"
                                    L"      [L1]\n        L1=40:48.3:60:60:2.6:0:0:0:0:0:0:0:0:0:0\n"
                                    L"        L2=T40-25:blk:25:33.7:48:2:0.7:0:0:0:0:0\n      [/L1]\n");
    // One row per branch line: two below the first run and one below the second, although both
    // runs are named L1.
    ASSERT_EQ(filled.result, 3);
    nvkDbTStueckDataDict* table = nullptr;
    ASSERT_EQ(acdbOpenObject(table, filled.tableId, AcDb::kForRead), Acad::eOk);
    const struct {
        const char* name;
        double a, e, t;
        const wchar_t* article;  // null: no row
    } cases[] = {
        {"run 50, branch 32", 50, 50, 32, L"T50-32"},
        {"run 50, branch 25", 50, 50, 25, L"T50-25"},
        {"run 40, branch 25", 40, 40, 25, L"T40-25"},
        {"branch between two sizes", 50, 50, 25.5, nullptr},
        {"outlet of another size", 50, 40, 25, nullptr},
        {"run and branch swapped", 25, 25, 50, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Sizes must match and are not rounded to the nearest: 25.5 finds nothing although rows
        // for 25 and 32 exist.
        const AcDbObjectId id = table->getAt(c.a, c.e, c.t);
        // Checks hit and miss in one comparison and stops on a mismatch, so a null id is never
        // opened below.
        ASSERT_EQ(id.isNull(), c.article == nullptr);
        if (!c.article) continue;
        nvkDbTStueckDataDictRecord* row = nullptr;
        ASSERT_EQ(acdbOpenObject(row, id, AcDb::kForRead), Acad::eOk);
        EXPECT_EQ(row->getArtikelNr(), c.article);
        row->close();
    }
    // The table stays open through the loop because every lookup goes through it.
    table->close();
}

// The leg counts together with its extra length. An outlet leg of 65 with -70 gives -5 and is
// dropped, with -20 it gives 45 and is taken; an inlet leg of 64 with -64 gives 0, which is
// dropped as well.
TEST(TeeCatalogueValues, ALegOfNoLengthOrRunningBackwardsDropsTheRow)
{
    WorkingDrawing drawing;
    const struct {
        const char* name;
        const wchar_t* kind;
        const wchar_t* rows;
        bool taken;
    } cases[] = {
        {"equal tee, inlet leg 0", L"einfaches TStueck",
         L"      L1=T50:blk:50:60.3:0:65:66:2.9:1.5:0:0:0:0:0:0:0:0:0:0:0:0:0:0:0\n", false},
        {"equal tee, branch leg negative", L"einfaches TStueck",
         L"      L1=T50:blk:50:60.3:64:65:-66:2.9:1.5:0:0:0:0:0:0:0:0:0:0:0:0:0:0:0\n", false},
        {"equal tee, extra length pulls the outlet behind the centre", L"einfaches TStueck",
         L"      L1=T50:blk:50:60.3:64:65:66:2.9:1.5:0:0:0:-70:0:0:0:0:0:0:0:0:0:0:0\n", false},
        {"equal tee, a shorter outlet leg is still a leg", L"einfaches TStueck",
         L"      L1=T50:blk:50:60.3:64:65:66:2.9:1.5:0:0:0:-20:0:0:0:0:0:0:0:0:0:0:0\n", true},
        {"reducing tee, branch leg 0", L"reduzierendes TStueck",
         L"      [L1]\n        L1=50:60.3:64:64:2.9:0:0:0:0:0:0:0:0:0:0\n"
         L"        L2=T50-25:blk:25:33.7:0:2:0.9:0:0:0:0:0\n      [/L1]\n", false},
        {"reducing tee, extra length pulls the inlet behind the centre", L"reduzierendes TStueck",
         L"      [L1]\n        L1=50:60.3:64:64:2.9:0:-64:0:0:0:0:0:0:0:0\n"
         L"        L2=T50-25:blk:25:33.7:50:2:0.9:0:0:0:0:0\n      [/L1]\n", false},
        {"double-reducing tee, outlet leg negative", L"doppel-reduzierendes TStueck",
         L"      [L1]\n        L1=50:60.3:64:2.9:0:0:0:0:0\n"
         L"        [L2]\n          L2=40:48.3:-60:2.6:0:0:0:0:0\n"
         L"          L3=T504025:blk:25:33.7:50:8:2:0.8:0:0:0:0:0\n        [/L2]\n      [/L1]\n", false},
        {"raw data, branch leg 0", L"TStueck rawData V1",
         L"      L1=T50:blk:1.5:50:60.3:64:2.9:0:0:0:0:0:25:33.7:0:2:0:0:0:0:0:40:48.3:60:2.6:0:0:0:0:0:0"
         L":A:T:E\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TeeFill filled = fillTees(drawing, c.kind, c.rows);
        EXPECT_EQ(filled.result, c.taken ? 1 : 0);
        if (c.taken) {
            EXPECT_TRUE(filled.problems.empty());
            continue;
        }
        // EXPECT lets the remaining cases run after a failure, so the empty list has to be skipped
        // separately before its first entry is read.
        EXPECT_EQ(filled.problems.size(), 1u);
        if (filled.problems.empty()) continue;
        EXPECT_NE(filled.problems[0].find(L"is not greater than 0"), std::wstring::npos)
            << std::string(filled.problems[0].begin(), filled.problems[0].end());
    }
}
