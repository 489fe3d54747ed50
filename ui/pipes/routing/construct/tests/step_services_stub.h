// Step services for tests that drive the construction without the packages above it: every
// member is filled (a pass refuses a set with one missing), each doing nothing: 0 without a
// message, no route start data, route jig factories that make no jig. A test replaces those
// it watches.
#pragma once

#include "nvkPipeStepServices.h"

namespace step_services_stub {
inline nvk3dBaseJigger* noRoutePipeJig() { return nullptr; }
inline nvk3dBaseJigger* noRouteBendJig() { return nullptr; }
}  // namespace step_services_stub

inline nvkPipeStepServices nvkTestStepServices()
{
    nvkPipeStepServices services;
    services.drawTrasseParts = [](nvkPipeBaseJigger*, double) { return 0; };
    services.connectAnschluesse = [](AcDbObjectId, int, AcDbObjectId, int, std::wstring&) { return 0; };
    services.insertTStueckConnection = [](nvk3dBaseConstructData*) { return 0; };
    services.moveNeighbours = [](AcDbObjectId, const AcGeVector3d&, std::wstring&) { return 0; };
    services.routeStartData = [](nvk3dBaseConstructData*) -> nvk3dBaseConstructData* { return nullptr; };
    services.routePipeJig = &step_services_stub::noRoutePipeJig;
    services.routeBendJig = &step_services_stub::noRouteBendJig;
    return services;
}
