// Flange bolting: every flange joint of the selected parts gets one screw assembly per bolt
// hole (washer, hexagon head, shaft, washer and nut) as a network component drawn from the
// screw blocks of the module's block folder ("Screws/"). The screws of a joint are listed in
// the id list "SRDATA" of the bolted part's connection, so bolting again and removing the
// bolting find them. Problems go into the drawing's report dictionary under the title
// "Flansche verschrauben" and the report navigator is shown.
#pragma once

#include <string>
#include <vector>

#include "AcCmColor.h"
#include "AcDbObjectId.h"
#include "AcGePoint3d.h"
#include "AcGeVector3d.h"

class AcDbBlockReference;
class AcGePlane;
class AcGeScale3d;
class NvkAnschluss;
class nvkDbConnectedObject;
class nvkDbNetComponent;

// Results of boltFlangePair.
enum nvkBoltResult { kBoltFailed = 0, kBolted = 1, kBoltedCountsDiffer = 2 };

// The flange that mates with connection `connection` of the part: the part connected there,
// or, through parts whose reached connection is not a flange face, the next part along
// (entered at 0 it is left at 1, entered at 1 left at 0). False when the walk meets the part
// itself, a part that does not open or a part it cannot pass.
bool findMatingFlange(AcDbObjectId partId, const NvkAnschluss& connection, AcDbObjectId& matingId,
                      NvkAnschluss& matingConnection, int& matingNumber);

// Bolts connection a of part (open for read or write) to connection b of the mating part;
// the new screws' ids are appended to screws. On failure no screw of the pair stays.
nvkBoltResult boltFlangePair(nvkDbConnectedObject* part, int a, AcDbObjectId matingId, int b,
                             std::vector<AcDbObjectId>& screws);

// One screw assembly (not yet in a drawing) of the size for the clamp length at the
// position, its axis along the direction (from the bolted part towards the mating one).
bool createBoltAssembly(int size, double clampLength, double extraLength, const AcGePoint3d& position,
                        const AcGeVector3d& direction, AcDbObjectId matingId, nvkDbNetComponent*& component);

// A reference (not yet in a drawing) to the block of the file, loaded from the file when the
// working drawing lacks it (its entities then take the screw material), scaled and placed
// from world coordinates into the plane's coordinate system. Null when there is no block.
AcDbBlockReference* insertBlockFromFile(const std::wstring& path, const AcGePlane& plane, const AcGeScale3d& scale);

// The screw material of this run (set by the bolting before it starts).
void nvkSetScrewMaterial(AcDbObjectId materialId, const AcCmColor& color);

// What the commands do after the catalogue choice and the selection.
void boltFlangesOn(const std::vector<AcDbObjectId>& selection);
void removeFlangeBoltingOn(const std::vector<AcDbObjectId>& selection);

// The commands startFlanschVerschraubung and removeFlanschVerschraubung.
void boltFlanges();
void removeFlangeBolting();
