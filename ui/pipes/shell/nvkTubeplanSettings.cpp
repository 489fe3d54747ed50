#include "nvkTubeplanSettings.h"

#include <cfloat>
#include <iterator>
#include <string>

#include "NORVAKVARS.h"
#include "SolidbaseSettings.h"
#include "TubeplanSettings.h"

namespace {

using T = TubeplanSettingType;

// Angles in radians, lengths in millimetres, pressures in bar.
const TubeplanSettingDeclaration kConfigurationSettings[] = {
    {L"3DT_USE_DEFAULT_DISTANCES", T::Int, 1, 1, nullptr},
    {L"3DT_USE_DEFAULT_ANGLE", T::Int, 1, 1, nullptr},
    {L"3DT_DEFAULT_ANGLE", T::Double, 1, 1.5707963267948966, nullptr},
    {L"3DT_USE_RASTER_ANGLE", T::Int, 1, 1, nullptr},
    {L"3DT_RASTER_ANGLE", T::Double, 1, 0.2617993877991494, nullptr},
    {L"3DT_CUR_ISOTHICKNESS_TYPE", T::Text, 1, 0, L""},
    {L"3DT_CUR_ISOSTAERKE", T::Double, 1, 0.0, nullptr},
    {L"3DT_CUR_ISOMAT", T::Text, 1, 0, L""},
    {L"3DT_CHECK_AUTOLABEL_ROHR", T::Int, 1, 1, nullptr},
    {L"3DT_CHECK_AUTOLABEL_ARMATUR", T::Int, 1, 0, nullptr},
    {L"3DT_CHECK_AUTOLABEL_FITTING", T::Int, 1, 0, nullptr},
    {L"3DT_CHECK_AUTOLABEL_TINY", T::Int, 1, 0, nullptr},
};

const TubeplanSettingDeclaration kDrawingSettings[] = {
    {L"3DT_CURRENT_PARTS_SET", T::Text, 5, 0, L"Piping_STEEL_HEATING"},
    {L"3DT_CURRENT_SYS_PN", T::Double, 5, 6.0, nullptr},
    {L"3DT_GEFAELLE_AKTIV", T::Int, 0, 0, nullptr},
    {L"3DT_GEFAELLE_RICHTUNG", T::Int, 0, 1, nullptr},  // 1 rising, -1 falling
    {L"3DT_GEFAELLE_WINKEL", T::Double, 0, 0.0, nullptr},
    {L"PIPING_LABEL_NAME", T::Text, 0, 0, L""},
    {L"3DT_SCHWEISSSPALT", T::Double, 5, 0.0, nullptr},
    // Route mode of the construction and the route's definition: the route command and dialog
    // set them, every construct pass resets them, so they live with the drawing.
    {L"TRASSE_GEN", T::Int, 0, 0, nullptr},
    {L"TRASSE_DEF", T::Text, 0, 0, L""},
};

const TubeplanSettingDeclaration kDialogMemorySettings[] = {
    // The largest double says that no size has been chosen yet.
    {L"3DT_CURRENT_L1_DATA", T::Double, 3, DBL_MAX, nullptr},
    {L"3DT_CURRENT_L2_DATA_Boegen", T::Double, 3, 90.0, nullptr},
    {L"3DT_START_WITH_REVERSED_PIPE", T::Int, 3, 0, nullptr},
    {L"3DT_HAUPT_KONS_RICHTUNG", T::Int, 3, 0, nullptr},
};

void declare(NORVAKVARS* vars, TubeplanSettingGroup group)
{
    if (!vars) return;
    TubeplanSettingTable table = tubeplanSettingDeclarations(group);
    for (std::size_t i = 0; i < table.count; ++i) {
        const TubeplanSettingDeclaration& row = table.rows[i];
        // The null object: the current drawing.
        switch (row.type) {
        case T::Int:
            vars->make(row.key, static_cast<int>(row.number), row.saveType);
            break;
        case T::Double:
            vars->make(row.key, row.number, row.saveType);
            break;
        case T::Text:
            vars->make(row.key, std::wstring(row.text), row.saveType);
            break;
        }
    }
}

}  // namespace

TubeplanSettingTable tubeplanSettingDeclarations(TubeplanSettingGroup group)
{
    switch (group) {
    case TubeplanSettingGroup::Configuration:
        return {kConfigurationSettings, std::size(kConfigurationSettings)};
    case TubeplanSettingGroup::Drawing:
        return {kDrawingSettings, std::size(kDrawingSettings)};
    case TubeplanSettingGroup::DialogMemory:
        return {kDialogMemorySettings, std::size(kDialogMemorySettings)};
    }
    return {nullptr, 0};
}

void nvkTubeplanInitConfigVars(NORVAKVARS* vars)
{
    declare(vars, TubeplanSettingGroup::Configuration);
    solidbaseDeclareConfigSettings(vars);
}

void nvkTubeplanInitDrawingVars(NORVAKVARS* vars)
{
    declare(vars, TubeplanSettingGroup::Drawing);
    solidbaseDeclareDrawingSettings(vars);
}

void nvkTubeplanInitDialogVars(NORVAKVARS* vars)
{
    declare(vars, TubeplanSettingGroup::DialogMemory);
}
