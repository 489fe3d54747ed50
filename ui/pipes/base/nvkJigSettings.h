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
