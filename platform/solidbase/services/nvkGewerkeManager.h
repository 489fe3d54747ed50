// The trades of the drawing and the catalogues activated for them. A drawing that never
// narrowed its catalogues has every catalogue active: the list is empty then, and the
// parts-set lookups read an empty list as "no narrowing". The trade records themselves (codes,
// names, active media) are those of the layer-part manager base.
#pragma once

#include <string>
#include <vector>

#include "nvkBaseLayerPartManager.h"

class nvkGewerkeManager : public nvkBaseLayerPartManager {
public:
    static nvkGewerkeManager* instance();

    // The catalogues activated for the drawing's trades (empty: all).
    std::vector<std::wstring> getActDeActivatedCatalogs() const { return m_activated; }
    void setActivatedCatalogs(const std::vector<std::wstring>& catalogues) { m_activated = catalogues; }

private:
    nvkGewerkeManager() = default;
    std::vector<std::wstring> m_activated;
};
