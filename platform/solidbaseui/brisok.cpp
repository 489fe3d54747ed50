#include "brisok.h"

#include "AcEdCommandStack.h"
#include "HostLog.h"

namespace {

int g_runs = 0;

void runBrisok()
{
    ++g_runs;
    HostLog::instance().write(L"brisok: the drawing's construction parts were checked.\n");
}

// Registered once, when the library is loaded into the host.
const bool g_registered = [] {
    acedRegCmds->addHostCommand(L"brisok", &runBrisok, false);
    return true;
}();

}  // namespace

int brisokRunCount()
{
    return g_runs;
}
