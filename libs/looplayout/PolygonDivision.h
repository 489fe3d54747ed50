// Polygon division: cuts a polygon at narrow throats into parts that can each take a
// loop, and drops parts too small for one.
#pragma once

#include "CList.h"
#include "CPolygon.h"

using PolygonList = CList<CPolygon*, CPolygon*>;

// Appends the parts to result (never removes); true when this call cut the polygon.
bool dividePolygon(CPolygon* polygon, PolygonList& result, bool narrow, double spacing);
bool extractSubPolygon(const CPolygon& source, CPolygon& target, const nvkBasePoint2d& a, const nvkBasePoint2d& b,
                       POSITION& skip, POSITION start);
bool areNodesAdjacent(const CPolygon& polygon, POSITION node, POSITION edge, int steps);
bool isLineInsidePolygon(const nvkBasePoint2d& a, const nvkBasePoint2d& b, const CPolygon& polygon);
