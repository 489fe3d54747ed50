// Filing, merging and ordering of list lines and the text forms of the CSV and ASD exports.
#include <gtest/gtest.h>

#include <string>

#include "nvkPipeListExport.h"
#include "nvkPipeListGroups.h"

namespace {

// The article number is built from the text, so two lines with the same text also agree in their
// article number. A sort of -1 stands for a line without a sort number. No test deletes the line
// it gets from here.
nvkBauteildaten* line(const std::wstring& maker, int type, int sub, long long sort, const std::wstring& text,
                      double quantity)
{
    auto* data = new nvkBauteildaten();
    data->setHeadData(3, type, sub, maker);
    data->setBtSort(sort);
    data->setMainData(L"RWB", L"A-" + text, quantity, L"St.", 0.0, L"", 1.0);
    data->setTextData(text, text, L"", L"");
    return data;
}

// Writes the filed lines as one string, for example "[B]1010:Rohr DN 100=1 ", so a single
// comparison covers makers, types, line order and merged quantities. Quantities are cut to whole
// numbers.
std::wstring order(const nvkPipeListGroups& groups)
{
    std::wstring text;
    for (const auto& maker : groups.manufacturers) {
        text += L"[" + maker->manufacturer + L"]";
        for (const auto& types : maker->typeGroups)
            for (const auto& l : types->lines)
                text += std::to_wstring(types->typeNumber) + L":" + l->getKurzText() + L"=" +
                        std::to_wstring(static_cast<int>(l->getStlMenge())) + L" ";
    }
    return text;
}

}  // namespace

// Makers keep the order in which they were first filed, so B stands before A, while type 1010
// comes before 1020 although it was filed later. Within a type the larger sort number goes first:
// DN 100 with 20 before DN 80 with 10. The two DN 80 lines merge to 3 + 4 = 7.
TEST(PipeListGroups, FilingOrderAndMerging)
{
    nvkPipeListGroups groups;
    addToStueckliste(groups.manufacturers, line(L"B", 1020, 0, 0, L"Bogen", 1));
    addToStueckliste(groups.manufacturers, line(L"A", 1010, 0, 5, L"Rohr DN 50", 2));
    addToStueckliste(groups.manufacturers, line(L"B", 1010, 0, 10, L"Rohr DN 80", 3));
    addToStueckliste(groups.manufacturers, line(L"B", 1010, 0, 20, L"Rohr DN 100", 1));
    addToStueckliste(groups.manufacturers, line(L"B", 1010, 0, 10, L"Rohr DN 80", 4));  // merges
    addToStueckliste(groups.manufacturers, line(L"B", 1010, 1, 99, L"Rohr Zubehör", 1));  // larger sub-number last
    // Without a sort number the short text orders the line (case-blind) among equal sub-numbers.
    addToStueckliste(groups.manufacturers, line(L"A", 1500, 0, -1, L"zeta", 1));
    addToStueckliste(groups.manufacturers, line(L"A", 1500, 0, -1, L"Alpha", 1));
    // A line with children files every child on its own: the equal child merges.
    nvkBauteildaten* parent = line(L"A", 1010, 0, 5, L"Rohr DN 50", 1);
    // The parent itself merges into the DN 50 line, 2 + 1 = 3. "alpha" sorts beside "Alpha" but
    // stays a line of its own, since merging, unlike ordering, heeds the case.
    parent->addChild(line(L"A", 1500, 0, -1, L"alpha", 2));
    addToStueckliste(groups.manufacturers, parent);
    EXPECT_EQ(order(groups),
              L"[B]1010:Rohr DN 100=1 1010:Rohr DN 80=7 1010:Rohr Zubehör=1 1020:Bogen=1 "
              L"[A]1010:Rohr DN 50=3 1500:Alpha=1 1500:alpha=2 1500:zeta=1 ");
}

TEST(PipeListGroups, ItemNumbersSortAsText)
{
    nvkPipeListGroups groups;
    groups.prefixes.push_back(std::make_unique<nvkPipePoslistePrefixGroup>());
    for (const wchar_t* number : {L"2", L"10", L"1"}) {
        groups.prefixes[0]->numberGroups.push_back(std::make_unique<nvkPipePoslisteBtGroup>());
        groups.prefixes[0]->numberGroups.back()->number = number;
    }
    // The numbers are compared as texts, so "10" comes before "2" because the character 1 is less
    // than 2.
    sortPoslisteNumbers(groups);
    std::wstring sorted;
    for (const auto& group : groups.prefixes[0]->numberGroups) sorted += group->number + L" ";
    EXPECT_EQ(sorted, L"1 10 2 ");
}

TEST(PipeListExport, CsvAndAsdTextForms)
{
    struct Case {
        const char* name;
        std::wstring text;
        std::wstring csv;
        std::wstring asd;
    } cases[] = {
        {"inch mark is doubled", L"Rohr 1/2\" verzinkt", L"\"Rohr 1/2\"\" verzinkt\"", L"Rohr 1/2\" verzinkt"},
        {"semicolon becomes comma", L"Muffe; verzinkt", L"\"Muffe, verzinkt\"", L"Muffe; verzinkt"},
        {"line breaks", L"Schweißnaht DN 50\r\n(Stahl)", L"\"Schweißnaht DN 50\n(Stahl)\"", L"Schweißnaht DN 50|(Stahl)"},
        {"colon in ASD", L"Flansch: PN16\rB\nC", L"\"Flansch: PN16\rB\nC\"", L"Flansch® PN16|B|C"},
    };
    // CSV quotes the field, doubles inner quotes and turns "\r\n" into "\n", but leaves a lone
    // "\r" alone. ASD turns "\r\n" into one "|" and a single "\r" or "\n" into one each, and keeps
    // quotes and semicolons.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pipeListCsvField(c.text), c.csv);
        EXPECT_EQ(pipeListAsdText(c.text), c.asd);
    }
}

