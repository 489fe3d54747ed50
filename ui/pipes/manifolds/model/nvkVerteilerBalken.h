// The beam settings of a manifold set-up: its type, parts set and nozzle pressure stage, how
// nozzle distances are proposed, consoles, temperatures, chosen accessories and insulation.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "CnvkVerteilerZubehoer.h"

class CNode;
class nvkVerteilerBalkenDaten;

class nvkVerteilerBalken {
public:
    enum DistanceMode { kAxisDistance = 0, kClearDistance = 1 };

    nvkVerteilerBalken();
    ~nvkVerteilerBalken();
    nvkVerteilerBalken(const nvkVerteilerBalken&) = delete;
    nvkVerteilerBalken& operator=(const nvkVerteilerBalken&) = delete;

    // An entry of the manifold type list, or the empty default type (not owned).
    const nvkVerteilerBalkenDaten* type = nullptr;
    std::wstring partsSet = L"Piping_STEEL_HEATING";
    double nozzlePn = 6.0;
    int distanceMode = kClearDistance;
    double axisDistance = 0.0;
    double clearDistance = 200.0;
    double consoleHeight = 270.0;
    int consoleCount = 2;
    double reserve1 = 0.0;
    double reserve2 = 0.0;
    double flowTemperature = 0.0;
    double returnTemperature = 0.0;
    std::vector<std::unique_ptr<CnvkVerteilerZubehoer>> accessories;
    // The chosen insulation offer. The beam owns its own copy, so that it stays valid after
    // the dialog or type that offered it is gone.
    std::unique_ptr<CnvkVerteilerZubehoer> insulation;
    int insulationThickness = 0;
    // bar.
    double operatingPressure = 0.0;

    void setDefaults();
    // Takes the type's distances and parts set and drops accessories and insulation; no type
    // does nothing.
    void setTyp(const nvkVerteilerBalkenDaten* newType);
    void copyFrom(const nvkVerteilerBalken& source);
    void setInsulation(const CnvkVerteilerZubehoer* offer);

    CNode* toNode() const;
    // 1 when read; 0 for no node or a newer version.
    int fromNode(CNode* node);
};
