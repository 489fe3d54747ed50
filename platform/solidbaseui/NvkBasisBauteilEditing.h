// The part editing of the UI base library, as far as the UI modules call it: carrying changed
// properties of a part over to its connected neighbours. The neighbours' take-over belongs to
// the editing framework; headless the stand-in records each request (part, switches, the
// module's callback, mode) so callers and tests see what was asked, changes nothing and
// answers 0 (nothing carried over).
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

    // Answers 1 when the request was taken (a part id is given), else 0.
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
