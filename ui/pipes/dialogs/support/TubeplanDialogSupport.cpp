/*
 * Turns numbers into the texts the pipe dialogs show and reads numbers back out of such texts.
 * Words pass through text(), so the pressure units and the placeholders that isPlaceholder
 * compares follow the translation in use. numberIn undoes the formatting, and numericSelection
 * relies on it to compare list entries by value.
 */
#include "TubeplanDialogSupport.h"

#include <cmath>
#include <cwchar>

#include "CComboBox.h"

#include "NORVAKVARS.h"
#include "nvkStrUtil.h"
#include "nvkTubeplanModule.h"
#include "sformat.h"

namespace tubeplanDialogs {

NORVAKVARS* vars()
{
    return nvkTubeplanVars() ? nvkTubeplanVars() : GetNorvakVarsPtr();
}

std::wstring text(const std::wstring& key)
{
    return nvkTubeplanText(key);
}

CString pressureText(double pressure)
{
    std::wstring buffer;
    const std::wstring unit = text(L"@Einheit für Druck@bar");
    // The unrounded value picks the format: 0.5 gives "0.50 bar", 16 gives "16.0 bar", and 0.999
    // still takes two decimals and shows "1.00 bar".
    buffer = sformat(pressure < 1 ? L"%.2f %ls" : L"%.1f %ls", pressure, unit.c_str());
    return CString(buffer);
}

CString pressureListText(double pressure)
{
    return CString((basekit::formatNumber(L"%.1f", pressure) + L" " + text(L"@Einheit für Druck@bar")).c_str());
}

bool isPlaceholder(const CString& shown)
{
    const std::wstring text_ = shown.str();
    return text_ == text(L"- bitte wählen -") || text_ == text(L"- ungültig -");
}

double numberIn(const CString& value)
{
    const std::wstring digits = nvkStrUtil::removeAllNonNumeric(value.str());
    if (digits.empty()) return 0.0;
    wchar_t* end = nullptr;
    const double number = std::wcstod(digits.c_str(), &end);
    // An end pointer still at the start means wcstod parsed nothing.
    return end == digits.c_str() ? 0.0 : number;
}

int numericSelection(const CComboBox& list, double value)
{
    const int count = list.GetCount();
    if (count == 0) return -1;
    CString entry;
    for (int i = 0; i < count; ++i) {
        list.GetLBText(i, entry);
        if (std::fabs(numberIn(entry) - value) < 1e-10) return i;
    }
    // Without an equal entry, list order decides: for 10, 16, 25 a value of 12 picks index 1, and
    // 30 falls through to the last, index 2. This is the next larger size as long as the list
    // ascends.
    for (int i = 0; i < count; ++i) {
        list.GetLBText(i, entry);
        if (numberIn(entry) > value) return i;
    }
    return count - 1;
}

std::wstring literalPattern(const std::wstring& name)
{
    std::wstring out;
    for (wchar_t c : name) {
        // The escape character is in the set too, so "A-B" becomes "A`-B" and a backquote is
        // doubled.
        if (std::wstring(L"*?#@.[]~,`-").find(c) != std::wstring::npos) out.push_back(L'`');
        out.push_back(c);
    }
    return out;
}

std::wstring fillIn(const std::wstring& translated, const std::wstring& value)
{
    const std::size_t at = translated.find(L"%s");
    if (at == std::wstring::npos) return translated;
    // The inserted value is not searched again, so a "%s" inside it stays as it is.
    return translated.substr(0, at) + value + translated.substr(at + 2);
}

std::wstring escapeMenuText(const std::wstring& value)
{
    std::wstring out;
    for (wchar_t c : value) {
        if (c == L'<' || c == L'>' || c == L'|' || c == L',' || c == L'\\') out.push_back(L'\\');
        out.push_back(c);
    }
    return out;
}

}  // namespace tubeplanDialogs
