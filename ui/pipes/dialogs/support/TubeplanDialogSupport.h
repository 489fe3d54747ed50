// What the dialogs of the pipe UI module share: the settings store, translated texts, the
// pressure format and the seams of work that is not in the module yet.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "AcDbObjectId.h"
#include "CString.h"

class CComboBox;
class CGsPreviewCtrl;
class CWnd;
class NORVAKVARS;

namespace tubeplanDialogs {

NORVAKVARS* vars();
// The module's text for a translation key ("@Einheit für Druck@bar" gives "bar" untranslated).
std::wstring text(const std::wstring& key);
// "%.2f bar" below 1, "%.1f bar" otherwise, with the translated unit.
CString pressureText(double pressure);
// The number in a text with its non-numeric characters removed ("12.5 bar" gives 12.5); 0
// when there is none.
double numberIn(const CString& text);
// The entry of a list of numbers ("PN 16", "DN 25") equal to the value (within 1e-10), else the
// first one above it, else the last; -1 for an empty list.
int numericSelection(const CComboBox& list, double value);
// Whether a field shows one of the dialogs' placeholders ("- bitte wählen -", "- ungültig -")
// rather than something typed.
bool isPlaceholder(const CString& shown);

// Seams: a keyword context menu (the menu text as the keyword manager takes it, and the
// entries' display texts in order) answering the chosen entry's index, -1 for none; the
// insulation-material editor of the UI base library; the pipe tables' end types. Unset: "not
// available yet".
struct Seams {
    std::function<int(const std::wstring& menu, const std::vector<std::wstring>& entries)> keywordMenu;
    std::function<void()> insulationMaterialDialog;
    // The connection types of a pipe table's two ends (false when the table is not a pipe
    // table of the pipe object module).
    std::function<bool(AcDbObjectId table, std::wstring& start, std::wstring& end)> pipeEndConnectionTypes;
    // Whether a pipe table is a hose system (unset: its kind is the flexible-pipe kind).
    std::function<bool(AcDbObjectId table)> isHoseTable;
    // Makes the network component of a catalogue product and hands it to the preview control
    // as its drawable (the provider keeps it alive until it is asked again); false when no
    // component could be made (the fitting selection then shows its picture).
    std::function<bool(const std::wstring& catalogue, const std::wstring& product, CGsPreviewCtrl& preview)>
        previewComponent;
};
Seams& seams();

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
