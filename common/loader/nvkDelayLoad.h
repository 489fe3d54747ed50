// Lazy binding of a deliverable's libraries, in place of the platform's delay-load support that
// Linux lacks: a library is bound the first time one of its functions is called, through the
// two hook pointers the deliverable defines (`delayLoadNotifyHook`, `delayLoadFailureHook`, set
// to the module loader's hooks), and every function is bound once, to its real address or to
// `returnZeroStub`. A function bound to the stub is not called: its call yields a value-
// initialised result (0, null, false, an empty text), which is what the stub stands for.
//
// Everything here is compiled into each deliverable with hidden visibility, so every copy keeps
// its own bindings and its own hooks, as each module does with its own delay-load tables.
#pragma once

#include "WinTypes.h"

#include <atomic>
#include <type_traits>

#define NVK_LOADER_LOCAL __attribute__((visibility("hidden")))

// Notification codes handed to the hooks, in the order the binding meets them.
enum DelayLoadNotification : unsigned {
    dlnStartProcessing = 0,
    dlnPreLoadLibrary = 1,      // a library is about to be loaded
    dlnPreGetProcAddress = 2,   // a function is about to be looked up
    dlnFailLoadLibrary = 3,     // the library could not be loaded
    dlnFailGetProcAddress = 4,  // the library lacks the function
    dlnEndProcessing = 5,
};

struct DelayLoadProc {
    bool importByName = true;
    const char* name = nullptr;  // when imported by name
    DWORD ordinal = 0;           // when imported by ordinal
};

// The information record of one binding: the narrow library name, the library's handle once
// known, the function asked for, and the system error of the failed step.
struct DelayLoadInfo {
    const char* libraryName = nullptr;
    HMODULE module = nullptr;
    DelayLoadProc proc;
    FARPROC procAddress = nullptr;
    DWORD lastError = 0;
};

// A hook returns a module handle (cast) or a function address, or null for default processing.
using DelayLoadHook = FARPROC (*)(unsigned notification, DelayLoadInfo* info);

extern NVK_LOADER_LOCAL DelayLoadHook delayLoadNotifyHook;
extern NVK_LOADER_LOCAL DelayLoadHook delayLoadFailureHook;

class DelayLoadedLibrary;

// Binds one function of the library (loading the library first when needed) through the hooks;
// never null: a function that cannot be provided is bound to `returnZeroStub`.
NVK_LOADER_LOCAL FARPROC bindDelayLoadedFunction(DelayLoadedLibrary& library, const DelayLoadProc& proc);
NVK_LOADER_LOCAL bool isReturnZeroStub(FARPROC address);

// One delay-loaded library of the deliverable, bound on the first call of one of its functions.
class NVK_LOADER_LOCAL DelayLoadedLibrary {
public:
    explicit constexpr DelayLoadedLibrary(const char* name) : m_name(name) {}
    const char* name() const { return m_name; }
    // The bound handle: null before the first call, the stub's address when nothing was found.
    HMODULE module() const { return m_module.load(std::memory_order_acquire); }

private:
    friend FARPROC bindDelayLoadedFunction(DelayLoadedLibrary&, const DelayLoadProc&);
    const char* m_name;
    std::atomic<HMODULE> m_module{nullptr};
};

template <typename Signature>
class DelayLoadedFunction;

// A function of a delay-loaded library, called like the function itself.
template <typename R, typename... Args>
class NVK_LOADER_LOCAL DelayLoadedFunction<R(Args...)> {
public:
    constexpr DelayLoadedFunction(DelayLoadedLibrary& library, const char* name) : m_library(library), m_name(name) {}

    R operator()(Args... args)
    {
        FARPROC address = m_address.load(std::memory_order_acquire);
        if (!address) {
            address = bindDelayLoadedFunction(m_library, DelayLoadProc{true, m_name, 0});
            m_address.store(address, std::memory_order_release);
        }
        if (isReturnZeroStub(address)) {
            if constexpr (std::is_void_v<R>)
                return;
            else
                return R{};
        }
        return reinterpret_cast<R (*)(Args...)>(address)(args...);
    }

    bool isBound() const { return m_address.load(std::memory_order_acquire) != nullptr; }
    bool isFallback() const { return isBound() && isReturnZeroStub(m_address.load(std::memory_order_acquire)); }
    const char* name() const { return m_name; }

private:
    DelayLoadedLibrary& m_library;
    const char* m_name;
    std::atomic<FARPROC> m_address{nullptr};
};
