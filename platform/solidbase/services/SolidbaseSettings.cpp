/*
 * Builds the list of project data keys once and declares settings with their default values in the
 * variable store that the caller passes in. The drawing settings loop over that same key list, so
 * a key added to it is declared without further work.
 */
#include "SolidbaseSettings.h"

#include "NORVAKVARS.h"

#include <utility>

const std::vector<std::wstring>& solidbaseProjectKeys()
{
    static const std::vector<std::wstring> keys = [] {
        std::vector<std::wstring> all = {L"PR_NR"};
        // The outer loop runs over the groups, so the eight PR_ keys come before BH_1; with PR_NR
        // in front this makes 1 + 3 * 8 = 25 keys.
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
    // A null store is accepted and declares nothing.
    if (!vars) return;
    // Label switches: 0 off, 1 on.
    const std::pair<const wchar_t*, int> switches[] = {{L"LABEL_AUTO", 0},
                                                       {L"LABEL_BEZUGSLINIE", 1},
                                                       {L"LABEL_AUTOPOSITION", 0},
                                                       {L"LABEL_3DORIENTATION", 0},
                                                       {L"LABEL_KOMP_TYPE_DEPENDENT", 0}};
    for (const auto& [key, value] : switches) {
        vars->make(key, value, VST_DRAWING);
        NORVAKVARS::setRange(key, 0, 1);
    }
    for (const std::wstring& key : solidbaseProjectKeys()) vars->make(key, std::wstring(), VST_DRAWING);
}

void solidbaseDeclareConfigSettings(NORVAKVARS* vars)
{
    if (!vars) return;
    vars->make(L"SLDB_LAYERMASKE", std::wstring(L"<GG>_<AA>_<GW>_<PA>_<KKKKK>_<MMM>"), VST_CONFIG);
}
