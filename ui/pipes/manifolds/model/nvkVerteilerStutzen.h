// A manifold nozzle: name, medium, parts set, size and connection kind, flow values, an
// optional nozzle on the beam's underside, and one installed part and pass piece per level.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "nvkVerteilerEinbauteil.h"
#include "nvkVerteilerPassStutzen.h"

class CNode;

class nvkVerteilerStutzen {
public:
    // Connection kinds of the nozzle's open end.
    enum Connection { kFlange = 1, kMaleThread = 2, kPressFitting = 3, kFemaleThread = 4, kOpenEnd = 5 };

    nvkVerteilerStutzen();
    ~nvkVerteilerStutzen();

    std::wstring name;
    int reserve = 0;
    // 0 flow, 1 return.
    int returnFlag = 0;
    // 1: the nozzle's own parts set replaces the beam's.
    int ownPartsSet = 0;
    std::wstring medium;
    std::wstring partsSet = L"Piping_STEEL_HEATING";
    // -1: not chosen yet.
    double dn = -1.0;
    double minHeight = 150.0;
    int connection = kFlange;
    // K.
    double spread = 0.0;
    // W.
    double power = 0.0;
    // m/s.
    double velocity = 1.0;
    int active = 1;
    double pn = 0.0;

    std::vector<std::unique_ptr<nvkVerteilerEinbauteil>> parts;
    std::vector<std::unique_ptr<nvkVerteilerPassStutzen>> passPieces;

    // A flow nozzle with medium "VL" becomes "RL" and back; other media stay.
    void setRuecklauf(int value);
    // The nozzle on the beam's underside, created inactive on request.
    nvkVerteilerStutzen* getUnten(bool create);
    bool hasUnten() const { return m_unten != nullptr; }
    // A deep copy through the tree form; pass pieces (and a lower nozzle the source lacks)
    // stay as they were.
    void copyFrom(const nvkVerteilerStutzen& source);

    CNode* toNode() const;
    CNode* toNode(const wchar_t* nodeName) const;
    // 1 when read; 0 for no node or a newer version.
    int fromNode(CNode* node);

private:
    std::unique_ptr<nvkVerteilerStutzen> m_unten;
};
