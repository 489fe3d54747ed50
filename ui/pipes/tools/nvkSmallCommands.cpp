#include "nvkSmallCommands.h"

#include <string>

#include "AcDbArc.h"
#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcDbEntity.h"
#include "AcDbLine.h"
#include "AcEdInput.h"
#include "AcGeLine3d.h"
#include "HostLog.h"
#include "NvkAppDbx.h"
#include "WinShellExecute.h"
#include "nvkDbFlexRohr.h"
#include "nvkPlaceholderGuard.h"
#include "nvkTubeplanModule.h"
#include "nvkTubeplanUi.h"

namespace {


// The reference every flexible pipe made by these commands gets.
constexpr int kFlexReference = 3;

AcDbDatabase* workingDb() { return acdbHostApplicationServices()->workingDatabase(); }

}  // namespace

void startMatforge()
{
    // The module's user-data root (the application path of kind 4).
    const NvkAppDbx* app = NvkAppDbx::findApp(kTubeplanModuleName);
    const std::wstring root = app ? app->Get(4) : NvkAppDbx::dataRoot() + L"user/";
    const std::wstring folder = root + L"Matforge\\";
    ShellExecuteW(nullptr, L"open", L"Matforge.exe", L"Piping", folder.c_str(), SW_SHOWNORMAL);
}

bool nvkFlexPathFromLines(const std::vector<AcGePoint3d>& lineEnds, nvkFlexPath& path)
{
    path = nvkFlexPath();
    const std::size_t lines = lineEnds.size() / 2;
    if (lines == 0) return false;
    path.points.push_back(lineEnds.front());
    for (std::size_t i = 0; i + 1 < lines; ++i) {
        const AcGePoint3d& s1 = lineEnds[2 * i];
        const AcGePoint3d& e1 = lineEnds[2 * i + 1];
        const AcGePoint3d& s2 = lineEnds[2 * i + 2];
        const AcGePoint3d& e2 = lineEnds[2 * i + 3];
        AcGePoint3d corner = e1;
        const AcGeVector3d d1 = e1 - s1;
        const AcGeVector3d d2 = e2 - s2;
        if (!d1.isZeroLength() && !d2.isZeroLength()) {
            AcGePoint3d hit;
            if (AcGeLine3d(s1, d1).intersectWith(AcGeLine3d(s2, d2), hit)) corner = hit;
        }
        path.points.push_back(corner);
    }
    path.points.push_back(lineEnds[2 * lines - 1]);
    path.startDirection = lineEnds[0] - lineEnds[1];
    path.endDirection = lineEnds[2 * lines - 1] - lineEnds[2 * lines - 2];
    return true;
}

bool nvkAppendFlexPipe(AcDbDatabase* db, const nvkFlexPath& path)
{
    if (!db || path.points.empty()) return false;
    auto* pipe = new nvkDbFlexRohr();
    pipe->setBezugTypeAt(0, kFlexReference);
    AcGePoint3dArray points;
    for (const AcGePoint3d& point : path.points) points.append(point);
    pipe->setGeometry(points, path.startDirection, path.endDirection);
    AcDbBlockTableRecord* space = nullptr;
    if (acdbOpenObject(space, db->modelSpaceId(), AcDb::kForWrite) != Acad::eOk) {
        delete pipe;
        return false;
    }
    AcDbObjectId id;
    const Acad::ErrorStatus status = space->appendAcDbEntity(id, pipe);
    space->close();
    if (status != Acad::eOk) {
        delete pipe;
        return false;
    }
    pipe->close();
    return true;
}

bool nvkPoly2flex(AcDbEntity* entity, AcDbDatabase* db)
{
    AcDbVoidPtrArray pieces;
    if (entity->explode(pieces) != Acad::eOk) pieces.setLogicalLength(0);
    std::vector<AcGePoint3d> lineEnds;
    for (int i = 0; i < pieces.length(); ++i) {
        auto* piece = static_cast<AcRxObject*>(pieces[i]);
        if (auto* line = AcDbLine::cast(piece)) {
            lineEnds.push_back(line->startPoint());
            lineEnds.push_back(line->endPoint());
        }
        delete piece;
    }
    nvkFlexPath path;
    if (!nvkFlexPathFromLines(lineEnds, path)) {
        acutPrintError(L"%ls", nvkTubeplanText(L"\nDas gewählte Objekt enthält keine Linien.\n").c_str());
        return false;
    }
    // The picked entity goes only once its pipe is in the drawing.
    if (!nvkAppendFlexPipe(db, path)) return false;
    entity->erase();
    return true;
}

void cmdRohrTest()
{
    nvkFlexPath path;
    path.points = {AcGePoint3d(500, 2500, 0), AcGePoint3d(600, 2600, 0), AcGePoint3d(700, 2500, 0)};
    path.startDirection = AcGeVector3d(-1, 0, 0);
    path.endDirection = AcGeVector3d(1, 0, 0);
    nvkAppendFlexPipe(workingDb(), path);
}

void cmdPoly2flex()
{
    ads_name name;
    ads_point pickPoint;
    if (acedEntSel(nullptr, name, pickPoint) != RTNORM) return;
    AcDbObjectId id;
    if (acdbGetObjectId(id, name) != Acad::eOk) return;
    if (nvkRefusePlaceholder(id)) return;
    AcDbEntity* entity = nullptr;
    if (acdbOpenObject(entity, id, AcDb::kForWrite) != Acad::eOk) return;
    nvkPoly2flex(entity, workingDb());
    entity->close();
}

