#include "WallPick.h"

#include "AcEdInput.h"
#include "AcEditor.h"
#include "CDialog.h"
#include "CInstwand.h"
#include "HostLog.h"
#include "WallKinds.h"
#include "WallSysVars.h"
#include "WashplanModule.h"

AcDbObjectId pickInstwandBody()
{
    ads_name picked;
    ads_point at;
    if (acedEntSel(washplanText(L"\nInstallationswand wählen: ").c_str(), picked, at) != RTNORM)
        return AcDbObjectId::kNull;
    arxSetLastPoint(at);
    acutPrintf(L"\n");
    AcDbObjectId entity;
    if (acdbGetObjectId(entity, picked) != Acad::eOk) return AcDbObjectId::kNull;
    return getInstwandIdOfEntity(entity);
}

bool refuseUnreadableWall(int formCode)
{
    if (formCode != -1) return false;
    AfxMessageBox(washplanText(L"Das ist keine gültige Installationswand.").c_str(), MB_OK);
    return true;
}

CInstwand* pickInstwand(int withJoins)
{
    // The pick is the last point while the wall is read; the planner's own comes back after.
    SysVarKeeper lastPoint(L"LASTPOINT");
    const AcDbObjectId body = pickInstwandBody();
    if (body.isNull()) return nullptr;
    const int form = readInstwandForm(body);
    if (refuseUnreadableWall(form)) return nullptr;
    // A form-4 wall is not offered to the construction commands.
    if (form == 4) return nullptr;
    CInstwand* wall = createInstwandForForm(form);
    if (!wall) return nullptr;
    wall->entityId = body;
    wall->load(withJoins);
    return wall;
}
