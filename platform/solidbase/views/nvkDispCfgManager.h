// Keeps the viewport display configuration the parts draw with. The stand-in has one
// configuration for all viewports; tests and the host replace it.
#pragma once

#include "nvkVpDispCfg.h"

class nvkDispCfgManager {
public:
    static nvkDispCfgManager& instance();

    // The configuration of a viewport (every viewport shares the one configuration).
    const nvkVpDispCfg* getVpDispCfg(unsigned long /*viewportId*/ = 0) const { return &m_config; }
    // Write access, as "open for write" of the configuration.
    // Every setter of the configuration notes the change for the graphics cache; the whole
    // replacements below note it themselves.
    nvkVpDispCfg* getVpDispCfgForWrite() { return &m_config; }
    void setVpDispCfg(const nvkVpDispCfg& config)
    {
        m_config = config;
        acgiNoteDisplayConfigurationChanged();
    }
    void resetToDefaults()
    {
        m_config = nvkVpDispCfg();
        acgiNoteDisplayConfigurationChanged();
    }

private:
    nvkDispCfgManager() = default;
    nvkVpDispCfg m_config;
};
