/*
 * Checks how label nodes turn into printed copies, text pieces and pages. Small trees are built in
 * memory, one child per label, and handed to the counting functions and to the page index. The
 * page tests walk a cursor through the index copy by copy and compare the child and copy numbers
 * found with a written-out list.
 */
#include "LabelContent.h"

#include "CProNodeBase.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// A data root with one "Label" per entry: its "Properties" value, or none for nullptr.
std::unique_ptr<CProNodeBase> dataTree(const std::vector<const wchar_t*>& properties)
{
    auto root = std::make_unique<CProNodeBase>(L"Data");
    // This is an attribute and not a child, so the child indexes used by the tests start at the
    // first label.
    root->AddAttr(L"Information", L"");
    for (const wchar_t* p : properties) {
        CProNodeBase* label = root->AddChild(L"Label");
        if (p)
            label->AddAttr(L"Properties", p);
    }
    return root;
}

TEST(LabelContent, Copies)
{
    struct Case {
        const char* name;
        const wchar_t* properties;
        int copies;
    };
    // The table below keeps only pointers into these two strings, so they have to live as long as
    // the table does.
    const std::wstring manyDigits(400, L'9');
    const std::wstring manyDigitsBelowZero = L"-" + manyDigits;
    const Case cases[] = {
        {"plain count", L"5", 5},
        {"first piece only", L"3:7:x", 3},
        {"zero", L"0", 0},
        {"negative counts as none", L"-2", 0},
        {"no number", L"abc", 0},
        {"without Properties one copy", nullptr, 1},
        {"leading blanks and a fraction", L" 4.9", 4},
        {"an exponent is not read", L"1e300", 1},
        {"400 digits: the most a label prints", manyDigits.c_str(), 1000000},
        {"one more than the most", L"1000001", 1000000},
        {"400 digits below zero", manyDigitsBelowZero.c_str(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto root = dataTree({c.properties});
        EXPECT_EQ(labelCopies(*root->GetChildAt(0)), c.copies);
    }
}

TEST(LabelContent, CountsOnlyLabelChildrenOfTheRoot)
{
    auto root = dataTree({L"5", L"0", L"2"});
    root->AddChild(L"Information")->AddAttr(L"Properties", L"9");
    root->GetChildAt(0)->AddChild(L"Label")->AddAttr(L"Properties", L"4");
    // 5 + 0 + 2 gives 7. The 9 sits on a child with another name and the 4 on a label below a
    // label, so neither is added.
    EXPECT_EQ(countLabelsToPrint(*root), 7u);
    EXPECT_EQ(countLabelsToPrint(*dataTree({})), 0u);
}

TEST(LabelContent, Pieces)
{
    // Each row gives a raw value and the pieces it must split into. Line breaks in several
    // spellings must all come out as CR LF, and an escaped colon must not end a piece.
    struct Case {
        const char* name;
        std::wstring value;
        std::vector<std::wstring> pieces;
    };
    const Case cases[] = {
        {"one piece", L"Profil 1200", {L"Profil 1200"}},
        {"colons end pieces", L"A:B:C", {L"A", L"B", L"C"}},
        {"the first empty piece ends the value", L"A::B", {L"A"}},
        {"empty value", L"", {}},
        {"backslash n breaks the line", L"oben\\nunten", {L"oben\r\nunten"}},
        {"ampersand n breaks the line", L"oben&nunten", {L"oben\r\nunten"}},
        {"CR LF stays one break", L"oben\r\nunten", {L"oben\r\nunten"}},
        {"LF becomes CR LF", L"oben\nunten", {L"oben\r\nunten"}},
        {"an escaped colon belongs to the text", L"L\\: 1200:B", {L"L: 1200", L"B"}},
        {"an escaped backslash stays one", L"C\\\\:x", {L"C\\", L"x"}},
        {"other backslashes stay", L"a\\b", {L"a\\b"}},
        {"a registered sign stands for a colon", L"Länge\u00AE 1780 mm:von 5m-Stab Nr. 1",
         {L"Länge: 1780 mm", L"von 5m-Stab Nr. 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(contentPieces(c.value), c.pieces);
    }
}

// The copies a page prints, as (child index, copy) pairs, walking as the view does.
std::vector<std::pair<int, int>> pageCopies(LabelPageIndex& index, unsigned page, unsigned perPage)
{
    std::vector<std::pair<int, int>> printed;
    LabelCursor cursor = index.startOfPage(page);
    // nextCopy returns false when the copies run out, which is how the last page ends up shorter
    // than perPage.
    while (printed.size() < perPage && index.nextCopy(cursor)) {
        printed.emplace_back(cursor.childIndex, cursor.copy);
        // The cursor still stands on the copy just recorded, so it has to be moved on before the
        // next search.
        LabelPageIndex::stepPast(cursor);
    }
    return printed;
}

TEST(LabelContent, PaginationWithCopies)
{
    // Children: 0 is the "Information" leaf's neighbour node, 1 and 2 hold 2 and 5 copies.
    auto root = dataTree({L"2", L"0", L"5"});
    // Seven copies at three to a page: page 1 takes both copies of child 0 and the first of child
    // 2, page 2 takes copies 1 to 3 of child 2, and page 3 has only copy 4 left. Child 1 asks for
    // 0 copies and never appears.
    LabelPageIndex index(root.get(), 3);
    struct Case {
        unsigned page;
        std::vector<std::pair<int, int>> copies;
    };
    const Case cases[] = {
        {1, {{0, 0}, {0, 1}, {2, 0}}},
        {2, {{2, 1}, {2, 2}, {2, 3}}},
        {3, {{2, 4}}},
        {4, {}},
        {2, {{2, 1}, {2, 2}, {2, 3}}},  // again, after later pages were found
    };
    // All rows share one index, so their order matters: the last row goes back to page 2 after the
    // index has already run past the end.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        EXPECT_EQ(pageCopies(index, c.page, 3), c.copies);
    }
}

}  // namespace
