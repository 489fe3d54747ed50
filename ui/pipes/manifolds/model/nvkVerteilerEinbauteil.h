// The installed part of one manifold nozzle on one level: its type, rotation, extra space,
// whether a pass piece to the part below is forced, and the chosen add-on parts.
#pragma once

#include <vector>

class CNode;
class nvkVerteilerBauteil;

class nvkVerteilerEinbauteil {
public:
    // Degrees about the nozzle axis.
    double rotation = 0.0;
    int forcePassPiece = 0;
    // Millimetres.
    double extraSpace = 0.0;
    // An entry of the installed-part type list (not owned); null in a bare record.
    const nvkVerteilerBauteil* type = nullptr;
    // Indices of the catalogue product's add-on parts.
    std::vector<int> attachments;

    void copyFrom(const nvkVerteilerEinbauteil& source);
    // The type's installation length; 0 without a type.
    double installLength() const;

    CNode* toNode() const;
    // 1 when the node was read and its type is installed; 0 otherwise (the values read stay).
    int fromNode(CNode* node);
};
