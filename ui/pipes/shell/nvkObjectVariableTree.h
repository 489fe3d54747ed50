// The node tree a configurator stores as a text variable of a drawn component ("BEHAELTER_DATEN",
// "MANIFOLD_DATA"), read back through the module's settings store.
#pragma once

#include "AcDbObjectId.h"

class CNode;

// Reads the variable of the object and parses it into tree (separator ':'); false when there
// is no store, no object, no such variable or text that is no tree.
bool nvkReadObjectVariableTree(const wchar_t* variable, AcDbObjectId objectId, CNode& tree);
