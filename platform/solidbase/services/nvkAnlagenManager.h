// The plants (rooms, installations) of the layer scheme: the current selection is the layer
// scheme's current plant part.
#pragma once

#include <string>

class nvkAnlagenManager {
public:
    static nvkAnlagenManager* instance();

    std::wstring getActSelection() const;
    void setActSelection(const std::wstring& key);
};
