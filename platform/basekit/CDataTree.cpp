/*
 * Builds and reads a tree of nodes in which each node owns its children and keeps its values as
 * key and text pairs in the order of first insertion. Keys are found by a linear search, and
 * numbers go through the text overload after formatting.
 */
#include "CDataTree.h"
#include "sformat.h"

#include <cwchar>

CDataTree::~CDataTree()
{
    DeleteAllChildren();
}

CDataTree* CDataTree::AddChild()
{
    // Each node has its own heap block, so pointers handed out earlier stay valid when the vector
    // grows.
    m_children.push_back(std::make_unique<CDataTree>());
    return m_children.back().get();
}

void CDataTree::AddValue(const std::wstring& key, const std::wstring& value)
{
    for (auto& entry : m_values) {
        if (entry.first == key) {
            entry.second = value;
            return;
        }
    }
    m_values.emplace_back(key, value);
}

void CDataTree::AddValue(const std::wstring& key, double value)
{
    // One decimal is kept, so 12.34 is stored as "12.3".
    std::wstring buffer = sformat(L"%.1f", value);
    AddValue(key, std::wstring(buffer));
}

CDataTree* CDataTree::GetChild(int index) const
{
    if (index < 0 || index >= GetChildCount()) return nullptr;
    return m_children[static_cast<std::size_t>(index)].get();
}

std::unique_ptr<CDataTree> CDataTree::RemoveChild(int index)
{
    if (index < 0 || index >= GetChildCount()) return nullptr;
    std::unique_ptr<CDataTree> child = std::move(m_children[static_cast<std::size_t>(index)]);
    // Erasing the emptied slot moves later children down by one index.
    m_children.erase(m_children.begin() + index);
    return child;
}

void CDataTree::DeleteAllChildren()
{
    while (!m_children.empty()) m_children.pop_back();
}

bool CDataTree::HasValue(const std::wstring& key) const
{
    for (const auto& entry : m_values)
        if (entry.first == key) return true;
    return false;
}

std::wstring CDataTree::GetValue(const std::wstring& key) const
{
    for (const auto& entry : m_values)
        if (entry.first == key) return entry.second;
    return std::wstring();
}
