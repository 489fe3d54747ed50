// The distance tables for the jigs: descriptions in list order, the table assigned to a parts
// set (-1 none), assigning the n-th table, and the clear distance for the point input.
#pragma once

#include <string>
#include <vector>

#include "AcDbObjectId.h"

class AcDbEntity;

std::vector<std::wstring> nvkJigDistanceTables();
// How many there are (a step sets a state per table; the names are not needed for it).
std::size_t nvkJigDistanceTableCount();
int nvkJigDistanceTableOf(const std::wstring& partsSet);
int nvkJigAssignDistanceTable(const std::wstring& partsSet, int index);
double nvkJigClearDistance(const AcDbEntity* part, AcDbObjectId reference);
