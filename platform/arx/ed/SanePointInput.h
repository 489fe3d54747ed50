// A point prompt for modules that place or move parts: a point beyond the drawing's sane
// range (SaneCoordinates.h) is refused with an error line and asked for again, so a slip of
// the keyboard never sends a part to 1e300.
#pragma once

#include "AcEdInput.h"

// As acedGetPoint; RTNORM only with a point within the sane range.
int nvkGetSanePoint(const ads_point basePoint, const wchar_t* prompt, ads_point result);
