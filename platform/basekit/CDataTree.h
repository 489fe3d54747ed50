// CDataTree: the data a print mask is filled with. A node holds named values (texts, and
// numbers that are kept as their "%.1f" text) and an ordered list of child nodes it owns.
// The tree handed to a print engine is its root; the root's first child is the head node
// with the project data, its children the groups, their children the lines.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

class CDataTree {
public:
    CDataTree() = default;
    CDataTree(const CDataTree&) = delete;
    CDataTree& operator=(const CDataTree&) = delete;
    ~CDataTree();

    // A new empty child appended at the end; owned by this node.
    CDataTree* AddChild();
    // Sets a text value; a second value under one key replaces the first.
    void AddValue(const std::wstring& key, const std::wstring& value);
    // Sets a number, kept as its "%.1f" text.
    void AddValue(const std::wstring& key, double value);

    int GetChildCount() const { return static_cast<int>(m_children.size()); }
    CDataTree* GetChild(int index) const;
    // Takes the child out of the tree and hands it to the caller; null for a bad index.
    std::unique_ptr<CDataTree> RemoveChild(int index);
    // Removes and deletes every child, last child first.
    void DeleteAllChildren();

    bool HasValue(const std::wstring& key) const;
    // The value, or the empty text when the key has none.
    std::wstring GetValue(const std::wstring& key) const;
    const std::vector<std::pair<std::wstring, std::wstring>>& values() const { return m_values; }

private:
    std::vector<std::pair<std::wstring, std::wstring>> m_values;
    std::vector<std::unique_ptr<CDataTree>> m_children;
};
