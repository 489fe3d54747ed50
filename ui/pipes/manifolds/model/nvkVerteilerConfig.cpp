/*
 * Saves the four numbers in array order in one "DATA" leaf and reads them back in the same order.
 */
#include "nvkVerteilerConfig.h"

#include "CLeaf.h"
#include "CNode.h"
#include "nvkVerteilerTree.h"

CNode* nvkVerteilerConfig::toNode() const
{
    CNode* node = verteilerTree::newNode(L"Config");
    auto* leaf = new CLeaf(L"DATA");
    leaf->SetFirstValue(values[0], L"%f");
    for (int i = 1; i < 4; ++i) leaf->SetNextValue(values[i], L"%f");
    leaf->ExitSetValues();
    node->AddLeaf(leaf);
    return node;
}

int nvkVerteilerConfig::fromNode(CNode* node)
{
    if (!node || verteilerTree::versionOf(node) > verteilerTree::kVersion) return 0;
    CLeaf* leaf = node->FindLeaf(L"DATA");
    // A node without the leaf still counts as read and leaves the values as they were.
    if (!leaf) return 1;
    leaf->GetFirstValue(values[0], L':');
    for (int i = 1; i < 4; ++i) leaf->GetNextValue(values[i]);
    return 1;
}
