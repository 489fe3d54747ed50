// The host's grip editing from the command line and from scripts.
//
//   GRIPEDIT   select objects (the first one selected is edited), then "Grip (number or name): "
//              names a grip of it by its 0-based number, its name or its tool tip; the grip is
//              clicked (an option menu it opens reads the next answer) and then dragged or
//              given a typed value, as the host's grip editing describes (GripEditor.h):
//              a point, "@dx,dy[,dz]" as an offset from the grip's base point, a value for the
//              first editable dimension, or "#i=value" for dimension i.
#include <string>
#include <vector>

#include "AcEdInput.h"
#include "CadHost.h"
#include "GripEditor.h"
#include "HostLog.h"

namespace {

void gripEditCommand(CadHost& host)
{
    std::vector<AcDbObjectId> ids = host.selectEntities();
    if (ids.empty()) {
        HostLog::instance().write(L"Nothing selected.\n");
        return;
    }
    std::wstring grip;
    if (!host.promptToken(L"Grip (number or name): ", grip) || grip.empty()) return;
    const int result = arxGripEdit(ids.front(), grip);
    if (result == RTNORM) HostLog::instance().write(L"Grip edit ended.\n");
    else if (result == RTCAN) HostLog::instance().write(L"Grip edit cancelled.\n");
    else host.reportFailure(L"GRIPEDIT: no grip \"" + grip + L"\" on the selected object.");
}

}  // namespace

void registerGripCommands(CadHost& host)
{
    host.addBuiltin(L"GRIPEDIT", gripEditCommand);
}
