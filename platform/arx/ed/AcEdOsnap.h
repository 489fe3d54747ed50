// Object snap of a point, as a command asks for it with acedOsnap.
//
// Choices of this host:
// - The modes "_NEA", "NEA", "_NEAR" and "NEAR" (any case) snap to the nearest point on an
//   entity of the working drawing's model space; any other mode answers RTERROR.
// - An entity's nearest point is the one its own object snap offers (kOsModeNear); an entity
//   that offers none is measured along the edges it draws (polylines, polygons, circles and
//   arcs, mesh and shell edges).
// - Only points within the aperture count: a hundredth of the current view's height (10
//   drawing units in the default view), measured in world coordinates.
// - The point given and the point answered are in the current UCS.
#pragma once

#include "resbuf.h"

// RTNORM with the snapped point in result; RTERROR (result left alone) when no entity lies
// within the aperture or the mode is none of the above.
int acedOsnap(const ads_point point, const wchar_t* mode, ads_point result);
