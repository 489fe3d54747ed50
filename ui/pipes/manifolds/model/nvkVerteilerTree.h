// What the manifold records' tree writers and readers share: the "VER" leaf and reading a leaf
// value by value.
#pragma once

#include <string>

class CLeaf;
class CNode;

namespace verteilerTree {

constexpr int kVersion = 1;

// A node of that name carrying "VER" = 1.
CNode* newNode(const wchar_t* name);
// "VER" of the node; a node without it counts as version 1, so a hand-made tree still reads.
int versionOf(const CNode* node);
// Whether the leaf holds no value at all (a leaf written without values).
bool isEmpty(const CLeaf* leaf);

}  // namespace verteilerTree
