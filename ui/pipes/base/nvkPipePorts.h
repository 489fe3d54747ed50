// What the construction steps do to the ports of placed parts: joining two ports, marking one
// occupied for the time of a step, appending a new part to the drawing, and the steps' message box.
#pragma once

#include <string>

#include "AcDbObjectId.h"

class AcDbEntity;
class NvkAnschluss;

// The part and port a connection is joined to.
struct nvkPortPartner {
    AcDbObjectId id;
    int port = -1;

    bool joined() const { return !id.isNull(); }
};

// The part and port a connection is joined to; none (a null id) when the connection is free or
// names a part that does not open (erased: the host's ERASE leaves its neighbours naming it),
// that is no connected part, or a port that part does not have. A damaged or foreign link counts
// as a free end.
nvkPortPartner nvkLinkedPartner(const NvkAnschluss* port);

// Opens two parts for write and joins the two ports to each other; false when either fails.
bool nvkJoinPorts(AcDbObjectId partA, int portA, AcDbObjectId partB, int portB);
// Sets or clears the temporary occupation of a part's port (opened for write).
bool nvkSetPortOccupied(AcDbObjectId part, int port, bool occupied);
// Appends an entity to model space of the working drawing and closes it; null on failure (the
// entity is then deleted).
AcDbObjectId nvkAppendToModelSpace(AcDbEntity* entity);
// A message box with the text (translated by the module), OK only.
void nvkJigMessage(const std::wstring& text);
