// A module for the host's tests built on host_test_module (linked against it): its command
// HOSTCLIENTMARK places that module's mark, so it needs that module's class registered.
#include "AcEdCommandStack.h"
#include "AcRx.h"
#include "HostLog.h"

extern "C" void hostTestAppendMark(double x, double y);

namespace {

void placeClientMark() { hostTestAppendMark(7.0, 8.0); }

}  // namespace

extern "C" __attribute__((visibility("default"))) AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode message, void*)
{
    if (message == AcRx::kInitAppMsg) {
        acedRegCmds->addCommand(L"HOST_TEST_CLIENT", L"HOSTCLIENTMARK", L"HOSTCLIENTMARK", 0, placeClientMark);
    } else if (message == AcRx::kUnloadAppMsg) {
        acedRegCmds->removeGroup(L"HOST_TEST_CLIENT");
    }
    return AcRx::kRetOK;
}
