#include "nvkSmallCommands.h"

#include <string>

#include "AcDbArc.h"
#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcDbEntity.h"
#include "AcDbLine.h"
#include "AcEdInput.h"
#include "AcGeContext.h"
#include "AcGeLine3d.h"
#include "HostLog.h"
#include "NvkAppDbx.h"
#include "WinShellExecute.h"
#include "nvkDbFlexRohr.h"
#include "nvkPlaceholderGuard.h"
#include "nvkTubeplanLimits.h"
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

namespace {

// How far from the two pieces a corner may lie, in gaps between them: the tangent corner of an
// arc of up to about 168 degrees between two legs. Beyond that the legs run (almost) parallel
// or meet behind, and their crossing lies off anything drawn.
constexpr double kCornerReachInGaps = 10.0;

// The corner between a piece ending at e1 along d1 and the next one starting at s2 along d2.
AcGePoint3d cornerBetween(const AcGePoint3d& s1, const AcGePoint3d& e1, const AcGePoint3d& s2,
                          const AcGePoint3d& e2)
{
    const AcGeVector3d d1 = e1 - s1;
    const AcGeVector3d d2 = e2 - s2;
    AcGePoint3d hit;
    if (!AcGeLine3d(s1, d1).intersectWith(AcGeLine3d(s2, d2), hit)) return e1;
    const double tol = AcGeContext::gTol.equalPoint();
    const double reach = kCornerReachInGaps * e1.distanceTo(s2) + tol;
    const bool ahead = (hit - e1).dotProduct(d1.normal()) >= -tol && (s2 - hit).dotProduct(d2.normal()) >= -tol;
    if (!ahead || hit.distanceTo(e1) > reach || hit.distanceTo(s2) > reach) return e1;
    return hit;
}

}  // namespace

bool nvkFlexPathFromLines(const std::vector<AcGePoint3d>& lineEnds, nvkFlexPath& path)
{
    path = nvkFlexPath();
    // A piece without length has no direction to follow.
    std::vector<AcGePoint3d> ends;
    for (std::size_t i = 0; i + 1 < lineEnds.size(); i += 2) {
        if ((lineEnds[i + 1] - lineEnds[i]).isZeroLength()) continue;
        ends.push_back(lineEnds[i]);
        ends.push_back(lineEnds[i + 1]);
    }
    const std::size_t lines = ends.size() / 2;
    if (lines == 0) return false;
    path.points.push_back(ends.front());
    for (std::size_t i = 0; i + 1 < lines; ++i)
        path.points.push_back(cornerBetween(ends[2 * i], ends[2 * i + 1], ends[2 * i + 2], ends[2 * i + 3]));
    path.points.push_back(ends[2 * lines - 1]);
    path.startDirection = ends[0] - ends[1];
    path.endDirection = ends[2 * lines - 1] - ends[2 * lines - 2];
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
    // A damaged drawing's entity far out gives no pipe: the refusal names the coordinate.
    for (const AcGePoint3d& point : path.points)
        if (!nvkCheckPointLimit(point)) return false;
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

