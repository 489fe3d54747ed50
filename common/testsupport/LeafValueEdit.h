// Damaging a node tree on purpose: the readers' tests change one value of a leaf that a
// writer made, keeping the others as they stand.
#pragma once

#include <string>

class CLeaf;

// Value n (from 1) of the leaf (separator ':') replaced by text.
void replaceLeafValue(CLeaf& leaf, int n, const std::wstring& text);
