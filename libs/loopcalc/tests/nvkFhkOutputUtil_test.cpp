/*
 * Runs the base-attribute writer on a hand-built node and compares the children it appends, by
 * position, with a table of expected values.
 */
#include "nvkFhkOutputUtil.h"

#include "CNode.h"

#include <gtest/gtest.h>

namespace {

std::wstring leaf(const CNode* node, const wchar_t* key)
{
    const CLeaf* found = node ? node->FindLeaf(key) : nullptr;
    return found ? found->GetValue() : L"<none>";
}

TEST(nvkFhkOutputUtil, AppendsTheBaseAttributesInOrder)
{
    CNode parent(L"ZONE");
    // This earlier child takes index 0, so the six appended ones make 7 and are read from i + 1.
    parent.AddChild(L"vorher");
    nvkFhkOutputUtil::addAttributeNodesBaseInfo(&parent, 84.26, 12.5, L"150 mm", 96.0, 11.74, L"Tackersystem");
    ASSERT_EQ(parent.NrOfChildren(), 7);
    struct Case {
        const wchar_t* key;
        const wchar_t* unit;
        const wchar_t* formatted;
    };
    // Numbers are expected with one decimal: 84.26 becomes 84.3, 11.74 becomes 11.7.
    const Case cases[] = {
        {L"NVK_BA_ZONE_PIPE_LENGTH:ZONE_LAE:ZONE_LAE_ROUNDED", L"1001", L"84.3"},
        {L"NVK_BA_ZONE_AREA:FLAE", L"2001", L"12.5"},
        {L"NVK_BA_GRID_SPACING:RA:RA_ROUNDED", L"<none>", L"150 mm"},
        {L"NVK_BA_TOTAL_PIPE_LENGTH:LAE:LAE_ROUNDED", L"1001", L"96.0"},
        {L"NVK_BA_FEED_PIPE_LENGTH:ANBLAE:ANBLAE_ROUNDED", L"1001", L"11.7"},
        {L"NVK_BA_SYSTEM_NAME:SYSTEM", L"<none>", L"Tackersystem"},
    };
    for (int i = 0; i < 6; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(i);
        const CNode* node = parent.GetChildAt(i + 1);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->GetName(), c.key);
        if (std::wstring(c.unit) != L"<none>") {
            EXPECT_EQ(leaf(node, L"unit"), c.unit);
        }
        EXPECT_EQ(leaf(node, L"formattedValue"), c.formatted);
        EXPECT_EQ(leaf(node, L"group"), L"-1");
    }
    nvkFhkOutputUtil::addAttributeNodesBaseInfo(nullptr, 1, 2, L"", 3, 4, L"");  // nothing, no crash
}

}  // namespace
