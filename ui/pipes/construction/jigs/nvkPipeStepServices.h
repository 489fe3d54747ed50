// What a pipe construction pass needs from the work above the construction: the keywords of a
// step served there (route drawing, automatic and tee connection, neighbour follow-up) and the
// route start and route jigs. The command that starts a pass builds it with the packages it
// uses (piping/nvkPipingCommands.h) and hands it to the pass (nvkPipeStepConstruct), whose
// jigs read it from there; a jig made without a pass takes the one it is given
// (nvkPipeBaseJigger::setStepServices).
//
// Every member must be filled: a set with a member missing is a mistake in the command that
// built it, not something the planner could mend, so the pass refuses it (std::invalid_argument
// naming the members, see nvkMissingStepServices) before it asks anything. The weld-on branch
// lies below the jigs and is theirs from the start.
#pragma once

#include <string>
#include <vector>

#include "AcDbObjectId.h"
#include "AcGeVector3d.h"
#include "nvk3dBaseConstruct.h"
#include "nvkWeldBranch.h"

class nvk3dBaseConstructData;
class nvkPipeBaseJigger;

struct nvkPipeStepServices {
    // The route parts up to a height (routing/construct).
    int (*drawTrasseParts)(nvkPipeBaseJigger* jig, double targetZ) = nullptr;
    // The automatic connection of two ports (routing/connectjig).
    int (*connectAnschluesse)(AcDbObjectId fromPart, int fromPort, AcDbObjectId toPart, int toPort,
                              std::wstring& message) = nullptr;
    // A nozzle welded onto the step's pipe (construction/branch).
    int (*weldBranchOntoPipe)(nvk3dBaseConstructData* local, nvk3dBaseConstructData* current) = &::weldBranchOntoPipe;
    // The tee connection from the step's connection (routing/tee).
    int (*insertTStueckConnection)(nvk3dBaseConstructData* current) = nullptr;
    // Passes a part's displacement on to its neighbours, 1 done (hooks).
    int (*moveNeighbours)(AcDbObjectId part, const AcGeVector3d& displacement,
                          std::wstring& message) = nullptr;
    // The start step in route mode ("TRASSE_GEN" not 0): new route, continue or tee connection.
    nvk3dBaseConstructData* (*routeStartData)(nvk3dBaseConstructData* seed) = nullptr;
    nvk3dJiggerFactory routePipeJig = nullptr;  // item 26
    nvk3dJiggerFactory routeBendJig = nullptr;  // item 27
};

// The names of the members of the set that are not filled, in declaration order; empty when
// the set is complete.
std::vector<std::string> nvkMissingStepServices(const nvkPipeStepServices& services);

// A construction pass that hands its step services to its jigs. It throws std::invalid_argument
// when a member of the set is missing.
class nvkPipeStepConstruct : public nvk3dBaseConstruct {
public:
    explicit nvkPipeStepConstruct(const nvkPipeStepServices& services);
    const nvkPipeStepServices& stepServices() const { return m_services; }

private:
    nvkPipeStepServices m_services;
};
