/*
 * Checks a set of step services for null pointers and lets a pass be constructed only from a
 * complete set.
 */
#include "nvkPipeStepServices.h"

#include <stdexcept>

std::vector<std::string> nvkMissingStepServices(const nvkPipeStepServices& services)
{
    // Listed by hand in declaration order: a member added to the struct but not here would go
    // unchecked.
    const std::pair<const char*, bool> members[] = {
        {"drawTrasseParts", services.drawTrasseParts != nullptr},
        {"connectAnschluesse", services.connectAnschluesse != nullptr},
        {"weldBranchOntoPipe", services.weldBranchOntoPipe != nullptr},
        {"insertTStueckConnection", services.insertTStueckConnection != nullptr},
        {"moveNeighbours", services.moveNeighbours != nullptr},
        {"routeStartData", services.routeStartData != nullptr},
        {"routePipeJig", services.routePipeJig != nullptr},
        {"routeBendJig", services.routeBendJig != nullptr},
    };
    std::vector<std::string> missing;
    for (const auto& [name, filled] : members)
        if (!filled) missing.emplace_back(name);
    return missing;
}

// The set is copied, so later changes to the caller's set do not reach the pass.
nvkPipeStepConstruct::nvkPipeStepConstruct(const nvkPipeStepServices& services) : m_services(services)
{
    const std::vector<std::string> missing = nvkMissingStepServices(services);
    if (missing.empty()) return;
    std::string names;
    // The separator goes before every name but the first: two gaps give "routePipeJig,
    // routeBendJig".
    for (const std::string& name : missing) names += (names.empty() ? "" : ", ") + name;
    throw std::invalid_argument("pipe construction pass without the step services " + names);
}
