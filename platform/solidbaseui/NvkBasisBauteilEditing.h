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
    static const std::vector<Request>& requests();
    static void reset();
};
