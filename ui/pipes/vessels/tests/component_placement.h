// A drawn component (a vessel, a heat exchanger) with pipes joined at its ports, probed and
// compared with itself transformed: the placement, the component's ports and links, every part
// inside its block, the joined pipes and the list line, in drawing coordinates.
#pragma once

#include <string>
#include <vector>

#include "AcDbObjectId.h"
#include "AcGeMatrix3d.h"
#include "AcGePoint3d.h"
#include "AcGeVector3d.h"

class AcDbDatabase;

// One point of the drawn component with two directions, named for the failure message; link names
// what a port is joined to, by its place in the probed set (so a copy's link reads the same).
struct Probe {
    std::string what;
    AcGePoint3d at;
    AcGeVector3d normal;
    AcGeVector3d xVec;
    double size = 0.0;
    std::string link;
    bool placeless = false;  // a text: compared as it is
    bool ownX = false;       // a joined pipe's port: its X under a mirror follows the pipe
                             // module's reference-edge rule, checked by the pipe parts' harness
};

// The component (placement, ports and links, its block's parts) and the pipes joined to it.
std::vector<Probe> probeComponent(AcDbObjectId componentId, const std::vector<AcDbObjectId>& pipes);
// Names the probes that are not where the transform puts them (the first few, and how many).
void expectTransformed(const std::vector<Probe>& placed, const AcGeMatrix3d& transform, const std::vector<Probe>& now);
// A pipe of that row joined to every free port of the component, running straight out.
std::vector<AcDbObjectId> joinPipes(AcDbDatabase* db, AcDbObjectId componentId, AcDbObjectId row);
// The host's edits: a copy is a deep clone in model space, transformed; in place, the objects
// themselves are transformed. Answers the transformed objects, in the order given.
std::vector<AcDbObjectId> transformAll(AcDbDatabase* db, const std::vector<AcDbObjectId>& ids,
                                       const AcGeMatrix3d& transform, bool copy);
AcGeMatrix3d mirrorAcross(const AcGePoint3d& point, const AcGeVector3d& normal);
