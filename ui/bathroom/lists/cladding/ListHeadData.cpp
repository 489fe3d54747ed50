#include "ListHeadData.h"

#include <ctime>

#include "CPrintEngine.h"
#include "CPrintInfo.h"
#include "CProjectInfo.h"
#include "NORVAKVARS.h"
#include "NvkAppDbx.h"
#include "WashplanModule.h"
#include "sformat.h"

std::wstring listSettingText(const wchar_t* key)
{
    NORVAKVARS* vars = GetNorvakVarsPtr();
    std::wstring value;
    if (vars) vars->get(key, value, 2);
    return value;
}

std::wstring utcDateText()
{
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    return sformat(L"%02d.%02d.%02d", utc.tm_mday, utc.tm_mon + 1, utc.tm_year + 1900);
}

CProjectInfo washplanProjectInfo()
{
    std::wstring number = listSettingText(L"PR_NR");
    std::wstring title = sformat(L"%s - %s", listSettingText(L"PR_1").c_str(), listSettingText(L"PR_2").c_str());
    if (number.empty()) number = L" ";
    if (title.empty()) title = L" ";
    return CProjectInfo(number.c_str(), title.c_str(), utcDateText().c_str());
}

std::wstring washplanSupportFolder()
{
    const NvkAppDbx* app = NvkAppDbx::findApp(kWashplanModuleName);
    return app ? app->Get(7) : std::wstring();
}

int layoutListPages(CPrintEngine& engine, CDC* dc, CPrintInfo* info)
{
    // The engine counts pages from 0, the print record from 1.
    engine.SetCurPage(info && info->m_nCurPage > 0 ? static_cast<int>(info->m_nCurPage) - 1 : 0);
    engine.SetEngineDC(dc);
    engine.WriteTempFile(-1);
    return engine.GetPageCount();
}

void renderListPages(CPrintEngine& engine, CDC* dc, int firstPage, int lastPage)
{
    engine.SetCurPage(firstPage - 1);
    engine.SetEngineDC(dc);
    engine.RenderPage(0, lastPage - firstPage);
}
