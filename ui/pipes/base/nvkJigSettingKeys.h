// The settings keys the steps of a drawing pass read or write on every step, made once: each
// step finds their values without building or comparing the key's text.
#pragma once

#include "NORVAKVARS.h"

namespace nvkJigKeys {
inline const NvkVarKey slopeOn{L"3DT_GEFAELLE_AKTIV"};
inline const NvkVarKey slopeDirection{L"3DT_GEFAELLE_RICHTUNG"};
inline const NvkVarKey slopeAngle{L"3DT_GEFAELLE_WINKEL"};
inline const NvkVarKey bendAngle{L"3DT_CURRENT_L2_DATA_Boegen"};
inline const NvkVarKey defaultAngle{L"3DT_DEFAULT_ANGLE"};
inline const NvkVarKey useDefaultAngle{L"3DT_USE_DEFAULT_ANGLE"};
inline const NvkVarKey useRasterAngle{L"3DT_USE_RASTER_ANGLE"};
inline const NvkVarKey rasterAngle{L"3DT_RASTER_ANGLE"};
inline const NvkVarKey useDefaultDistances{L"3DT_USE_DEFAULT_DISTANCES"};
inline const NvkVarKey realtimeCheck{L"USE_REALTIME_CHECK"};
inline const NvkVarKey realtimeCheckDistance{L"LASTUSED_DIST_CHECK"};
inline const NvkVarKey wasteWater{L"ABWASSER_ANBINDEN"};
inline const NvkVarKey pressure{L"3DT_CURRENT_SYS_PN"};
inline const NvkVarKey nominalSize{L"3DT_CURRENT_L1_DATA"};
inline const NvkVarKey insulationThickness{L"3DT_CUR_ISOSTAERKE"};
inline const NvkVarKey insulationMaterial{L"3DT_CUR_ISOMAT"};
inline const NvkVarKey insulationThicknessType{L"3DT_CUR_ISOTHICKNESS_TYPE"};
inline const NvkVarKey startReversed{L"3DT_START_WITH_REVERSED_PIPE"};
inline const NvkVarKey partsSet{L"3DT_CURRENT_PARTS_SET"};
inline const NvkVarKey routeGeneration{L"TRASSE_GEN"};
}  // namespace nvkJigKeys
