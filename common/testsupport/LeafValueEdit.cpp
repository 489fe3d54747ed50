/*
 * Reads all values of a leaf into a list, swaps one and writes the whole list back.
 */
#include "LeafValueEdit.h"

#include <vector>

#include "CLeaf.h"

void replaceLeafValue(CLeaf& leaf, int n, const std::wstring& text)
{
    std::vector<std::wstring> values;
    for (int i = 1; i <= leaf.NrOfValues(L':'); ++i) values.push_back(leaf.GetStrLeafValue(i, L':'));
    // Throws when n is outside 1 to the count, before the leaf is touched.
    values.at(static_cast<std::size_t>(n - 1)) = text;
    leaf.SetFirstValue(values[0], L':');
    for (std::size_t i = 1; i < values.size(); ++i) leaf.SetNextValue(values[i]);
    leaf.ExitSetValues();
}
