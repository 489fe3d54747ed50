// NvkKeyWordManager: one keyword-menu text parsed into a menu that serves a prompt's keyword
// list, a jig's keyword numbers and a context menu picked from the script.
//
// Menu text: prompt, then "|CMD|", then entries. An entry is "<" fields ">" with fields
// separated by "|":
//   <kw|text>                    <kw|global|text>  (global may be empty: <SONDER||Komponente>)
//   <kw|text||value>             <kw|global|text||value>
// A keyword or global keyword may carry an alias after a comma (<Ende,E|Ende,E|Ende>). An entry
// that is not closed before the next "<" is a submenu title; its entries run to a lone ">"
// (blanks before it are allowed). "<SEPARATOR>" and "------<SEPARATOR>" are separators. Text
// between entries ("------", blanks) and a ">" that closes no submenu are ignored, so menus
// built by string replacement ("||<" -> "||", ">>" -> ">") still parse. A leading translation
// context ("@s.H.1@") of the whole text is stripped.
//
// Escapes: "\" in front of "<", ">", "|", "," or "\" makes that character literal; a "\" in
// front of anything else is itself literal (so paths stay as they are). Texts that come from data
// (names, ids, catalogue texts) go into a menu only through NKWM::EscapeMenuText or
// NKWM::MenuEntry, so they cannot add, close or rename entries.
//
// The value field: 0 or 1 is a check-mark state, 2..255 a virtual-key code (37 left, 39 right
// arrow), 256 and above a bitmap resource number used as icon; other texts are kept raw.
//
// Headless picking: getCommandFromContextMenu shows the menu as a prompt in the log and reads
// the next input token (the script's next answer). The answer is looked up among the offered,
// enabled entries - by internal keyword, alias, global keyword ("_" in front allowed), global
// alias or display text, case-insensitive, first entry in menu order wins - and the entry's
// internal keyword comes back. Enter, Escape and an empty queue dismiss the menu (empty
// result); an answer that is no offered entry is logged as an error and dismisses the menu.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "CString.h"

class AcGePoint3d;
class ArxKeywordList;
class CWnd;

// Menu item states for setMenuItemState (the menu flags' values).
constexpr int kNvkMenuGrayed = 0x1;
constexpr int kNvkMenuDisabled = 0x2;
constexpr int kNvkMenuChecked = 0x8;

struct NvkMenuItem {
    enum class Kind { Entry, Separator, SubMenu };
    Kind kind = Kind::Entry;
    CString keyword;      // internal keyword (without alias)
    CString alias;        // after the comma of the keyword field; empty when none
    CString global;       // global keyword as written (may be empty)
    CString globalAlias;
    CString text;         // display text
    CString value;        // raw value field; empty when none
    bool hasValue = false;
    int state = 0;        // kNvkMenu* bits
    std::vector<NvkMenuItem> children;  // a submenu's items

    bool isChecked() const { return (state & kNvkMenuChecked) != 0; }
    bool isEnabled() const { return (state & (kNvkMenuGrayed | kNvkMenuDisabled)) == 0; }
    // The value read as a number (0 when it is none).
    int numericValue() const;
    int virtualKey() const;   // 0 when the value is no virtual-key code
    int bitmapId() const;     // 0 when the value is no bitmap number
    // The global keyword, or the internal one when the global field is empty.
    CString effectiveGlobal() const { return global.IsEmpty() ? keyword : global; }
};

class NvkKeyWordManager {
public:
    explicit NvkKeyWordManager(bool contextMenu = true);

    // Parses a menu text (see above). The flag and window are kept for callers; headless they
    // change nothing. Returns false when the text holds no "|CMD|" (it is then all prompt).
    bool init(const CString& menuText, bool flag = false, CWnd* window = nullptr);

    // The text before "|CMD|", escapes read.
    const CString& getPrompt() const;
    // "Local1 Local2 _ Global1 Global2" for acedInitGet and AcEdJig::setKeywordList: one word
    // per selectable entry in menu order (submenu entries where they stand). A keyword that
    // would not survive as one word (blank, leading "_", empty) appears NKWM::EncodeKeyWord-ed.
    const CString& getKeyWordList() const;
    // That list read for matching typed words, shared by every manager of the same menu text
    // (AcEdJig::setKeywordList takes it).
    const std::shared_ptr<const ArxKeywordList>& keywordTable() const;

    // The internal keyword for what the user typed: keyword, alias, global keyword, global
    // alias, display text (case-insensitive), then the host's abbreviation rule on the keyword
    // list. Empty when nothing matches.
    CString getInternalKeyWordFor(const CString& input) const;
    // The internal keyword of the 1-based number in the keyword list (a jig's drag status).
    CString getInternalKeyWordAt(int index) const;
    // Sets (flag non-zero) or clears the state bits on every entry with that internal keyword;
    // false when there is none.
    bool setMenuItemState(const CString& keyword, int state, int flag);
    bool setMenuItemState(const std::wstring& keyword, int state, int flag);
    bool setMenuItemState(const wchar_t* keyword, int state, int flag)
    {
        return setMenuItemState(std::wstring(keyword ? keyword : L""), state, flag);
    }

    // Picks an entry from the next input (see above). position and point place a real menu;
    // headless they are kept only for the prompt.
    CString getCommandFromContextMenu(int position = 1, const AcGePoint3d* point = nullptr);
    // True when the last getCommandFromContextMenu ended by Escape or with no input left (a
    // cancel), false after Enter, an unknown answer or a chosen entry.
    bool lastMenuCancelled() const { return m_menuCancelled; }

    // The parsed menu.
    const std::vector<NvkMenuItem>& items() const { return *m_items; }
    // The selectable entries in keyword-list order.
    std::vector<const NvkMenuItem*> entries() const;
    // The item with that internal keyword (first in menu order); null when none.
    const NvkMenuItem* findItem(const CString& keyword) const;

    bool contextMenu() const { return m_contextMenu; }

private:
    CString keywordListOfItems() const;
    const NvkMenuItem* matchEntry(const CString& answer, bool enabledOnly) const;
    CString describeMenu() const;

    bool m_contextMenu = true;
    bool m_menuCancelled = false;
    bool m_flag = false;
    // The items are shared with the kept parse of the text and with every manager that has
    // the same states: a step builds its menu anew, and copying the items each time was most of
    // that cost. A state change finds or makes the variant with the new states.
    std::shared_ptr<const std::vector<NvkMenuItem>> m_items;
    // The items' states in menu order (submenus' children after their title).
    std::shared_ptr<const std::vector<int>> m_states;
    std::shared_ptr<struct NvkParsedMenu> m_parsed;
};

namespace NKWM {
// Text put in front of prompts that have a context menu.
CString GetContextMenuHint();
// Any text as a keyword of letters, digits and "-" (other characters as ".XXXX" hex, or
// ".UXXXXXX" above U+FFFF), so it survives keyword lists and menu texts; DecodeKeyWord undoes it
// (a malformed escape is kept as written).
CString EncodeKeyWord(const CString& code);
CString DecodeKeyWord(const CString& keyword);
// Escapes "<", ">", "|", "," and "\" so a text from data stays one field of one entry (a comma
// would otherwise start an alias in a keyword field).
CString EscapeMenuText(const CString& text);
// "<keyword|global|text>" with every field escaped (global may be empty).
CString MenuEntry(const CString& keyword, const CString& global, const CString& text);
}  // namespace NKWM
