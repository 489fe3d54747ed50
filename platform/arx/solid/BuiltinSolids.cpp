/*
 * Registers both entity classes; their base, AcDbEntity, must come first.
 */
#include "BuiltinSolids.h"

#include "AcDb3dSolid.h"
#include "AcDbRegion.h"

void arxRegisterBuiltinSolidClasses()
{
    AcDbRegion::rxInit();
    AcDb3dSolid::rxInit();
}
