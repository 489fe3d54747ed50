// Item numbers of pipe parts and network components: the command that starts the numbering run
// and the five callbacks that tell the numbering manager which objects it may number, which are
// equal (they share a number) and how a number's label is placed.
#pragma once

#include "AcDbObjectId.h"
#include "AcGePoint3d.h"

class nvkDbNumberManager;

void cmdP3dPositionieren();
bool posIsSupported(AcDbObjectId object);
bool posCollectNumbers(const AcDbObjectIdArray& objects, nvkDbNumberManager* manager);
bool posCacheObject(AcDbObjectId object, nvkDbNumberManager* manager);
bool posFindEqualNumber(AcDbObjectId object, int& number, int& subNumber);
bool posPlaceLabel(AcDbObjectId object, const AcGePoint3d& point);
// The cached entries (tests).
int posCacheSize();

// Forgets the cached numbers when the module unloads.
void nvkPipeNumberingDetach();
