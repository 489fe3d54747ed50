// What the construction steps do to the ports of placed parts: joining two ports, marking one
// occupied for the time of a step, appending a new part to the drawing, and the steps' message box.
#pragma once

#include <string>

#include "AcDbObjectId.h"

class AcDbEntity;

// Opens two parts for write and joins the two ports to each other; false when either fails.
bool nvkJoinPorts(AcDbObjectId partA, int portA, AcDbObjectId partB, int portB);
// Sets or clears the temporary occupation of a part's port (opened for write).
bool nvkSetPortOccupied(AcDbObjectId part, int port, bool occupied);
// Appends an entity to model space of the working drawing and closes it; null on failure (the
// entity is then deleted).
AcDbObjectId nvkAppendToModelSpace(AcDbEntity* entity);
// A message box with the text (translated by the module), OK only.
void nvkJigMessage(const std::wstring& text);
