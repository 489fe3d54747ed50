#include "BuiltinEntities.h"

#include "AcDb3dPolyline.h"
#include "AcDbArc.h"
#include "AcDbCircle.h"
#include "AcDbCurve.h"
#include "AcDbLine.h"
#include "AcDbPolyFaceMesh.h"
#include "AcDbPolyline.h"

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
}
