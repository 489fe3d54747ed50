#include "WallKinds.h"

#include "CEcke.h"
#include "CInstwand.h"
#include "CVorwand.h"

CInstwand* createInstwandForForm(int formCode)
{
    if (formCode >= 0 && formCode <= 4) return new CVorwand();
    if (formCode == 5 || formCode == 6) return new CEcke();
    return nullptr;
}

CInstwand* openInstwand(AcDbObjectId entity, bool quiet, int withJoins)
{
    const AcDbObjectId body = getInstwandIdOfEntity(entity);
    if (body.isNull()) return nullptr;
    CInstwand* wall = createInstwandForForm(readInstwandForm(body, quiet));
    if (!wall) return nullptr;
    wall->entityId = body;
    if (!wall->load(withJoins)) {
        delete wall;
        return nullptr;
    }
    return wall;
}

CInstwand* pickInstwand(int withJoins)
{
    const AcDbObjectId body = pickInstwandBody();
    if (body.isNull()) return nullptr;
    const int form = readInstwandForm(body, false);
    // A form-4 wall is not offered to the construction commands.
    if (form == 4) return nullptr;
    CInstwand* wall = createInstwandForForm(form);
    if (!wall) return nullptr;
    wall->entityId = body;
    wall->load(withJoins);
    return wall;
}
