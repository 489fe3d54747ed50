// The distance tables of the pipe UI module as other modules and host sessions use them: the
// side-panel menu of the tables, the file the store works on, assigning a table to a parts set
// and the clear distance of a part to a reference. Valid while Tubeplan is loaded.
#pragma once

#include "AcDbObjectId.h"

class AcDbEntity;

// The table menu as the side-panel button "Abstandstabellen ..." shows it (the answer is the
// next input).
void tubeplanShowDistanceTableMenu();
// Loads the store from this file (and keeps working on it): for sessions whose support folder
// may not be written (a missing file is an empty store). False for an empty path.
bool tubeplanUseDistanceTableFile(const wchar_t* path);
// Maps the parts set to the table of that id (or, failing that, of that name) and saves the
// store; false when there is no such table or the save failed.
bool tubeplanAssignDistanceTable(const wchar_t* partsSet, const wchar_t* table);
// The clear distance of the part to the reference (null id: a wall); see the distance tables.
double tubeplanClearDistance(const AcDbEntity* part, AcDbObjectId reference);
