// The jigs' access to the module's settings (save type 2; the null object: the current
// drawing). Without a settings store (module not loaded) reads answer the given default and
// writes are dropped.
#pragma once

#include <string>

#include "AcDbObjectId.h"

class NvkVarKey;

int nvkJigSettingInt(const std::wstring& key, int fallback);
double nvkJigSettingDouble(const std::wstring& key, double fallback);
std::wstring nvkJigSettingText(const std::wstring& key, const std::wstring& fallback);
void nvkJigSetSetting(const std::wstring& key, int value);
void nvkJigSetSetting(const std::wstring& key, double value);
void nvkJigSetSetting(const std::wstring& key, const std::wstring& value);
// The same for a key made once where it is used (a pass reads the same keys on every step).
int nvkJigSettingInt(const NvkVarKey& key, int fallback);
double nvkJigSettingDouble(const NvkVarKey& key, double fallback);
std::wstring nvkJigSettingText(const NvkVarKey& key, const std::wstring& fallback);
void nvkJigSetSetting(const NvkVarKey& key, int value);
void nvkJigSetSetting(const NvkVarKey& key, double value);
void nvkJigSetSetting(const NvkVarKey& key, const std::wstring& value);
// Whether the current parts set's last used "Rohre" table is a flexible-pipe table (its subtype
// or its kind is the hose kind).
bool nvkLastPipeTableIsFlexible();
// Whether a "Rohre" table is one of flexible pipes (its subtype or its kind is the hose kind):
// the group holds hose tables beside the straight-pipe tables.
bool nvkPipeTableIsFlexible(AcDbObjectId table);
// Makes a straight-pipe table the last-used one of a parts set's "Rohre" group when that is a
// hose table: a straight pipe is never drawn from a hose row. The first straight table with a
// row for the size is taken, else the first straight table. False when the group holds no
// straight table (nothing changes); true when the last-used table is a straight one already.
bool nvkUseStraightPipeTable(AcDbObjectId partsSet, double dn);
// The same for the parts set named by the current setting.
bool nvkUseStraightPipeTableOfCurrentSet(double dn);
// What a planner reads when a straight pipe is asked for in a group of hose tables only.
const wchar_t* nvkNoStraightPipeTableText();
