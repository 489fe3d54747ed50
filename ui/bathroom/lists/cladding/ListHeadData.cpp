#include "ListHeadData.h"

#include <ctime>

#include "CProjectInfo.h"
#include "NORVAKVARS.h"
#include "NvkAppDbx.h"
#include "WashplanModule.h"
#include "sformat.h"

namespace {

std::wstring settingText(const wchar_t* key)
{
    NORVAKVARS* vars = GetNorvakVarsPtr();
    std::wstring value;
    if (vars) vars->get(key, value, 2);
    return value;
}

}  // namespace

std::wstring utcDateText()
{
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    return sformat(L"%02d.%02d.%02d", utc.tm_mday, utc.tm_mon + 1, utc.tm_year + 1900);
}

CProjectInfo washplanProjectInfo()
{
    std::wstring number = settingText(L"PR_NR");
    std::wstring title = sformat(L"%s - %s", settingText(L"PR_1").c_str(), settingText(L"PR_2").c_str());
    if (number.empty()) number = L" ";
    if (title.empty()) title = L" ";
    return CProjectInfo(number.c_str(), title.c_str(), utcDateText().c_str());
}

std::wstring washplanSupportFolder()
{
    const NvkAppDbx* app = NvkAppDbx::findApp(kWashplanModuleName);
    return app ? app->Get(7) : std::wstring();
}
