#include "nvkVerteilerDialogSupport.h"

#include <cmath>
#include <cwctype>

#include "CDialog.h"
#include "WinInput.h"
#include "nvkStrUtil.h"
#include "nvkTubeplanModule.h"
#include "sformat.h"

namespace manifoldDialogs {

namespace {

// The leading number of a text (blanks before it allowed); false when it starts with none.
bool leadingNumber(const std::wstring& text, double& value)
{
    std::size_t at = 0;
    while (at < text.size() && std::iswspace(static_cast<wint_t>(text[at]))) ++at;
    std::size_t end = at;
    if (end < text.size() && (text[end] == L'-' || text[end] == L'+')) ++end;
    bool digits = false;
    while (end < text.size() && (std::iswdigit(static_cast<wint_t>(text[end])) || text[end] == L'.' ||
                                 text[end] == L',')) {
        digits = digits || std::iswdigit(static_cast<wint_t>(text[end]));
        ++end;
    }
    if (!digits) return false;
    std::wstring number = text.substr(at, end - at);
    for (wchar_t& c : number)
        if (c == L',') c = L'.';
    if (!basekit::isNumberText(number)) return false;
    value = basekit::parseDouble(number);
    return true;
}

bool readNumber(CWnd& dialog, int editId, const NumberRule& rule, double& value)
{
    CString typed;
    dialog.GetDlgItemText(editId, typed);
    const std::wstring text = typed.GetString();
    double number = 0.0;
    bool ok = false;
    if (rule.clean) {
        const std::wstring cleaned = nvkStrUtil::removeAllNonNumeric(text);
        ok = !cleaned.empty() && basekit::isNumberText(cleaned);
        if (ok) number = basekit::parseDouble(cleaned);
    } else {
        ok = leadingNumber(text, number);
    }
    ok = ok && std::isfinite(number) && number >= rule.minimum && number <= rule.maximum &&
         (!rule.integer || number == std::floor(number));
    if (!ok) {
        const std::wstring message =
            sformat(nvkTubeplanText(L"Ungültiger Wert \"%s\": erlaubt sind %g bis %g. Der bisherige Wert bleibt.").c_str(),
                    text.c_str(), rule.minimum, rule.maximum);
        AfxMessageBox(message.c_str(), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    value = number;
    return true;
}

}  // namespace

void enterMovesOn(MSG* message)
{
    if (!message || message->message != WM_KEYDOWN || message->wParam != VK_RETURN) return;
    CWnd* focus = CWnd::GetFocus();
    if (focus && focus->GetDlgCtrlID() == IDOK) return;
    if (focus && focus->windowClassName() == L"Edit" && (focus->GetStyle() & ES_MULTILINE)) return;
    message->wParam = VK_TAB;
}

std::wstring numberText(const wchar_t* format, double value)
{
    return basekit::formatNumber(format, value);
}

std::wstring numberText(const wchar_t* format, int value)
{
    return basekit::formatNumber(format, static_cast<long long>(value));
}

bool readEditNumber(CWnd& dialog, int editId, const NumberRule& rule, double& value, const wchar_t* format)
{
    const bool taken = readNumber(dialog, editId, rule, value);
    dialog.SetDlgItemText(editId, numberText(format, value).c_str());
    return taken;
}

bool readEditNumber(CWnd& dialog, int editId, const NumberRule& rule, int& value, const wchar_t* format)
{
    double number = value;
    const bool taken = readNumber(dialog, editId, rule, number);
    if (taken) value = static_cast<int>(number);
    dialog.SetDlgItemText(editId, numberText(format, value).c_str());
    return taken;
}

}  // namespace manifoldDialogs
