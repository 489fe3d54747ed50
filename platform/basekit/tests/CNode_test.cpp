/*
 * Checks a tree of named nodes with keyed leaves: order and lookup, who owns detached parts, and
 * the way to text and back. Children and leaves are walked with a First call followed by Next
 * calls until null; the form with a POSITION leaves the place in the caller's variable. Passing
 * true to a delete call detaches without freeing, which moves ownership to the caller or another
 * tree.
 */
#include "CNode.h"
#include "TreeItems.h"

#include <gtest/gtest.h>

TEST(CNode, ChildrenAndLeavesKeepTheirOrder)
{
    CNode root(L"root");
    root.AddChild(new CNode(L"A"));
    root.AddChild(L"B");
    root.AddChild(new CNode(L"A"));
    root.AddLeaf(L"k1", L"1");
    root.AddLeaf(new CLeaf(L"k2", L"2"));
    root.AddLeaf(L"k1", L"3");

    std::vector<std::wstring> names;
    for (CNode* c = root.GetFirstChild(); c; c = root.GetNextChild())
        names.push_back(c->GetName());
    EXPECT_EQ(names, (std::vector<std::wstring>{L"A", L"B", L"A"}));

    CNode* firstA = root.GetChild(L"A");
    ASSERT_NE(firstA, nullptr);
    // Passing an earlier hit continues the search behind it: from the A at index 0 it skips B and
    // finds index 2, and from there nothing more.
    EXPECT_EQ(root.GetChild(L"A", firstA), root.GetChildAt(2)) << "duplicates are found in order";
    EXPECT_EQ(root.GetChild(L"A", root.GetChildAt(2)), nullptr);
    EXPECT_EQ(root.FindChild(L"C"), nullptr);

    EXPECT_EQ(root.NrOfLeaves(), 3);
    EXPECT_EQ(root.FindLeaf(L"k1")->GetValue(), L"1");
    EXPECT_EQ(root.FindLeaf(L"nope"), nullptr);

    std::vector<std::wstring> keys;
    POSITION pos = root.GetFirstLeafPos();
    // The position turns null once the last leaf has been handed out, which ends the loop.
    while (pos) {
        CLeaf* leaf = root.GetNextLeaf(pos);
        keys.push_back(leaf->GetKey() + L"=" + leaf->GetValue());
    }
    EXPECT_EQ(keys, (std::vector<std::wstring>{L"k1=1", L"k2=2", L"k1=3"}));

    keys.clear();
    for (CLeaf* leaf = root.GetFirstLeaf(); leaf; leaf = root.GetNextLeaf())
        keys.push_back(leaf->GetKey());
    EXPECT_EQ(keys, (std::vector<std::wstring>{L"k1", L"k2", L"k1"}));
}

TEST(CNode, EmptyNodeHasNoPositions)
{
    CNode node(L"x");
    EXPECT_EQ(node.GetFirstLeafPos(), nullptr);
    EXPECT_EQ(node.GetFirstLeaf(), nullptr);
    EXPECT_EQ(node.GetFirstChild(), nullptr);
    // A null position is a permitted argument and has to give a null leaf.
    POSITION pos = nullptr;
    EXPECT_EQ(node.GetNextLeaf(pos), nullptr);
}

TEST(CNode, DeleteAllLeavesTrueHandsTheLeavesOver)
{
    // The merge of fitting indexes: leaves move into another root, the old tree lets go.
    CNode merged(L"");
    auto* part = new CNode(L"");
    part->AddLeaf(L"KAT_1", L"a:b");
    part->AddLeaf(L"KAT_2", L"c:d");
    for (CLeaf* leaf = part->GetFirstLeaf(); leaf; leaf = part->GetNextLeaf())
        merged.AddLeaf(leaf);
    // After the loop both trees hold the same leaf pointers. Without true, the leaves would be
    // freed here while merged still uses them.
    part->DeleteAllLeaves(true);
    delete part;
    ASSERT_EQ(merged.NrOfLeaves(), 2);
    EXPECT_EQ(merged.FindLeaf(L"KAT_2")->GetValue(), L"c:d");
}

TEST(CNode, DeleteChildDetachedKeepsTheChildAlive)
{
    CNode root(L"r");
    CNode* child = root.AddChild(L"c");
    // The detached child now belongs to the test, which has to delete it itself.
    EXPECT_TRUE(root.DeleteChild(child, true));
    EXPECT_EQ(root.NrOfChildren(), 0);
    EXPECT_EQ(child->GetName(), L"c");
    delete child;
    EXPECT_FALSE(root.DeleteChild(child));
}

TEST(CNode, StringRoundTripKeepsTheTree)
{
    CNode root(L"");
    CLeaf* ver = root.AddLeaf(new CLeaf(L"VER"));
    ver->SetFirstValue(1, L"%i", L':');
    CNode* tab = root.AddChild(L"TAB");
    CLeaf* row = tab->AddLeaf(new CLeaf(L"ROW"));
    // This value contains both the value separator and a line break, so it survives the line-based
    // text only if the writer escapes both.
    row->SetFirstValue(L"Beschreibung: mit Doppelpunkt\r\nund Zeilenumbruch", L':');
    row->SetNextValue(20.0, L"%f");
    row->ExitSetValues();

    const std::wstring text = root.WriteToString(L':');
    CNode copy;
    ASSERT_TRUE(copy.ReadFromString(text, L':'));
    EXPECT_EQ(copy.GetName(), L"");
    CLeaf* copiedRow = copy.GetChild(L"TAB")->FindLeaf(L"ROW");
    ASSERT_NE(copiedRow, nullptr);
    std::wstring description;
    double value = 0;
    ASSERT_TRUE(copiedRow->GetFirstValue(description));
    ASSERT_TRUE(copiedRow->GetNextValue(value));
    EXPECT_EQ(description, L"Beschreibung: mit Doppelpunkt\r\nund Zeilenumbruch");
    EXPECT_DOUBLE_EQ(value, 20.0);

    // This reader returns a new tree that the caller has to delete.
    CNode* viaTreeItems = TreeItems::ReadFromString(text);
    ASSERT_NE(viaTreeItems, nullptr);
    EXPECT_EQ(viaTreeItems->GetChild(L"TAB")->FindLeaf(L"ROW")->GetValue(), copiedRow->GetValue());
    delete viaTreeItems;
}

TEST(CNode, ReadFromStringFailureLeavesTheNodeAlone)
{
    CNode node(L"keep");
    node.AddLeaf(L"a", L"1");
    std::wstring error;
    // The text opens [x] and never closes it, so reading fails and the name and leaf set above
    // must remain.
    EXPECT_FALSE(node.ReadFromString(L"[x]\nb=2\n", L':', &error));
    EXPECT_NE(error.find(L"line 1"), std::wstring::npos) << std::string(error.begin(), error.end());
    EXPECT_EQ(node.GetName(), L"keep");
    EXPECT_EQ(node.NrOfLeaves(), 1);

    // The start value is not null and is never dereferenced; it shows that a failed read sets the
    // pointer to null.
    CNode* tree = reinterpret_cast<CNode*>(1);
    EXPECT_FALSE(TreeItems::ReadFromString(L"garbage", tree, 0));
    EXPECT_EQ(tree, nullptr);
    EXPECT_FALSE(TreeItems::GetLastError().empty());
}
