// The pipe work behind the insert-and-move manager and the neighbour editing of the UI base
// library: the parts that fill a run on both sides of a part set into a straight pipe, the
// same hook for flexible pipes, the adapter chain between two connections, and the re-joining
// of a changed part to one of its neighbours. The module registers the first three with the
// insert-and-move manager and hands the fourth to every neighbour follow-up.
//
// Every hook closes what it opens before it returns; parts it creates and does not hand over
// are deleted again. None keeps state between calls.
#pragma once

#include "AcDbObjectId.h"
#include "CString.h"
#include "InsertAndMoveManager.h"

class NvkAnschluss;
class nvkDbConnectedObject;

// Part X set into the straight pipe pipeId: the chain parts (pipe pieces, adapters) from X's
// two run connections to what each end of the pipe is joined to, or to a reversed copy of a
// free end. The pieces carry the pipe's insulation and take over its catalogue table.
// 1 done (both lists filled, message empty or the take-over's remark), 0 the id is no straight
// pipe, -2 no chain for one side (the search's reason in message, both lists left empty).
int createLeitungsbauteileForRohr(nvkDbConnectedObject* part, AcDbObjectId pipeId, nvkConnectedObjectArray& first,
                                  nvkConnectedObjectArray& second, CString& message);

// A flexible pipe needs no line parts: 1 when the id names a flexible pipe (erased ones too),
// else 0. Nothing is created.
int createLeitungsbauteileForFlexRohr(nvkDbConnectedObject* part, AcDbObjectId pipeId, nvkConnectedObjectArray& first,
                                      nvkConnectedObjectArray& second, CString& message);

// The adapter chain from the other part's connection to the part's connection; the chain parts
// (not in the drawing) are appended to created, its free connection goes to port. Non-zero when
// a chain was found; else 0 with the search's reason in message.
int createUebergaenge(nvkDbConnectedObject* part, int connection, AcDbObjectId otherId, int otherConnection,
                      nvkConnectedObjectArray& created, NvkAnschluss* port, CString& message);

// Re-joins a changed part to one neighbour: the adapter chain from the changed part's
// connection to the neighbour's (lateral offsets between parallel connections allowed) is
// given the changed part's display properties for pipes and inserted into the drawing; the
// ids go to created (cleared first) in chain order and the chain's free connection to port.
// Non-zero when a chain was found (an empty one when the two fit as they are).
int propagateToNeighbour(nvkDbConnectedObject* changed, int connection, nvkDbConnectedObject* neighbour,
                         int neighbourConnection, NvkAnschluss* port, AcDbObjectIdArray& created, CString& message);
