// Parts that are joined to others keep, per port, an id list under a name of the things a
// command put on the joint (the welds of startPipeWeld, the screws of the flange bolting).
// The commands share the pass over a selection: first the lists of the selected parts' ports
// of the joint's connection type are emptied (their entities erased) and parts without such a
// port drop out; then each joint gets its things once, listed at the port of the part
// processed first. An emptied list counts as none, so the other side of a joint of two
// selected parts does not take the joint again.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "AcDbObjectId.h"

class NvkAnschluss;
class nvkDbConnectedObject;

// The ids of the user's selection; false unless the selection ended normally.
bool nvkSelectParts(std::vector<AcDbObjectId>& ids);

// The part class of what the joint commands make: welds and screw sets.
constexpr int kJointPartClass = 1510;

// Erases the listed entities; null and erased ids, and parts of the network that are no joint
// parts (pipes, fittings, components), are passed over.
void nvkEraseListed(const AcDbObjectIdArray& ids);

// Erases the entities listed at the port of the part (open for write) and leaves the list empty.
void nvkClearJointList(nvkDbConnectedObject* part, int port, const wchar_t* listName);

// First pass: empties the lists of every port of the connection type on the parts; returns
// the parts that have such a port, in selection order. Parts that do not open are left out.
std::vector<AcDbObjectId> nvkClearJointLists(const std::vector<AcDbObjectId>& parts, int connectionType,
                                             const wchar_t* listName);

// Empties the lists of every port of the parts (the remove commands).
void nvkClearAllJointLists(const std::vector<AcDbObjectId>& parts, const wchar_t* listName);

// Whether the part lists anything at the port; a part that does not open counts as listing.
bool nvkJointListed(AcDbObjectId part, int port, const wchar_t* listName);

// Second pass: each part opened for write in turn, `visit` called for every port of the
// connection type (part id, the open part, the port's number and the port).
using nvkJointPortVisit = std::function<void(AcDbObjectId, nvkDbConnectedObject*, int, const NvkAnschluss&)>;
void nvkForEachJointPort(const std::vector<AcDbObjectId>& parts, int connectionType, const nvkJointPortVisit& visit);

// What a joint gets is drawn from block files of the installation's block folder.
class AcCmColor;
class AcDbDatabase;

// The block file below the installation's block folder; the folder texts use backslashes.
std::wstring nvkJointBlockFile(const std::wstring& relative);

// A file's name without folder and extension: the name its block gets in the drawing.
std::wstring nvkFileStem(const std::wstring& file);

// The entities of the block, and of blocks it references, take the material (when given) and
// the colour.
void nvkApplyBlockMaterial(AcDbObjectId blockId, AcDbObjectId material, const AcCmColor& color);

// The layer of that name, made when the drawing has none (an empty name is passed over).
void nvkEnsureLayer(AcDbDatabase* db, const std::wstring& name);
