/*
 * Keeps one set of silenced keys for the process and consults it before each box.
 */
#include "OptionalMessages.h"

#include <set>
#include <string>

#include "CDialog.h"

namespace {

// Built on first use, so it is ready even for calls made during static initialisation.
std::set<std::wstring>& silenced()
{
    static std::set<std::wstring> keys;
    return keys;
}

}  // namespace

int OptionalMessages::ShowMessage(const wchar_t* text, UINT type, const wchar_t* key)
{
    // A null key is never silenced, so its message is always shown.
    if (IsSilenced(key)) return IDOK;
    return AfxMessageBox(text ? text : L"", type);
}

void OptionalMessages::Silence(const wchar_t* key)
{
    if (key && *key) silenced().insert(key);
}

bool OptionalMessages::IsSilenced(const wchar_t* key)
{
    return key && silenced().count(key) != 0;
}

void OptionalMessages::ResetAll()
{
    silenced().clear();
}
