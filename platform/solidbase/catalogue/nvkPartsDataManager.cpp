/*
 * Searches a tree of named nodes for a table node and hands back an independent copy with two of
 * its leaf texts. The search runs over the caller's tree without changing it, and the copy is made
 * by writing the hit to text and reading it back.
 */
#include "nvkPartsDataManager.h"

#include "CLeaf.h"
#include "CNode.h"

namespace {

CNode* findByName(CNode* node, const std::wstring& name, int depth)
{
    // Deeper than any parts-set file goes: a damaged tree is not searched further.
    if (depth > 64) return nullptr;
    // Direct children are compared before the search goes deeper, so a child "X" of this node wins
    // over an "X" inside an earlier sibling.
    for (int i = 0; i < node->NrOfChildren(); ++i) {
        CNode* child = node->GetChildAt(i);
        if (child->GetName() == name) return child;
    }
    for (int i = 0; i < node->NrOfChildren(); ++i) {
        if (CNode* found = findByName(node->GetChildAt(i), name, depth + 1)) return found;
    }
    return nullptr;
}

std::wstring leafText(const CNode* node, const wchar_t* key)
{
    std::wstring value;
    if (CLeaf* leaf = node->FindLeaf(key)) leaf->GetOnlyValue(value);
    return value;
}

}  // namespace

CNode* nvkPartsDataManager::findDictNodeFromRoot(std::wstring& kindName, std::wstring& groupName,
                                                 const std::wstring& name, CNode* root)
{
    kindName.clear();
    groupName.clear();
    if (!root || name.empty()) return nullptr;
    CNode* found = findByName(root, name, 0);
    if (!found) return nullptr;
    kindName = leafText(found, L"TABELLENART");
    groupName = leafText(found, L"GRUPPE");
    auto* copy = new CNode();
    // Both calls need the same separator. When the re-read fails, both texts stay filled, so only
    // the pointer tells success.
    if (!copy->ReadFromString(found->WriteToString(L':'), L':')) {
        delete copy;
        return nullptr;
    }
    return copy;
}
