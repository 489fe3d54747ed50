// The module-wide debug interface of the layout library and the picture pattern every
// debug output follows: ask the mode, clear, draw, refresh, show the step.
#pragma once

#include "CDebugging.h"

#include <initializer_list>

class CPolygon;

namespace loopdebug {

void setInterface(CDebugging* debugging);
CDebugging* getInterface();

// The interface when one is attached and its mode is one of modes, else null.
CDebugging* pictureFor(std::initializer_list<int> modes);

// Starts a picture: null when the mode does not ask for it; otherwise clears first.
CDebugging* beginPicture(std::initializer_list<int> modes, bool clearFirst = true);
void endPicture(CDebugging* debugging, int level, const wchar_t* caption, int refreshKind = 0);

void drawPoint(CDebugging* debugging, const nvkBasePoint2d& p, unsigned int colour);
void drawLine(CDebugging* debugging, const nvkBasePoint2d& a, const nvkBasePoint2d& b, unsigned int colour);
void drawEdge(CDebugging* debugging, const nvkBasePoint2d& a, const nvkBasePoint2d& b, unsigned int colour);

} // namespace loopdebug
