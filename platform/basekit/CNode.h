// CNode: a named node of a tree with ordered child nodes and ordered leaves, and its text
// file form (".prd"; see PrdFormat.h for the syntax).
//
// Ownership: a node owns the children and leaves added to it and deletes them with itself.
// DeleteAllLeaves(true) gives the leaves up without deleting them, for callers that moved
// them into another tree first.
// Iteration: GetFirstChild/GetNextChild and GetFirstLeaf/GetNextLeaf keep a cursor in the
// node; the POSITION form keeps it with the caller. Names may repeat; lookups by name find
// the first match in order.
#pragma once

#include "CLeaf.h"

#include <string>
#include <vector>

// The opaque cursor type of the collections; declared the same way wherever it is used.
struct __POSITION;
using POSITION = __POSITION*;

class CNode {
public:
    CNode() = default;
    explicit CNode(const std::wstring& name);
    explicit CNode(const wchar_t* name);
    ~CNode();
    CNode(const CNode&) = delete;
    CNode& operator=(const CNode&) = delete;

    const std::wstring& GetName() const { return m_name; }
    void SetName(const std::wstring& name) { m_name = name; }

    // Children.
    CNode* AddChild(CNode* child);
    CNode* AddChild(const std::wstring& name);
    int NrOfChildren() const { return static_cast<int>(m_children.size()); }
    CNode* GetChildAt(int index) const;
    CNode* GetFirstChild();
    CNode* GetNextChild();
    // The first child of that name after `after` (null: from the first child).
    CNode* GetChild(const std::wstring& name, const CNode* after = nullptr) const;
    CNode* FindChild(const std::wstring& name) const { return GetChild(name); }
    // Removes the child from this node; deletes it unless detach is set.
    bool DeleteChild(CNode* child, bool detach = false);
    void DeleteAllChildren(bool detach = false);

    // Leaves.
    CLeaf* AddLeaf(CLeaf* leaf);
    CLeaf* AddLeaf(const std::wstring& key, const std::wstring& rawValue);
    CLeaf* FindLeaf(const std::wstring& key) const;
    int NrOfLeaves() const { return static_cast<int>(m_leaves.size()); }
    CLeaf* GetLeafAt(int index) const;
    POSITION GetFirstLeafPos() const;
    CLeaf* GetNextLeaf(POSITION& pos) const;
    CLeaf* GetFirstLeaf();
    CLeaf* GetNextLeaf();
    bool DeleteLeaf(CLeaf* leaf, bool detach = false);
    void DeleteAllLeaves(bool detach = false);

    // Reading replaces this node's name, children and leaves with the file's root node; on
    // any error nothing changes, the message (file, line, fault) goes to *errorText when
    // given and to the log otherwise. The separator becomes the leaves' value separator.
    bool ReadFromFile(const std::wstring& path, bool unused = false, wchar_t separator = L':',
                      std::wstring* errorText = nullptr, int reserved = 0);
    bool ReadFromFile(const std::wstring& path, wchar_t separator);
    bool ReadFromFile(const std::wstring& path, char separator);
    // Writes the tree atomically (a temporary file renamed over the old one). The flags of
    // the callers' signature choose nothing here: the format is always the same.
    bool WriteToFile(const std::wstring& path, bool flag1 = false, bool flag2 = false,
                     bool flag3 = true, int reserved = 0, wchar_t separator = L':') const;

    bool ReadFromString(const std::wstring& text, wchar_t separator = L':', std::wstring* errorText = nullptr);
    std::wstring WriteToString(wchar_t separator = L':') const;
    bool WriteToString(std::wstring& text, wchar_t separator = L':') const;

    // Moves the content of other into this node (name, children, leaves); other ends empty.
    void TakeContentFrom(CNode& other);

private:
    std::wstring m_name;
    std::vector<CNode*> m_children;
    std::vector<CLeaf*> m_leaves;
    std::size_t m_childCursor = 0;
    std::size_t m_leafCursor = 0;
};
