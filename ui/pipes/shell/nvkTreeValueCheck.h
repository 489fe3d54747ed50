// Values of a node tree that a file or a drawing from elsewhere supplied: a reader holds each
// count and size against the range a planner may type before it changes anything, so a damaged
// or forged tree can neither make it create millions of records nor have absurd sizes drawn.
#pragma once

#include <initializer_list>
#include <string>

class CLeaf;

struct nvkTreeValueRule {
    int position;  // value n of the leaf, counted from 1
    double lowest;
    double highest;
    bool whole = false;  // read as an integer, as the reader reads counts and flags
};

// True when the value at the rule's position, if the leaf holds one, is empty or a whole number
// text (an integer for a whole rule) that is finite and within the range; otherwise false with the refusal in *refusal, naming the leaf by where, the
// value's position and its text.
bool nvkTreeValueWithin(const CLeaf& leaf, const std::wstring& where, const nvkTreeValueRule& rule,
                        std::wstring* refusal);
// The same for several values of one leaf, in order; a missing leaf passes.
bool nvkTreeValuesWithin(const CLeaf* leaf, const std::wstring& where, std::initializer_list<nvkTreeValueRule> rules,
                         std::wstring* refusal);
