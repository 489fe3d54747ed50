#include "acutWcMatch.h"

#include <cwctype>
#include <unordered_map>
#include <vector>

#include "AcEdInput.h"

namespace {

// One element of a compiled alternative.
struct Element {
    enum Kind { kLiteral, kAnySequence, kAnyChar, kDigit, kLetter, kOther, kSet } kind = kLiteral;
    wchar_t literal = 0;                              // kLiteral, folded
    std::vector<std::pair<wchar_t, wchar_t>> ranges;  // kSet, folded
    bool negated = false;                             // kSet: "[~...]"
};

struct Alternative {
    bool negated = false;
    std::vector<Element> elements;
};

bool isLetter(wchar_t c)
{
    if (std::iswalpha(static_cast<wint_t>(c))) return true;
    // Latin-1 and Latin Extended-A letters, also where the C locale does not know them.
    return c >= 0xC0 && c <= 0x17F && c != 0xD7 && c != 0xF7;
}

bool isDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// Reads a bracket set starting after "["; false when it is not closed (the caller then
// takes the "[" literally).
bool readSet(const std::wstring& pattern, std::size_t& pos, Element& element)
{
    std::size_t i = pos;
    element = Element{};
    element.kind = Element::kSet;
    if (i < pattern.size() && pattern[i] == L'~') {
        element.negated = true;
        ++i;
    }
    bool first = true;
    while (i < pattern.size()) {
        wchar_t c = pattern[i];
        if (c == L']' && !first) {
            pos = i + 1;
            return true;
        }
        first = false;
        if (c == L'`' && i + 1 < pattern.size()) c = pattern[++i];
        ++i;
        wchar_t high = c;
        // "a-z": a range unless "-" is the last character before "]".
        if (i + 1 < pattern.size() && pattern[i] == L'-' && pattern[i + 1] != L']') {
            high = pattern[i + 1];
            if (high == L'`' && i + 2 < pattern.size()) {
                high = pattern[i + 2];
                ++i;
            }
            i += 2;
        }
        wchar_t low = arxFoldCase(c);
        high = arxFoldCase(high);
        if (high < low) std::swap(low, high);
        element.ranges.emplace_back(low, high);
    }
    return false;
}

Alternative compile(const std::wstring& pattern)
{
    Alternative alternative;
    std::size_t i = 0;
    if (!pattern.empty() && pattern[0] == L'~') {
        alternative.negated = true;
        i = 1;
    }
    while (i < pattern.size()) {
        wchar_t c = pattern[i++];
        Element element;
        switch (c) {
        case L'*':
            // Runs of stars are one star.
            if (!alternative.elements.empty() && alternative.elements.back().kind == Element::kAnySequence) continue;
            element.kind = Element::kAnySequence;
            break;
        case L'?': element.kind = Element::kAnyChar; break;
        case L'#': element.kind = Element::kDigit; break;
        case L'@': element.kind = Element::kLetter; break;
        case L'.': element.kind = Element::kOther; break;
        case L'[':
            if (!readSet(pattern, i, element)) {
                element = Element{};
                element.literal = arxFoldCase(L'[');
            }
            break;
        case L'`':
            element.literal = arxFoldCase(i < pattern.size() ? pattern[i++] : L'`');
            break;
        default: element.literal = arxFoldCase(c); break;
        }
        alternative.elements.push_back(std::move(element));
    }
    return alternative;
}

bool matchesOne(const Element& element, wchar_t c)
{
    switch (element.kind) {
    case Element::kLiteral: return arxFoldCase(c) == element.literal;
    case Element::kAnySequence:
    case Element::kAnyChar: return true;
    case Element::kDigit: return isDigit(c);
    case Element::kLetter: return isLetter(c);
    case Element::kOther: return !isDigit(c) && !isLetter(c);
    case Element::kSet: {
        wchar_t folded = arxFoldCase(c);
        bool inSet = false;
        for (const auto& [low, high] : element.ranges) {
            if (folded >= low && folded <= high) {
                inSet = true;
                break;
            }
        }
        return inSet != element.negated;
    }
    }
    return false;
}

// Classic star matching with one backtrack point: linear in practice, never exponential.
bool matches(const std::vector<Element>& elements, const std::wstring& text)
{
    std::size_t e = 0, t = 0;
    std::size_t starElement = std::wstring::npos, starText = 0;
    while (t < text.size()) {
        if (e < elements.size() && elements[e].kind == Element::kAnySequence) {
            starElement = e++;
            starText = t;
        } else if (e < elements.size() && matchesOne(elements[e], text[t])) {
            ++e;
            ++t;
        } else if (starElement != std::wstring::npos) {
            e = starElement + 1;
            t = ++starText;
        } else {
            return false;
        }
    }
    while (e < elements.size() && elements[e].kind == Element::kAnySequence) ++e;
    return e == elements.size();
}

// Splits at commas outside brackets and not escaped.
std::vector<std::wstring> splitAlternatives(const std::wstring& pattern)
{
    std::vector<std::wstring> parts(1);
    bool inSet = false;
    std::size_t setStart = 0;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        wchar_t c = pattern[i];
        if (c == L'`' && i + 1 < pattern.size()) {
            parts.back() += c;
            parts.back() += pattern[++i];
            continue;
        }
        if (!inSet && c == L',') {
            parts.emplace_back();
            continue;
        }
        if (!inSet && c == L'[') {
            // Only a closed bracket protects its commas.
            std::size_t j = i + 1;
            if (j < pattern.size() && pattern[j] == L'~') ++j;
            if (j < pattern.size() && pattern[j] == L']') ++j;
            while (j < pattern.size() && pattern[j] != L']') j += pattern[j] == L'`' ? 2 : 1;
            if (j < pattern.size()) {
                inSet = true;
                setStart = i;
            }
        } else if (inSet && c == L']') {
            std::size_t afterOpen = setStart + 1;
            if (afterOpen < pattern.size() && pattern[afterOpen] == L'~') ++afterOpen;
            if (i != afterOpen) inSet = false;
        }
        parts.back() += c;
    }
    return parts;
}

// The compiled alternatives of a pattern. Callers match one pattern against many names in a
// row (a selection filter against every entity, a block-name mask against every linked
// entity), so the patterns compiled last are kept; compiling depends on the pattern alone.
const std::vector<Alternative>& compiledPattern(const std::wstring& pattern)
{
    thread_local std::unordered_map<std::wstring, std::vector<Alternative>> compiled;
    auto found = compiled.find(pattern);
    if (found != compiled.end()) return found->second;
    // A session that builds many patterns (names from data) starts afresh rather than growing.
    if (compiled.size() >= 64) compiled.clear();
    std::vector<Alternative> alternatives;
    for (const std::wstring& part : splitAlternatives(pattern)) alternatives.push_back(compile(part));
    return compiled.emplace(pattern, std::move(alternatives)).first->second;
}

}  // namespace

wchar_t arxFoldCase(wchar_t c)
{
    if (c >= L'a' && c <= L'z') return static_cast<wchar_t>(c - 32);
    if (c < 0x80) return c;
    // Latin-1 small letters except the division sign; "ß" and "ÿ" stay as they are.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<wchar_t>(c - 32);
    return static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
}

bool arxWcMatch(const std::wstring& text, const std::wstring& pattern)
{
    for (const Alternative& alternative : compiledPattern(pattern)) {
        if (matches(alternative.elements, text) != alternative.negated) return true;
    }
    return false;
}

bool arxWcMatchAnyName(const std::vector<std::wstring>& names, const std::wstring& pattern)
{
    for (const Alternative& alternative : compiledPattern(pattern)) {
        bool anyName = false;
        for (const std::wstring& name : names) {
            if (matches(alternative.elements, name)) {
                anyName = true;
                break;
            }
        }
        if (anyName != alternative.negated) return true;
    }
    return false;
}

int acutWcMatch(const wchar_t* string, const wchar_t* pattern)
{
    if (!string || !pattern) return RTERROR;
    return arxWcMatch(string, pattern) ? RTNORM : RTERROR;
}
