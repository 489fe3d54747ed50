// The adapter-chain search: the shortest chain of catalogue parts (gaskets, flanges, reducers,
// screwed transitions, pieces of straight pipe) that leads from a source connection to a
// target connection, created as free parts placed one after the other from the source.
//
// Every entry answers 1 on success and 0 on failure. On failure `message` holds the reason;
// the created parts are the caller's in every case (also the ones made before a failure).
// `freeEnd` (may be null) and `freeEndNumber` receive the chain's open connection on success;
// an empty chain (the two fit directly) answers the source connection and its number.
//
// Parts sets: partsSet1 is filled from the source part, else from the target part, when it is
// null; partsSet2 from the target part when null. The items come from the first set; the
// second only takes part in the key of the item cache.
//
// lengthMode: 0 free length; 1 the chain must reach at least the target; 2 the chain bridges
// exactly the distance between two facing connections. offsetMode 1: the connections are
// parallel and the chain also makes up their lateral offset. force 1 searches even when the
// two fit directly.
//
// The candidate items of a parts set are read once and kept until clearUebergangSearchCache,
// which also runs whenever a parts set is loaded (or reloaded) into a drawing.
#pragma once

#include "AcArray.h"
#include "AcDbObjectId.h"
#include "CString.h"

class AcDbEntity;
class NvkAnschluss;
class nvkDbConnectedObject;

using nvkChainParts = AcArray<AcDbEntity*>;

int findUebergaengeBetweenParts(nvkChainParts& parts, NvkAnschluss* freeEnd, int& freeEndNumber, CString& message,
                                double unitFactor, const nvkDbConnectedObject* source, int sourceNumber,
                                const nvkDbConnectedObject* target, int targetNumber, AcDbObjectId& partsSet1,
                                AcDbObjectId& partsSet2, int lengthMode, int offsetMode, int force);

int findUebergaengeFromAnschluss(nvkChainParts& parts, NvkAnschluss* freeEnd, int& freeEndNumber, CString& message,
                                 double unitFactor, const NvkAnschluss& source, const nvkDbConnectedObject* target,
                                 int targetNumber, AcDbObjectId& partsSet1, AcDbObjectId& partsSet2, int lengthMode,
                                 int offsetMode, int force);

int findUebergaengeToPart(nvkChainParts& parts, NvkAnschluss* freeEnd, int& freeEndNumber, CString& message,
                          double unitFactor, const nvkDbConnectedObject* source, int sourceNumber,
                          const NvkAnschluss& target, AcDbObjectId& partsSet1, AcDbObjectId& partsSet2,
                          int lengthMode, int offsetMode, int force);

int findUebergaengeFromPoint(nvkChainParts& parts, NvkAnschluss* freeEnd, int& freeEndNumber, CString& message,
                             double unitFactor, const NvkAnschluss& source, const NvkAnschluss& target,
                             AcDbObjectId& partsSet1, AcDbObjectId& partsSet2, int lengthMode, int offsetMode,
                             int force);

// Drops every cached item list (called when catalogue data are reloaded).
void clearUebergangSearchCache();
