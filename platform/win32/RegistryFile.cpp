/*
 * Turns the registry's text form into a Tree of keys and back, and holds the lookups and edits on
 * that tree. parse cuts the text into lines, leads a key line to its node through splitKeyPath and
 * Key::subkey, and hands a value line to parseValueLine, which drives a LineReader from left to
 * right. Values go to the node of the latest key line, so the order of lines carries meaning. The
 * result is built in a separate Tree and moved to the caller at the end. write walks the tree
 * depth first through writeKey, in the forms that LineReader accepts.
 */
#include "RegistryFile.h"

#include "WinText.h"

#include <cstdio>

namespace nvkRegistry {

namespace {

constexpr const char* kHeader = "NORVAK REGISTRY 1";
constexpr const wchar_t* kRootNames[] = {L"HKEY_CLASSES_ROOT", L"HKEY_CURRENT_USER", L"HKEY_LOCAL_MACHINE",
                                         L"HKEY_USERS"};

// Roots, subkeys and values all compare through here, so "Software" finds "SOFTWARE" in each of
// them. Names of different length are told apart before the lowering.
bool sameName(std::wstring_view a, std::wstring_view b)
{
    return a.size() == b.size() && nvkWinText::asciiLower(a) == nvkWinText::asciiLower(b);
}

// Returns the text with its quotes, in the form readQuoted takes. A line break has to be escaped
// because parse splits lines before it looks at quotes. Characters are converted one at a time,
// which relies on one wchar_t holding a whole code point. Code 1 becomes \x{1}, for example.
std::string escapeText(std::wstring_view text)
{
    std::string out = "\"";
    for (wchar_t c : text) {
        switch (c) {
        case L'\\': out += "\\\\"; break;
        case L'"': out += "\\\""; break;
        case L'\n': out += "\\n"; break;
        case L'\r': out += "\\r"; break;
        case L'\t': out += "\\t"; break;
        default:
            if (c < 0x20 || c == 0x7F) {
                char buffer[16];
                std::snprintf(buffer, sizeof buffer, "\\x{%X}", static_cast<unsigned>(c));
                out += buffer;
            } else {
                out += nvkWinText::toUtf8(std::wstring_view(&c, 1));
            }
        }
    }
    return out + "\"";
}

std::string hexBytes(const std::vector<BYTE>& bytes)
{
    std::string out;
    char buffer[4];
    // The comma goes before each byte but the first: 1, 255, 0 gives 01,ff,00. A trailing comma
    // would be refused by readHexBytes.
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        std::snprintf(buffer, sizeof buffer, "%02x", bytes[i]);
        if (i)
            out += ',';
        out += buffer;
    }
    return out;
}

void writeKey(const Key& key, const std::string& path, bool isRoot, std::string& out)
{
    // A root without values gets no line, since the Tree constructor makes the roots anyway. A
    // subkey gets its line even when it has no values, or an empty key would be lost on the next
    // read.
    if (!isRoot || !key.values.empty()) {
        out += "[" + path + "]\n";
        for (const auto& value : key.values) {
            out += value.name.empty() ? std::string("@") : escapeText(value.name);
            out += '=';
            switch (value.type) {
            case REG_SZ: out += "sz:" + escapeText(value.text); break;
            case REG_EXPAND_SZ: out += "expand_sz:" + escapeText(value.text); break;
            case REG_DWORD: {
                char buffer[16];
                std::snprintf(buffer, sizeof buffer, "dword:%08x", value.number);
                out += buffer;
                break;
            }
            case REG_BINARY: out += "hex:" + hexBytes(value.bytes); break;
            // The type number is written in decimal, as readTypeNumber expects: type 11 becomes
            // hex(11): and its bytes.
            default: out += "hex(" + std::to_string(value.type) + "):" + hexBytes(value.bytes); break;
            }
            out += '\n';
        }
    }
    for (const auto& sub : key.subkeys)
        writeKey(*sub, path + "\\" + nvkWinText::toUtf8(sub->name), false, out);
}

// One line of the file, read left to right; each reader returns false on a fault.
class LineReader {
public:
    // Keeps a view, not a copy: the line's text must outlive the reader.
    explicit LineReader(std::string_view line) : m_line(line) {}

    bool atEnd() const { return m_pos >= m_line.size(); }
    bool take(char c)
    {
        if (atEnd() || m_line[m_pos] != c)
            return false;
        ++m_pos;
        return true;
    }
    // substr stops at the end of the line, so a word longer than the rest simply does not match.
    // The position stays put on a miss, which lets parseValueLine try one prefix after another.
    bool takeWord(std::string_view word)
    {
        if (m_line.substr(m_pos, word.size()) != word)
            return false;
        m_pos += word.size();
        return true;
    }

    // Gathers UTF-8 bytes in `raw` and converts them together at the closing quote, because a
    // character of several bytes passes through the loop one byte at a time.
    bool readQuoted(std::wstring& text, std::string& error)
    {
        if (!take('"')) {
            error = "expected '\"'";
            return false;
        }
        std::string raw;
        while (true) {
            if (atEnd()) {
                error = "text without closing '\"'";
                return false;
            }
            const char c = m_line[m_pos++];
            if (c == '"')
                break;
            // Without the cast, bytes from 0x80 up would be negative where char is signed, and
            // non-ASCII text would be taken for control characters.
            if (static_cast<unsigned char>(c) < 0x20) {
                error = "control character inside a text";
                return false;
            }
            if (c != '\\') {
                raw += c;
                continue;
            }
            if (atEnd()) {
                error = "escape at end of line";
                return false;
            }
            const char e = m_line[m_pos++];
            switch (e) {
            case '\\': raw += '\\'; break;
            case '"': raw += '"'; break;
            case 'n': raw += '\n'; break;
            case 'r': raw += '\r'; break;
            case 't': raw += '\t'; break;
            case 'x': {
                if (!take('{')) {
                    error = "expected '{' after \\x";
                    return false;
                }
                unsigned long code = 0;
                int digits = 0;
                while (!atEnd() && m_line[m_pos] != '}') {
                    const int d = hexDigit(m_line[m_pos++]);
                    // Six digits at most keep `code` within 24 bits, so the multiplication below
                    // cannot overflow.
                    if (d < 0 || ++digits > 6) {
                        error = "bad \\x{...} escape";
                        return false;
                    }
                    code = code * 16 + static_cast<unsigned long>(d);
                }
                // Refuses a missing brace, empty braces, and numbers that are no Unicode
                // character: above 0x10FFFF, or a surrogate from 0xD800 to 0xDFFF. \x{41} passes
                // and gives "A".
                if (!take('}') || digits == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
                    error = "bad \\x{...} escape";
                    return false;
                }
                const wchar_t w = static_cast<wchar_t>(code);
                raw += nvkWinText::toUtf8(std::wstring_view(&w, 1));
                break;
            }
            default:
                error = std::string("unknown escape \\") + e;
                return false;
            }
        }
        text = nvkWinText::fromUtf8(raw);
        // Converting back must give the same bytes; a difference shows that the conversion could
        // not represent the input.
        if (nvkWinText::toUtf8(text) != raw) {
            error = "text is not valid UTF-8";
            return false;
        }
        return true;
    }

    // Expects `bytes` to be empty on entry, since a filled vector makes it ask for a comma first.
    // Nothing after the prefix is valid and means zero bytes; "01," fails because the comma must
    // be followed by two digits.
    bool readHexBytes(std::vector<BYTE>& bytes, std::string& error)
    {
        while (!atEnd()) {
            if (!bytes.empty() && !take(',')) {
                error = "expected ',' between bytes";
                return false;
            }
            if (m_pos + 2 > m_line.size()) {
                error = "byte needs two hex digits";
                return false;
            }
            const int high = hexDigit(m_line[m_pos]);
            const int low = hexDigit(m_line[m_pos + 1]);
            if (high < 0 || low < 0) {
                error = "bad hex digit";
                return false;
            }
            bytes.push_back(static_cast<BYTE>(high * 16 + low));
            m_pos += 2;
        }
        return true;
    }

    bool readDword(DWORD& number, std::string& error)
    {
        // The exact length also covers the reads in the loop, which do not test for the end of the
        // line. "0000002a" gives 42.
        if (m_line.size() - m_pos != 8) {
            error = "dword needs exactly eight hex digits";
            return false;
        }
        number = 0;
        for (int i = 0; i < 8; ++i) {
            const int d = hexDigit(m_line[m_pos++]);
            if (d < 0) {
                error = "bad hex digit";
                return false;
            }
            number = number * 16 + static_cast<DWORD>(d);
        }
        return true;
    }

    bool readTypeNumber(DWORD& type, std::string& error)
    {
        unsigned long long value = 0;
        int digits = 0;
        while (!atEnd() && m_line[m_pos] >= '0' && m_line[m_pos] <= '9') {
            value = value * 10 + static_cast<unsigned>(m_line[m_pos++] - '0');
            // Tested after each digit, so the 64-bit sum cannot overflow before the limit is
            // noticed: 4294967295 passes, 4294967296 does not.
            if (++digits > 10 || value > 0xFFFFFFFFull) {
                error = "bad value type number";
                return false;
            }
        }
        if (!digits) {
            error = "bad value type number";
            return false;
        }
        type = static_cast<DWORD>(value);
        return true;
    }

private:
    static int hexDigit(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    std::string_view m_line;
    std::size_t m_pos = 0;
};

// Fills `value` as it goes, so its content is of no use after a false return. The type prefix
// decides which of text, number and bytes is set.
bool parseValueLine(std::string_view line, Value& value, std::string& error)
{
    LineReader reader(line);
    if (reader.take('@')) {
        value.name.clear();
    } else if (!reader.readQuoted(value.name, error)) {
        return false;
    }
    if (!reader.take('=')) {
        error = "expected '=' after the value name";
        return false;
    }
    if (reader.takeWord("sz:")) {
        value.type = REG_SZ;
        if (!reader.readQuoted(value.text, error))
            return false;
    } else if (reader.takeWord("expand_sz:")) {
        value.type = REG_EXPAND_SZ;
        if (!reader.readQuoted(value.text, error))
            return false;
    } else if (reader.takeWord("dword:")) {
        value.type = REG_DWORD;
        if (!reader.readDword(value.number, error))
            return false;
    } else if (reader.takeWord("hex:")) {
        value.type = REG_BINARY;
        if (!reader.readHexBytes(value.bytes, error))
            return false;
    } else if (reader.takeWord("hex(")) {
        if (!reader.readTypeNumber(value.type, error))
            return false;
        if (!reader.takeWord("):")) {
            error = "expected \"):\" after the value type";
            return false;
        }
        // These four types are written from text, number or bytes by their own forms. Type 1 read
        // as hex(1) would put its content in `bytes`, and writeKey would then write an empty text.
        if (value.type == REG_SZ || value.type == REG_EXPAND_SZ || value.type == REG_DWORD ||
            value.type == REG_BINARY) {
            error = "value type " + std::to_string(value.type) + " must use its own form";
            return false;
        }
        if (!reader.readHexBytes(value.bytes, error))
            return false;
    } else {
        error = "unknown value type";
        return false;
    }
    if (!reader.atEnd()) {
        error = "unexpected text after the value";
        return false;
    }
    return true;
}

}  // namespace

// The tree keeps ownership; the pointer holds until that key or one above it is removed.
Key* Key::findSubkey(std::wstring_view wanted) const
{
    for (const auto& sub : subkeys)
        if (sameName(sub->name, wanted))
            return sub.get();
    return nullptr;
}

// The new key lives behind a unique_ptr, so references to its siblings stay valid when the vector
// grows. The name is taken as given; parse has it checked by splitKeyPath beforehand.
Key& Key::subkey(std::wstring_view wanted)
{
    if (Key* found = findSubkey(wanted))
        return *found;
    subkeys.push_back(std::make_unique<Key>());
    subkeys.back()->name = std::wstring(wanted);
    return *subkeys.back();
}

// Destroys everything below the key as well, so pointers to keys or values inside it end here.
bool Key::removeSubkey(std::wstring_view wanted)
{
    for (auto it = subkeys.begin(); it != subkeys.end(); ++it) {
        if (sameName((*it)->name, wanted)) {
            subkeys.erase(it);
            return true;
        }
    }
    return false;
}

// Points into the `values` vector: adding or removing a value of this key can make the pointer
// stale.
Value* Key::findValue(std::wstring_view wanted)
{
    for (auto& value : values)
        if (sameName(value.name, wanted))
            return &value;
    return nullptr;
}

bool Key::removeValue(std::wstring_view wanted)
{
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (sameName(it->name, wanted)) {
            values.erase(it);
            return true;
        }
    }
    return false;
}

Tree::Tree()
{
    for (const wchar_t* name : kRootNames) {
        m_roots.push_back(std::make_unique<Key>());
        m_roots.back()->name = name;
    }
}

Key* Tree::root(std::wstring_view name) const
{
    for (const auto& r : m_roots)
        if (sameName(r->name, name))
            return r.get();
    return nullptr;
}

// An empty path gives the root itself. An unknown root and a missing part both end in null.
Key* Tree::find(std::wstring_view rootName, const std::vector<std::wstring>& path) const
{
    Key* key = root(rootName);
    for (const auto& part : path) {
        if (!key)
            return nullptr;
        key = key->findSubkey(part);
    }
    return key;
}

// Backslash separates parts and brackets enclose the path in the file, so a name holding them
// could not be read back the same. Control characters are refused too, as key lines have no
// escapes.
bool isValidKeyName(std::wstring_view name)
{
    if (name.empty() || name.size() > 255)
        return false;
    for (wchar_t c : name)
        if (c < 0x20 || c == 0x7F || c == L'\\' || c == L'[' || c == L']')
            return false;
    return true;
}

// An empty path succeeds with no parts, which is why parse tests for that separately. After a
// false return `parts` holds the names before the bad one.
bool splitKeyPath(std::wstring_view path, std::vector<std::wstring>& parts)
{
    parts.clear();
    std::size_t start = 0;
    while (start < path.size()) {
        auto end = path.find(L'\\', start);
        if (end == std::wstring_view::npos)
            end = path.size();
        const std::wstring_view part = path.substr(start, end - start);
        if (!isValidKeyName(part))
            return false;
        parts.emplace_back(part);
        // For "A\B\" this steps to 2 and then to 4, the length, so the loop ends without an empty
        // last part. In "A\\B" it lands on the second backslash and the empty part fails.
        start = end + 1;
    }
    return true;
}

bool parse(std::string_view text, const std::string& fileName, Tree& tree, std::string& error)
{
    Tree result;
    Key* current = nullptr;
    bool headerSeen = false;
    std::size_t lineNumber = 0;
    std::size_t start = 0;
    // Reads lineNumber by reference, so the message carries the line being handled at the time of
    // the call.
    auto fail = [&](const std::string& what) {
        error = "registry file '" + fileName + "' line " + std::to_string(lineNumber) + ": " + what;
        return false;
    };
    while (start < text.size()) {
        auto end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        // Skipped before the header test, so comments may stand above the header; they still count
        // as lines in messages.
        if (line.empty() || line.front() == ';' || line.front() == '#')
            continue;
        if (!headerSeen) {
            if (line != kHeader)
                return fail("expected the first line \"" + std::string(kHeader) + "\"");
            headerSeen = true;
            continue;
        }
        if (line.front() == '[') {
            if (line.size() < 3 || line.back() != ']')
                return fail("key line must be \"[path]\"");
            const std::wstring path = nvkWinText::fromUtf8(line.substr(1, line.size() - 2));
            if (nvkWinText::toUtf8(path) != line.substr(1, line.size() - 2))
                return fail("key path is not valid UTF-8");
            std::vector<std::wstring> parts;
            if (!splitKeyPath(path, parts) || parts.empty())
                return fail("bad key path");
            Key* key = result.root(parts.front());
            if (!key)
                return fail("unknown root key");
            // Existing keys are reused, so a path that appears twice continues the same key.
            for (std::size_t i = 1; i < parts.size(); ++i)
                key = &key->subkey(parts[i]);
            current = key;
            continue;
        }
        if (!current)
            return fail("value before the first key line");
        Value value;
        std::string what;
        if (!parseValueLine(line, value, what))
            return fail(what);
        // Ignores case and looks at the whole key, so it also catches a repeat under a second line
        // for the same path.
        if (current->findValue(value.name))
            return fail("value defined twice in one key");
        current->values.push_back(std::move(value));
    }
    // Text made up of comments and blank lines ends up here. An empty text passes and gives a tree
    // with bare roots.
    if (!headerSeen && !text.empty()) {
        lineNumber = 1;
        return fail("expected the first line \"" + std::string(kHeader) + "\"");
    }
    tree = std::move(result);
    return true;
}

std::string write(const Tree& tree)
{
    std::string out = std::string(kHeader) + "\n";
    for (const auto& root : tree.roots())
        writeKey(*root, nvkWinText::toUtf8(root->name), true, out);
    return out;
}

}  // namespace nvkRegistry
