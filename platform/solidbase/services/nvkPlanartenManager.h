// The plan types (installation types) of the layer scheme as a layer-part manager: lookup by
// key and the current selection (the layer scheme's current plan-type part).
#pragma once

#include <string>

class nvkPlanartRecord;

class nvkPlanartenManager {
public:
    static nvkPlanartenManager* instance();

    // The record of a "%02i" key; null when none.
    const nvkPlanartRecord* getAtDictkuerzel(const std::wstring& key) const;
    std::wstring getActSelection() const;
    void setActSelection(const std::wstring& key);
};
