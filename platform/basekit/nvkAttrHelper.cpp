/*
 * Builds attribute nodes and merges trees of them. The createNode overloads differ only in how
 * they turn their value into text; makeAttribute then adds the same leaves in the same order for
 * each kind. Merging moves child nodes by pointer rather than copying them, so afterwards they
 * belong to the existing tree or are deleted.
 */
#include "nvkAttrHelper.h"

#include "CNode.h"
#include "sformat.h"

#include <vector>

namespace {

void addTextLeaf(CNode* node, const wchar_t* key, const std::wstring& value)
{
    auto* leaf = new CLeaf(key);
    leaf->SetFirstValue(value, L':');
    leaf->ExitSetValues();
    node->AddLeaf(leaf);
}

CNode* makeAttribute(const std::wstring& key, const wchar_t* type, const std::wstring& value,
                     const std::wstring& formatted, int unit, int precision, int group, const std::wstring& description)
{
    auto* node = new CNode(key);
    addTextLeaf(node, L"type", type);
    addTextLeaf(node, L"value", value);
    addTextLeaf(node, L"formattedValue", formatted);
    addTextLeaf(node, L"unit", std::to_wstring(unit));
    addTextLeaf(node, L"unitLabel", nvkAttrHelper::unitLabel(unit));
    addTextLeaf(node, L"precision", std::to_wstring(precision));
    addTextLeaf(node, L"group", std::to_wstring(group));
    addTextLeaf(node, L"description", description);
    return node;
}

}  // namespace

std::wstring nvkAttrHelper::unitLabel(int unit)
{
    switch (unit) {
    case 1001: return L"m";
    case 1002: return L"cm";
    case 1004: return L"mm";
    case 2001: return L"m²";
    case 3001: return L"m³";
    case 23001: return L"°";
    default: return std::wstring();
    }
}

CNode* nvkAttrHelper::createNode(const std::wstring& key, double value, int unit, int precision, int group,
                                 const std::wstring& description)
{
    // The limited number is used for formatting and also stored in the "precision" leaf: -1 is
    // stored as 0 and 20 as 17.
    const int digits = precision < 0 ? 0 : (precision > 17 ? 17 : precision);
    // Seventeen significant digits let a double be read back exactly: with precision 2, 0.1 has
    // the value 0.10000000000000001 but the formatted text 0.10.
    return makeAttribute(key, L"number", sformat(L"%.17g", value), sformat(L"%.*f", digits, value), unit, digits,
                         group, description);
}

CNode* nvkAttrHelper::createNode(const std::wstring& key, int value, int group, const std::wstring& description)
{
    const std::wstring text = std::to_wstring(value);
    return makeAttribute(key, L"integer", text, text, 0, 0, group, description);
}

CNode* nvkAttrHelper::createNode(const std::wstring& key, const std::wstring& text, int group,
                                 const std::wstring& description)
{
    return makeAttribute(key, L"text", text, text, 0, 0, group, description);
}

bool nvkAttrHelper::deCompressRootNode(CNode* root) { return root != nullptr; }

CNode* nvkAttrHelper::mergeNewNodesWithExistingNodes(CNode* newNodes, CNode* existingNodes)
{
    // Merging a tree with itself must stop here, since the steps below would empty it first.
    if (!existingNodes || !newNodes || newNodes == existingNodes)
        return existingNodes;
    // The children are gathered before any is moved, so that the walk over newNodes is finished
    // when its child list changes.
    std::vector<CNode*> moving;
    for (CNode* child = newNodes->GetFirstChild(); child; child = newNodes->GetNextChild())
        moving.push_back(child);
    // The gathered pointers are used after this call, so it must detach the children without
    // destroying them.
    newNodes->DeleteAllChildren(true);
    for (CNode* child : moving) {
        // The lookup sees children appended earlier in this loop, so if two new nodes share a
        // name, the later one replaces the content of the first.
        if (CNode* same = existingNodes->GetChild(child->GetName())) {
            same->TakeContentFrom(*child);
            // Once its content is taken, the detached node belongs to no tree and has to be freed
            // here.
            delete child;
        } else {
            existingNodes->AddChild(child);
        }
    }
    return existingNodes;
}
