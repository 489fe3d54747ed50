/*
 * Asks for one value in a modal dialog whose template is registered in code. The constructor makes
 * sure the template exists before its name reaches CDialog, OnInitDialog fills the two labels, and
 * DoDataExchange moves the edit text to and from m_value. OnOK reads the field and closes the
 * dialog only when a numeric value parses, using the same parser as getNumber.
 */
#include "CDlgInput.h"

#include <cmath>
#include <cwchar>
#include <string>

#include "DialogTemplate.h"

namespace {

const wchar_t* const kTemplateName = L"nvkDlgInput";
constexpr int kIdPrompt = 1001;
constexpr int kIdValue = 1002;
constexpr int kIdUnit = 1003;

// Registered with the process, and again whenever it is missing: a template registered under
// the module whose resources happen to be current would leave with that module.
void registerTemplate()
{
    if (mfcFindDialogTemplate(kTemplateName)) return;
    DlgTemplate t;
    t.name = kTemplateName;
    t.caption = L"Eingabe";
    t.cx = 200;
    t.cy = 62;
    using K = DlgItemKind;
    t.items = {
        {kIdPrompt, K::Label, 7, 7, 186, 8},
        {kIdValue, K::Edit, 7, 20, 150, 12},
        {kIdUnit, K::Label, 162, 22, 31, 8},
        {IDOK, K::DefPushButton, 82, 41, 50, 14, L"OK"},
        {IDCANCEL, K::PushButton, 143, 41, 50, 14, L"Abbrechen"},
    };
    mfcRegisterDialogTemplate(t, AfxGetInstanceHandle());
}

const wchar_t* templateName()
{
    registerTemplate();
    return kTemplateName;
}

}  // namespace

CDlgInput::CDlgInput(const CString& prompt, const CString& value, const CString& unit, bool numeric, CWnd* parent)
    : CDialog(templateName(), parent), m_prompt(prompt), m_value(value), m_unit(unit), m_numeric(numeric)
{
}

BOOL CDlgInput::OnInitDialog()
{
    CDialog::OnInitDialog();
    // DoDataExchange covers only the edit field, so the label texts have to be set here.
    if (CWnd* prompt = GetDlgItem(kIdPrompt)) prompt->SetWindowText(m_prompt);
    if (CWnd* unit = GetDlgItem(kIdUnit)) unit->SetWindowText(m_unit);
    return TRUE;
}

void CDlgInput::DoDataExchange(CDataExchange* exchange) { DDX_Text(exchange, kIdValue, m_value); }

void CDlgInput::OnOK()
{
    // Until this call m_value still holds the earlier text, so it must run before the number
    // check.
    if (!UpdateData(TRUE)) return;
    double number = 0.0;
    if (m_numeric && !parseNumber(m_value, number)) {
        AfxMessageBox(L"Bitte geben Sie eine Zahl ein.", MB_OK | MB_ICONWARNING);
        return;
    }
    EndDialog(IDOK);
}

bool CDlgInput::getNumber(double& number) const { return parseNumber(m_value, number); }

// Works on a copy in which commas become points, so "2,5" reads as 2.5 while the caller's text
// stays as typed. Infinite and NaN values count as failures, and number is written only on
// success.
bool CDlgInput::parseNumber(const CString& text, double& number)
{
    std::wstring s = text.GetString();
    for (wchar_t& c : s) {
        if (c == L',') c = L'.';
    }
    CString normalised(s.c_str());
    double value = 0.0;
    if (!ddxReadDouble(normalised, value) || !std::isfinite(value)) return false;
    number = value;
    return true;
}
