// Module messages, the system registry and the abort hook of the host runtime.
#pragma once

#include <functional>
#include <string>

class AcRxDictionary;
class AcRxClass;

namespace AcRx {

// Messages the host sends to each module's exported acrxEntryPoint.
enum AppMsgCode : int {
    kNullMsg = 0,
    kInitAppMsg = 1,
    kUnloadAppMsg = 2,
    kLoadDwgMsg = 3,
    kUnloadDwgMsg = 4,
    kInvkSubrMsg = 5,
    kCfgMsg = 6,
    kEndMsg = 7,
    kQuitMsg = 8,
    kSaveMsg = 9,
    kDependencyMsg = 10,
    kNoDependencyMsg = 11,
    kOleUnloadAppMsg = 12,
    kPreQuitMsg = 13,
    kInitDialogMsg = 14,
    kEndDialogMsg = 15,
    kSuspendMsg = 16,
    kInitTabGroupMsg = 17,
    kEndTabGroupMsg = 18,
};

enum AppRetCode : int {
    kRetOK = 0,
    kRetError = 3,
};

enum Ordering : int { kLessThan = -1, kEqual = 0, kGreaterThan = 1, kNotOrderable = 2 };

}  // namespace AcRx

// The module entry every loadable module exports with C linkage.
using AcRxEntryPointFunc = AcRx::AppRetCode (*)(AcRx::AppMsgCode, void*);

// The process-wide registry of services by name ("ClassDictionary", "ACAD_REGISTERED_COMMANDS", ...).
AcRxDictionary* acrxSysRegistry();
// The class dictionary ("ClassDictionary" in the system registry).
AcRxDictionary* acrxClassDictionary();

// Ends the process with the text on the command-line log. Tests install a handler that
// throws instead, so the abort is observable.
[[noreturn]] void acrx_abort(const wchar_t* format, ...);
using AcrxAbortHandler = std::function<void(const std::wstring& text)>;
// The handler must not return (throw or exit); when it returns the process ends anyway.
void acrxSetAbortHandler(AcrxAbortHandler handler);

// Declares that an application works with several open drawings (recorded, always accepted).
bool acrxRegisterAppMDIAware(void* appPacket);
