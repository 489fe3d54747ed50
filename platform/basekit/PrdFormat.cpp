/*
 * Reads and writes a CNode tree as lines of text: "[name]" opens a node, "[/name]" closes it and
 * "key=value" adds a leaf to the innermost open node. All reading ends in one Parser, fed line by
 * line and closed by finish, which hands the tree over only when the whole text was good. Writing
 * counts the tree first, puts the counts into the header and then prints the nodes recursively.
 * escapeField and Parser::unescape are counterparts and must be changed together.
 */
#include "PrdFormat.h"

#include "CNode.h"
#include "RegularFile.h"
#include "TextCodec.h"
#include "sformat.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace basekit {

namespace {

// The place a text is written to, which decides the characters that need an escape there.
enum class Field { Key, Name, Value };

void appendCodeEscape(std::wstring& out, wchar_t c)
{
    out += sformat(L"\\u{%X}", static_cast<unsigned>(static_cast<std::uint32_t>(c)));
}

// Surrogates and codes above 0x10FFFF have no valid UTF-8 form, so the writer has to escape them.
bool isScalar(wchar_t c)
{
    const auto v = static_cast<std::uint32_t>(c);
    return v <= 0x10FFFF && !(v >= 0xD800 && v <= 0xDFFF);
}

// Escapes just what parseLine would otherwise misread: the key "#a=b" becomes "\#a\=b", while the
// same text as a value stays as it is, because a value runs to the end of its line.
std::wstring escapeField(const std::wstring& text, Field field)
{
    std::wstring out;
    out.reserve(text.size() + 4);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        const bool first = i == 0;
        if (c == L'\\') {
            out += L"\\\\";
        } else if (c == L'\n') {
            out += L"\\n";
        } else if (c == L'\r') {
            out += L"\\r";
        } else if (c == L'\t') {
            if (field == Field::Value)
                out.push_back(c);
            else
                out += L"\\t";
        } else if (static_cast<std::uint32_t>(c) < 0x20 || c == 0x7F || !isScalar(c)) {
            appendCodeEscape(out, c);
        } else if (first && c == L' ' && field != Field::Value) {
            // parseLine strips the blanks before a key, so a leading one would be lost. The first
            // is enough: once it is escaped, those after it no longer start the line.
            out += L"\\s";
        } else if (field == Field::Key && c == L'=') {
            out += L"\\=";
        } else if (first && field == Field::Key && (c == L'[' || c == L'#')) {
            out.push_back(L'\\');
            out.push_back(c);
        } else if (first && field == Field::Name && c == L'/') {
            // An unescaped '/' right after '[' would make the line a closing line.
            out += L"\\/";
        } else {
            out.push_back(c);
        }
    }
    return out;
}

int hexValue(wchar_t c)
{
    if (c >= L'0' && c <= L'9')
        return c - L'0';
    if (c >= L'a' && c <= L'f')
        return c - L'a' + 10;
    if (c >= L'A' && c <= L'F')
        return c - L'A' + 10;
    return -1;
}

// Holds the state of one reading and serves for one text only, since finish gives its tree away.
class Parser {
public:
    Parser(const std::wstring& source, wchar_t separator) : m_source(source), m_separator(separator) {}

    bool parse(std::wstring_view text, CNode& out, PrdError& error);
    // The same a line at a time: parseNext for each line in order while it answers true, then
    // finish with whether every line was taken.
    bool parseNext(std::wstring_view line)
    {
        ++m_line;
        return parseLine(line);
    }
    bool finish(bool ok, CNode& out, PrdError& error);
    // Records the message with the current line and returns false, so that a caller can return the
    // call itself.
    bool fail(const std::wstring& message)
    {
        m_error.source = m_source;
        m_error.line = m_line;
        m_error.message = message;
        return false;
    }
    const PrdError& error() const { return m_error; }

    // For the byte reader: decoding faults are reported on their own line.
    void setLine(int line) { m_line = line; }

private:
    bool parseLine(std::wstring_view line);
    bool parseHeader(std::wstring_view line);
    // Undoes escapes of text[pos...] up to stopAt (when not 0) or the end.
    bool unescape(std::wstring_view text, std::size_t& pos, wchar_t stopAt, std::wstring& out);

    std::wstring m_source;
    wchar_t m_separator;
    PrdError m_error;
    // Counted from 1; parseNext raises it before the line is parsed, so an error names the right
    // line.
    int m_line = 0;
    bool m_sawContent = false;
    bool m_rootClosed = false;
    bool m_hasCounts = false;
    // -1 means the header gave no such count, and finish then does not compare it.
    long long m_declaredNodes = -1;
    long long m_declaredLeaves = -1;
    long long m_nodes = 0;
    long long m_leaves = 0;
    // Holds the tree while it grows, so a failed reading never touches the caller's node.
    std::unique_ptr<CNode> m_root;
    // The path from the root to the innermost open node, pointing into m_root's tree. It is empty
    // before the root opens and after it closes.
    std::vector<CNode*> m_open;
    // Runs in step with m_open: the line each open node began on, for the messages.
    std::vector<int> m_openLines;
};

// Appends to out and moves pos along. With a stopAt it ends on the first unescaped one and leaves
// pos there: for "a\=b=c" and '=' the result is "a=b" with pos at the second '='. If none comes,
// pos ends at the text's size, which is how parseLine notices a missing '='.
bool Parser::unescape(std::wstring_view text, std::size_t& pos, wchar_t stopAt, std::wstring& out)
{
    while (pos < text.size()) {
        const wchar_t c = text[pos];
        if (stopAt && c == stopAt)
            return true;
        if (c != L'\\') {
            out.push_back(c);
            ++pos;
            continue;
        }
        if (pos + 1 >= text.size())
            return fail(L"escape '\\' cut off at the end of the line");
        const wchar_t e = text[pos + 1];
        pos += 2;
        switch (e) {
        case L'\\': out.push_back(L'\\'); break;
        case L'n': out.push_back(L'\n'); break;
        case L'r': out.push_back(L'\r'); break;
        case L't': out.push_back(L'\t'); break;
        case L's': out.push_back(L' '); break;
        case L'=': case L'[': case L'#': case L'/': out.push_back(e); break;
        case L'u': {
            if (pos >= text.size() || text[pos] != L'{')
                return fail(L"escape \"\\u\" without '{'");
            ++pos;
            std::uint32_t value = 0;
            int digits = 0;
            while (pos < text.size() && text[pos] != L'}') {
                const int h = hexValue(text[pos]);
                // Eight hexadecimal digits fill the 32 bits of value; a ninth would push the first
                // out.
                if (h < 0 || digits == 8)
                    return fail(L"bad character code in escape \"\\u{...}\"");
                // "1B" gives 1, then 1 * 16 + 11 = 27.
                value = (value << 4) | static_cast<std::uint32_t>(h);
                ++digits;
                ++pos;
            }
            if (pos >= text.size())
                return fail(L"escape \"\\u{\" not closed by '}'");
            if (digits == 0)
                return fail(L"empty character code in escape \"\\u{}\"");
            ++pos;
            // The code is not checked with isScalar, so codes the writer escaped for failing that
            // test can be read back.
            out.push_back(static_cast<wchar_t>(value));
            break;
        }
        default: {
            std::wstring shown = L"\\";
            // A control character or invalid code is shown as '?' to keep the message readable.
            shown.push_back(isScalar(e) && static_cast<std::uint32_t>(e) >= 0x20 ? e : L'?');
            return fail(L"unknown escape \"" + shown + L"\"");
        }
        }
    }
    return true;
}

// Reads what follows "#PRD", for example "1 nodes=3 leaves=5". The version is required; the counts
// are optional and may come in either order.
bool Parser::parseHeader(std::wstring_view line)
{
    std::wistringstream in{std::wstring(line.substr(4))};
    std::wstring token;
    if (!(in >> token) || !isIntegerText(token))
        return fail(L"header \"#PRD\" without a version number");
    const int version = parseInt(token);
    if (version < 1)
        return fail(L"header names version " + token + L", which no writer uses");
    if (version > kPrdVersion)
        return fail(L"written by a newer version (" + token + L"); this reader knows version 1");
    while (in >> token) {
        const auto eq = token.find(L'=');
        const std::wstring name = token.substr(0, eq);
        const std::wstring number = eq == std::wstring::npos ? L"" : token.substr(eq + 1);
        // Whole numbers up to 1e15 are exact in a double, so the cast to long long below loses
        // nothing.
        if ((name != L"nodes" && name != L"leaves") || !isIntegerText(number) || parseDouble(number) < 0 ||
            parseDouble(number) > 1e15)
            return fail(L"bad header field \"" + token + L"\"");
        m_hasCounts = true;
        (name == L"nodes" ? m_declaredNodes : m_declaredLeaves) = static_cast<long long>(parseDouble(number));
    }
    return true;
}

// Handles one line without its '\n'. The tests go from special to general: blank line, header,
// comment, node line, and whatever is left must be a leaf.
bool Parser::parseLine(std::wstring_view line)
{
    // Accepts files with "\r\n" line ends; a '\r' belonging to a value is written as "\r" and is
    // not affected.
    if (!line.empty() && line.back() == L'\r')
        line.remove_suffix(1);
    std::size_t start = 0;
    while (start < line.size() && (line[start] == L' ' || line[start] == L'\t'))
        ++start;
    // Only the front is trimmed, which allows indentation; blanks at the end of a line belong to
    // the value.
    line.remove_prefix(start);
    if (line.empty())
        return true;
    // The header counts only on the first line; further down "#PRD" is an ordinary comment.
    if (!m_sawContent && m_line == 1 && line.substr(0, 4) == L"#PRD") {
        m_sawContent = true;
        return parseHeader(line);
    }
    m_sawContent = true;
    if (line[0] == L'#')
        return true;

    if (line[0] == L'[') {
        std::wstring_view inner = line;
        // Blanks after the ']' are tolerated, those inside the brackets are part of the name.
        while (!inner.empty() && (inner.back() == L' ' || inner.back() == L'\t'))
            inner.remove_suffix(1);
        if (inner.size() < 2 || inner.back() != L']')
            return fail(L"node line without closing ']'");
        inner = inner.substr(1, inner.size() - 2);
        // Tested before unescaping, so "[\/x]" opens a node named "/x" while "[/x]" closes the
        // node "x".
        if (!inner.empty() && inner[0] == L'/') {
            std::size_t pos = 1;
            std::wstring name;
            if (!unescape(inner, pos, 0, name))
                return false;
            if (m_open.empty())
                return fail(L"\"[/" + name + L"]\" closes a node, but no node is open");
            // pos stays at 1 for "[/]", which closes the innermost node whatever its name.
            if (pos > 1 && name != m_open.back()->GetName())
                return fail(L"\"[/" + name + L"]\" does not close the open node \"" + m_open.back()->GetName() +
                            L"\" (opened on line " + std::to_wstring(m_openLines.back()) + L")");
            m_open.pop_back();
            m_openLines.pop_back();
            if (m_open.empty())
                m_rootClosed = true;
            return true;
        }
        std::size_t pos = 0;
        std::wstring name;
        if (!unescape(inner, pos, 0, name))
            return false;
        // Past this test an empty m_open can only mean that there is no root yet, so m_open.back()
        // below is valid for every further node.
        if (m_rootClosed)
            return fail(L"a second root node \"" + name + L"\"; a tree has one root");
        // The limit also bounds the recursion of writeNode, countTree and treesEqual on trees read
        // here.
        if (static_cast<int>(m_open.size()) >= kPrdMaxDepth)
            return fail(L"nodes nested deeper than " + std::to_wstring(kPrdMaxDepth) + L" levels");
        ++m_nodes;
        if (!m_root) {
            m_root = std::make_unique<CNode>(name);
            m_open.push_back(m_root.get());
        } else {
            m_open.push_back(m_open.back()->AddChild(new CNode(name)));
        }
        m_openLines.push_back(m_line);
        return true;
    }

    std::size_t pos = 0;
    std::wstring key;
    // The key ends at the first unescaped '='; later ones belong to the value, so "a=b=c" is the
    // key "a" with the value "b=c".
    if (!unescape(line, pos, L'=', key))
        return false;
    if (pos >= line.size())
        return fail(L"neither a node line \"[name]\" nor a leaf line \"key=value\"");
    ++pos;
    std::wstring value;
    if (!unescape(line, pos, 0, value))
        return false;
    if (m_open.empty())
        return fail(m_rootClosed ? L"leaf \"" + key + L"\" after the root node was closed"
                                 : L"leaf \"" + key + L"\" outside any node");
    ++m_leaves;
    m_open.back()->AddLeaf(new CLeaf(key, value, m_separator));
    return true;
}

// Splits at '\n' and stops at the first fault. A text ending in '\n' gives one more, empty line,
// which parseLine ignores.
bool Parser::parse(std::wstring_view text, CNode& out, PrdError& error)
{
    bool ok = true;
    std::size_t begin = 0;
    m_line = 0;
    while (ok && begin <= text.size()) {
        const std::size_t end = text.find(L'\n', begin);
        const std::wstring_view line =
            text.substr(begin, end == std::wstring_view::npos ? std::wstring_view::npos : end - begin);
        ok = parseNext(line);
        if (end == std::wstring_view::npos)
            break;
        begin = end + 1;
    }
    return finish(ok, out, error);
}

// Makes the checks that need the whole text: all nodes closed, a root present, the counts as
// declared. Each runs only if nothing failed before, so the first fault is the one reported.
bool Parser::finish(bool ok, CNode& out, PrdError& error)
{
    if (ok && !m_open.empty())
        ok = fail(L"node \"" + m_open.back()->GetName() + L"\" opened on line " +
                  std::to_wstring(m_openLines.back()) + L" is not closed (text cut off?)");
    if (ok && !m_root)
        ok = fail(L"no root node");
    if (ok && m_hasCounts &&
        ((m_declaredNodes >= 0 && m_declaredNodes != m_nodes) || (m_declaredLeaves >= 0 && m_declaredLeaves != m_leaves))) {
        // The counts stand in the header, so the error points there and not at the last line.
        m_line = 1;
        ok = fail(L"header counts " + std::to_wstring(m_declaredNodes) + L" nodes and " +
                  std::to_wstring(m_declaredLeaves) + L" leaves, the text holds " + std::to_wstring(m_nodes) +
                  L" nodes and " + std::to_wstring(m_leaves) + L" leaves");
    }
    if (!ok) {
        error = m_error;
        return false;
    }
    // The one place that changes out; after any failure the caller's node is as it was.
    out.TakeContentFrom(*m_root);
    return true;
}

// Writes the leaves before the children, each level indented by two blanks that the parser strips
// again. A node with an empty name is written as "[]" and "[/]", which the parser also accepts.
void writeNode(const CNode& node, int depth, std::wstring& out)
{
    const std::wstring indent(static_cast<std::size_t>(depth) * 2, L' ');
    const std::wstring name = escapeField(node.GetName(), Field::Name);
    out += indent + L"[" + name + L"]\n";
    for (int i = 0; i < node.NrOfLeaves(); ++i) {
        const CLeaf* leaf = node.GetLeafAt(i);
        out += indent + L"  " + escapeField(leaf->GetKey(), Field::Key) + L"=" +
               escapeField(leaf->GetValue(), Field::Value) + L"\n";
    }
    for (int i = 0; i < node.NrOfChildren(); ++i)
        writeNode(*node.GetChildAt(i), depth + 1, out);
    // A name that starts with '/' is written "\/..." on open; the close line keeps it
    // readable as "[/\/...]".
    out += indent + L"[/" + name + L"]\n";
}

// Adds to the caller's totals, which must start at 0. The node itself is counted: a root with two
// childless children makes 3 nodes.
void countTree(const CNode& node, long long& nodes, long long& leaves)
{
    ++nodes;
    leaves += node.NrOfLeaves();
    for (int i = 0; i < node.NrOfChildren(); ++i)
        countTree(*node.GetChildAt(i), nodes, leaves);
}

}  // namespace

std::wstring PrdError::text() const
{
    if (line > 0)
        return source + L", line " + std::to_wstring(line) + L": " + message;
    return source + L": " + message;
}

bool readPrdText(std::wstring_view text, const std::wstring& source, wchar_t separator, CNode& out, PrdError& error)
{
    Parser parser(source, separator);
    return parser.parse(text, out, error);
}

bool readPrdBytes(std::string_view bytes, const std::wstring& source, wchar_t separator, CNode& out, PrdError& error)
{
    // A UTF-8 byte order mark would otherwise stand before "#PRD" and hide the header.
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
        bytes.remove_prefix(3);
    // Decoded a line at a time ("\n" is no part of any other character's bytes), so that a
    // large file is never held twice. Invalid UTF-8 anywhere is the fault reported, before any
    // fault of the text: the lines after a text fault are still decoded.
    Parser parser(source, separator);
    bool ok = true;
    int lineNumber = 0;
    std::size_t begin = 0;
    while (begin <= bytes.size()) {
        const std::size_t end = bytes.find('\n', begin);
        const std::string_view lineBytes =
            bytes.substr(begin, end == std::string_view::npos ? std::string_view::npos : end - begin);
        ++lineNumber;
        std::size_t bad = 0;
        const std::optional<std::wstring> line = fromUtf8(lineBytes, &bad);
        if (!line) {
            error.source = source;
            error.line = lineNumber;
            error.message = L"invalid UTF-8 (byte " + std::to_wstring(begin + bad + 1) + L" of the file)";
            return false;
        }
        // After a fault the parser gets no more lines, so its error and line number stay those of
        // the first fault while the decoding goes on.
        if (ok)
            ok = parser.parseNext(*line);
        if (end == std::string_view::npos)
            break;
        begin = end + 1;
    }
    return parser.finish(ok, out, error);
}

bool readPrdFile(const std::wstring& path, wchar_t separator, CNode& out, PrdError& error)
{
    std::string bytes;
    std::wstring fault;
    if (!readRegularFile(path, bytes, &fault)) {
        error.source = path;
        // No line has been read yet, so the message names the file alone.
        error.line = 0;
        error.message = fault;
        return false;
    }
    return readPrdBytes(bytes, path, separator, out, error);
}

std::wstring writePrdText(const CNode& root)
{
    long long nodes = 0;
    long long leaves = 0;
    // The header comes first in the text, so the counts must be known before any node is written.
    countTree(root, nodes, leaves);
    std::wstring out = L"#PRD " + std::to_wstring(kPrdVersion) + L" nodes=" + std::to_wstring(nodes) +
                       L" leaves=" + std::to_wstring(leaves) + L"\n";
    writeNode(root, 0, out);
    return out;
}

bool writePrdFile(const std::wstring& path, const CNode& root, std::wstring* errorText)
{
    std::wstring fault;
    const bool ok = writeRegularFile(path, toUtf8(writePrdText(root)), &fault);
    if (!ok && errorText)
        *errorText = path + L": cannot write the file (" + fault + L")";
    return ok;
}

// Compares names, keys, values and the order of leaves and children; the same leaves in another
// order make the trees unequal. Comparing the numbers first keeps every index below valid for both
// trees.
bool treesEqual(const CNode& a, const CNode& b)
{
    if (a.GetName() != b.GetName() || a.NrOfLeaves() != b.NrOfLeaves() || a.NrOfChildren() != b.NrOfChildren())
        return false;
    for (int i = 0; i < a.NrOfLeaves(); ++i) {
        if (a.GetLeafAt(i)->GetKey() != b.GetLeafAt(i)->GetKey() || a.GetLeafAt(i)->GetValue() != b.GetLeafAt(i)->GetValue())
            return false;
    }
    for (int i = 0; i < a.NrOfChildren(); ++i) {
        if (!treesEqual(*a.GetChildAt(i), *b.GetChildAt(i)))
            return false;
    }
    return true;
}

}  // namespace basekit
