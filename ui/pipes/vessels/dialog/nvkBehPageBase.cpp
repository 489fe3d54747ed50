/*
 * Supplies what the builder's pages share: finding list entries, showing values and taking typed
 * ones back. Loading runs from reload through DoDataExchange to the page's own fillLists and
 * showValues, while input comes back field by field through takeLength. The two directions meet in
 * m_shown, the text last shown per control, which tells an edited field from an untouched one, and
 * in m_filling, which keeps a page from reading its own output as input.
 */
#include <cmath>
#include <cwchar>
#include <cwctype>

#include "WinInput.h"
#include "CNorvakBehaelter.h"
#include "nvKBehBauMainDlg.h"
#include "nvkBehPropPages.h"
#include "nvkStrUtil.h"
#include "nvkTubeplanModule.h"
#include "sformat.h"

namespace behpage {

namespace {

nvkNumberRule anyDigits()
{
    nvkNumberRule rule{-HUGE_VAL, HUGE_VAL};
    rule.read = nvkNumberRead::kDigits;
    return rule;
}

}  // namespace

// A number outside the range would still count as a number; just the verdict kNoNumber gives
// false.
bool holdsNumber(const std::wstring& text)
{
    double value = 0.0;
    return nvkCheckNumber(text, anyDigits(), value) != nvkNumberCheck::kNoNumber;
}

// Ignores the verdict of the check, so a caller that has to tell a real 0 from text without a
// number asks holdsNumber as well.
double numberOfText(const std::wstring& text)
{
    double value = 0.0;
    nvkCheckNumber(text, anyDigits(), value);
    return value;
}

int findEntry(const CComboBox& list, const std::wstring& prefix, bool wholeNumber)
{
    // An empty prefix would match the first entry of any list.
    if (prefix.empty()) return -1;
    for (int i = 0; i < list.GetCount(); ++i) {
        CString entry;
        list.GetLBText(i, entry);
        const std::wstring& text = entry.str();
        if (text.compare(0, prefix.size(), prefix) != 0) continue;
        // Without this test the prefix "10" would pick "100". An entry "10 x" still matches,
        // because a space follows the digits.
        if (wholeNumber && text.size() > prefix.size() && std::iswdigit(text[prefix.size()])) continue;
        return i;
    }
    return -1;
}

void fill(CComboBox& list, const std::vector<std::wstring>& texts)
{
    // Clearing the list also drops its selection, so the entry has to be selected again after
    // filling.
    list.ResetContent();
    for (const std::wstring& text : texts) list.AddString(text.c_str());
}

}  // namespace behpage

namespace {

// The format is chosen at run time and must take exactly two floating-point values; a translated
// text has to keep both %g.
std::wstring formatted(const std::wstring& format, double a, double b)
{
    return sformat(format.c_str(), a, b);
}

}  // namespace

nvkBehPage::nvkBehPage(unsigned templateId, nvKBehBauMainDlg* dialog)
    : CDialogExt(templateId, dialog), m_dialog(dialog), m_vessel(dialog->aktBehaelter)
{
}

BOOL nvkBehPage::OnInitDialog()
{
    CDialogExt::OnInitDialog();
    DialogEx::OnInitDialog(this, 0, nvkTubeplanTranslation());
    return TRUE;
}

void nvkBehPage::DoDataExchange(CDataExchange* exchange)
{
    CDialogExt::DoDataExchange(exchange);
    // Values are not collected here on saving; the exchange does its work in the load direction
    // and needs an existing window.
    if (exchange->m_bSaveAndValidate || !GetSafeHwnd()) return;
    // Setting texts can trigger change notifications. While the flag is up, takeLength returns at
    // once. The lists come before the values, since a selection needs its entries.
    m_filling = true;
    fillLists();
    showValues();
    m_filling = false;
}

void nvkBehPage::reload()
{
    UpdateData(FALSE);
}

BOOL nvkBehPage::PreTranslateMessage(MSG* message)
{
    // Enter and Escape move on to the next field. The description is left alone: Enter starts
    // a line there, and Escape reaches the page, which ignores Cancel.
    if (message && message->message == WM_KEYDOWN && (message->wParam == VK_RETURN || message->wParam == VK_ESCAPE)) {
        CWnd* focus = CWnd::GetFocus();
        const bool inDescription = multiLineField() != 0 && focus && focus->GetDlgCtrlID() == multiLineField() &&
                                   focus->GetParent() == this;
        if (!inDescription) message->wParam = VK_TAB;
    }
    return CDialogExt::PreTranslateMessage(message);
}

void nvkBehPage::showText(int id, const std::wstring& text)
{
    SetDlgItemText(id, text.c_str());
    m_shown[id] = text;
}

void nvkBehPage::showLength(int id, double value)
{
    // Rounds for display: 1234.6 appears as "1235". Since unchanged text is not read back, the
    // stored value keeps its fraction.
    std::wstring buffer = sformat(L"%.0f", value);
    showText(id, buffer);
}

void nvkBehPage::showEmpty(int id)
{
    showText(id, L"");
}

bool nvkBehPage::changedText(int id, std::wstring& text) const
{
    CString now;
    GetDlgItemText(id, now);
    text = now.str();
    const auto shown = m_shown.find(id);
    // A control that was never shown counts as changed. The text is handed back in either case.
    return shown == m_shown.end() || shown->second != text;
}

void nvkBehPage::refuse(int id, const std::wstring& message)
{
    MessageBoxW(GetSafeHwnd(), message.c_str(), nvkTubeplanText(L"Behälterkonfiguration").c_str(),
                MB_OK | MB_ICONEXCLAMATION);
    // Puts back the last shown text, so m_shown matches the control again and needs no update.
    const auto shown = m_shown.find(id);
    SetDlgItemText(id, shown == m_shown.end() ? L"" : shown->second.c_str());
}

bool nvkBehPage::changedNumber(int id, const nvkNumberRule& range, double& value)
{
    std::wstring text;
    if (!changedText(id, text)) return false;
    nvkNumberRule rule = range;
    // The caller's limits stay, but the reading mode is always set to expressions, whatever the
    // range asked for.
    rule.read = nvkNumberRead::kExpression;
    switch (nvkCheckNumber(text, rule, value)) {
    case nvkNumberCheck::kTaken:
        return true;
    case nvkNumberCheck::kNoNumber:
        refuse(id, nvkTubeplanText(L"Bitte geben Sie eine Zahl ein."));
        return false;
    case nvkNumberCheck::kOutOfRange:
        break;
    }
    // An open lower limit is itself not allowed, so the message says "über" for it instead of
    // "von".
    const wchar_t* format = range.lowestOpen ? L"Bitte geben Sie einen Wert über %g und bis %g ein."
                                             : L"Bitte geben Sie einen Wert von %g bis %g ein.";
    refuse(id, formatted(nvkTubeplanText(format), range.lowest, range.highest));
    return false;
}

void nvkBehPage::selectEntry(CComboBox& list, const std::wstring& prefix, bool wholeNumber)
{
    list.SetCurSel(behpage::findEntry(list, prefix, wholeNumber));
}

void nvkBehPage::takeLength(int id, double& field, const nvkNumberRule& range, bool showAgain)
{
    double value = 0.0;
    // The flag is tested first, so a page being filled neither reads its fields nor raises a
    // message box.
    if (m_filling || !changedNumber(id, range, value)) return;
    field = value;
    // The field is written before this call so that the rebuilt preview can show the new value.
    // showAgain then refreshes the page for values that depend on it.
    m_dialog->updateView(1);
    if (showAgain) showValues();
}
