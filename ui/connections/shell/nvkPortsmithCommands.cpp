#include "nvkPortsmithCommands.h"

#include "AcDbAnschluss.h"
#include "AcDbDatabase.h"
#include "AcEdInput.h"
#include "AcEdUcs.h"
#include "AcEditor.h"
#include "SanePointInput.h"
#include "nvkDrawingUtil.h"
#include "nvkPortsmithModule.h"

void portsmithInsertConnection()
{
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    if (!db) return;
    auto* marker = new AcDbAnschluss();
    // The marker lies in the plane of the current UCS with its axes.
    AcGeMatrix3d ucs;
    arxGetDatabaseUcs(db, ucs);
    AcGePoint3d origin;
    AcGeVector3d xAxis, yAxis, zAxis;
    ucs.getCoordSystem(origin, xAxis, yAxis, zAxis);
    marker->setCoords(origin, xAxis, yAxis);

    ads_point picked;
    // A point beyond the drawing's range is refused and asked for again.
    if (nvkGetSanePoint(nullptr, portsmithText(L"Einfügepunkt wählen: ").c_str(), picked) != RTNORM) {
        delete marker;
        return;
    }
    // The point comes in UCS coordinates; the marker sits where it was picked.
    resbuf fromUcs{nullptr, RTSHORT, {}};
    fromUcs.resval.rint = 1;
    resbuf toWorld{nullptr, RTSHORT, {}};
    toWorld.resval.rint = 0;
    ads_point world;
    if (acedTrans(picked, &fromUcs, &toWorld, 0, world) != RTNORM) {
        delete marker;
        return;
    }
    marker->setPosition(AcGePoint3d(world[0], world[1], world[2]));
    // Without a model space the marker is deleted and nothing is inserted.
    ObjektEinfuegen(marker);
}

void portsmithToggleVisibility()
{
    AcDbAnschluss::toggleVisibleFlag();
    acedCommand(RTSTR, L"_regen", RTNONE);
}
