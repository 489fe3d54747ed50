// WallLinkIndex: the entities of the working drawing linked to each wall (their
// "NORVAK_IwEinricht" data names the wall body's handle in 1005), so a wall's frame parts,
// modules and fittings are found without opening every entity of the drawing.
//
// Built once per drawing from a scan of the whole drawing, then kept up by a database reactor:
// every object appended, changed or unerased since the last query is read again at the next
// one, and every answer is checked against the entity as it is now (not erased, in model or
// paper space, its link still naming the wall), so a stale entry is never answered. An UNDO
// (or a drawing's undo groups going back) restores states without telling anyone: the
// drawing's index is then built again at the next query.
#pragma once

#include <string>
#include <vector>

#include "AcDbObjectId.h"

// Live entities of model and paper space whose link handle is the given text (compared
// without regard to case, so the callers' own comparisons decide exactly), in handle order.
std::vector<AcDbObjectId> linkedEntitiesOf(const std::wstring& wallHandle);

// Drops every drawing's index and detaches its reactors (module unload, tests).
void forgetWallLinkIndex();

// True when the entity is a block reference whose block name matches the wildcard pattern
// (comma-separated alternatives as the host's pattern match reads them).
bool isBlockReferenceNamed(AcDbObjectId entity, const wchar_t* pattern);
