// The assembly plan: the command "cml" lays out a paper-space plan of the selected pipe parts
// with the UI base library's layout generator and labels every part placed in it.
#pragma once

#include <string>

#include "AcDbObjectId.h"
#include "AcGePoint3d.h"

void cmdCml();
// The generator's callback: the automatic label of the object, oriented to its viewport; the
// point is not used. Always true.
bool labelLayoutObject(AcDbObjectId object, AcDbObjectId viewport, const AcGePoint3d& point);
// The application path of kind 4 (the root of the user data folders), ending in a separator.
std::wstring getAppPathKind4();
