// An installed-part type of the manifolds: an empty slot, a pipe piece, a side connection or a
// catalogue fitting with its pressure range, size and installation measures.
#pragma once

#include <string>

class nvkVerteilerBauteil {
public:
    enum Kind {
        kEmpty = 0,
        kPipe = 1,
        kCatalogue = 2,
        kLeftSide = 3,
        kLeftBack = 4,
        kRightSide = 5,
        kRightBack = 6,
    };

    std::wstring displayName = L"<leer>";
    int kind = kEmpty;
    int reserve = 0;
    // Connection type of the part's first port.
    int connectionType = 0;
    std::wstring catalogue;
    std::wstring article;
    std::wstring category = L"Rohrleitungselement";
    std::wstring maker;
    double minPn = 0.0;
    double pn = 0.0;
    double dn = 0.0;
    // Distance between the part's two ports along the nozzle axis.
    double installLength = 0.0;
    // Heights of port 1 and port 2 above the bottom of the part's extents.
    double portOffset1 = 0.0;
    double portOffset2 = 0.0;
    double installWidth = 0.0;
    double installDepth = 0.0;
};
