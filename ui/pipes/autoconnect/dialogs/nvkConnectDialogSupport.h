// What the three connection dialogs share: the digit filter of their edits, the DN choice list
// and the illustration below the module's picture folder.
#pragma once

#include <string>
#include <vector>

class CComboBox;
class CnvkImageWnd;

namespace connectDialogs {

// A distance typed into a connection dialog as the edit writes it back: its digits only, as a
// decimal integer (no digits: "0", a long digit string stops at the integer's limit), raised
// to `minimum`.
std::wstring normalisedDistance(const std::wstring& text, int minimum);
// The integer the digit filter gives for the text.
int digitsValue(const std::wstring& text);

// Fills the list with "DN <n>" entries (the unit translated), selects the entry of dn, else the
// third one, and answers the DN read back from the selected entry's digits.
int fillDnList(CComboBox& list, const std::vector<int>& dns, int dn);
// The DN of the selected entry's digits (0 when nothing is selected).
int selectedDn(const CComboBox& list);

// Shows the picture at the relative path (Windows form) below the module's picture folder.
void showPicture(CnvkImageWnd& picture, const std::wstring& relativePath);

}  // namespace connectDialogs
