/*
 * Turns a function of a lazily bound library into an address the caller can store. Loading the
 * library and looking up the function follow the same pattern: the notify hook is asked first,
 * then the system, then the failure hook, and the first non-null answer wins. When all of them
 * fail the stub's address is used, for the function and, cast to a handle, for the library.
 */
#include "nvkDelayLoad.h"

#include "WinError.h"
#include "WinModules.h"
#include "nvkModuleLoader.h"

#include <mutex>

namespace {

// The hooks may bind further libraries themselves (the common base library's loading function
// is bound lazily too), so the lock is recursive.
std::recursive_mutex& bindingMutex()
{
    static std::recursive_mutex mutex;
    return mutex;
}

FARPROC stubAddress()
{
    return reinterpret_cast<FARPROC>(&returnZeroStub);
}

HMODULE stubModule()
{
    return reinterpret_cast<HMODULE>(stubAddress());
}

}  // namespace

bool isReturnZeroStub(FARPROC address)
{
    return address == stubAddress();
}

FARPROC bindDelayLoadedFunction(DelayLoadedLibrary& library, const DelayLoadProc& proc)
{
    // Held across the hooks, so a second thread that needs the same library waits and then finds
    // its handle already stored.
    std::lock_guard lock(bindingMutex());
    DelayLoadInfo info;
    info.libraryName = library.name();
    info.proc = proc;
    info.module = library.module();
    if (delayLoadNotifyHook)
        delayLoadNotifyHook(dlnStartProcessing, &info);

    if (!info.module) {
        HMODULE module = nullptr;
        if (delayLoadNotifyHook)
            module = reinterpret_cast<HMODULE>(delayLoadNotifyHook(dlnPreLoadLibrary, &info));
        if (!module)
            module = LoadLibraryA(library.name());
        if (!module) {
            info.lastError = GetLastError();
            if (delayLoadFailureHook)
                module = reinterpret_cast<HMODULE>(delayLoadFailureHook(dlnFailLoadLibrary, &info));
        }
        if (!module)
            module = stubModule();
        // Stored even when it is the stub, so a library that failed once is not loaded again for
        // its other functions.
        library.m_module.store(module, std::memory_order_release);
        info.module = module;
    }

    FARPROC address = nullptr;
    if (delayLoadNotifyHook)
        address = delayLoadNotifyHook(dlnPreGetProcAddress, &info);
    if (!address) {
        // A library that stands in as the stub has no functions; it is never handed to dlsym.
        if (info.module != stubModule() && proc.importByName && proc.name) {
            address = GetProcAddress(info.module, proc.name);
        } else {
            // No lookup ran on this path, so the error read below would otherwise be left over
            // from an earlier call.
            SetLastError(ERROR_PROC_NOT_FOUND);
        }
    }
    if (!address) {
        info.lastError = GetLastError();
        if (delayLoadFailureHook)
            address = delayLoadFailureHook(dlnFailGetProcAddress, &info);
    }
    if (!address)
        address = stubAddress();
    info.procAddress = address;
    if (delayLoadNotifyHook)
        delayLoadNotifyHook(dlnEndProcessing, &info);
    return address;
}
