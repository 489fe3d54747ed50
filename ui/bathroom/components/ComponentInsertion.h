// BP_InsertComponent: inserts the product current in the catalogue dialog. Its block is dragged
// into place (on a wall face, on another component or at a point), attached to the wall it was
// placed on, marked with its catalogue article, given the modules of a chosen variant of the
// pre-wall system, grouped with them; then the wall's weight is reported and checked against
// the pre-assembly limit.
#pragma once

#include <string>
#include <vector>

#include "AcDbObjectId.h"

void cmdInsertComponent();

// Compares the catalogue data version stored in the drawing for the KDX short code with the
// current one (field 1 of ':'): 1 when they agree or the user takes the new one (it is stored
// then), 0 when the user keeps the old one.
int checkProductDataVersion(std::wstring key, std::wstring currentVersion);
// Explodes the block reference; the ids of the new entities are appended. False when no
// selection name can be made for the id.
bool explodeBlockReference(AcDbObjectId block, std::vector<AcDbObjectId>& out);
// A new selectable group of the ids in the drawing's group dictionary ("*": anonymous); the
// null id when the dictionary cannot take it.
void createAnonymousGroup(AcDbObjectId& out, const std::vector<AcDbObjectId>& ids, const wchar_t* name);
