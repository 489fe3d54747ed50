// Copying, mirroring or pasting installation walls with the host's own commands: each copied
// wall gets the next free number and the layers of that number, each copied fitting is linked
// to the copy of its wall, and a second copy of one wall made by the same command is erased.
// Every copy then holds the values washplanKeptObjectValues says: carried, its own or none.
// After the layer control dialog the drawing is regenerated when the pre-wall quick-layer file
// is active.
#pragma once

#include <vector>

#include "AcDbObjectId.h"

class AcDbIdMapping;
#include "WashplanKeptValues.h"

// The host's command notifications as the application object receives them.
void washplanCommandWillStart(const wchar_t* globalName);
void washplanCommandEnded(const wchar_t* globalName);

// Hears every deep clone's id map (registered with the database while the commands are): a
// paste's sources and copies are taken from the maps of the copy to the clipboard and of the
// paste, never from a selection.
void washplanHearClones(const AcDbIdMapping& idMap);

// The entity remembered when the last watched copy command started (null before).
AcDbObjectId washplanRememberedLastEntity();
void washplanForgetLastEntity();
