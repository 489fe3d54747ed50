// The text form of node trees (".prd" files and node-tree strings).
//
//   #PRD 1 nodes=3 leaves=4        header: format version, counts (optional when hand-written)
//   [Root name]                    opens a node (the first one is the root)
//     key=value                    a leaf of the open node: key, '=', raw value text
//     [Child]
//       DN=100:114.3:3.6
//     [/Child]                     closes the open node ("[/]" also closes it)
//   [/Root name]
//
// Files are UTF-8 (a leading byte-order mark is skipped), lines end with LF (CR LF read too).
// Indentation is ignored; blank lines and lines starting with '#' (after the header) are
// skipped. Escapes, so that every text survives a round trip: "\\" backslash, "\n" LF,
// "\r" CR, "\t" tab, "\s" space, "\=" '=', "\[" '[', "\#" '#', "\/" '/', "\u{HEX}" any
// other character by its code (1 to 8 hex digits). The writer escapes '=' in keys, a
// leading blank, '[' or '#' of a key, a leading blank or '/' of a node name, and every
// control character but a tab inside a value.
// The reader refuses bad input with the source name, the line and the fault, and never
// changes the target node then: invalid UTF-8, an unknown or cut escape, a leaf outside a
// node, a close without an open node or naming another node, a node left open at the end,
// a second root, nesting deeper than kMaxDepth, a header of a newer version or whose
// counts differ from the content.
#pragma once

#include <string>
#include <string_view>

class CNode;

namespace basekit {

constexpr int kPrdVersion = 1;
constexpr int kPrdMaxDepth = 512;

struct PrdError {
    std::wstring source;   // file name or "<string>"
    int line = 0;          // 1-based; 0 when the fault is not on a line (file not found)
    std::wstring message;
    std::wstring text() const;
};

// Parse into out (which must be empty); on failure out is left empty.
bool readPrdText(std::wstring_view text, const std::wstring& source, wchar_t separator, CNode& out, PrdError& error);
bool readPrdBytes(std::string_view bytes, const std::wstring& source, wchar_t separator, CNode& out, PrdError& error);
bool readPrdFile(const std::wstring& path, wchar_t separator, CNode& out, PrdError& error);

std::wstring writePrdText(const CNode& root);
// Written to a temporary file beside the target, then renamed over it.
bool writePrdFile(const std::wstring& path, const CNode& root, std::wstring* errorText);

// Same names, same leaves (key and raw value) and same children, in order.
bool treesEqual(const CNode& a, const CNode& b);

}  // namespace basekit
