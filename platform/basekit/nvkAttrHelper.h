// nvkAttrHelper: builds the attribute nodes of a part's information tree (one child node per
// attribute) and merges such trees.
//
// An attribute node is named by its key and carries the leaves "type" ("number", "integer"
// or "text"), "value" (the full value: numbers with 17 significant digits), "formattedValue"
// (numbers with the given precision as decimals, texts as given), "unit" (the unit code),
// "unitLabel" (the code's label: 1001 "m", 1002 "cm", 1004 "mm", 2001 "m²", 3001 "m³",
// 23001 "°", 1000003 nominal size without label; unknown codes none), "precision", "group"
// (the parameter group) and "description".
// The stand-in keeps attribute trees uncompressed, so deCompressRootNode has nothing to undo.
#pragma once

#include <string>

class CNode;

// Parameter groups of attributes; callers pass -1 (none) or one of these.
enum NVK_BuiltInParameterGroup : int {
    NVK_PG_INVALID = -1,
    NVK_PG_IDENTITY_DATA = 0,
    NVK_PG_GEOMETRY = 1,
    NVK_PG_MECHANICAL = 2,
};

class nvkAttrHelper {
public:
    static CNode* createNode(const std::wstring& key, double value, int unit, int precision, int group = -1,
                             const std::wstring& description = std::wstring());
    static CNode* createNode(const std::wstring& key, int value, int group = -1,
                             const std::wstring& description = std::wstring());
    static CNode* createNode(const std::wstring& key, const std::wstring& text, int group = -1,
                             const std::wstring& description = std::wstring());

    // Nothing to expand in this stand-in; true for a tree, false for null.
    static bool deCompressRootNode(CNode* root);

    // Moves every child of newNodes into existingNodes: a child whose name is already there
    // replaces that child's content in place, any other is appended. newNodes ends without
    // children. Returns existingNodes (null when it is null).
    static CNode* mergeNewNodesWithExistingNodes(CNode* newNodes, CNode* existingNodes);

    static std::wstring unitLabel(int unit);
};
