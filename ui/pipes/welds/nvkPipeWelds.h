// Weld points: startPipeWeld puts one weld component on every welded joint of the selected
// parts, removePipeWeld takes them away again. A part lists the welds it owns per port in its
// id list "WELD_DATA"; a joint's weld belongs to the first of its two parts processed.
//
// A weld is a network component drawn by the blocks "Weld_D<D>_DN<DN>" (full body) and
// "WeldSimple_D<D>_DN<DN>" (simple form), each one reference, scaled (D, D, 10), to the block
// loaded from "Welds/Weld.dwg" or "Welds/SimpleWeld.dwg" of the module's block folder. The
// blocks are made once per drawing and size. Every entity loaded from those files takes the
// render material "Zink" of "Screws/Materials_2k4.dwg" and its colour.
#pragma once

#include <string>
#include <vector>

#include "AcCmColor.h"
#include "AcDbObjectId.h"
#include "AcGePoint3d.h"
#include "AcGeVector3d.h"

class AcDbBlockReference;
class AcDbBlockTable;
class AcDbDatabase;
class NvkAnschluss;
class nvkDbConnectedObject;
class nvkDbNetComponent;

// The render material of that name from a drawing file, copied into the working drawing
// (an existing material of that name there is used as it is); its id and colour out. False
// when the file cannot be read or holds no such material (id null, colour by layer).
bool getMaterialColorFromDwg(const std::wstring& materialName, const std::wstring& file, AcDbObjectId& materialId,
                             AcCmColor& color);

// The module's folder of block drawings and pictures, ending with '/'.
std::wstring nvkTubeplanBlockFolder();

// A reference to the block of the file (the block named by the file's base name, loaded
// from the file when the drawing does not hold it yet: its entities then take the weld
// material), scaled and placed from world coordinates into the plane (origin, x, y). The
// block table is open for write on entry and on return (it is closed while a file loads).
// Null when no block could be had.
AcDbBlockReference* makeBlockReference(const std::wstring& file, AcDbBlockTable*& table, const AcGePoint3d& origin,
                                       const AcGeVector3d& xAxis, const AcGeVector3d& yAxis, double sx, double sy,
                                       double sz);

// A new weld component (not yet in a drawing) of diameter d and nominal size dn at the
// position, its axis along the direction; the colour, layer and line props of the weld kind.
// False (nothing made) when the full body's block cannot be had.
bool createWeldComponent(int d, int dn, const AcGePoint3d& position, const AcGeVector3d& direction,
                         AcDbObjectId referenceId, nvkDbNetComponent*& component);

// The part and port at the other side of the port; the part is opened for write (the caller
// closes it). False when the port is free or the part does not open.
bool connectedPortOf(const NvkAnschluss& port, nvkDbConnectedObject*& other, const NvkAnschluss*& otherPort,
                     int& otherIndex);

// A weld at the part's port (the joint with the other port): its id, null when none made.
AcDbObjectId placeWeldAtPort(nvkDbConnectedObject* part, int port, const NvkAnschluss& otherPort);

// The weld commands on a list of parts (what the commands do after the selection).
void placeWeldsOn(const std::vector<AcDbObjectId>& ids);
void removeWeldsOn(const std::vector<AcDbObjectId>& ids);

// startPipeWeld and removePipeWeld.
void cmdStartPipeWeld();
void cmdRemovePipeWeld();
