/*
 * Holds the jigs' replaceable services in one shared table, built on first call; a reset
 * overwrites it in place.
 */
#include "nvkPipeJigSeams.h"

#include "nvkJigChain.h"
#include "nvkJigJoining.h"

namespace {

nvkPipeJigServices ownServices()
{
    return {&nvkJigPrepareBogen, &nvkJigConnectToPreviousPart, &nvkJigChainSearch};
}

}  // namespace

nvkPipeJigServices& nvkPipeJigSeams()
{
    static nvkPipeJigServices services = ownServices();
    return services;
}

void nvkResetPipeJigSeams() { nvkPipeJigSeams() = ownServices(); }
