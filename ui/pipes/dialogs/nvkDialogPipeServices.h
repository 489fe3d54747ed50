// What the dialogs ask of the pipe object module's catalogue tables: the connection types of a
// pipe table's two ends and whether a pipe table is a hose system. The dialogs reach them through
// their seams; the module fills those at load and empties them at unload.
#pragma once

#include <string>

#include "AcDbObjectId.h"

// The two end types of a pipe table of the pipe object module as texts (the connection-type
// numbers); false when the table is none of its pipe tables.
bool nvkPipeTableEndTypes(AcDbObjectId table, std::wstring& start, std::wstring& end);

// A hose table: a pipe table of the hose kind, or one whose first row carries a positive third
// hose value; any other table by its kind name.
bool nvkIsHoseTable(AcDbObjectId table);

void nvkDialogPipeServicesAttach();
void nvkDialogPipeServicesDetach();
