/*
 * Makes the host's entity classes known to the runtime class system by running their rxInit
 * functions in one fixed sequence; it keeps no state of its own.
 */
#include "BuiltinEntities.h"

#include "AcDb3dPolyline.h"
#include "AcDbAlignedDimension.h"
#include "AcDbArc.h"
#include "AcDbAttribute.h"
#include "AcDbAttributeDefinition.h"
#include "AcDbBlockReference.h"
#include "AcDbCircle.h"
#include "AcDbCurve.h"
#include "AcDbLine.h"
#include "AcDbPolyFaceMesh.h"
#include "AcDbPolyline.h"
#include "AcDbText.h"

// Parents before children: a class is registered under an already known parent.
void arxRegisterBuiltinEntityClasses()
{
    AcDbCurve::rxInit();
    AcDbLine::rxInit();
    AcDbCircle::rxInit();
    AcDbArc::rxInit();
    AcDbPolyline::rxInit();
    AcDb3dPolyline::rxInit();
    AcDbPolyFaceMesh::rxInit();
    // AcDbText comes before the two attribute classes because both derive from it.
    AcDbText::rxInit();
    AcDbAttributeDefinition::rxInit();
    AcDbAttribute::rxInit();
    AcDbBlockReference::rxInit();
    AcDbAlignedDimension::rxInit();
}
