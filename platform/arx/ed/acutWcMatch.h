// Wildcard matching with the host's pattern rules, as selection filters and modules use it
// for layer, block and class names.
//
//   *   any sequence, also empty          ?   any single character
//   #   one digit                          @   one letter
//   .   one character that is neither letter nor digit
//   [abc]  one of the characters; [a-z] a range; [~abc] one character not listed
//   ~   at the start of an alternative: anything that does not match the rest of it
//   `   takes the next character literally ("`*" is a star, "`,", "`#" ...)
//   ,   separates alternatives; the text matches when any alternative does
//
// Choices where the host's rules leave room:
// - Comparison ignores case, German umlauts and other Latin-1 letters included, because
//   layer and block names in drawings are compared that way.
// - "~" negates the alternative it starts ("~A*,B*" matches "B1" and "X", not "A1").
// - A "[" without its closing "]" is taken literally; a "]" right after "[" or "[~" is one
//   of the listed characters; "-" first or last in brackets is literal.
// - Null string or pattern: no match.
#pragma once

#include <string>
#include <vector>

// RTNORM when the string matches the pattern, RTERROR otherwise.
int acutWcMatch(const wchar_t* string, const wchar_t* pattern);

// The same as a plain truth value, for callers in C++.
bool arxWcMatch(const std::wstring& text, const std::wstring& pattern);

// For a thing known by several names (a class by its DXF and its runtime name): a plain
// alternative matches when any name matches it, a "~" alternative only when no name does,
// so "~LINE" leaves out lines although their runtime name is "AcDbLine".
bool arxWcMatchAnyName(const std::vector<std::wstring>& names, const std::wstring& pattern);

// Case folding used by the matcher (upper case, Latin-1 letters included).
wchar_t arxFoldCase(wchar_t c);
