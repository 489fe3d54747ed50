// The on-screen marker of a fixture connection the user is asked about: an arrow outline
// pointing at the connection, sized to the view.
#pragma once

#include "AcGePoint3d.h"

// Draws the outline at the point (user coordinates) as temporary vectors, repeats times (with
// a short pause between repetitions when there are several). Colour -1 draws inverted, so a
// second call with the same arguments erases the marker.
void drawConnectionMarker(const AcGePoint3d& point, int repeats, int colour);
