/*
 * Chooses the wall class by form code, first for an empty object and then for a wall of the
 * drawing, which the caller receives loaded and has to delete; a failed load is deleted here.
 */
#include "WallKinds.h"

#include "CEcke.h"
#include "CInstwand.h"
#include "CVorwand.h"

CInstwand* createInstwandForForm(int formCode)
{
    if (formCode >= kFormPlain && formCode <= kFormBare) return new CVorwand();
    if (formCode == kFormCorner1 || formCode == kFormCorner2) return new CEcke();
    return nullptr;
}

CInstwand* openInstwand(AcDbObjectId entity, int withJoins)
{
    const AcDbObjectId body = getInstwandIdOfEntity(entity);
    if (body.isNull()) return nullptr;
    CInstwand* wall = createInstwandForForm(readInstwandForm(body));
    if (!wall) return nullptr;
    wall->entityId = body;
    if (!wall->load(withJoins)) {
        delete wall;
        return nullptr;
    }
    return wall;
}
