// Plays an outside program of the manifolds example: the command "VERTEILERUEBERGABE" reads a
// manifold set-up file (the node tree a ".manifold" file holds) and hands the tree to the
// wrapper handler "TubeplanDrawVerteiler", as a program running in the host would.
#include <memory>

#include "AcEdCommandStack.h"
#include "AcEdInput.h"
#include "AcRx.h"
#include "CNode.h"
#include "CNvkArx.h"
#include "HostLog.h"

namespace {

constexpr const wchar_t* kGroup = L"MANIFOLDCALLER";

void handOver()
{
    wchar_t path[1024] = {0};
    if (acedGetString(1, L"Verteilerdatei: ", path, 1024) != RTNORM || !path[0]) return;
    CNode tree;
    if (!tree.ReadFromFile(path, L':')) {
        acutPrintf(L"\nDie Verteilerdatei \"%ls\" kann nicht gelesen werden.\n", path);
        return;
    }
    if (!CNvkArx::hasWrapperHandler(L"TubeplanDrawVerteiler")) {
        acutPrintf(L"\nDas Rohrleitungsmodul ist nicht geladen (TubeplanDrawVerteiler fehlt).\n");
        return;
    }
    std::unique_ptr<CNode> answer(CNvkArx::callWrapperHandler(L"TubeplanDrawVerteiler", &tree));
    acutPrintf(L"\nVerteiler übergeben.\n");
}

}  // namespace

extern "C" __attribute__((visibility("default"))) AcRx::AppRetCode acrxEntryPoint(AcRx::AppMsgCode message, void*)
{
    if (message == AcRx::kInitAppMsg)
        acedRegCmds->addCommand(kGroup, L"VERTEILERUEBERGABE", L"VERTEILERUEBERGABE", 0, &handOver, nullptr, -1,
                                nullptr, nullptr);
    if (message == AcRx::kUnloadAppMsg) acedRegCmds->removeGroup(kGroup);
    return AcRx::kRetOK;
}
