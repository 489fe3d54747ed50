/*
 * Runs one drawing pass for a pipe run, either seeded or fresh, or started by the route command.
 * The pass registers a jig factory for each construct item, then passes the start step and the
 * next-part choice on to free functions. Both entry points build the driver on the stack from the
 * caller's services, so it lives exactly as long as the call.
 */
#include "nvkPipeConstruct.h"

#include <memory>

#include "nvkDrawBogenJigger.h"
#include "nvkDrawFittingJiggers.h"
#include "nvkDrawFlexRohrJigger.h"
#include "nvkDrawRohrJigger.h"
#include "nvkJigSettings.h"
#include "nvkPipeNextItem.h"
#include "nvkPipeStartStep.h"

namespace {

// Clears the route settings on every way out of a route pass.
class RouteSettingsReset {
public:
    ~RouteSettingsReset()
    {
        nvkJigSetSetting(L"TRASSE_DEF", std::wstring());
        nvkJigSetSetting(L"TRASSE_GEN", 0);
    }
};

}  // namespace

void nvkPipeConstruct::initializeJiggerClasses()
{
    nvk3dBaseConstruct::initializeJiggerClasses();
    const nvkPipeStepServices& services = stepServices();
    // Caps and blind flanges share one jig, as do reducers and transitions. The two route entries
    // come from the caller's services.
    const std::pair<int, nvk3dJiggerFactory> factories[] = {
        {kItemPipe, &nvkDrawRohrJigger::create},
        {kItemFlexPipe, &nvkDrawFlexRohrJigger::create},
        {kItemBend, &nvkDrawBogenJigger::create},
        {kItemTee, &nvkDrawTStueckJigger::create},
        {kItemReducer, &nvkDrawUebergangJigger::create},
        {kItemFlange, &nvkDrawFlanschJigger::create},
        {kItemGasket, &nvkDrawFlDichtungJigger::create},
        {kItemCap, &nvkDrawEndbauteilJigger::create},
        {kItemBlindFlange, &nvkDrawEndbauteilJigger::create},
        {kItemTransition, &nvkDrawUebergangJigger::create},
        {kItemNetComponent, &nvkDrawNetComponentJigger::create},
        {kItemRoutePipes, services.routePipeJig},
        {kItemRouteBends, services.routeBendJig},
    };
    for (const auto& [item, factory] : factories) {
        if (factory) addJiggerClass(item, factory);
    }
}

nvk3dBaseConstructData* nvkPipeConstruct::getStartData(nvk3dBaseConstructData* seed)
{
    return nvkPipeStartData(seed, stepServices());
}

void nvkPipeConstruct::getNextItem(nvk3dBaseConstructData* data) { nvkPipeNextItem(data); }

void runPipeConstruct(nvkPipeConstructData* seed, const nvkPipeStepServices& services)
{
    // The seed is the pass's: freed here when the pass refuses incomplete services.
    std::unique_ptr<nvkPipeConstructData> owned(seed);
    nvkPipeConstruct construct(services);
    // Ownership leaves the pointer only once the driver has been constructed. A null seed stays
    // null here and starts a fresh run.
    construct.doIt(owned.release());
}

void runTrassePipeConstruct(const nvkPipeStepServices& services)
{
    // Declared before the driver, so it is destroyed after it and also runs when the driver's
    // constructor throws.
    RouteSettingsReset reset;
    nvkPipeConstruct construct(services);
    construct.doIt(nullptr);
}
