// An accessory a manifold type offers (mounting set, vent, insulation shell): its catalogue
// keys and texts, whether it is chosen, how its quantity is counted and, for an insulation
// offer, its thickness.
#pragma once

#include <string>

class CnvkVerteilerZubehoer {
public:
    // How the quantity is counted.
    enum Unit { kPieces = 0, kPerLength = 1, kPerFlowNozzle = 2, kPerReturnNozzle = 3, kPerSetUp = 4 };

    std::wstring catalogue;
    std::wstring article;
    std::wstring shortText;
    std::wstring longText;
    int selected = 0;
    int unit = kPieces;
    double reserve = 0.0;
    // 1: an insulation offer.
    int insulation = 0;
    int console = 0;
    int insulationThickness = 0;
};
