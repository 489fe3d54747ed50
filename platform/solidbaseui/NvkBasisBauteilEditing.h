// The part editing of the UI base library, as far as the UI modules call it: carrying changed
// properties of a part over to its connected neighbours.
//
// changePropsOnNeighboursEx walks the part's connected neighbours (every port whose partner
// points back). Each neighbour first takes over what the switches name from the part
// (nvkDbConnectedObject::takeOverNeighbourChange with the part's port data; a joined pipe
// follows a move by stretching, see the follow mode of the position switch). The neighbours
// keep their own size: the dimension switch is not passed on, a changed size is made up by the
// adapter chain. When the two ports do not join as they lie afterwards (place, facing, DN,
// connection type), the module's callback inserts an adapter chain between them; the neighbour
// then stretches to the chain's free end when it is a pipe on that axis, else the changed part
// (when it is a pipe) is shortened by the chain's length and the chain moved with its end. The
// ports are then joined part - chain - neighbour. A neighbour that cannot be joined keeps its
// old connection and the chain is erased again.
//
// Objects are opened through the caller's transaction when one runs in the part's drawing
// (the construction holds the moved part open there), else opened and closed here. Every
// request is also recorded (part, switches, callback, mode) so callers and tests see what was
// asked. The data argument and the mode are not read.
#pragma once

#include <vector>

#include "AcDbObjectId.h"
#include "CString.h"
#include "connectedObjectModifyFlags.h"

class NvkAnschluss;
class nvkDbConnectedObject;

// (changed part, its connection, neighbour, the neighbour's connection, connection data,
// parts inserted between them, message) → non-zero when something was inserted.
using nvkPropagateToNeighbourFunc = int (*)(nvkDbConnectedObject* changed, int connection,
                                            nvkDbConnectedObject* neighbour, int neighbourConnection,
                                            NvkAnschluss* port, AcDbObjectIdArray& created, CString& message);

class NvkBasisBauteilEditing {
public:
    struct Request {
        AcDbObjectId partId;
        connectedObjectModifyFlags flags;
        nvkPropagateToNeighbourFunc callback = nullptr;
        void* data = nullptr;
        int mode = 0;
    };

    // 1 when every connected neighbour joins the part afterwards (also when it has none); 0 when
    // the part does not open or a neighbour could not be joined (that one stays as it was).
    static int changePropsOnNeighboursEx(AcDbObjectId partId, const connectedObjectModifyFlags& flags,
                                         nvkPropagateToNeighbourFunc callback, void* data, int mode);
    // The parts on one side of a part (NvkBasisBauteilEditingNeighbours.cpp).
    static AcDbObjectIdArray getNeighbours(AcDbObjectId partId, int mode, int side);
    static const std::vector<Request>& requests();
    static void reset();
};

// getNeighbours: the part itself, then the part joined to its port `side`, then, as long as
// the last part reached has exactly two main ports, the part joined to its other one, in
// the order met walking away from the part. The walk stops at a free port, at a part that
// does not open, at a part with more or fewer than two main ports (it is listed) and where
// it would come back to a listed part. Mode 6 (the callers' walk along the run ports) is the
// one this stand-in knows; it walks the same for every mode. A part that does not open gives
// an empty list.
