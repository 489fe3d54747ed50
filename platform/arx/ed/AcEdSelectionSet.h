// Selection sets: acedSSGet with its modes and filters, and the set services. A set is an
// ads_name the editor hands out (a set number and a tag that no entity name carries); it
// holds entity ids in selection order, without duplicates, until acedSSFree. A freed or
// unknown name answers RTERROR.
//
// Modes of acedSSGet (a leading "_" is optional, any case):
//   null or ""  user selection at "Select objects: " until Enter (see below)
//   "X"         every entity of model space and the paper spaces that is not erased
//   "P"         the previous selection (the last set the planner selected, see Results)
//   "I"         the pick-first set (acedSSSetFirst)
//   "L"         the last entity of the current space
//   "C", "W"    crossing / window: point1 and point2 are two 3D corners (ads_point); an
//               entity counts when its geometric extents meet (crossing) or lie inside
//               (window) the box in X and Y. The current space is searched.
//   ":$"        user selection with own prompts: point1 points to two prompt texts
//               (const wchar_t* [2]: adding, removing); either may be null.
//   ":S"        user selection that ends after the first pick that finds something.
//   ":K", ":?"  user selection where text that is no pick goes to the keyword callback
//               (acedSSSetKwordCallbackPtr), or else to the other-input callback.
// Options combine after the first ":" (":$:?", ":S:$"); unknown modes answer RTERROR.
//
// User selection reads HostInput tokens: an entity handle in hex, "L"/"LAST", "ALL",
// "P"/"PREVIOUS", "R"/"REMOVE" (then picks remove), "_A"/"_ADD" (picks add again),
// "W"/"WINDOW" or "CROSSING"/"_C" followed by two point tokens, Enter to end. Handles win
// over "A", "C" and "ADD" since those are hex numbers too; the underscore forms always mean
// the option. Escape ("*CANCEL*") or no input left answers RTCAN.
//
// Results: RTNORM with a new set; RTERROR when nothing was selected (also for a filter
// nothing passes) or the filter does not parse (the reason is logged); RTCAN on cancel.
// A user selection or the pick-first set ("I") that answers RTNORM becomes the previous
// selection; the other modes ("X", "P", "L", "C", "W") leave it as it was.
//
// Keyword callbacks get the text as typed. Their result chain (freed by the editor):
// null goes on; an RTPICKS item adds its set's members; RTSTR is printed; RTNONE ends the
// selection as Enter would; RTCAN cancels it.
#pragma once

#include <vector>

#include "AcDbObjectId.h"
#include "Adesk.h"
#include "resbuf.h"

class AcDbDatabase;

int acedSSGet(const wchar_t* mode, const void* point1, const void* point2, const resbuf* filter, ads_name set);
int acedSSLength(const ads_name set, Adesk::Int32* length);
// The entity name of member index (0-based).
int acedSSName(const ads_name set, Adesk::Int32 index, ads_name entity);
// Both null: a new empty set. Entity only: a new set holding it. Both: adds the entity to
// the set (result names the same set). Set only: result names the set, nothing changes.
int acedSSAdd(const ads_name entity, const ads_name set, ads_name result);
int acedSSDel(const ads_name entity, const ads_name set);
// RTNORM when the entity is a member.
int acedSSMemb(const ads_name entity, const ads_name set);
int acedSSFree(const ads_name set);

// Makes the members of set the pick-first selection (a copy: the set may be freed after).
// A null set clears it. The second argument is accepted and not used.
int acedSSSetFirst(const ads_name pickFirstSet, const ads_name unused);
// A new set of the pick-first selection in an RTPICKS item of *pickFirstSet (null when
// there is none); the caller frees the item with acutRelRb and the set with acedSSFree.
// The grip-only set is always null here: headless, selected objects are the grip set.
int acedSSGetFirst(resbuf** gripSet, resbuf** pickFirstSet);

using AcEdSSKeywordCallback = resbuf* (*)(const wchar_t* input);
int acedSSSetKwordCallbackPtr(AcEdSSKeywordCallback callback);
int acedSSGetKwordCallbackPtr(AcEdSSKeywordCallback* callback);
int acedSSSetOtherCallbackPtr(AcEdSSKeywordCallback callback);
int acedSSGetOtherCallbackPtr(AcEdSSKeywordCallback* callback);

// The members of a set; false for a freed or unknown name.
bool arxSelectionSetIds(const ads_name set, std::vector<AcDbObjectId>& ids);
// Every live entity of the drawing in drawing order: model space, then each paper space in
// table order (what "X" selects before filtering).
std::vector<AcDbObjectId> arxEntitiesInDrawingOrder(AcDbDatabase* db);
// Sets handed out and not freed yet (tests look for leaks with it).
std::size_t arxOpenSelectionSetCount();
