// The edit commands of placed pipe parts: remove a part and close the gap it leaves, turn a
// part about a connection or flip it, move a part (with its group) and let its neighbours
// follow, cut a straight pipe, insert a tee or a catalogue valve into the network.
//
// Each command has a handler without arguments for the command table and a function doing its
// work on a picked part, which tests call directly. Every object is opened for the shortest time and closed on every
// path; nothing stays open across a prompt.
#pragma once

#include "AcDbObjectId.h"
#include "AcGePoint3d.h"

// What a removal did (for the caller and the tests).
struct nvkRemoveResult {
    bool removed = false;           // the picked object was erased
    bool reconnected = false;       // the gap was closed (pipes joined or an adapter chain set in)
    AcDbObjectIdArray inserted;     // the chain parts put into the drawing
};

// The picked part removed (pick point in world coordinates; only its object matters).
nvkRemoveResult nvkRemoveBauteil(AcDbObjectId partId);
// The picked part turned: "FLIP" on an axis-symmetric part, else the interactive rotation
// about the connection at the point. Objects that are no pipe parts go to the host's rotate.
void nvkRotateBauteil(AcDbObjectId partId, const AcGePoint3d& pickPoint);
// The picked part moved by the connection at the point (or by the point), its group with it
// when PICKSTYLE is 1, the neighbours following on request. True when it was moved.
bool nvkMoveBauteil(AcDbObjectId partId, const AcGePoint3d& pickPoint);

// Command handlers ("Bauteil wählen:" and the rest from the command line).
void cmdStartRemoveBauteil();
void cmdStartRotateBauteil();
void cmdStartMoveBauteil();
