// The module's part of the assortment check that runs after a parts set was read again from its
// file: reading a set again replaces its tables and rows, so every pipe part of the drawing
// whose row went with them is linked to the row of the same table and keys in the set now in
// the drawing (the part takes that row's dimensions). A part whose row the set no longer offers
// keeps its row and gets a report. Parts without catalogue data are not looked at.
#pragma once

#include <string>
#include <vector>

class AcDbDatabase;

// The check as the UI base library runs it: answers the number of parts reported.
int nvkTubeplanAssortmentCheck(AcDbDatabase* database, std::vector<std::wstring>& reports);
