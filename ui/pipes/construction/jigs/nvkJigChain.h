// The adapter chain for the snap of a dragged pipe onto a free connection: the chain search
// of this module run from the snapped connection back towards the pipe's end, and the join
// of parts whose ports lie on each other.
#pragma once

#include <string>
#include <vector>

#include "AcDbObjectId.h"
#include "AcGePoint3d.h"

class nvkDbConnectedObject;

// The parts (new, not appended) that lead from the target part's port back to the pipe's
// port; `pipeEnd` receives where the pipe must end. 1 found, 0 none (reason in message).
int nvkJigChainSearch(const nvkDbConnectedObject* pipe, int pipePort, AcDbObjectId target, int targetPort,
                      std::vector<nvkDbConnectedObject*>& chain, AcGePoint3d& pipeEnd, std::wstring& message);
// Joins the free ports of the two parts (in the drawing) that lie on each other; false when
// there are none.
bool nvkJoinCoincidentPorts(AcDbObjectId a, AcDbObjectId b);
// The number of a free port of the part at the point; -1 when none.
int nvkFreePortAt(AcDbObjectId part, const AcGePoint3d& point);

// A chain that is not inserted: its parts are deleted and the user is told why, either that
// the search found none (with its reason) or that the pipe is too short for it.
void nvkDropChainNotFound(std::vector<nvkDbConnectedObject*>& chain, const std::wstring& reason);
void nvkDropChainPipeTooShort(std::vector<nvkDbConnectedObject*>& chain);
// Appends a found chain to the drawing, its parts joined to each other and to the target where
// their ports lie on each other. Out: the part left with a free port at `end`, where the pipe
// joins, and that port's number (null part when none).
void nvkAppendChain(const std::vector<nvkDbConnectedObject*>& chain, AcDbObjectId target, const AcGePoint3d& end,
                    AcDbObjectId& endPart, int& endPort);
