// The pictures of the manifold main dialog's grid: one per installed-part kind or fitting
// category (a pipe stub, the four side connections, the valve and pump symbols), the blank
// cell and the red marker bar, drawn in code and registered as bitmap resources of the module.
#pragma once

#include <string>

#include "WinTypes.h"

class nvkVerteilerBauteil;

namespace verteilerBilder {

enum Picture {
    kBlank = 0,
    kPipe,
    kLeftSide,
    kLeftBack,
    kRightSide,
    kRightBack,
    kButterfly,
    kButterflyCheck,
    kGlobe,
    kGlobeCheck,
    kStraightGlobe,
    kStraightGlobeCheck,
    kCock,
    kCockCheck,
    kBall,
    kBallCheck,
    kGate,
    kGateCheck,
    kControl,
    kCheckFlap,
    kCheckValve,
    kThreeWayValve,
    kFourWayValve,
    kThreeWayRightFlange,
    kThreeWayRight,
    kThreeWayLeft,
    kThreeWayLeftFlange,
    kFourWayCock,
    kPump,
    kDoublePump,
    kStrainer,
    kHeatMeter,
    kFitting,
    kMarker,
    kPictureCount
};

// The picture of a cell holding a part of that type; angle (degrees, taken as one turn: -90
// is 270) turns the three-way cock: below 45 and from 315 the flanged branch to the right, below 135 the
// plain branch to the right, below 225 the plain branch to the left, else the flanged one to
// the left. No type shows a pipe.
Picture cellPicture(const nvkVerteilerBauteil* type, double angle);
// The resource id of a picture.
UINT pictureId(Picture picture);
// Registers every picture with the module (again replaces them).
void registerPictures(HINSTANCE module);

}  // namespace verteilerBilder
