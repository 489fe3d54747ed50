// The host's own commands that scripts and the system rely on.
#include <cwctype>
#include <filesystem>
#include <vector>

#include "AcDbAuditInfo.h"
#include "AcDbBlockTableRecord.h"
#include "AcDbIdMapping.h"
#include "AcGeMatrix3d.h"
#include "AcGePlane.h"
#include "AcDbCircle.h"
#include "AcDbLine.h"
#include "AcGiGraphicsCache.h"
#include "AcDbDatabase.h"
#include "AcDbEntity.h"
#include "AcDbLayerTableRecord.h"
#include "AcEdInput.h"
#include "CadHost.h"
#include "Clipboard.h"
#include "SystemVariables.h"
#include "UnitsDialog.h"
#include "HostLog.h"
#include "ModelSpaceRenderer.h"
#include "RecordRenderer.h"

namespace {

void log(const std::wstring& text) { HostLog::instance().write(text); }

std::wstring upper(std::wstring text)
{
    for (wchar_t& c : text) c = static_cast<wchar_t>(std::towupper(c));
    return text;
}

// Asks for a point through the host's prompt (re-asked until one is typed); false on
// Enter or cancel.
bool promptPoint(CadHost&, const std::wstring& prompt, AcGePoint3d& point)
{
    ads_point picked;
    if (acedGetPoint(nullptr, prompt.c_str(), picked) != RTNORM) return false;
    point.set(picked[0], picked[1], picked[2]);
    return true;
}

AcDbObjectId appendToModelSpace(CadHost& host, AcDbEntity* entity)
{
    AcDbBlockTableRecord* space = nullptr;
    AcDbObjectId id;
    if (acdbOpenObject(space, host.database()->modelSpaceId(), AcDb::kForWrite) != Acad::eOk ||
        space->appendAcDbEntity(id, entity) != Acad::eOk) {
        if (space) space->close();
        delete entity;
        return AcDbObjectId::kNull;
    }
    entity->close();
    space->close();
    return id;
}

void lineCommand(CadHost& host)
{
    std::vector<AcGePoint3d> points(1);
    std::vector<AcDbObjectId> segments;
    if (!promptPoint(host, L"Specify first point: ", points[0])) return;
    for (;;) {
        acedInitGet(0, L"Undo");
        ads_point picked;
        int rc = acedGetPoint(nullptr, L"Specify next point or [Undo]: ", picked);
        if (rc == RTKWORD) {
            // Undo takes the last segment back and continues from its start.
            if (segments.empty()) {
                log(L"All segments already undone.\n");
                continue;
            }
            AcDbEntity* last = nullptr;
            if (acdbOpenObject(last, segments.back(), AcDb::kForWrite) == Acad::eOk) {
                last->erase();
                last->close();
            }
            segments.pop_back();
            points.pop_back();
            continue;
        }
        if (rc != RTNORM) return;
        AcGePoint3d to(picked[0], picked[1], picked[2]);
        segments.push_back(appendToModelSpace(host, new AcDbLine(points.back(), to)));
        points.push_back(to);
    }
}

void circleCommand(CadHost& host)
{
    AcGePoint3d centre;
    if (!promptPoint(host, L"Specify center point for circle: ", centre)) return;
    ads_point base = {centre.x, centre.y, centre.z};
    double radius = 0;
    acedInitGet(RSG_NOZERO | RSG_NONEG);
    if (acedGetDist(base, L"Specify radius of circle: ", &radius) != RTNORM) return;
    appendToModelSpace(host, new AcDbCircle(centre, AcGeVector3d::kZAxis, radius));
}

void newCommand(CadHost& host)
{
    host.replaceDrawing(std::make_unique<AcDbDatabase>());
    log(L"New drawing.\n");
}

void openCommand(CadHost& host)
{
    std::wstring path;
    if (!host.promptToken(L"Enter name of drawing to open: ", path) || path.empty()) return;
    auto database = std::make_unique<AcDbDatabase>(false, true);
    if (database->readDwgFile(path.c_str()) != Acad::eOk) {
        // The message is already on the log; the open drawing stays as it was.
        host.reportFailure(L"OPEN failed; the current drawing is kept.");
        return;
    }
    host.replaceDrawing(std::move(database));
    log(L"Opened \"" + path + L"\".\n");
}

void saveAsCommand(CadHost& host)
{
    std::wstring path;
    if (!host.promptToken(L"Save drawing as <file name>: ", path) || path.empty()) return;
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::error_code ignored;
    if (!folder.empty()) std::filesystem::create_directories(folder, ignored);
    if (host.database()->saveAs(path.c_str()) != Acad::eOk) {
        host.reportFailure(L"SAVEAS failed.");
        return;
    }
    log(L"Saved \"" + path + L"\".\n");
}

void quitCommand(CadHost& host)
{
    host.requestQuit();
    log(L"Quit.\n");
}

void arxLoadCommand(CadHost& host)
{
    std::wstring name;
    if (!host.promptToken(L"Module to load: ", name) || name.empty()) return;
    if (!host.loadModule(name)) host.reportFailure(L"ARXLOAD failed.");
}

void arxUnloadCommand(CadHost& host)
{
    std::wstring name;
    if (!host.promptToken(L"Module to unload: ", name) || name.empty()) return;
    if (!host.unloadModule(name)) host.reportFailure(L"ARXUNLOAD failed.");
}

void eraseCommand(CadHost& host)
{
    int erased = 0;
    for (const AcDbObjectId& id : host.selectEntities()) {
        AcDbEntity* entity = nullptr;
        if (acdbOpenObject(entity, id, AcDb::kForWrite) != Acad::eOk) continue;
        if (entity->erase() == Acad::eOk) ++erased;
        entity->close();
    }
    log(std::to_wstring(erased) + L" erased.\n");
}

void listCommand(CadHost& host)
{
    for (const AcDbObjectId& id : host.selectEntities()) {
        AcDbEntity* entity = nullptr;
        if (acdbOpenObject(entity, id, AcDb::kForRead) != Acad::eOk) continue;
        entity->list();
        entity->close();
    }
}

// Writes every visible entity of model space in the given format and view.
void viewOutCommand(CadHost& host, OutputFormat format)
{
    std::wstring path;
    if (!host.promptToken(L"Enter file name: ", path) || path.empty()) return;
    std::wstring view;
    if (!host.promptToken(L"View [Plan/Iso] <Plan>: ", view)) return;
    RenderOptions options;
    std::wstring key = upper(view);
    if (key.empty() || key == L"P" || key == L"PLAN") {
        options.view = ViewKind::Plan;
    } else if (key == L"I" || key == L"ISO") {
        options.view = ViewKind::Iso;
    } else {
        host.reportFailure(L"Unknown view \"" + view + L"\"; expected Plan or Iso.");
        return;
    }
    std::filesystem::path target = toUtf8(path);
    std::error_code ignored;
    if (!target.parent_path().empty()) std::filesystem::create_directories(target.parent_path(), ignored);
    std::wstring error;
    if (!renderModelSpace(host.database(), format, options, target, error, &host.graphicsCache())) {
        host.reportFailure(L"Cannot write \"" + path + L"\": " + error);
        return;
    }
    log(L"Wrote \"" + path + L"\".\n");
}

bool promptYesNo(CadHost& host, const std::wstring& prompt, bool& answer)
{
    for (;;) {
        std::wstring text;
        if (!host.promptToken(prompt, text)) return false;
        std::wstring key = upper(text);
        if (key.empty()) return true;  // the default stays
        if (key == L"Y" || key == L"YES" || key == L"J" || key == L"JA") { answer = true; return true; }
        if (key == L"N" || key == L"NO" || key == L"NEIN") { answer = false; return true; }
        log(L"Invalid option keyword.\n");
    }
}

bool promptNumber(CadHost& host, const std::wstring& prompt, double& value)
{
    for (;;) {
        std::wstring text;
        if (!host.promptToken(prompt, text)) return false;
        if (text.empty()) return true;  // the default stays
        try {
            std::size_t used = 0;
            double number = std::stod(text, &used);
            if (used == text.size()) {
                value = number;
                return true;
            }
        } catch (...) {
        }
        log(L"Requires numeric value.\n");
    }
}

// Applies a transform to every selected entity; answers how many took it.
int transformEntities(const std::vector<AcDbObjectId>& ids, const AcGeMatrix3d& transform)
{
    int moved = 0;
    for (const AcDbObjectId& id : ids) {
        AcDbEntity* entity = nullptr;
        if (acdbOpenObject(entity, id, AcDb::kForWrite) != Acad::eOk) continue;
        if (entity->transformBy(transform) == Acad::eOk) ++moved;
        else entity->cancel();
        entity->close();
    }
    return moved;
}

// Copies of the entities in model space; copies of connected parts connect to each other.
std::vector<AcDbObjectId> copyEntities(CadHost& host, const std::vector<AcDbObjectId>& ids, const AcGeMatrix3d& transform)
{
    AcDbObjectIdArray sources;
    for (const AcDbObjectId& id : ids) sources.append(id);
    AcDbIdMapping idMap;
    host.database()->deepCloneObjects(sources, host.database()->modelSpaceId(), idMap);
    std::vector<AcDbObjectId> copies;
    for (const AcDbObjectId& id : ids) {
        AcDbIdPair pair(id, AcDbObjectId::kNull, false);
        if (idMap.compute(pair) && pair.isCloned()) copies.push_back(pair.value());
    }
    transformEntities(copies, transform);
    return copies;
}

void moveCommand(CadHost& host)
{
    std::vector<AcDbObjectId> ids = host.selectEntities();
    if (ids.empty()) return;
    AcGePoint3d base, target;
    if (!promptPoint(host, L"Specify base point: ", base)) return;
    if (!promptPoint(host, L"Specify second point: ", target)) return;
    log(std::to_wstring(transformEntities(ids, AcGeMatrix3d::translation(target - base))) + L" moved.\n");
}

void copyCommand(CadHost& host)
{
    std::vector<AcDbObjectId> ids = host.selectEntities();
    if (ids.empty()) return;
    AcGePoint3d base, target;
    if (!promptPoint(host, L"Specify base point: ", base)) return;
    while (promptPoint(host, L"Specify second point or <exit>: ", target)) {
        log(std::to_wstring(copyEntities(host, ids, AcGeMatrix3d::translation(target - base)).size()) + L" copied.\n");
    }
}

void rotateCommand(CadHost& host)
{
    std::vector<AcDbObjectId> ids = host.selectEntities();
    if (ids.empty()) return;
    AcGePoint3d base;
    if (!promptPoint(host, L"Specify base point: ", base)) return;
    double degrees = 0;
    if (!promptNumber(host, L"Specify rotation angle <0>: ", degrees)) return;
    AcGeMatrix3d rotation = AcGeMatrix3d::rotation(degrees * 3.14159265358979323846 / 180.0, AcGeVector3d::kZAxis, base);
    log(std::to_wstring(transformEntities(ids, rotation)) + L" rotated.\n");
}

void mirrorCommand(CadHost& host)
{
    std::vector<AcDbObjectId> ids = host.selectEntities();
    if (ids.empty()) return;
    AcGePoint3d first, second;
    if (!promptPoint(host, L"Specify first point of mirror line: ", first)) return;
    if (!promptPoint(host, L"Specify second point of mirror line: ", second)) return;
    if (first.isEqualTo(second)) {
        log(L"The two points of the mirror line must differ.\n");
        return;
    }
    bool eraseSource = false;
    if (!promptYesNo(host, L"Erase source objects? [Yes/No] <No>: ", eraseSource)) return;
    // The mirror plane holds the line and the view direction (world Z).
    AcGeVector3d along = second - first;
    AcGePlane plane(first, along.crossProduct(AcGeVector3d::kZAxis).normal());
    AcGeMatrix3d mirroring = AcGeMatrix3d::mirroring(plane);
    if (eraseSource) {
        log(std::to_wstring(transformEntities(ids, mirroring)) + L" mirrored.\n");
        return;
    }
    log(std::to_wstring(copyEntities(host, ids, mirroring).size()) + L" mirrored copies.\n");
}

void explodeCommand(CadHost& host)
{
    std::vector<AcDbObjectId> ids = host.selectEntities();
    int exploded = 0;
    for (const AcDbObjectId& id : ids) {
        AcDbEntity* entity = nullptr;
        if (acdbOpenObject(entity, id, AcDb::kForWrite) != Acad::eOk) continue;
        AcDbVoidPtrArray pieces;
        if (entity->explode(pieces) != Acad::eOk || pieces.isEmpty()) {
            entity->close();
            for (void* piece : pieces) delete static_cast<AcDbEntity*>(piece);
            continue;
        }
        AcDbBlockTableRecord* space = nullptr;
        if (acdbOpenObject(space, entity->ownerId(), AcDb::kForWrite) == Acad::eOk) {
            for (void* piece : pieces) {
                auto* part = static_cast<AcDbEntity*>(piece);
                if (space->appendAcDbEntity(part) == Acad::eOk) part->close();
                else delete part;
            }
            space->close();
            entity->erase();
            ++exploded;
        } else {
            for (void* piece : pieces) delete static_cast<AcDbEntity*>(piece);
        }
        entity->close();
    }
    log(std::to_wstring(exploded) + L" exploded.\n");
}

void setvarCommand(CadHost& host)
{
    std::wstring name, value;
    if (!host.promptToken(L"Enter variable name: ", name) || name.empty()) return;
    if (!host.promptToken(L"Enter new value for " + name + L": ", value)) return;
    if (arxSetVarFromText(name.c_str(), value) != RTNORM) host.reportFailure(L"SETVAR " + name + L" refused.");
}

void undoCommand(CadHost& host)
{
    double count = 1;
    if (!promptNumber(host, L"Enter the number of operations to undo <1>: ", count)) return;
    int undone = 0;
    for (int i = 0; i < static_cast<int>(count); ++i) {
        if (!host.database()->undoLastGroup()) break;
        ++undone;
    }
    log(undone ? L"Undone " + std::to_wstring(undone) + L" operation(s).\n" : L"Everything has been undone.\n");
}

void auditCommand(CadHost& host)
{
    bool fix = false;
    if (!promptYesNo(host, L"Fix any errors detected? [Yes/No] <N>: ", fix)) return;
    AcDbAuditInfo audit(fix);
    int erased = 0;
    for (const AcDbObjectId& id : host.database()->allObjectIds()) {
        if (id.isErased()) continue;
        AcDbObject* object = nullptr;
        if (acdbOpenObject(object, id, fix ? AcDb::kForWrite : AcDb::kForRead) != Acad::eOk) continue;
        Acad::ErrorStatus es = object->audit(&audit);
        // Not recoverable: the object goes when fixing was asked for.
        if (es == Acad::eNotRecoverable && fix && object->erase() == Acad::eOk) ++erased;
        object->close();
    }
    log(L"Total errors found " + std::to_wstring(audit.numErrors()) + L" fixed " + std::to_wstring(audit.numFixes()) +
        L"\nErased " + std::to_wstring(erased) + L" objects\n");
}

}  // namespace

void registerBuiltinCommands(CadHost& host)
{
    host.addBuiltin(L"NEW", newCommand);
    host.addBuiltin(L"LINE", lineCommand);
    host.addBuiltin(L"CIRCLE", circleCommand);
    host.addBuiltin(L"OPEN", openCommand);
    host.addBuiltin(L"SAVEAS", saveAsCommand);
    host.addBuiltin(L"QUIT", quitCommand);
    host.addBuiltin(L"ARXLOAD", arxLoadCommand);
    host.addBuiltin(L"ARXUNLOAD", arxUnloadCommand);
    host.addBuiltin(L"ERASE", eraseCommand);
    host.addBuiltin(L"MOVE", moveCommand);
    host.addBuiltin(L"COPY", copyCommand);
    host.addBuiltin(L"ROTATE", rotateCommand);
    host.addBuiltin(L"MIRROR", mirrorCommand);
    host.addBuiltin(L"EXPLODE", explodeCommand);
    host.addBuiltin(L"AUDIT", auditCommand);
    host.addBuiltin(L"SETVAR", setvarCommand);
    registerUnitsDialog();
    host.addBuiltin(L"UNITS", [](CadHost&) { runUnitsDialog(); });
    host.addBuiltin(L"UNDO", undoCommand, false);
    host.addBuiltin(L"U", undoCommand, false);
    host.addBuiltin(L"LIST", listCommand);
    host.addBuiltin(L"PNGOUT", [](CadHost& h) { viewOutCommand(h, OutputFormat::Png); });
    host.addBuiltin(L"SVGOUT", [](CadHost& h) { viewOutCommand(h, OutputFormat::Svg); });
    host.addBuiltin(L"DXFOUT", [](CadHost& h) { viewOutCommand(h, OutputFormat::Dxf); });
    registerClipboardCommands(host);
}
