/*
 * Keeps a list of locked layer masks per display configuration in one process-wide map, keyed by
 * the configuration's address, so equal settings in two objects still have separate lists.
 */
#include "nvkVisLockedLayers.h"

#include <algorithm>
#include <map>

namespace {
std::map<const nvkVpDispCfg*, std::vector<std::wstring>>& locked()
{
    static std::map<const nvkVpDispCfg*, std::vector<std::wstring>> masks;
    return masks;
}
}  // namespace

void lockVisLayerComponent(nvkVpDispCfg* config, const std::wstring& mask)
{
    std::vector<std::wstring>& masks = locked()[config];
    if (std::find(masks.begin(), masks.end(), mask) == masks.end()) masks.push_back(mask);
}

bool removeVisLockedLayerComponent(nvkVpDispCfg* config, const std::wstring& mask)
{
    // Looked up with find, since operator[] would add an empty list for a configuration that never
    // locked anything.
    auto found = locked().find(config);
    if (found == locked().end()) return false;
    auto it = std::find(found->second.begin(), found->second.end(), mask);
    if (it == found->second.end()) return false;
    found->second.erase(it);
    return true;
}

std::vector<std::wstring> visLockedLayerComponents(const nvkVpDispCfg* config)
{
    auto found = locked().find(config);
    return found == locked().end() ? std::vector<std::wstring>() : found->second;
}
