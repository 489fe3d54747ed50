// What the three connection dialogs share: the digit filter of their edits, the DN choice list
// and the illustration below the module's picture folder.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "CDialog.h"

class CComboBox;
class CnvkImageWnd;

namespace connectDialogs {

// A distance typed into a connection dialog: a whole number of millimetres from 0 to `highest`
// (blanks around it and "mm" after it allowed), raised to `minimum`. None for any other text
// (letters, a sign, a fraction, an exponent beyond the range, nan, an empty field).
std::optional<int> typedDistance(const std::wstring& text, int minimum, int highest);

// The distance edit `id` of the dialog, as it is left or as OK closes the dialog: a distance
// is written back as read and kept in `stored`; anything else is refused with a message naming
// the field (`field`, e.g. L"die Eindringtiefe"), the edit shows `stored` again and false is
// answered.
bool takeTypedDistance(CDialog& dialog, int id, const wchar_t* field, int minimum, int highest, CString& stored);

// The integer the digit filter gives for the text (the DN list entries, "DN 15").
int digitsValue(const std::wstring& text);

// Every enabled distance edit of a dialog about to close with OK: the first one refused keeps
// the dialog open with the focus in that edit (Enter closes a dialog without leaving the edit).
struct DistanceEdit {
    int id;
    const wchar_t* field;
    int minimum;
    int highest;
    CString* stored;
};
bool takeTypedDistances(CDialog& dialog, const std::vector<DistanceEdit>& edits);

// Fills the list with "DN <n>" entries (the unit translated), selects the entry of dn, else the
// third one, and answers the DN read back from the selected entry's digits.
int fillDnList(CComboBox& list, const std::vector<int>& dns, int dn);
// The DN of the selected entry's digits (0 when nothing is selected).
int selectedDn(const CComboBox& list);

// Shows the picture at the relative path (Windows form) below the module's picture folder.
void showPicture(CnvkImageWnd& picture, const std::wstring& relativePath);

}  // namespace connectDialogs
