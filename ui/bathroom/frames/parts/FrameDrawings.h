// The element drawings and the layer the frame parts are inserted with: module-wide values that
// every construction's collect sets for its wall and the part insertion reads (they keep the
// values of the most recent collect).
#pragma once

#include <string>

struct FrameDrawings {
    std::wstring profile;         // Profil.dwg
    std::wstring connector;       // Verbinder.dwg
    std::wstring connectorHalf;   // Verbinder2.dwg
    std::wstring connector45;     // Verbinder45.dwg
    std::wstring hingeScrew;      // GelenkSchraube.dwg
    std::wstring layer;           // the wall's layer of component "BEFEST"
};

FrameDrawings& frameDrawings();
// The five drawing paths in the folder; with simple the files named with a leading "_".
void setFrameDrawingPaths(const std::wstring& folder, bool simple);
// Name of a block file of the module's data folder completed with ".dwg" (clamps, brackets,
// parallel connectors).
std::wstring frameBlockFile(const std::wstring& blockName);
