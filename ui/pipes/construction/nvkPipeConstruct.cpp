#include "nvkPipeConstruct.h"

#include "HostLog.h"
#include "nvkDrawBogenJigger.h"
#include "nvkDrawFittingJiggers.h"
#include "nvkDrawFlexRohrJigger.h"
#include "nvkDrawRohrJigger.h"
#include "nvkJigSettings.h"
#include "nvkPipeNextItem.h"
#include "nvkPipeStartStep.h"
#include "nvkTubeplanModule.h"

namespace {

nvk3dBaseConstructData* noRouteStartData(nvk3dBaseConstructData*)
{
    HostLog::instance().write(L"\n" + nvkTubeplanText(L"Trasse: not available yet (route start)") + L"\n");
    return nullptr;
}

nvkPipeConstructUpwardHooks missing() { return {&noRouteStartData, nullptr, nullptr}; }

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

nvkPipeConstructUpwardHooks& nvkPipeConstructHooks()
{
    static nvkPipeConstructUpwardHooks hooks = missing();
    return hooks;
}

void nvkResetPipeConstructHooks() { nvkPipeConstructHooks() = missing(); }

void nvkPipeConstruct::initializeJiggerClasses()
{
    nvk3dBaseConstruct::initializeJiggerClasses();
    const nvkPipeConstructUpwardHooks& hooks = nvkPipeConstructHooks();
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
        {kItemRoutePipes, hooks.routePipeJig},
        {kItemRouteBends, hooks.routeBendJig},
    };
    for (const auto& [item, factory] : factories) {
        if (factory) addJiggerClass(item, factory);
    }
}

nvk3dBaseConstructData* nvkPipeConstruct::getStartData(nvk3dBaseConstructData* seed)
{
    return nvkPipeStartData(seed);
}

void nvkPipeConstruct::getNextItem(nvk3dBaseConstructData* data) { nvkPipeNextItem(data); }

void cmdStartPiping()
{
    nvkPipeConstruct construct;
    construct.doIt(nullptr);
}

void runPipeConstruct(nvkPipeConstructData* seed)
{
    nvkPipeConstruct construct;
    construct.doIt(seed);
}

void runTrassePipeConstruct()
{
    RouteSettingsReset reset;
    nvkPipeConstruct construct;
    construct.doIt(nullptr);
}
