// UcsToEbene: the XY plane of the current user coordinate system in world coordinates (origin
// and X and Y axes of the UCS); the world XY plane when the host gives no UCS.
#pragma once

#include "AcGePlane.h"

AcGePlane UcsToEbene();
