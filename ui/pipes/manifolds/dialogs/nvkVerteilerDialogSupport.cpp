/*
 * Reads and writes the numbers in the edits of the manifold dialogs and turns Enter into Tab.
 * Every typed text ends in one helper, which checks it against the field's rule and shows the
 * refusal message. The readEditNumber overloads first compare the text with the stored value as
 * formatted, so an untouched edit is not parsed. After a parse they write the edit again from the
 * value that is kept.
 */
#include "nvkVerteilerDialogSupport.h"

#include "CDialog.h"
#include "WinInput.h"
#include "nvkTubeplanLimits.h"
#include "nvkTubeplanModule.h"
#include "sformat.h"

namespace manifoldDialogs {

namespace {

bool readNumber(CWnd& dialog, int editId, const NumberRule& rule, double& value)
{
    CString typed;
    dialog.GetDlgItemText(editId, typed);
    const std::wstring text = typed.GetString();
    nvkNumberRule check{rule.minimum, rule.maximum};
    check.integer = rule.integer;
    check.read = nvkNumberRead::kWhole;
    check.unit = rule.unit;
    // The check works on a copy; value is assigned only after kTaken, so a refusal cannot leave it
    // half changed.
    double number = value;
    if (nvkCheckNumber(text, check, number) != nvkNumberCheck::kTaken) {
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

// Changes the message in place, so it must run before the key is dispatched: the dialog's own
// navigation then sees Tab.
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

bool readTypedNumber(CWnd& dialog, int editId, const NumberRule& rule, double& value)
{
    return readNumber(dialog, editId, rule, value);
}

bool showsStill(const CWnd& dialog, int editId, const std::wstring& shown)
{
    CString typed;
    dialog.GetDlgItemText(editId, typed);
    return shown == typed.GetString();
}

bool readEditNumber(CWnd& dialog, int editId, const NumberRule& rule, double& value, const wchar_t* format)
{
    // With "%.0f" a stored 12.4 is shown as 12; leaving the edit untouched returns here and 12.4
    // is kept.
    if (showsStill(dialog, editId, numberText(format, value))) return true;
    const bool taken = readNumber(dialog, editId, rule, value);
    dialog.SetDlgItemText(editId, numberText(format, value).c_str());
    return taken;
}

bool readEditNumber(CWnd& dialog, int editId, const NumberRule& rule, int& value, const wchar_t* format)
{
    if (showsStill(dialog, editId, numberText(format, value))) return true;
    double number = value;
    const bool taken = readNumber(dialog, editId, rule, number);
    // The cast cuts off a fraction (12.7 would become 12), so the rule of an int field has to ask
    // for integers.
    if (taken) value = static_cast<int>(number);
    dialog.SetDlgItemText(editId, numberText(format, value).c_str());
    return taken;
}

}  // namespace manifoldDialogs
