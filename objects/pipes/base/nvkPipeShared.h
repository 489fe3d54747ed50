// Operations that several pipe-part classes share with one body:
// - the class-level record reader of the straight pipe, the bend and the tee (their class
//   version after the pipe-base fields, and the records of versions 1 and 2, whose layout
//   is not kept: such a part keeps its constructor defaults);
// - the port queries of the straight and the flexible pipe (two own ports, the cut-outs
//   after them; socket depths by port; ends that sit on a neighbour's cut-out; the
//   catalogue-row condition; the reference-edge type seen from a port);
// - the insulation-thickness grip's hover text and hot-grip callback.
#pragma once

#include <string>

#include "AcDbGripData.h"
#include "AcDbObjectId.h"
#include "Acad.h"
#include "Adesk.h"

class AcDbExtents;

class AcDbDwgFiler;
class AcDbDxfFiler;
class NvkAnschluss;
class nvkDbPipeBaseObject;

// --- Record reading of every part class ---

// The opening of a part record: the class version that follows the pipe-base fields.
// baseStatus is what the pipe-base reader answered: eOk reads the version with the host's
// filing-version reader (above current, zero or negative answers eNewerVersion, with version
// holding what was read so the caller can keep it); eMakeMeProxy (a base record older than
// base version 10) reads nothing and takes the version the base reader found; any other
// status is answered unchanged. The caller then branches on the version for older layouts.
Acad::ErrorStatus nvkPipeReadClassVersion(AcDbDwgFiler* filer, Acad::ErrorStatus baseStatus,
                                          const nvkDbPipeBaseObject& part, Adesk::Int32 currentVersion,
                                          Adesk::Int32& version);
// The same for the classes whose readers refuse only a newer record (the straight pipe, the
// bend, the tee, the reducer and the end part): eOk reads the version, and only one above
// current answers eNewerVersion; zero and below are older records that the class reads as
// its older layouts say (the pipe, bend and tee as versions 1 and 2; the reducer and the end
// part read on, having one layout).
Acad::ErrorStatus nvkPipeReadOwnClassVersion(AcDbDwgFiler* filer, Acad::ErrorStatus baseStatus,
                                             const nvkDbPipeBaseObject& part, Adesk::Int32 currentVersion,
                                             Adesk::Int32& version);
// The class header of a DXF list for those classes: a file filer is refused (52,
// "dxfNotSupported"), a missing subclass marker answers 52, an optional group 90 is the version
// (absent: pushed back, version current), and only a version above current answers 301.
Acad::ErrorStatus nvkPipeDxfInOwnHeader(AcDbDxfFiler* filer, const wchar_t* className, Adesk::Int32 currentVersion,
                                        Adesk::Int32& version);
// The records of versions 1 and 2: nothing more is read and nothing is recomputed; the part
// keeps its constructor defaults. Answers the filer's status.
Acad::ErrorStatus nvkPipeDwgInFieldsLegacy(nvkDbPipeBaseObject& part, AcDbDwgFiler* filer, Adesk::Int32 version);
// The first class version whose layout the classes read.
constexpr Adesk::Int32 kPipeFirstCurrentLayout = 3;

// --- Port queries of the two pipes (two own ports, then the cut-outs) ---

// 2, plus the cut-outs when withCutOuts is set.
int nvkPipePortCount(const nvkDbPipeBaseObject& part, bool withCutOuts);
// Port 0 and 1 are the own ports, 2 and above the cut-outs; null beyond the full count.
NvkAnschluss* nvkPipePortAt(const nvkDbPipeBaseObject& part, NvkAnschluss& port0, NvkAnschluss& port1, int index);
// True when the part joined at the port sits on one of its cut-outs there (the partner's
// port number is at or above its count of own ports); false when no part opens.
bool nvkPipeEndJoinsCutOut(const NvkAnschluss& port);
// The socket depth at a port from the row: port 0 the row's A end (E when switched), port 1
// the other; 0 for other ports and when the row does not open.
double nvkPipeMuffenTiefeAt(AcDbObjectId rowId, bool switched, int portIndex);
// The catalogue-row condition: the row's fixed piece length (zusatzwert2) is positive.
// 0 when the row does not open.
int nvkPipeRowHasFixedLength(AcDbObjectId rowId);
// The row's fixed piece length, 0 when there is none or the row does not open.
double nvkPipeRowFixedLength(AcDbObjectId rowId);
// The reference-edge type seen from a port: port 0 the stored type, port 1 its mirror image,
// other ports the axis (4).
int nvkPipeBezugTypeAt(int storedType, int portIndex);
// Widens the extents to hold a circle of that radius about the centre, in the plane across the
// axis, whatever way the part is turned about the axis (a zero axis counts as any plane). The
// points on a port's X and Y axes alone reach the circle's farthest point only while one of them
// lies in each coordinate plane.
void nvkAddSectionExtents(AcDbExtents& extents, const AcGePoint3d& centre, const AcGeVector3d& axis, double radius);
// The outer diameter held by port 0's connection data.
double nvkPipeDurchmesser(const NvkAnschluss& port0);

// --- Insulation-thickness grip ---

// The grip's hover text: the translated "Isolierungstärke ändern".
const wchar_t* nvkInsulationGripToolTip(AcDbGripData* grip);
// Hot-grip callback: the grip edit works in the plane across the pipe, so the UCS is set
// from the grip's base point, its side direction and its view direction; the UCS icon is
// hidden and object snap is off. Answers eOk.
AcDbGripOperations::ReturnValue onInsulationGripHot(AcDbGripData* grip, const AcDbObjectId& entityId,
                                                    int contextFlags);
