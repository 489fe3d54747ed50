// Block references made from block drawings: the drawing is loaded once as a block definition
// named after its file, and each call makes a new reference to it.
//
// Choices:
// - The file is one of our own drawings; the entities of its model space are copied into the
//   block definition (origin (0,0,0)). Layers missing in the target are created with the
//   source's colour, line types missing there become "ByLayer", materials "ByLayer"; block
//   references bring their definitions along (a name the target has keeps the target's).
// - A first argument without a folder and without ".dwg" names a block of the drawing.
// - The reference is returned outside any drawing (the caller appends or deletes it); its
//   layer is the second argument, its coordinate system the plane's (origin, X and Y axes),
//   its scale the given one. Attributes need the reference in a drawing: a non-empty list
//   answers null (the callers pass none).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "AcDbObjectId.h"

class AcDbBlockReference;
class AcDbDatabase;
class AcGePlane;
class AcGeScale3d;

using BlockRefAttributes = std::vector<std::pair<std::wstring, std::wstring>>;

// The block definition made from the drawing file under that name (anonymous for "*U" or an
// empty name). A named definition that exists already is answered as it is. Null when the
// file cannot be read (why tells it: "cannot be read: ...", "has no model space") or the block cannot be added.
AcDbObjectId nvkLoadBlockFromFile(const std::wstring& fileName, const std::wstring& blockName, AcDbDatabase* target,
                                  std::wstring& why);

// Null when the file (or block) is missing or cannot be read.
AcDbBlockReference* BlockRefErstellen(const std::wstring& fileOrBlock, const std::wstring& layer,
                                      const AcGePlane& plane, const AcGeScale3d& scale,
                                      const BlockRefAttributes* attributes, AcDbDatabase* database = nullptr);
