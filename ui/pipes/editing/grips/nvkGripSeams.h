// What the grips of the pipe parts ask of work that other packages or the UI base library
// build: the part-properties dialog, continuing the construction from a connection, the
// interactive move and rotation of the insert-and-move manager, the neighbours' follow-up and
// the examination of changed parts. The module entry fills the entries it has at load and
// empties them at unload; tests fill them with doubles.
//
// An empty entry answers "not available yet" on the command line where a person asked for
// something (properties, construction, move, rotation) and answers as refused; the
// neighbours' follow-up defaults to the UI base library's NvkBasisBauteilEditing.
#pragma once

#include "AcDbObjectId.h"
#include "AcGePoint3d.h"
#include "AcGeVector3d.h"
#include "NvkBasisBauteilEditing.h"

class AcDbDatabase;
class nvkPipeConstructData;

struct nvkGripServices {
    // The part-properties dialog for the part.
    void (*editPipePartProperties)(AcDbObjectId partId) = nullptr;
    // One pass of the pipe construction from the connection in the data (which it takes over).
    void (*runPipeConstruct)(nvkPipeConstructData* data) = nullptr;
    // Interactive move by a port or by a point with a direction, rotation about a port's axis;
    // true when the part was moved or rotated.
    bool (*startMoveAtPort)(AcDbObjectId partId, int flags, int port, int flags2, bool copy) = nullptr;
    bool (*startMoveAtPoint)(AcDbObjectId partId, int flags, const AcGePoint3d& point, const AcGeVector3d& direction,
                             int flags2, bool copy) = nullptr;
    bool (*startRotate)(AcDbObjectId partId, int flags, int port, int flags2) = nullptr;
    // The neighbours follow the changed part (null: NvkBasisBauteilEditing).
    int (*changePropsOnNeighboursEx)(AcDbObjectId partId, const connectedObjectModifyFlags& flags,
                                     nvkPropagateToNeighbourFunc callback, void* data, int mode) = nullptr;
    // The module's propagation to one neighbour, handed to the follow-up.
    nvkPropagateToNeighbourFunc propagateToNeighbour = nullptr;
    // The application's look at the changed parts after an action (null: nothing to do).
    void (*examineModifiedBauteile)(AcDbDatabase* database, const AcDbObjectIdArray& ids) = nullptr;
};

nvkGripServices& nvkGripSeams();
void nvkResetGripSeams();

// The calls through the table (with the defaults above).
void nvkGripEditProperties(AcDbObjectId partId);
void nvkGripRunConstruct(nvkPipeConstructData* data);
bool nvkGripMoveAtPort(AcDbObjectId partId, int flags, int port, int flags2);
bool nvkGripMoveAtPoint(AcDbObjectId partId, int flags, const AcGePoint3d& point, const AcGeVector3d& direction,
                        int flags2);
bool nvkGripRotate(AcDbObjectId partId, int port);
// The follow-up with only the position switch (move, rotation, angle, finished drag) or only
// the dimension switch (DN change) set.
int nvkGripNeighboursFollow(AcDbObjectId partId, bool dimensionChanged);
void nvkGripExamine(AcDbObjectId partId);
