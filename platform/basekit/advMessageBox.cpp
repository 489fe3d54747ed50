/*
 * Splits the button list at semicolons and returns the result of showCustomBox unchanged.
 */
#include "advMessageBox.h"

#include <string>
#include <vector>

#include "WinMessageBox.h"

int advMessageBox(const wchar_t* text, const wchar_t* buttons, int type, const wchar_t* caption)
{
    std::vector<std::wstring> labels;
    const std::wstring list = buttons ? buttons : L"";
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t end = list.find(L';', start);
        if (end == std::wstring::npos) end = list.size();
        // Empty pieces are dropped, so "1;;2" gives two labels; a null or empty list falls back to
        // a single OK button.
        if (end > start) labels.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    if (labels.empty()) labels.push_back(L"OK");
    return nvkMessageBoxes::showCustomBox(nullptr, text ? text : L"", caption ? caption : L"",
                                          static_cast<UINT>(type), labels);
}
