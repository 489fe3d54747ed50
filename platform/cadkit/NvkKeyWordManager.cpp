/*
 * Turns a menu text into a tree of items, a keyword list and lookup tables, and answers typed
 * words, list numbers and state changes from them. init keeps each parse in a table of its thread,
 * so managers of an equal text share one NvkParsedMenu. setMenuItemState writes variants into that
 * shared parse without a lock and then points the manager at the fitting one, so a manager belongs
 * to the thread that called init. Typed words are answered from the tables, while a context-menu
 * pick walks the current items because it has to skip disabled entries.
 */
#include "NvkKeyWordManager.h"

#include <cwctype>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>

#include "AcEdInput.h"
#include "HostInput.h"
#include "HostLog.h"

namespace {

constexpr wchar_t kEscape = L'\\';

// EscapeMenuText writes a "\" before exactly this set, and unescape and the parser read back
// exactly this set. Both directions must keep asking here, or escaped data would no longer come
// back unchanged.
bool isMenuSpecial(wchar_t c) { return c == L'<' || c == L'>' || c == L'|' || c == L',' || c == kEscape; }

// Works character by character, so the length stays the same. Table keys and typed words must both
// pass through it to meet.
std::wstring upper(const std::wstring& text)
{
    std::wstring out = text;
    for (wchar_t& c : out) c = static_cast<wchar_t>(std::towupper(c));
    return out;
}

bool sameText(const CString& a, const CString& b) { return upper(a.str()) == upper(b.str()); }

std::wstring trimmed(const std::wstring& text)
{
    // A text of blanks moves first up to last and gives an empty string.
    std::size_t first = 0, last = text.size();
    while (first < last && std::iswspace(text[first])) ++first;
    while (last > first && std::iswspace(text[last - 1])) --last;
    return text.substr(first, last - first);
}

// Reads escapes: "\<", "\>", "\|", "\\" become the character; any other "\" stays.
std::wstring unescape(const std::wstring& text)
{
    std::wstring out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == kEscape && i + 1 < text.size() && isMenuSpecial(text[i + 1])) {
            // Steps onto the escaped character, and the loop's own step then passes it. So "\\|"
            // gives one "\" and the bar after it is read afresh.
            out += text[++i];
            continue;
        }
        out += text[i];
    }
    return out;
}

// Position of the first "|CMD|" that is not escaped; npos when none.
std::size_t findCommandMarker(const std::wstring& text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Jumping over the pair keeps "\|CMD|" in the prompt instead of ending it there.
        if (text[i] == kEscape && i + 1 < text.size() && isMenuSpecial(text[i + 1])) {
            ++i;
            continue;
        }
        // Near the end compare takes just the characters that are left, so a shorter tail differs
        // without reading past the text.
        if (text.compare(i, 5, L"|CMD|") == 0) return i;
    }
    return std::wstring::npos;
}

// Splits a raw (still escaped) keyword field at its first unescaped comma.
void splitAlias(const std::wstring& field, CString& word, CString& alias)
{
    // The field has to arrive raw, as unescaping first would make "\," look like the separator.
    // "Ende,E" gives the word "Ende" and the alias "E", "A\,B" the word "A,B" and no alias. Later
    // commas stay in the alias.
    std::size_t comma = std::wstring::npos;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] == kEscape && i + 1 < field.size() && isMenuSpecial(field[i + 1])) {
            ++i;
            continue;
        }
        if (field[i] == L',') {
            comma = i;
            break;
        }
    }
    if (comma == std::wstring::npos) {
        word = unescape(trimmed(field));
        alias.Empty();
        return;
    }
    word = unescape(trimmed(field.substr(0, comma)));
    alias = unescape(trimmed(field.substr(comma + 1)));
}

// Fills an item from the raw (still escaped) fields of one entry.
void fillItem(NvkMenuItem& item, const std::vector<std::wstring>& fields)
{
    // fields must hold at least one element, which readFields ensures. The number of fields picks
    // the form: "<A|Text||1>" has four with an empty third, so the second is the text and the last
    // the value. "<A|G|Text||1>" has five and falls to the last branch, where the second is the
    // global keyword and the third the text.
    const std::size_t n = fields.size();
    std::wstring keywordField = fields[0], globalField, text, value;
    bool hasValue = false;
    if (n == 1) {
        text = fields[0];
    } else if (n == 2) {
        text = fields[1];
    } else if (n == 3) {
        globalField = fields[1];
        text = fields[2];
    } else if (n == 4 && fields[2].empty()) {
        text = fields[1];
        value = fields[3];
        hasValue = true;
    } else {
        globalField = fields[1];
        text = fields[2];
        value = fields[n - 1];
        hasValue = true;
    }
    splitAlias(keywordField, item.keyword, item.alias);
    splitAlias(globalField, item.global, item.globalAlias);
    item.text = unescape(text);
    // The value must be stored, and hasValue set, before numericValue is asked below: it reads
    // both and answers 0 while hasValue is false. A blank value field counts as no value.
    item.value = unescape(trimmed(value));
    item.hasValue = hasValue && !item.value.IsEmpty();
    // The text comparison narrows the check mark to a plain "1". "01" also reads as the number 1
    // but leaves the state at 0.
    if (item.hasValue && item.numericValue() == 1 && item.value.str() == L"1") item.state |= kNvkMenuChecked;
}

// Reads the text behind "|CMD|" in one forward pass. An object serves one parse, since m_pos stays
// at the end afterwards.
class MenuParser {
public:
    explicit MenuParser(std::wstring text) : m_text(std::move(text)) {}

    std::vector<NvkMenuItem> parse()
    {
        std::vector<NvkMenuItem> root;
        // The last pointer is the list that takes the next item. root stays at the bottom, so
        // stack.back() is valid even after a surplus ">".
        std::vector<std::vector<NvkMenuItem>*> stack{&root};
        while (m_pos < m_text.size()) {
            wchar_t c = m_text[m_pos];
            if (c == kEscape && m_pos + 1 < m_text.size() && isMenuSpecial(m_text[m_pos + 1])) {
                m_pos += 2;  // an escaped character between entries is loose text
                continue;
            }
            if (c == L'>') {
                ++m_pos;
                if (stack.size() > 1) stack.pop_back();
                continue;
            }
            if (c != L'<') {
                ++m_pos;
                continue;
            }
            ++m_pos;
            bool closed = false;
            std::vector<std::wstring> fields = readFields(closed);
            NvkMenuItem item;
            // A separator skips fillItem and keeps empty fields and state 0, yet it still takes
            // one place in the list of states.
            if (closed && fields.size() == 1 && trimmed(fields[0]) == L"SEPARATOR") {  // an escaped one is text
                item.kind = NvkMenuItem::Kind::Separator;
                stack.back()->push_back(item);
                continue;
            }
            fillItem(item, fields);
            // Not closed and not at the end means that readFields stopped at a "<". An entry cut
            // off by the end of the text stays a plain entry. In "<M<A|a><B|b>>" M becomes the
            // title, A and B its children, and the last ">" closes M.
            if (!closed && m_pos < m_text.size()) {
                // Not closed before the next "<": a submenu title.
                item.kind = NvkMenuItem::Kind::SubMenu;
                stack.back()->push_back(item);
                // The pointer leads into the last element of the outer list. It holds because the
                // outer list does not grow until the submenu is popped; new items go to the
                // innermost list.
                stack.push_back(&stack.back()->back().children);
                continue;
            }
            stack.back()->push_back(item);
        }
        return root;
    }

private:
    // Reads fields up to an unescaped ">" (consumed; closed = true), "<" (not consumed) or the
    // end of the text.
    std::vector<std::wstring> readFields(bool& closed)
    {
        // Starting with one empty field makes fields.back() valid at once and gives fillItem its
        // fields[0], even for "<>".
        std::vector<std::wstring> fields(1);
        while (m_pos < m_text.size()) {
            wchar_t c = m_text[m_pos];
            if (c == kEscape && m_pos + 1 < m_text.size() && isMenuSpecial(m_text[m_pos + 1])) {
                fields.back() += m_text.substr(m_pos, 2);  // kept escaped until the field is split
                m_pos += 2;
                continue;
            }
            if (c == L'>') {
                ++m_pos;
                closed = true;
                return fields;
            }
            // The "<" is left unread so that parse sees it as the start of the submenu's first
            // entry.
            if (c == L'<') return fields;
            if (c == L'|') fields.emplace_back();
            else fields.back() += c;
            ++m_pos;
        }
        return fields;
    }

    const std::wstring m_text;
    std::size_t m_pos = 0;
};

// Sets the order that the keyword list, its 1-based numbers and entryKeywords all rely on. Entries
// without a keyword are left out here, though they do have a place among the states. The pointers
// last as long as the vectors in items.
void collectEntries(const std::vector<NvkMenuItem>& items, std::vector<const NvkMenuItem*>& out)
{
    for (const NvkMenuItem& item : items) {
        if (item.kind == NvkMenuItem::Kind::Entry && !item.keyword.IsEmpty()) out.push_back(&item);
        if (item.kind == NvkMenuItem::Kind::SubMenu) collectEntries(item.children, out);
    }
}

// Every item's state, submenus' children after their title, in menu order.
void collectStates(const std::vector<NvkMenuItem>& items, std::vector<int>& out)
{
    for (const NvkMenuItem& item : items) {
        out.push_back(item.state);
        if (item.kind == NvkMenuItem::Kind::SubMenu) collectStates(item.children, out);
    }
}

// Must walk in the same order as collectStates and collectPlaces. states needs one value per item,
// because index runs on without a bound check, and the caller starts it at 0.
void applyStates(std::vector<NvkMenuItem>& items, const std::vector<int>& states, std::size_t& index)
{
    for (NvkMenuItem& item : items) {
        item.state = states[index++];
        if (item.kind == NvkMenuItem::Kind::SubMenu) applyStates(item.children, states, index);
    }
}

// A keyword as one word of a keyword list.
CString listWord(const CString& keyword)
{
    const std::wstring& text = keyword.str();
    // A blank would split the word in two, and "_" marks the change from local to global keywords
    // in the list. "Neu 2" therefore goes in as "Neu.00202": the blank is ".0020", followed by the
    // 2.
    bool safe = !text.empty() && text[0] != L'_';
    for (wchar_t c : text) {
        if (std::iswspace(c)) safe = false;
    }
    return safe ? keyword : NKWM::EncodeKeyWord(keyword);
}

void describeItems(const std::vector<NvkMenuItem>& items, std::wstring& out)
{
    bool first = true;
    for (const NvkMenuItem& item : items) {
        // Leaving before the " / " is written keeps a separator from showing as an empty slot.
        // first belongs to one level, so a submenu's list starts without a slash.
        if (item.kind == NvkMenuItem::Kind::Separator) continue;
        if (!first) out += L" / ";
        first = false;
        if (item.kind == NvkMenuItem::Kind::SubMenu) {
            out += item.text.str() + L" { ";
            describeItems(item.children, out);
            out += L" }";
            continue;
        }
        out += item.keyword.str();
        if (item.text.str() != item.keyword.str()) out += L" \"" + item.text.str() + L"\"";
        if (!item.isEnabled()) out += L" (gesperrt)";
        if (item.isChecked()) out += L" (x)";
    }
}

}  // namespace

int NvkMenuItem::numericValue() const
{
    if (!hasValue) return 0;
    try {
        std::size_t used = 0;
        int number = std::stoi(value.str(), &used);
        // The whole text has to be the number: "12px" stops after two characters and gives 0. stoi
        // throws on a text without digits and on one too large for int, and both end as 0 as well.
        return used == value.str().size() ? number : 0;
    } catch (...) {
        return 0;
    }
}

int NvkMenuItem::virtualKey() const
{
    int number = numericValue();
    // This range and that of bitmapId do not overlap: 37 gives 37 here and 0 there, 300 the
    // reverse, and 0, 1 or a negative number gives 0 in both.
    return number >= 2 && number <= 255 ? number : 0;
}

int NvkMenuItem::bitmapId() const
{
    int number = numericValue();
    return number >= 256 ? number : 0;
}

// One menu text as parsed, with the variants of its items that managers have given other
// states. The items of a variant never change: a manager that changes a state moves to another.
// The tables are made with the parse, so a state change or a typed word finds its entries
// without walking the menu.
struct NvkParsedMenu {
    // placeList points into places: a parse is shared, never copied.
    NvkParsedMenu() = default;
    NvkParsedMenu(const NvkParsedMenu&) = delete;
    NvkParsedMenu& operator=(const NvkParsedMenu&) = delete;

    CString prompt;
    CString keywordList;
    // The keyword list read for matching, handed to every prompt that offers this menu.
    std::shared_ptr<const ArxKeywordList> keywordTable;
    // Kept so that init returns the same answer when it finds the text already parsed.
    bool hasCommands = false;
    // The items and states as parsed. init hands them to every manager, whatever variants other
    // managers have moved to since.
    std::shared_ptr<const std::vector<NvkMenuItem>> items;
    std::shared_ptr<const std::vector<int>> states;  // every item's state, as collectStates gives them
    std::map<std::vector<int>, std::pair<std::shared_ptr<const std::vector<NvkMenuItem>>,
                                         std::shared_ptr<const std::vector<int>>>>
        variants;
    // Entries by internal keyword: their places in the states, and the changes of state met so
    // far (from which states, by which bits, to which variant), so that a step setting its states
    // as the step before did finds each variant at once.
    struct Move {
        // Compared by address, not by content. Holding the pointer keeps that vector alive, so no
        // other vector can turn up at the same address while the move is kept.
        std::shared_ptr<const std::vector<int>> from;
        int state;
        int flag;
        std::shared_ptr<const std::vector<NvkMenuItem>> items;
        std::shared_ptr<const std::vector<int>> states;
    };
    struct Places {
        // Indices into the list of states. Variants differ in states but not in shape, so the same
        // indices fit each of them. Entries sharing a keyword are listed together and change
        // together.
        std::vector<std::size_t> at;
        std::vector<Move> moves;
    };
    std::unordered_map<std::wstring, Places> places;
    // The same entries in a list, for a menu of few entries: a step sets a handful of states, and
    // comparing lengths first finds a keyword sooner than hashing it.
    std::vector<std::pair<std::wstring, Places*>> placeList;
    Places* findPlaces(const std::wstring& keyword)
    {
        // An empty list means that there are more than 32 keywords or none at all, and the map
        // answers both cases.
        if (placeList.empty()) {
            auto found = places.find(keyword);
            return found == places.end() ? nullptr : &found->second;
        }
        for (auto& [word, at] : placeList) {
            if (word.size() == keyword.size() && word == keyword) return at;
        }
        return nullptr;
    }
    // The selectable entries' internal keywords in keyword-list order.
    std::vector<CString> entryKeywords;
    // What a typed word (upper case) names, in the order of matchEntry: a global keyword typed
    // with "_", an internal keyword, an alias, global keyword or list word, a display text.
    // Each answers the first entry in menu order.
    std::unordered_map<std::wstring, CString> byGlobal, byKeyword, byOther, byText;
};

namespace {

// One lasting empty vector, so that a new manager has items to dereference before init is called.
const std::shared_ptr<const std::vector<NvkMenuItem>>& noItems()
{
    static const auto empty = std::make_shared<const std::vector<NvkMenuItem>>();
    return empty;
}

const std::shared_ptr<const std::vector<int>>& noStates()
{
    static const auto empty = std::make_shared<const std::vector<int>>();
    return empty;
}

// Separators and titles use up an index too, which keeps it in step with collectStates. With entry
// A, submenu M holding B, then entry C, the places are A 0, B 2 and C 3.
void collectPlaces(const std::vector<NvkMenuItem>& items, std::size_t& index,
                   std::unordered_map<std::wstring, NvkParsedMenu::Places>& places)
{
    for (const NvkMenuItem& item : items) {
        const std::size_t at = index++;
        if (item.kind == NvkMenuItem::Kind::Entry) places[item.keyword.str()].at.push_back(at);
        if (item.kind == NvkMenuItem::Kind::SubMenu) collectPlaces(item.children, index, places);
    }
}

// parsed.items must be set before the call, as each table is derived from it.
void fillTables(NvkParsedMenu& parsed)
{
    std::vector<int> states;
    collectStates(*parsed.items, states);
    parsed.states = std::make_shared<const std::vector<int>>(std::move(states));
    std::size_t index = 0;
    collectPlaces(*parsed.items, index, parsed.places);
    if (parsed.places.size() <= 32) {
        // An unordered_map keeps its elements in place when it rehashes, so these pointers stay
        // valid as long as no keyword is erased.
        for (auto& [word, at] : parsed.places) parsed.placeList.emplace_back(word, &at);
    }
    std::vector<const NvkMenuItem*> offered;
    collectEntries(*parsed.items, offered);
    auto add = [](std::unordered_map<std::wstring, CString>& table, const CString& word, const CString& keyword) {
        // emplace leaves an existing key alone. That is what makes the first entry in menu order
        // win when two share a word.
        if (!word.IsEmpty()) table.emplace(upper(word.str()), keyword);
    };
    for (const NvkMenuItem* item : offered) {
        parsed.entryKeywords.push_back(item->keyword);
        add(parsed.byGlobal, item->effectiveGlobal(), item->keyword);
        add(parsed.byGlobal, item->globalAlias, item->keyword);
        add(parsed.byKeyword, item->keyword, item->keyword);
        // Alias, global keywords and list word can share one table because matchEntry tests them
        // together for each entry: the earlier entry wins, whichever of these words matched.
        add(parsed.byOther, item->alias, item->keyword);
        add(parsed.byOther, item->effectiveGlobal(), item->keyword);
        add(parsed.byOther, item->globalAlias, item->keyword);
        add(parsed.byOther, listWord(item->keyword), item->keyword);
        add(parsed.byText, item->text, item->keyword);
    }
}

}  // namespace

NvkKeyWordManager::NvkKeyWordManager(bool contextMenu)
    : m_contextMenu(contextMenu), m_items(noItems()), m_states(noStates())
{
}

bool NvkKeyWordManager::init(const CString& menuText, bool flag, CWnd*)
{
    m_flag = flag;
    // A pass builds the same menu on every step: the parse of a text is kept and shared, and
    // depends on the text alone.
    thread_local std::unordered_map<std::wstring, std::shared_ptr<NvkParsedMenu>> parsedTexts;
    const std::wstring& source = menuText.str();
    // A hit puts the manager back to the states of the parse; bits set earlier through
    // setMenuItemState do not carry over.
    if (auto found = parsedTexts.find(source); found != parsedTexts.end()) {
        m_parsed = found->second;
        m_items = m_parsed->items;
        m_states = m_parsed->states;
        return m_parsed->hasCommands;
    }

    std::vector<NvkMenuItem> items;
    // The context is cut from a copy, because the untouched source is the key under which the
    // parse is kept.
    std::wstring text = source;
    CString prompt;
    bool hasCommands = false;
    // A leading translation context "@...@" belongs to the translation, not to the prompt.
    if (text.size() > 1 && text[0] == L'@') {
        std::size_t close = text.find(L'@', 1);
        std::size_t marker = findCommandMarker(text);
        // "@s.H.1@Wahl|CMD|<A>" becomes "Wahl|CMD|<A>". When the second "@" stands behind the
        // marker it is part of the entries, and the text stays whole.
        if (close != std::wstring::npos && (marker == std::wstring::npos || close < marker)) text.erase(0, close + 1);
    }
    // Searched again because the cut above moves the marker.
    std::size_t marker = findCommandMarker(text);
    if (marker == std::wstring::npos) {
        prompt = unescape(text);
    } else {
        prompt = unescape(text.substr(0, marker));
        MenuParser parser(text.substr(marker + 5));
        items = parser.parse();
        hasCommands = true;
    }
    // Has to come before keywordListOfItems, which reads the items through m_items.
    m_items = std::make_shared<const std::vector<NvkMenuItem>>(std::move(items));
    auto parsed = std::make_shared<NvkParsedMenu>();
    parsed->prompt = prompt;
    parsed->keywordList = keywordListOfItems();
    parsed->keywordTable = arxReadKeywordList(parsed->keywordList.str());
    parsed->hasCommands = hasCommands;
    parsed->items = m_items;
    fillTables(*parsed);
    m_states = parsed->states;
    m_parsed = parsed;
    // Menus are a handful per command; a session that makes many different texts (names from
    // data) starts the kept ones afresh rather than growing. Managers keep what they share.
    if (parsedTexts.size() >= 64) parsedTexts.clear();
    parsedTexts.emplace(source, std::move(parsed));
    return hasCommands;
}

const CString& NvkKeyWordManager::getPrompt() const
{
    // Gives the returned reference something lasting to refer to before init has run.
    static const CString none;
    return m_parsed ? m_parsed->prompt : none;
}

const CString& NvkKeyWordManager::getKeyWordList() const
{
    static const CString none;
    return m_parsed ? m_parsed->keywordList : none;
}

const std::shared_ptr<const ArxKeywordList>& NvkKeyWordManager::keywordTable() const
{
    static const std::shared_ptr<const ArxKeywordList> none = arxReadKeywordList(std::wstring());
    return m_parsed ? m_parsed->keywordTable : none;
}

// The pointers lead into the vector that m_items holds now. init and setMenuItemState can switch
// to another vector, so fetch them again after either.
std::vector<const NvkMenuItem*> NvkKeyWordManager::entries() const
{
    std::vector<const NvkMenuItem*> out;
    collectEntries(*m_items, out);
    return out;
}

const NvkMenuItem* NvkKeyWordManager::findItem(const CString& keyword) const
{
    for (const NvkMenuItem* item : entries()) {
        // Compares exactly, case included, unlike matchEntry.
        if (item->keyword.str() == keyword.str()) return item;
    }
    return nullptr;
}

// Each entry adds one word to both halves, with its keyword standing in for an empty global one,
// so the halves stay equally long. "<Ja|Yes|Ja><Nein|No|Nein>" gives "Ja Nein _ Yes No".
CString NvkKeyWordManager::keywordListOfItems() const
{
    std::wstring locals, globals;
    for (const NvkMenuItem* item : entries()) {
        if (!locals.empty()) locals += L' ';
        locals += listWord(item->keyword).str();
        if (!globals.empty()) globals += L' ';
        globals += listWord(item->effectiveGlobal()).str();
    }
    return locals.empty() ? std::wstring() : locals + L" _ " + globals;
}

// Each kind of word gets its own pass over the entries, so a later entry's keyword beats an
// earlier entry's alias. With enabledOnly a disabled entry is passed over and a later one may
// still match. The tables in fillTables follow the same order, so a change here needs the same
// change there.
const NvkMenuItem* NvkKeyWordManager::matchEntry(const CString& answer, bool enabledOnly) const
{
    std::wstring typed = trimmed(answer.str());
    if (typed.empty()) return nullptr;
    const std::vector<const NvkMenuItem*> offered = entries();
    auto usable = [&](const NvkMenuItem* item) { return !enabledOnly || item->isEnabled(); };
    // Global keywords typed with "_" in front.
    if (typed[0] == L'_' && typed.size() > 1) {
        CString global = typed.substr(1);
        for (const NvkMenuItem* item : offered) {
            if (!usable(item)) continue;
            if (sameText(item->effectiveGlobal(), global) ||
                (!item->globalAlias.IsEmpty() && sameText(item->globalAlias, global))) {
                return item;
            }
        }
    }
    const CString word = typed;
    for (const NvkMenuItem* item : offered) {
        if (usable(item) && sameText(item->keyword, word)) return item;
    }
    // Testing listWord as well lets an encoded word from the keyword list, such as "Neu.00202",
    // find its entry.
    for (const NvkMenuItem* item : offered) {
        if (!usable(item)) continue;
        if ((!item->alias.IsEmpty() && sameText(item->alias, word)) || sameText(item->effectiveGlobal(), word) ||
            (!item->globalAlias.IsEmpty() && sameText(item->globalAlias, word)) ||
            sameText(listWord(item->keyword), word)) {
            return item;
        }
    }
    for (const NvkMenuItem* item : offered) {
        if (usable(item) && sameText(item->text, word)) return item;
    }
    return nullptr;
}

// Looks at the tables first and turns to the host's matching on the keyword list only when they
// have no answer. The tables know nothing of states, so a disabled entry is found too.
CString NvkKeyWordManager::getInternalKeyWordFor(const CString& input) const
{
    if (m_parsed) {
        // The menu's own tables answer as matchEntry would, without walking the menu.
        const std::wstring typed = upper(trimmed(input.str()));
        if (!typed.empty()) {
            const NvkParsedMenu& parsed = *m_parsed;
            if (typed[0] == L'_' && typed.size() > 1) {
                if (auto found = parsed.byGlobal.find(typed.substr(1)); found != parsed.byGlobal.end())
                    return found->second;
            }
            // The order of the tables is the order of precedence: keyword, then alias, global
            // keyword or list word, then display text.
            for (const auto* table : {&parsed.byKeyword, &parsed.byOther, &parsed.byText}) {
                if (auto found = table->find(typed); found != table->end()) return found->second;
            }
        }
    } else if (const NvkMenuItem* item = matchEntry(input, false)) {
        return item->keyword;
    }
    std::wstring global;
    int index = arxMatchKeyword(getKeyWordList().str(), input.str(), global);
    // The number counts words in the keyword list, which has the same order as entryKeywords, so
    // it can be used as it is.
    return index > 0 ? getInternalKeyWordAt(index) : CString();
}

CString NvkKeyWordManager::getInternalKeyWordAt(int index) const
{
    if (m_parsed) {
        const std::vector<CString>& keywords = m_parsed->entryKeywords;
        // Numbers start at 1; 0, negative numbers and those past the last entry give an empty
        // keyword.
        if (index < 1 || index > static_cast<int>(keywords.size())) return CString();
        return keywords[static_cast<std::size_t>(index - 1)];
    }
    const std::vector<const NvkMenuItem*> offered = entries();
    if (index < 1 || index > static_cast<int>(offered.size())) return CString();
    return offered[static_cast<std::size_t>(index - 1)]->keyword;
}

bool NvkKeyWordManager::setMenuItemState(const CString& keyword, int state, int flag)
{
    return setMenuItemState(keyword.str(), state, flag);
}

bool NvkKeyWordManager::setMenuItemState(const std::wstring& keyword, int state, int flag)
{
    if (!m_parsed) return false;
    // The keyword must match exactly, case included; aliases and global keywords are not looked
    // at.
    NvkParsedMenu::Places* const found = m_parsed->findPlaces(keyword);
    if (!found) return false;
    NvkParsedMenu::Places& places = *found;
    // Most calls of a step set what the states already are: they change nothing and copy nothing.
    const std::vector<int>& now = *m_states;
    bool changes = false;
    for (std::size_t at : places.at) {
        // Other bits stay as they are: setting 0x8 on 0x1 gives 0x9, and clearing 0x8 from that
        // gives 0x1 again.
        if ((flag ? (now[at] | state) : (now[at] & ~state)) != now[at]) changes = true;
    }
    if (!changes) return true;
    for (const NvkParsedMenu::Move& move : places.moves) {
        // Comparing the states by address avoids comparing or building a whole list of states for
        // a change met before.
        if (move.from == m_states && move.state == state && move.flag == flag) {
            m_items = move.items;
            m_states = move.states;
            return true;
        }
    }
    // A copy, because other managers may share the vector behind now.
    std::vector<int> after = now;
    for (std::size_t at : places.at) after[at] = flag ? (now[at] | state) : (now[at] & ~state);
    auto& variants = m_parsed->variants;
    NvkParsedMenu::Move move{m_states, state, flag, nullptr, nullptr};
    // The key is the full list of states, so different routes meet: graying A and then B finds the
    // variant made by graying B and then A.
    if (auto known = variants.find(after); known != variants.end()) {
        move.items = known->second.first;
        move.states = known->second.second;
    } else {
        // A menu shows few combinations of states; one that runs through many starts afresh.
        if (variants.size() >= 32) {
            variants.clear();
            // The moves hold pointers to the dropped variants and would keep them alive. Managers
            // showing one of those hold their own pointers and are not affected.
            for (auto& [word, other] : m_parsed->places) other.moves.clear();
        }
        // The shared items are const, so the whole tree is copied once and given its new states
        // before anyone else can see it.
        auto changed = std::make_shared<std::vector<NvkMenuItem>>(*m_items);
        std::size_t index = 0;
        applyStates(*changed, after, index);
        move.items = changed;
        // Must copy after before the next statement moves it into the map as the key.
        move.states = std::make_shared<const std::vector<int>>(after);
        variants.emplace(std::move(after), std::make_pair(move.items, move.states));
    }
    m_items = move.items;
    m_states = move.states;
    // Bounds the memory per keyword. A forgotten move costs one lookup in variants the next time.
    if (places.moves.size() >= 16) places.moves.clear();
    places.moves.push_back(std::move(move));
    return true;
}

CString NvkKeyWordManager::describeMenu() const
{
    std::wstring out = L"Kontextmenü [";
    describeItems(*m_items, out);
    out += L"]: ";
    return out;
}

CString NvkKeyWordManager::getCommandFromContextMenu(int, const AcGePoint3d*)
{
    InputToken token;
    // Set before the prompt, so both early returns, no input left and Escape, leave it true. It is
    // cleared as soon as there is another answer.
    m_menuCancelled = true;
    if (!HostInput::instance().prompt(describeMenu().str(), token)) return CString();
    if (upper(token.text) == kEscapeToken) {
        // Escape dismisses the menu as it ends any prompt: the host shows "*Cancel*".
        HostLog::instance().write(L"*Cancel*\n");
        return CString();
    }
    m_menuCancelled = false;
    // Enter gives an empty result just as Escape does; lastMenuCancelled tells the two apart.
    if (token.isEnter()) return CString();
    // Disabled entries are left out, so naming one ends in the error below unless another entry
    // matches. The abbreviations that getInternalKeyWordFor accepts are not tried here.
    const NvkMenuItem* item = matchEntry(token.text, true);
    if (!item) {
        HostLog::instance().error(L"Error: \"" + token.text + L"\" is no entry of the menu (script line " +
                                  std::to_wstring(token.line) + L")");
        return CString();
    }
    return item->keyword;
}

namespace NKWM {

CString GetContextMenuHint() { return CString(L"<Rechtsklick: Kontextmenü> "); }

// The "." itself is encoded as ".002E", so each "." in the result starts an escape and
// DecodeKeyWord can tell them apart from the text.
CString EncodeKeyWord(const CString& code)
{
    static const wchar_t* kHex = L"0123456789ABCDEF";
    std::wstring out;
    for (wchar_t c : code.str()) {
        if ((c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || (c >= L'0' && c <= L'9') || c == L'-') {
            out += c;
            continue;
        }
        auto value = static_cast<unsigned long>(c);
        int digits = 4;
        out += L'.';
        // Four digits reach up to FFFF. Beyond that the "U" announces six: 1F600 becomes
        // ".U01F600".
        if (value > 0xFFFF) {
            out += L'U';
            digits = 6;
        }
        // Writes the highest digit first: with four digits the shifts are 12, 8, 4 and 0, so a
        // blank (0x20) gives "0020".
        for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out += kHex[(value >> shift) & 0xF];
    }
    return out;
}

CString DecodeKeyWord(const CString& keyword)
{
    const std::wstring& text = keyword.str();
    std::wstring out;
    auto hexValue = [](wchar_t c) -> int {
        if (c >= L'0' && c <= L'9') return c - L'0';
        if (c >= L'A' && c <= L'F') return c - L'A' + 10;
        if (c >= L'a' && c <= L'f') return c - L'a' + 10;
        return -1;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != L'.') {
            out += text[i];
            continue;
        }
        std::size_t start = i + 1;
        int digits = 4;
        if (start < text.size() && text[start] == L'U') {
            ++start;
            digits = 6;
        }
        // Too few characters left for an escape: the "." is kept and reading goes on right behind
        // it, so "A.00" comes back unchanged.
        if (start + static_cast<std::size_t>(digits) > text.size()) {
            out += text[i];
            continue;
        }
        unsigned long value = 0;
        bool valid = true;
        for (int d = 0; d < digits; ++d) {
            int h = hexValue(text[start + static_cast<std::size_t>(d)]);
            if (h < 0) valid = false;
            value = value * 16 + static_cast<unsigned long>(h < 0 ? 0 : h);
        }
        // 10FFFF is the highest Unicode code point. Anything above it, or a character that is no
        // hex digit, leaves the "." as written.
        if (!valid || value > 0x10FFFF) {
            out += text[i];
            continue;
        }
        out += static_cast<wchar_t>(value);
        // Points at the last digit, since the loop's own step then moves behind the escape.
        i = start + static_cast<std::size_t>(digits) - 1;
    }
    return out;
}

// Escape a text once: a second pass would escape the "\" signs of the first, and the parser takes
// off a single layer.
CString EscapeMenuText(const CString& text)
{
    std::wstring out;
    for (wchar_t c : text.str()) {
        if (isMenuSpecial(c)) out += kEscape;
        out += c;
    }
    return out;
}

// Takes plain texts, not escaped ones. The bars are written even when global is empty, so the
// parser sees three fields: "A,B", "" and "x" give "<A\,B||x>", read back as keyword "A,B" without
// an alias.
CString MenuEntry(const CString& keyword, const CString& global, const CString& text)
{
    std::wstring out = L"<";
    out += EscapeMenuText(keyword).str();
    out += L'|';
    out += EscapeMenuText(global).str();
    out += L'|';
    out += EscapeMenuText(text).str();
    out += L'>';
    return out;
}

}  // namespace NKWM
