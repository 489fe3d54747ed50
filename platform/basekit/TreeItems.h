// TreeItems: reads node trees into new nodes, for callers that want the tree handed over
// instead of filling a node of their own.
//
// The flag of the callers' signature (0 or 1) chooses nothing here. A failed read gives
// no tree (null) and keeps the message in GetLastError (per thread); it also goes to the log.
#pragma once

#include <string>

class CNode;

class TreeItems {
public:
    static CNode* ReadFromFile(const std::wstring& path, int flag = 0);
    static bool ReadFromFile(const std::wstring& path, CNode*& tree, int flag = 0);
    static CNode* ReadFromString(const std::wstring& text, int flag = 0);
    static bool ReadFromString(const std::wstring& text, CNode*& tree, int flag = 0);
    static const std::wstring& GetLastError();
};
