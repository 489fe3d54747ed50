/*
 * Holds a tree of nodes and leaves through owning raw pointers and moves it to and from text.
 * Lookups and walks run over two vectors in insertion order; the cursor walks keep one position
 * per list in the node, so nested walks of the same list disturb each other and need indexes or,
 * for leaves, a POSITION. Reading parses into a local node and takes its content over through
 * TakeContentFrom only on success; the syntax work is left to the functions of PrdFormat.
 */
#include "CNode.h"

#include "CLogger.h"
#include "PrdFormat.h"

#include <algorithm>
#include <cstdint>

namespace {

// POSITION values are leaf indexes + 1, so that the null POSITION ends the walk.
POSITION positionOf(std::size_t index) { return reinterpret_cast<POSITION>(static_cast<std::uintptr_t>(index + 1)); }
// Needs a non-null pos: for null the subtraction would wrap round to the largest size_t.
std::size_t indexOf(POSITION pos) { return static_cast<std::size_t>(reinterpret_cast<std::uintptr_t>(pos)) - 1; }

void reportReadError(const basekit::PrdError& error, std::wstring* errorText)
{
    // The text is logged through "%ls" so that a percent sign in it is not read as a conversion.
    if (errorText)
        *errorText = error.text();
    else
        CLogger::GetInstance()->Write("PRD", "CNode::Read", error.line, L"%ls", error.text().c_str());
}

}  // namespace

CNode::CNode(const std::wstring& name) : m_name(name) {}
CNode::CNode(const wchar_t* name) : m_name(name ? name : L"") {}

CNode::~CNode()
{
    DeleteAllChildren(false);
    DeleteAllLeaves(false);
}

CNode* CNode::AddChild(CNode* child)
{
    // The child must come from new and belong to no other node, since this node will delete it.
    // When null is returned, ownership has not passed.
    if (!child || child == this)
        return nullptr;
    m_children.push_back(child);
    return child;
}

CNode* CNode::AddChild(const std::wstring& name) { return AddChild(new CNode(name)); }

CNode* CNode::GetChildAt(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_children.size())
        return nullptr;
    return m_children[static_cast<std::size_t>(index)];
}

CNode* CNode::GetFirstChild()
{
    m_childCursor = 0;
    return GetNextChild();
}

CNode* CNode::GetNextChild()
{
    if (m_childCursor >= m_children.size())
        return nullptr;
    return m_children[m_childCursor++];
}

CNode* CNode::GetChild(const std::wstring& name, const CNode* after) const
{
    std::size_t i = 0;
    // The start is matched by address, and a node that is not a child here ends the search.
    // Passing each match back in walks all children of that name.
    if (after) {
        const auto it = std::find(m_children.begin(), m_children.end(), after);
        if (it == m_children.end())
            return nullptr;
        i = static_cast<std::size_t>(it - m_children.begin()) + 1;
    }
    for (; i < m_children.size(); ++i) {
        if (m_children[i]->GetName() == name)
            return m_children[i];
    }
    return nullptr;
}

bool CNode::DeleteChild(CNode* child, bool detach)
{
    const auto it = std::find(m_children.begin(), m_children.end(), child);
    if (it == m_children.end())
        return false;
    const auto index = static_cast<std::size_t>(it - m_children.begin());
    m_children.erase(it);
    // The cursor is the index of the next child, so it moves down when an earlier one goes: with
    // A, B, C and the cursor at 2, removing A sets it to 1, which is still C. A walk may thus
    // delete the child it was just given.
    if (m_childCursor > index)
        --m_childCursor;
    if (!detach)
        delete child;
    return true;
}

void CNode::DeleteAllChildren(bool detach)
{
    if (!detach) {
        for (CNode* child : m_children)
            delete child;
    }
    m_children.clear();
    m_childCursor = 0;
}

CLeaf* CNode::AddLeaf(CLeaf* leaf)
{
    if (!leaf)
        return nullptr;
    m_leaves.push_back(leaf);
    return leaf;
}

CLeaf* CNode::AddLeaf(const std::wstring& key, const std::wstring& rawValue)
{
    return AddLeaf(new CLeaf(key, rawValue));
}

CLeaf* CNode::FindLeaf(const std::wstring& key) const
{
    for (CLeaf* leaf : m_leaves) {
        if (leaf->GetKey() == key)
            return leaf;
    }
    return nullptr;
}

CLeaf* CNode::GetLeafAt(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_leaves.size())
        return nullptr;
    return m_leaves[static_cast<std::size_t>(index)];
}

POSITION CNode::GetFirstLeafPos() const { return m_leaves.empty() ? nullptr : positionOf(0); }

CLeaf* CNode::GetNextLeaf(POSITION& pos) const
{
    if (!pos)
        return nullptr;
    const std::size_t index = indexOf(pos);
    // Reached when leaves were removed after pos was handed out; the walk ends.
    if (index >= m_leaves.size()) {
        pos = nullptr;
        return nullptr;
    }
    // Being an index, pos is not adjusted by DeleteLeaf as m_leafCursor is: deleting the leaf just
    // returned makes this walk pass over the one that followed.
    pos = index + 1 < m_leaves.size() ? positionOf(index + 1) : nullptr;
    return m_leaves[index];
}

CLeaf* CNode::GetFirstLeaf()
{
    m_leafCursor = 0;
    return GetNextLeaf();
}

CLeaf* CNode::GetNextLeaf()
{
    if (m_leafCursor >= m_leaves.size())
        return nullptr;
    return m_leaves[m_leafCursor++];
}

bool CNode::DeleteLeaf(CLeaf* leaf, bool detach)
{
    const auto it = std::find(m_leaves.begin(), m_leaves.end(), leaf);
    if (it == m_leaves.end())
        return false;
    const auto index = static_cast<std::size_t>(it - m_leaves.begin());
    m_leaves.erase(it);
    if (m_leafCursor > index)
        --m_leafCursor;
    if (!detach)
        delete leaf;
    return true;
}

void CNode::DeleteAllLeaves(bool detach)
{
    if (!detach) {
        for (CLeaf* leaf : m_leaves)
            delete leaf;
    }
    m_leaves.clear();
    m_leafCursor = 0;
}

void CNode::TakeContentFrom(CNode& other)
{
    // Without this test the deletes below would destroy the content to be moved. For the same
    // reason other must not lie below this node.
    if (&other == this)
        return;
    DeleteAllChildren(false);
    DeleteAllLeaves(false);
    m_name = std::move(other.m_name);
    m_children = std::move(other.m_children);
    m_leaves = std::move(other.m_leaves);
    // The pointers now belong here; clearing other's lists makes sure its destructor deletes none
    // of them.
    other.m_name.clear();
    other.m_children.clear();
    other.m_leaves.clear();
    other.m_childCursor = other.m_leafCursor = 0;
    m_childCursor = m_leafCursor = 0;
}

bool CNode::ReadFromFile(const std::wstring& path, bool unused, wchar_t separator, std::wstring* errorText, int reserved)
{
    CNode parsed;
    basekit::PrdError error;
    if (!basekit::readPrdFile(path, separator, parsed, error)) {
        reportReadError(error, errorText);
        return false;
    }
    TakeContentFrom(parsed);
    return true;
}

bool CNode::ReadFromFile(const std::wstring& path, wchar_t separator)
{
    return ReadFromFile(path, false, separator, nullptr, 0);
}

bool CNode::ReadFromFile(const std::wstring& path, char separator)
{
    // Going through unsigned char keeps codes from 128 up intact where char is signed: 0xA7
    // becomes 167, not a sign-extended value.
    return ReadFromFile(path, false, static_cast<wchar_t>(static_cast<unsigned char>(separator)), nullptr, 0);
}

bool CNode::WriteToFile(const std::wstring& path, bool, bool, bool, int, wchar_t) const
{
    std::wstring error;
    if (basekit::writePrdFile(path, *this, &error))
        return true;
    CLogger::GetInstance()->Write("PRD", "CNode::WriteToFile", 0, L"%ls", error.c_str());
    return false;
}

bool CNode::ReadFromString(const std::wstring& text, wchar_t separator, std::wstring* errorText)
{
    CNode parsed;
    basekit::PrdError error;
    if (!basekit::readPrdText(text, L"<node-tree text>", separator, parsed, error)) {
        reportReadError(error, errorText);
        return false;
    }
    TakeContentFrom(parsed);
    return true;
}

// The separator is not used: the writer receives only the tree.
std::wstring CNode::WriteToString(wchar_t) const { return basekit::writePrdText(*this); }

bool CNode::WriteToString(std::wstring& text, wchar_t separator) const
{
    text = WriteToString(separator);
    return true;
}
