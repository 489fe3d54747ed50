#include "SolidbaseSettings.h"

#include "NORVAKVARS.h"

const std::vector<std::wstring>& solidbaseProjectKeys()
{
    static const std::vector<std::wstring> keys = [] {
        std::vector<std::wstring> all = {L"PR_NR"};
        for (const wchar_t* group : {L"PR_", L"BH_", L"PL_"}) {
            for (const wchar_t* part : {L"1", L"2", L"STR", L"LKZ", L"PLZ", L"ORT", L"TEL", L"FAX"})
                all.push_back(std::wstring(group) + part);
        }
        return all;
    }();
    return keys;
}

void solidbaseDeclareDrawingSettings(NORVAKVARS* vars)
{
    if (!vars) return;
    vars->make(L"LABEL_AUTO", 0, VST_DRAWING);
    vars->make(L"LABEL_BEZUGSLINIE", 1, VST_DRAWING);
    vars->make(L"LABEL_AUTOPOSITION", 0, VST_DRAWING);
    vars->make(L"LABEL_3DORIENTATION", 0, VST_DRAWING);
    vars->make(L"LABEL_KOMP_TYPE_DEPENDENT", 0, VST_DRAWING);
    for (const std::wstring& key : solidbaseProjectKeys()) vars->make(key, std::wstring(), VST_DRAWING);
}

void solidbaseDeclareConfigSettings(NORVAKVARS* vars)
{
    if (!vars) return;
    vars->make(L"SLDB_LAYERMASKE", std::wstring(L"<GG>_<AA>_<GW>_<PA>_<KKKKK>_<MMM>"), VST_CONFIG);
}
