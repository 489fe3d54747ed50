/*
 * Marks each new node with a VER leaf holding kVersion and reads that mark back, so a reader can
 * turn down a tree newer than it knows.
 */
#include "nvkVerteilerTree.h"

#include "CLeaf.h"
#include "CNode.h"

namespace verteilerTree {

CNode* newNode(const wchar_t* name)
{
    auto* node = new CNode(name);
    auto* leaf = new CLeaf(L"VER");
    leaf->SetFirstValue(kVersion, L"%i");
    leaf->ExitSetValues();
    node->AddLeaf(leaf);
    return node;
}

int versionOf(const CNode* node)
{
    CLeaf* leaf = node->FindLeaf(L"VER");
    int version = kVersion;
    if (leaf) leaf->GetOnlyValue(version);
    return version;
}

// A null leaf counts as empty, so a lookup result can be passed in unchecked.
bool isEmpty(const CLeaf* leaf)
{
    return !leaf || leaf->GetValue().empty();
}

}  // namespace verteilerTree
