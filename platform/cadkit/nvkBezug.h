// Reference edges of a part's cross-section (enBezugType): the nine points of the square around
// a port's circle, type = 3 x column + row (column 0 left, 1 middle, 2 right; row 0 top,
// 1 middle, 2 bottom), so 4 is the axis itself. A part keeps one type and the offset from its
// axis to that edge; neighbours translate the type between their port frames.
//
// Choices where the callers leave behaviour open:
// - The cross-section frame of calcBezugVec: up = the normal given, right = direction x up,
//   the direction being the one the callers pass (the port's outward normal), so for a port
//   right = -X and up = Y.
// - Corner types lie on the corners of the square, so their offset has the length size x sqrt 2.
// - spiegelbild swaps left and right (the section seen from the other end); the side flag that
//   some callers pass does not change the answer.
// - translate maps the world offset of the type in the other frame into the own frame and
//   rounds its angle to the nearest of the eight edge points (45 degree sectors).
// - Types outside 0..8 count as the axis.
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

class nvkBezug {
public:
    static bool isValid(int type) { return type >= 0 && type <= 8; }
    // Offset from the axis to the reference edge of the type for a section with that up
    // vector (normal) looked at along direction, for a half width of size.
    static AcGeVector3d calcBezugVec(int type, const AcGeVector3d& normal, const AcGeVector3d& direction, double size);
    // The type seen from the other end of the part.
    static int spiegelbild(int type, bool side = false);
    // The type of the other port's frame (X, Y) in the own port's frame.
    static int translate(const AcGeVector3d& otherX, const AcGeVector3d& otherY, const AcGeVector3d& ownX,
                         const AcGeVector3d& ownY, int type);
    // Display text of a type ("oben links", "Achse" ...).
    static std::wstring bezeichnung(int type);
};
