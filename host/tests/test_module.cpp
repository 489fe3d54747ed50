// A module for the host's tests: prints every message it receives.
#include "AcRx.h"
#include "HostLog.h"

extern "C" __attribute__((visibility("default"))) AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode message, void*)
{
    const wchar_t* names[] = {L"null", L"init", L"unload", L"load drawing", L"unload drawing"};
    const wchar_t* name = message >= 0 && message <= 4 ? names[message] : L"other";
    acutPrintf(L"test module: %ls\n", name);
    return AcRx::kRetOK;
}
