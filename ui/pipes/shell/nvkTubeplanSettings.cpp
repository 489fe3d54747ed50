#include "nvkTubeplanSettings.h"

#include <cfloat>
#include <climits>
#include <iterator>
#include <string>

#include "NORVAKVARS.h"
#include "SolidbaseSettings.h"
#include "TubeplanSettings.h"

namespace {

using T = TubeplanSettingType;

// Angles in radians, lengths in millimetres, pressures in bar. The ranges are those of the
// dialogs that edit the keys (the limits table); switches take 0 or 1.
constexpr double kDegree = 3.14159265358979323846 / 180.0;
// A slope's tangent must stay finite: just under a right angle.
constexpr double kSteepestSlope = 89.99 * kDegree;

const TubeplanSettingDeclaration kConfigurationSettings[] = {
    {L"3DT_USE_DEFAULT_DISTANCES", T::Int, 1, 1, nullptr, 0, 1},
    {L"3DT_USE_DEFAULT_ANGLE", T::Int, 1, 1, nullptr, 0, 1},
    {L"3DT_DEFAULT_ANGLE", T::Double, 1, 1.5707963267948966, nullptr, 0, 180 * kDegree},
    {L"3DT_USE_RASTER_ANGLE", T::Int, 1, 1, nullptr, 0, 1},
    // The raster divides the default angle: never zero.
    {L"3DT_RASTER_ANGLE", T::Double, 1, 0.2617993877991494, nullptr, 1 * kDegree, 180 * kDegree},
    {L"3DT_CUR_ISOTHICKNESS_TYPE", T::Text, 1, 0, L"", 0, 0},
    {L"3DT_CUR_ISOSTAERKE", T::Double, 1, 0.0, nullptr, 0, 1000},
    {L"3DT_CUR_ISOMAT", T::Text, 1, 0, L"", 0, 0},
    {L"3DT_CHECK_AUTOLABEL_ROHR", T::Int, 1, 1, nullptr, 0, 1},
    {L"3DT_CHECK_AUTOLABEL_ARMATUR", T::Int, 1, 0, nullptr, 0, 1},
    {L"3DT_CHECK_AUTOLABEL_FITTING", T::Int, 1, 0, nullptr, 0, 1},
    {L"3DT_CHECK_AUTOLABEL_TINY", T::Int, 1, 0, nullptr, 0, 1},
};

const TubeplanSettingDeclaration kDrawingSettings[] = {
    {L"3DT_CURRENT_PARTS_SET", T::Text, 5, 0, L"Piping_STEEL_HEATING", 0, 0},
    {L"3DT_CURRENT_SYS_PN", T::Double, 5, 6.0, nullptr, 0.1, 1000},
    {L"3DT_GEFAELLE_AKTIV", T::Int, 0, 0, nullptr, 0, 1},
    {L"3DT_GEFAELLE_RICHTUNG", T::Int, 0, 1, nullptr, -1, 1},  // 1 rising, -1 falling
    {L"3DT_GEFAELLE_WINKEL", T::Double, 0, 0.0, nullptr, 0, kSteepestSlope},
    {L"PIPING_LABEL_NAME", T::Text, 0, 0, L"", 0, 0},
    {L"3DT_SCHWEISSSPALT", T::Double, 5, 0.0, nullptr, 0, 100},
    // Route mode of the construction and the route's definition: the route command and dialog
    // set them, every construct pass resets them, so they live with the drawing.
    {L"TRASSE_GEN", T::Int, 0, 0, nullptr, 0, 1},
    {L"TRASSE_DEF", T::Text, 0, 0, L"", 0, 0},
};

const TubeplanSettingDeclaration kDialogMemorySettings[] = {
    // The largest double says that no size has been chosen yet; a planner may only type a
    // nominal size.
    {L"3DT_CURRENT_L1_DATA", T::Double, 3, DBL_MAX, nullptr, 0, 5000},
    {L"3DT_CURRENT_L2_DATA_Boegen", T::Double, 3, 90.0, nullptr, 0, 180},
    {L"3DT_START_WITH_REVERSED_PIPE", T::Int, 3, 0, nullptr, 0, 1},
    // Declared only; nothing reads it, so any whole number.
    {L"3DT_HAUPT_KONS_RICHTUNG", T::Int, 3, 0, nullptr, INT_MIN, INT_MAX},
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
            NORVAKVARS::setRange(row.key, row.minimum, row.maximum);
            break;
        case T::Double:
            vars->make(row.key, row.number, row.saveType);
            NORVAKVARS::setRange(row.key, row.minimum, row.maximum);
            break;
        case T::Text:
            vars->make(row.key, std::wstring(row.text), row.saveType);
            break;
        }
    }
}

// Keys the module builds on its way, per parts set and table or per part group. They are
// bounded from the load on, so that one an earlier session stored is bounded before the module
// names it again.
struct KeyFamily {
    const wchar_t* prefix;
    double minimum;
    double maximum;
};
const KeyFamily kKeyFamilies[] = {
    {L"SYSPN_", 0.1, 1000},  // "SYSPN_<parts set>_<table>": the pressure last used with a table, in bar
    // "3DT_CURRENT_L<n>_DATA_<part group>": a remembered catalogue level (a size, an angle, a
    // pressure); the bend angle declares its own.
    {L"3DT_CURRENT_L2_DATA_", 1e-6, 1e6},
    {L"3DT_CURRENT_L3_DATA_", 1e-6, 1e6},
    {L"3DT_CURRENT_L4_DATA_", 1e-6, 1e6},
};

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
    for (const KeyFamily& family : kKeyFamilies)
        NORVAKVARS::setPrefixRange(family.prefix, family.minimum, family.maximum);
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

namespace {
const wchar_t* const kMediumLayerKey = L"SLDB_CATPRODUCT_MEDIUM_LAYER";
}

nvkMediumLayerOff::nvkMediumLayerOff(NORVAKVARS* vars) : m_vars(vars)
{
    if (!m_vars) return;
    m_had = m_vars->get(kMediumLayerKey, m_value, VST_DECLARED);
    m_vars->make_set(kMediumLayerKey, 0, VST_DECLARED);
}

nvkMediumLayerOff::~nvkMediumLayerOff()
{
    if (!m_vars) return;
    if (m_had)
        m_vars->set(kMediumLayerKey, m_value, VST_DECLARED);
    else
        m_vars->removeDrawingValue(kMediumLayerKey);
}
