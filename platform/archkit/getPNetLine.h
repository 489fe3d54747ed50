// getPNetLine: the edge of a polyface-mesh body at a point, as the niche command asks for it.
//
// Choices of this stand-in: with a null entity every polyface mesh of the model space is
// searched, else only that one; the edges are the sides of the mesh's faces (hidden ones too);
// the edge nearest to the point is taken when it passes within 1 drawing unit of it (the point
// comes from an object snap "nearest"), the first one found on a tie. p1 and p2 are the edge's
// end points in the face's order. False when no edge lies that close.
#pragma once

#include "AcDbObjectId.h"
#include "AcGePoint3d.h"

bool getPNetLine(const AcDbObjectId* entity, const AcGePoint3d& point, AcGePoint3d& p1, AcGePoint3d& p2);
