// The adapter chain for the snap of a dragged pipe onto a free connection: the chain search
// of this module run from the snapped connection back towards the pipe's end, and the join
// of parts whose ports lie on each other.
#pragma once

#include <string>
#include <vector>

#include "AcDbObjectId.h"
#include "AcGePoint3d.h"

class nvkDbConnectedObject;

// See nvkPipeJigServices::findUebergaengeBetweenParts.
int nvkJigChainSearch(const nvkDbConnectedObject* pipe, int pipePort, AcDbObjectId target, int targetPort,
                      std::vector<nvkDbConnectedObject*>& chain, AcGePoint3d& pipeEnd, std::wstring& message);
// Joins the free ports of the two parts (in the drawing) that lie on each other; false when
// there are none.
bool nvkJoinCoincidentPorts(AcDbObjectId a, AcDbObjectId b);
// The number of a free port of the part at the point; -1 when none.
int nvkFreePortAt(AcDbObjectId part, const AcGePoint3d& point);
