/*
 * Holds attribute trees in memory and converts them to and from their line-based text. A node owns
 * its children and attributes through raw pointers, and m_parent marks a node as already owned.
 * Reading goes from ReadFromFile, which decodes the bytes, to ReadFromText, which keeps a stack of
 * the open nodes and adds each line to the top one. Writing goes the other way: WriteToText walks
 * the tree through writeNode, and WriteToFile stores the result as UTF-8. escapeText and
 * unescapeText are the two halves of the line syntax, so a change to one needs the matching change
 * to the other.
 */
#include "CProNodeBase.h"

#include "CLogger.h"
#include "RegularFile.h"
#include "TextCodec.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <unistd.h>

namespace {

// Doubles a backslash only where it ends the text or stands before a character that would turn it
// into an escape: C:\Daten stays as it is, C:\neu becomes C:\\neu. At the end of an attribute name
// this matters because the writer puts ':' right behind it, and "\:" would read as an escaped
// colon.
std::wstring escapeText(const std::wstring& text, bool isName)
{
    std::wstring out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (c == L'\\') {
            const bool ambiguous = i + 1 == text.size() || text[i + 1] == L'\\' || text[i + 1] == L'r' ||
                                   text[i + 1] == L'n' || (isName && (text[i + 1] == L':' || text[i + 1] == L'['));
            out += ambiguous ? L"\\\\" : L"\\";
        } else if (c == L'\r') {
            out += L"\\r";
        } else if (c == L'\n') {
            out += L"\\n";
        } else if (isName && c == L':') {
            out += L"\\:";
        } else if (isName && i == 0 && c == L'[') {
            // Without this an attribute named "[a" with the value "b]" would give the line
            // "[a:b]", which the reader takes for a node.
            out += L"\\[";
        } else {
            out.push_back(c);
        }
    }
    return out;
}

// Undoes the escapes of text[pos...]; stops before an unescaped stopAt (when not 0).
std::wstring unescapeText(const std::wstring& text, std::size_t& pos, wchar_t stopAt)
{
    std::wstring out;
    // Leaves pos at the stop character or at the end of the text, which is how the caller tells
    // whether a stop was found. An escaped stop is consumed as a pair and never tested: "a\:b:c"
    // with ':' gives "a:b" and pos 4.
    while (pos < text.size()) {
        const wchar_t c = text[pos];
        if (stopAt && c == stopAt)
            break;
        if (c == L'\\' && pos + 1 < text.size()) {
            const wchar_t e = text[pos + 1];
            if (e == L'\\' || e == L':' || e == L'[') {
                out.push_back(e);
                pos += 2;
                continue;
            }
            if (e == L'r' || e == L'n') {
                out.push_back(e == L'r' ? L'\r' : L'\n');
                pos += 2;
                continue;
            }
        }
        // A backslash at the end or before any other character lands here and is copied as an
        // ordinary character.
        out.push_back(c);
        ++pos;
    }
    return out;
}

void writeNode(const CProNodeBase& node, std::wstring& out)
{
    const std::wstring name = escapeText(node.GetName(), false);
    // A node whose own name starts with "ENDE_" would read as a close line.
    const bool looksLikeClose = node.GetName().compare(0, 5, L"ENDE_") == 0;
    out += (looksLikeClose ? L"[\\" : L"[") + name + L"]\r\n";
    for (int i = 0; i < node.GetAttrCount(); ++i) {
        const CProAttBase* attr = node.GetAttrAt(i);
        out += escapeText(attr->GetName(), true) + L":" + escapeText(attr->GetValue(), false) + L"\r\n";
    }
    for (int i = 0; i < node.GetChildCount(); ++i)
        writeNode(*node.GetChildAt(i), out);
    // The close line repeats the escaped name, since the reader compares it, unescaped, with the
    // name of the open node.
    out += L"[ENDE_" + name + L"]\r\n";
}

// Limits the nodes open at once while reading, because writeNode and the destructor recurse once
// per level. The 512th nested node is accepted, the next one is refused.
constexpr int kMaxDepth = 512;

}  // namespace

CProNodeBase::CProNodeBase(const std::wstring& name) : m_name(name) {}

// Frees the whole subtree. It does not unlink the node from its parent, so an attached child must
// go through DeleteChild; deleting it directly would leave the parent a dangling pointer to delete
// again.
CProNodeBase::~CProNodeBase()
{
    for (CProNodeBase* child : m_children)
        delete child;
    for (CProAttBase* attr : m_attributes)
        delete attr;
}

CProNodeBase* CProNodeBase::AddChild(CProNodeBase* child)
{
    // Refusing a node that has a parent keeps each node under one owner. After a null result the
    // caller still owns the child.
    if (!child || child == this || child->m_parent)
        return nullptr;
    child->m_parent = this;
    m_children.push_back(child);
    return child;
}

CProNodeBase* CProNodeBase::AddChild(const std::wstring& name) { return AddChild(new CProNodeBase(name)); }

bool CProNodeBase::DeleteChild(CProNodeBase* child)
{
    // Searches by address, so a pointer that is not a child is never dereferenced.
    const auto it = std::find(m_children.begin(), m_children.end(), child);
    if (it == m_children.end())
        return false;
    m_children.erase(it);
    delete child;
    return true;
}

// To visit all children of one name, pass the previous result as cursor until null comes back. A
// cursor that is no longer a child also gives null, so fetch the next child before deleting the
// current one.
CProNodeBase* CProNodeBase::findChild(const std::wstring& name, const CProNodeBase* cursor) const
{
    std::size_t i = 0;
    if (cursor) {
        const auto it = std::find(m_children.begin(), m_children.end(), cursor);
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

CProNodeBase* CProNodeBase::GetChildAt(int index) const
{
    return index >= 0 && static_cast<std::size_t>(index) < m_children.size() ? m_children[static_cast<std::size_t>(index)]
                                                                              : nullptr;
}

CProAttBase* CProNodeBase::AddAttr(const std::wstring& name, const std::wstring& value)
{
    // Names are not checked for duplicates; findAttr answers the first one added. The attribute is
    // a separate heap object, so its pointer stays valid when the vector grows.
    m_attributes.push_back(new CProAttBase(name, value));
    return m_attributes.back();
}

CProAttBase* CProNodeBase::findAttr(const std::wstring& name) const
{
    for (CProAttBase* attr : m_attributes) {
        if (attr->GetName() == name)
            return attr;
    }
    return nullptr;
}

CProAttBase* CProNodeBase::GetAttrAt(int index) const
{
    return index >= 0 && static_cast<std::size_t>(index) < m_attributes.size()
               ? m_attributes[static_cast<std::size_t>(index)]
               : nullptr;
}

CProNodeBase* CProNodeBase::ReadFromText(const std::wstring& text, const std::wstring& source, std::wstring* errorText)
{
    // Owns the partly built tree, so every failing return frees it.
    std::unique_ptr<CProNodeBase> root;
    // The path from the root to the current node; the pointers are borrowed from the tree.
    std::vector<CProNodeBase*> open;
    bool closed = false;
    int lineNumber = 0;
    auto fail = [&](const std::wstring& message) -> CProNodeBase* {
        const std::wstring full = source + L", line " + std::to_wstring(lineNumber) + L": " + message;
        if (errorText)
            *errorText = full;
        CLogger::GetInstance()->Write("AttributeTree", "ReadFromFile", lineNumber, L"%ls", full.c_str());
        return nullptr;
    };
    std::size_t begin = 0;
    // The <= lets the text after the last line feed count as a line, even when it is empty; begin
    // is set past the size to end the loop.
    while (begin <= text.size()) {
        std::size_t end = text.find(L'\n', begin);
        std::wstring line = text.substr(begin, end == std::wstring::npos ? std::wstring::npos : end - begin);
        begin = end == std::wstring::npos ? text.size() + 1 : end + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == L'\r')
            line.pop_back();
        if (line.find_first_not_of(L" \t") == std::wstring::npos)
            continue;
        if (line.size() >= 2 && line.front() == L'[' && line.back() == L']') {
            const std::wstring inner = line.substr(1, line.size() - 2);
            if (inner.compare(0, 5, L"ENDE_") == 0) {
                std::size_t pos = 5;
                const std::wstring name = unescapeText(inner, pos, 0);
                if (open.empty())
                    return fail(L"\"[ENDE_" + name + L"]\" closes a node, but no node is open");
                if (open.back()->GetName() != name)
                    return fail(L"\"[ENDE_" + name + L"]\" does not close the open node \"" + open.back()->GetName() + L"\"");
                open.pop_back();
                closed = open.empty();
                continue;
            }
            // Skips the backslash that writeNode puts before a name starting with "ENDE_";
            // "[\ENDE_x]" opens a node named "ENDE_x".
            std::size_t pos = inner.compare(0, 6, L"\\ENDE_") == 0 ? 1 : 0;
            const std::wstring name = unescapeText(inner, pos, 0);
            if (closed)
                return fail(L"a second root node \"" + name + L"\"");
            if (static_cast<int>(open.size()) >= kMaxDepth)
                return fail(L"nodes nested too deeply");
            if (!root) {
                root = std::make_unique<CProNodeBase>(name);
                open.push_back(root.get());
            } else {
                // Once a root exists and is not closed, the stack holds at least one node, so
                // back() is valid here.
                open.push_back(open.back()->AddChild(name));
            }
            continue;
        }
        std::size_t pos = 0;
        // Only the first unescaped colon separates: "Pfad:C:\Daten" gives the name "Pfad" and the
        // value "C:\Daten".
        const std::wstring name = unescapeText(line, pos, L':');
        // No colon was found. A line such as "Name:" passes, because pos is then at its last
        // character, and gives an empty value.
        if (pos >= line.size())
            return fail(L"neither \"[name]\" nor \"attribute:value\"");
        ++pos;
        const std::wstring value = unescapeText(line, pos, 0);
        if (open.empty())
            return fail(L"attribute \"" + name + L"\" outside any node");
        open.back()->AddAttr(name, value);
    }
    if (!open.empty())
        return fail(L"node \"" + open.back()->GetName() + L"\" is not closed (text cut off?)");
    if (!root)
        return fail(L"no node");
    // The caller takes ownership of the tree and deletes it.
    return root.release();
}

CProNodeBase* CProNodeBase::ReadFromFile(const std::wstring& path, bool, std::wstring* errorText)
{
    std::ifstream in(basekit::hostPath(path), std::ios::binary);
    if (!in) {
        const std::wstring message = path + L": cannot open the file";
        if (errorText)
            *errorText = message;
        CLogger::GetInstance()->Write("AttributeTree", "ReadFromFile", 0, L"%ls", message.c_str());
        return nullptr;
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The byte order mark has to go first, or it would stand before the '[' of the first line.
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0)
        bytes.erase(0, 3);
    // The strict decoder decides the encoding: a Windows-1252 "ü" is the single byte FC, which is
    // not valid UTF-8, so such a file takes the second way.
    const auto utf8 = basekit::fromUtf8(bytes);
    return ReadFromText(utf8 ? *utf8 : basekit::fromCp1252(bytes), path, errorText);
}

std::wstring CProNodeBase::WriteToText() const
{
    std::wstring out;
    writeNode(*this, out);
    return out;
}

bool CProNodeBase::WriteToFile(const std::wstring& path, bool, bool) const
{
    std::wstring fault;
    const bool ok = basekit::writeRegularFile(path, basekit::toUtf8(WriteToText()), &fault);
    if (!ok) {
        const std::wstring message = path + L": cannot write the file (" + fault + L")";
        CLogger::GetInstance()->Write("AttributeTree", "WriteToFile", 0, L"%ls", message.c_str());
    }
    return ok;
}
