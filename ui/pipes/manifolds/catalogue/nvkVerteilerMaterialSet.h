// One parts set of the installation as the manifold dialogs offer it: its name, maker and
// material texts.
#pragma once

#include <string>

struct nvkVerteilerMaterialSet {
    std::wstring partsSet;
    std::wstring maker;
    std::wstring material;
};
