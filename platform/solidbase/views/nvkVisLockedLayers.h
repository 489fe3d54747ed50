// Layer components whose visibility is locked in a viewport's display configuration (a locked
// component keeps its visibility whatever the layer switches do), by layer mask
// ("*_*_*_*_VWÄNDE_$OHNE$").
#pragma once

#include <string>
#include <vector>

class nvkVpDispCfg;

void lockVisLayerComponent(nvkVpDispCfg* config, const std::wstring& mask);
// Removes the mask from the configuration's locked components; true when it was locked.
bool removeVisLockedLayerComponent(nvkVpDispCfg* config, const std::wstring& mask);
std::vector<std::wstring> visLockedLayerComponents(const nvkVpDispCfg* config);
