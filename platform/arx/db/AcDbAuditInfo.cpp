/*
 * Keeps each audit message, the value or failing that the name, and logs it.
 */
#include "AcDbAuditInfo.h"

#include "HostLog.h"

void AcDbAuditInfo::printError(const wchar_t* name, const wchar_t* value, const wchar_t*, const wchar_t*)
{
    std::wstring text = value ? value : (name ? name : L"");
    m_messages.push_back(text);
    HostLog::instance().write(L"\n" + text + L"\n");
}
