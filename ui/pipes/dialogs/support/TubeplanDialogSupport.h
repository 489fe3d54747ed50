// What the dialogs of the pipe UI module share: the settings store, translated texts, the
// pressure formats, number parsing and menu escaping.
#pragma once

#include <string>

#include "CString.h"

class CComboBox;
class NORVAKVARS;

namespace tubeplanDialogs {

NORVAKVARS* vars();
// The module's text for a translation key ("@Einheit für Druck@bar" gives "bar" untranslated).
std::wstring text(const std::wstring& key);
// "%.2f bar" below 1, "%.1f bar" otherwise, with the translated unit.
CString pressureText(double pressure);
// "%.1f bar" with the translated unit: the entries of a parts set's pressure list.
CString pressureListText(double pressure);
// The number in a text with its non-numeric characters removed ("12.5 bar" gives 12.5); 0
// when there is none.
double numberIn(const CString& text);
// The entry of a list of numbers ("PN 16", "DN 25") equal to the value (within 1e-10), else the
// first one above it, else the last; -1 for an empty list.
int numericSelection(const CComboBox& list, double value);
// Whether a field shows one of the dialogs' placeholders ("- bitte wählen -", "- ungültig -")
// rather than something typed.
bool isPlaceholder(const CString& shown);

// The translated text with its first "%s" replaced by the value (a word book's text is never
// used as a format, so a value or a changed entry cannot misread arguments).
std::wstring fillIn(const std::wstring& translated, const std::wstring& value);

// A maker's name as a pattern of the parts-set lookup that matches just that name (wildcard
// characters in a name are taken literally).
std::wstring literalPattern(const std::wstring& name);

// "<" ">" "|" "," and the escape character itself are escaped in a text put into a keyword
// menu, so that a name cannot add, close or rename entries nor give itself an alias.
std::wstring escapeMenuText(const std::wstring& text);

}  // namespace tubeplanDialogs
