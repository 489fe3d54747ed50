// Reference edges of parts: the edge or point of a part's cross-section that the user aligns
// parts by. A type names one of nine points of the cross-section seen from a port:
// type = 3 x column + row, column 0 left, 1 middle, 2 right (along the port's X axis),
// row 0 top, 1 middle, 2 bottom (along the port's Y axis, the part's up vector); 4 is the
// axis. Round parts use the square around their circle, so the corner types lie on the
// square's corners.
#pragma once

#include <string>

#include "AcGeVector3d.h"

enum enBezugType : int {
    kBezugObenLinks = 0,
    kBezugMitteLinks = 1,
    kBezugUntenLinks = 2,
    kBezugObenMitte = 3,
    kBezugAchse = 4,
    kBezugUntenMitte = 5,
    kBezugObenRechts = 6,
    kBezugMitteRechts = 7,
    kBezugUntenRechts = 8,
};

namespace nvkBezug {

bool isValid(int type);
// The offset from the axis to the reference point of the type: normal is the up vector,
// direction the port's normal (pointing out of the part), so that the left-right axis is
// normal x direction (the port's X axis). size is the half width (the radius of round parts).
// An unknown type and the axis answer the zero vector.
AcGeVector3d calcBezugVec(int type, const AcGeVector3d& normal, const AcGeVector3d& direction, double size);
// The type seen from the other end of the part: with side set left and right change places
// (the X axis of the far port is the reverse of the near one's); otherwise top and bottom.
// Unknown types are answered unchanged.
int spiegelbild(int type, bool side = true);
// The type of the other part's port (axes otherX, otherY) expressed in this part's port
// (axes ownX, ownY): the same point of the cross-section, named in the own axes. Axes that
// do not line up take the nearest point; an unknown type is answered unchanged.
int translate(const AcGeVector3d& otherX, const AcGeVector3d& otherY, const AcGeVector3d& ownX,
              const AcGeVector3d& ownY, int type);
// A short description of the type ("oben links" ... "Achse").
std::wstring bezeichnung(int type);

}  // namespace nvkBezug
