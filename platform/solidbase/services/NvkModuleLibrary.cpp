/*
 * Ties the application object's life to that of a library object.
 */
#include "NvkModuleLibrary.h"

#include "NvkAppDbx.h"

NvkModuleLibrary::NvkModuleLibrary(void (*attach)(), NvkAppDbx* (*makeApp)(), void (*detach)()) : m_detach(detach)
{
    // Attach runs before makeApp, and the destructor goes the other way round: object first, then
    // detach.
    if (attach) attach();
    if (makeApp) m_app = makeApp();
}

NvkModuleLibrary::~NvkModuleLibrary()
{
    delete m_app;
    m_app = nullptr;
    if (m_detach) m_detach();
}

AcRx::AppRetCode NvkModuleLibrary::entryPoint(AcRx::AppMsgCode message, void* packet)
{
    if (!m_app) return AcRx::kRetError;
    return m_app->entryPoint(message, packet);
}
