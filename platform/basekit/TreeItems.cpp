/*
 * Each read allocates a fresh node, lets the PRD reader fill it and passes both to finish, which
 * either hands the tree to the caller or deletes it and records the error. The bool overloads
 * forward to the pointer ones and overwrite the caller's pointer without deleting what it held.
 */
#include "TreeItems.h"

#include "CLogger.h"
#include "CNode.h"
#include "PrdFormat.h"

namespace {

thread_local std::wstring lastError;

CNode* finish(bool ok, CNode* tree, const basekit::PrdError& error)
{
    if (ok) {
        lastError.clear();
        return tree;
    }
    delete tree;
    lastError = error.text();
    CLogger::GetInstance()->Write("PRD", "TreeItems::Read", error.line, L"%ls", lastError.c_str());
    return nullptr;
}

}  // namespace

CNode* TreeItems::ReadFromFile(const std::wstring& path, int)
{
    auto* tree = new CNode;
    basekit::PrdError error;
    const bool ok = basekit::readPrdFile(path, L':', *tree, error);
    return finish(ok, tree, error);
}

bool TreeItems::ReadFromFile(const std::wstring& path, CNode*& tree, int flag)
{
    tree = ReadFromFile(path, flag);
    return tree != nullptr;
}

CNode* TreeItems::ReadFromString(const std::wstring& text, int)
{
    auto* tree = new CNode;
    basekit::PrdError error;
    const bool ok = basekit::readPrdText(text, L"<node-tree text>", L':', *tree, error);
    return finish(ok, tree, error);
}

bool TreeItems::ReadFromString(const std::wstring& text, CNode*& tree, int flag)
{
    tree = ReadFromString(text, flag);
    return tree != nullptr;
}

// The reference is to this thread's own string, so its text changes with the next read on the
// thread.
const std::wstring& TreeItems::GetLastError() { return lastError; }
