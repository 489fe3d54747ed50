// The library side of an object module. Made as a static object of the module's entry file:
// loading the library (process attach) runs `attach` (instance handle, class records, ...)
// and makes the application object; unloading it (process detach) deletes the object and
// runs `detach`. The module's acrxEntryPoint hands the host's messages to entryPoint.
#pragma once

#include "AcRx.h"

class NvkAppDbx;

class NvkModuleLibrary {
public:
    NvkModuleLibrary(void (*attach)(), NvkAppDbx* (*makeApp)(), void (*detach)());
    ~NvkModuleLibrary();
    NvkModuleLibrary(const NvkModuleLibrary&) = delete;
    NvkModuleLibrary& operator=(const NvkModuleLibrary&) = delete;

    // kRetError once the application object is gone (or was never made).
    AcRx::AppRetCode entryPoint(AcRx::AppMsgCode message, void* packet);
    NvkAppDbx* app() const { return m_app; }

private:
    NvkAppDbx* m_app = nullptr;
    void (*m_detach)() = nullptr;
};
