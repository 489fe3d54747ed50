// What a pipe construction pass needs from the work above the construction: the keywords of a
// step served there (route drawing, automatic and tee connection, neighbour follow-up) and the
// route start and route jigs. The command that starts a pass builds it with the packages it
// uses (piping/nvkPipingCommands.h) and hands it to the pass (nvkPipeStepConstruct), whose
// jigs read it from there; a jig made without a pass takes the one it is given
// (nvkPipeBaseJigger::setStepServices) or none.
//
// A member left as it is answers as "not available yet": 0, with that text as its message
// where there is one; no route start data and no route jigs. The weld-on branch lies below the
// jigs and is theirs from the start.
#pragma once

#include <string>

#include "AcDbObjectId.h"
#include "AcGeVector3d.h"
#include "nvk3dBaseConstruct.h"
#include "nvkWeldBranch.h"

class nvk3dBaseConstructData;
class nvkPipeBaseJigger;

int nvkMissingTrasseParts(nvkPipeBaseJigger* jig, double targetZ);
int nvkMissingConnectPorts(AcDbObjectId fromPart, int fromPort, AcDbObjectId toPart, int toPort,
                           std::wstring& message);
int nvkMissingTeeConnection(nvk3dBaseConstructData* current);
int nvkMissingNeighbourMove(AcDbObjectId part, const AcGeVector3d& displacement, std::wstring& message);
nvk3dBaseConstructData* nvkMissingRouteStart(nvk3dBaseConstructData* seed);

struct nvkPipeStepServices {
    // The route parts up to a height (routing/construct).
    int (*drawTrasseParts)(nvkPipeBaseJigger* jig, double targetZ) = &nvkMissingTrasseParts;
    // The automatic connection of two ports (routing/connectjig).
    int (*connectAnschluesse)(AcDbObjectId fromPart, int fromPort, AcDbObjectId toPart, int toPort,
                              std::wstring& message) = &nvkMissingConnectPorts;
    // A nozzle welded onto the step's pipe (construction/branch).
    int (*weldBranchOntoPipe)(nvk3dBaseConstructData* local, nvk3dBaseConstructData* current) = &::weldBranchOntoPipe;
    // The tee connection from the step's connection (routing/tee).
    int (*insertTStueckConnection)(nvk3dBaseConstructData* current) = &nvkMissingTeeConnection;
    // Passes a part's displacement on to its neighbours, 1 done (hooks).
    int (*moveNeighbours)(AcDbObjectId part, const AcGeVector3d& displacement,
                          std::wstring& message) = &nvkMissingNeighbourMove;
    // The start step in route mode ("TRASSE_GEN" not 0): new route, continue or tee connection.
    nvk3dBaseConstructData* (*routeStartData)(nvk3dBaseConstructData* seed) = &nvkMissingRouteStart;
    nvk3dJiggerFactory routePipeJig = nullptr;  // item 26
    nvk3dJiggerFactory routeBendJig = nullptr;  // item 27
};

// A construction pass that hands its step services to its jigs.
class nvkPipeStepConstruct : public nvk3dBaseConstruct {
public:
    explicit nvkPipeStepConstruct(const nvkPipeStepServices& services) : m_services(services) {}
    const nvkPipeStepServices& stepServices() const { return m_services; }

private:
    nvkPipeStepServices m_services;
};
