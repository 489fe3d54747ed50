// The host's own commands that scripts and the system rely on.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cwctype>
#include <filesystem>
#include <vector>

#include "AcDbAuditInfo.h"
#include "AcDbBlockTableRecord.h"
#include "AcDbIdMapping.h"
#include "AcGeMatrix3d.h"
#include "AcGePoint2d.h"
#include "AcGeScale3d.h"
#include "AcGeVector2d.h"
#include "AcRxClass.h"
#include "AcGePlane.h"
#include "AcDb3dPolyline.h"
#include "AcDbCircle.h"
#include "AcDbLine.h"
#include "AcGiGraphicsCache.h"
#include "AcDbDatabase.h"
#include "AcDbEntity.h"
#include "AcDbGroup.h"
#include "AcDbLayerTableRecord.h"
#include "AcDbObjectSlot.h"
#include "AcDbProxyObject.h"
#include "DwgMemoryFiler.h"
#include "OwnedEntries.h"
#include "AcEdInput.h"
#include "CadHost.h"
#include "Clipboard.h"
#include "GripCommands.h"
#include "SaneCoordinates.h"
#include "SettingsCommands.h"
#include "SystemVariables.h"
#include "TransformLimits.h"
#include "UnitsDialog.h"
#include "HostLog.h"
#include "LayoutRenderer.h"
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

// One 3D polyline through the points given; Enter ends it, Undo takes the last point back.
// Fewer than two points make nothing.
void polyline3dCommand(CadHost& host)
{
    AcGePoint3dArray points;
    AcGePoint3d first;
    if (!promptPoint(host, L"Specify start point of polyline: ", first)) return;
    points.append(first);
    for (;;) {
        acedInitGet(0, L"Undo");
        ads_point picked;
        const int rc = acedGetPoint(nullptr, L"Specify endpoint of line or [Undo]: ", picked);
        if (rc == RTKWORD) {
            if (points.length() > 1)
                points.removeLast();
            else
                log(L"All segments already undone.\n");
            continue;
        }
        if (rc != RTNORM) break;
        points.append(AcGePoint3d(picked[0], picked[1], picked[2]));
    }
    if (points.length() < 2) {
        log(L"A polyline needs two points; nothing was drawn.\n");
        return;
    }
    appendToModelSpace(host, new AcDb3dPolyline(AcDb::k3dSimplePoly, points));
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
        // The reader has logged why (an error line); the open drawing stays as it was.
        if (database->lastFileError().empty()) host.reportFailure(L"Cannot open \"" + path + L"\".");
        log(L"The current drawing is kept.\n");
        return;
    }
    if (!host.replaceDrawing(std::move(database))) return;
    log(L"Opened \"" + path + L"\".\n");
}

void saveAsCommand(CadHost& host)
{
    std::wstring path;
    if (!host.promptToken(L"Save drawing as <file name>: ", path) || path.empty()) return;
    if (host.database()->saveAs(path.c_str()) != Acad::eOk) {
        // The writer has logged why (an error line); the file on disk is as it was.
        if (host.database()->lastFileError().empty()) host.reportFailure(L"Cannot save \"" + path + L"\".");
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

// Drops the kept graphics, so the next view output draws every entity anew (a module may have
// switched what its entities show).
void regenCommand(CadHost& host)
{
    host.graphicsCache().clear();
    HostLog::instance().write(L"Regenerating model.\n");
}

void arxUnloadCommand(CadHost& host)
{
    std::wstring name;
    if (!host.promptToken(L"Module to unload: ", name) || name.empty()) return;
    if (!host.unloadModule(name)) host.reportFailure(L"ARXUNLOAD failed.");
}

bool promptYesNo(CadHost& host, const std::wstring& prompt, bool& answer);

void eraseCommand(CadHost& host)
{
    std::vector<AcDbObjectId> ids = host.selectEntities();
    // Placeholders hold what a module not loaded (or a damaged row) left: erasing one loses
    // that for good, so it is asked for first.
    std::vector<AcDbObjectId> placeholders;
    for (const AcDbObjectId& id : ids) {
        if (id.slot() && arxProxyView(arxSlotObject(id.slot())).cls) placeholders.push_back(id);
    }
    bool erasePlaceholders = false;
    if (!placeholders.empty()) {
        const ProxyView first = arxProxyView(arxSlotObject(placeholders.front().slot()));
        log(std::to_wstring(placeholders.size()) + L" of the selected objects are placeholders (e.g. " +
            first.cls->className + L" of " + (first.cls->appName.empty() ? L"no module" : first.cls->appName) +
            L"); erasing them loses what they hold.\n");
        if (!promptYesNo(host, L"Erase the placeholders too? [Yes/No] <No>: ", erasePlaceholders)) return;
    }
    int erased = 0, refused = 0;
    for (const AcDbObjectId& id : ids) {
        const bool placeholder = std::find(placeholders.begin(), placeholders.end(), id) != placeholders.end();
        if (placeholder && !erasePlaceholders) continue;
        AcDbEntity* entity = nullptr;
        if (acdbOpenObject(entity, id, AcDb::kForWrite) != Acad::eOk) continue;
        if (entity->erase() == Acad::eOk) ++erased;
        else if (placeholder) ++refused;
        entity->close();
    }
    log(std::to_wstring(erased) + L" erased.\n");
    if (!placeholders.empty() && !erasePlaceholders) {
        log(std::to_wstring(placeholders.size()) + L" placeholder(s) kept.\n");
    }
    if (refused > 0) {
        host.reportFailure(std::to_wstring(refused) +
                           L" placeholder(s) cannot be erased: the module of their class does not allow it.");
    }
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

// The placeholders (proxies) among the entities of model space.
int countPlaceholders(AcDbDatabase* database)
{
    AcDbBlockTableRecord* space = nullptr;
    if (acdbOpenObject(space, database->modelSpaceId(), AcDb::kForRead) != Acad::eOk) return 0;
    int count = 0;
    AcDbBlockTableRecordIterator* it = nullptr;
    space->newIterator(it);
    for (; it && !it->done(); it->step()) {
        AcDbObjectId id;
        it->getEntityId(id);
        if (!id.isErased() && id.slot() && AcDbProxyEntity::cast(arxSlotObject(id.slot()))) ++count;
    }
    delete it;
    space->close();
    return count;
}

// Writes every visible entity of model space in the given format and view.
void viewOutCommand(CadHost& host, OutputFormat format)
{
    std::wstring path;
    if (!host.promptToken(L"Enter file name: ", path) || path.empty()) return;
    std::wstring view;
    if (!host.promptToken(L"View [Plan/Iso/Layout] <Plan>: ", view)) return;
    RenderOptions options;
    std::wstring key = upper(view);
    std::wstring layoutName;
    if (key == L"L" || key == L"LAYOUT") {
        if (!host.promptToken(L"Layout name: ", layoutName) || layoutName.empty()) return;
    } else if (key.empty() || key == L"P" || key == L"PLAN") {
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
    const bool written = layoutName.empty()
                             ? renderModelSpace(host.database(), format, options, target, error, &host.graphicsCache())
                             : renderLayout(host.database(), layoutName, format, options, target, error);
    if (!written) {
        host.reportFailure(L"Cannot write \"" + path + L"\": " + error);
        return;
    }
    log(L"Wrote \"" + path + L"\".\n");
    // Placeholders of classes not loaded have no drawing of their own: say what is missing.
    if (int missing = countPlaceholders(host.database()); missing > 0) {
        log(std::to_wstring(missing) + L" object(s) could not be drawn: their classes are not loaded.\n");
    }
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
        host.reportFailure(L"Invalid option keyword.");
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
            // NaN and infinity are numbers to stod, but no length or angle.
            if (used == text.size() && std::isfinite(number)) {
                value = number;
                return true;
            }
        } catch (...) {
        }
        host.reportFailure(L"Requires numeric value.");
    }
}

// Asks for a count of at least 1 (digits only: "1e18" or "-5" are no count); false on cancel.
bool promptCount(CadHost& host, const std::wstring& prompt, int& count)
{
    for (;;) {
        std::wstring text;
        if (!host.promptToken(prompt, text)) return false;
        if (text.empty()) return true;  // the default stays
        if (text.size() <= 9 && text.find_first_not_of(L"0123456789") == std::wstring::npos && std::stoi(text) > 0) {
            count = std::stoi(text);
            return true;
        }
        host.reportFailure(L"Requires a whole number of 1 or more.");
    }
}

// Applies a transform to every entity; answers the ids that took it. An entity that
// refuses (a placeholder of a class not loaded, say) is left as it was.
std::vector<AcDbObjectId> transformEntities(const std::vector<AcDbObjectId>& ids, const AcGeMatrix3d& transform)
{
    std::vector<AcDbObjectId> done;
    for (const AcDbObjectId& id : ids) {
        AcDbEntity* entity = nullptr;
        if (acdbOpenObject(entity, id, AcDb::kForWrite) != Acad::eOk) continue;
        if (entity->transformBy(transform) != Acad::eOk) {
            entity->cancel();  // closes it as well
            continue;
        }
        entity->close();
        done.push_back(id);
    }
    return done;
}

// Refuses an edit that would leave an object its reader cannot read back; nothing is changed.
bool refuseUnreadable(CadHost& host, const std::vector<AcDbObjectId>& ids, const AcGeMatrix3d& transform,
                      const wchar_t* verb)
{
    std::wstring fault;
    if (transformKeepsReadable(ids, transform, fault)) return false;
    host.reportFailure(L"Cannot " + std::wstring(verb) + L": " + fault + L". Nothing was changed.");
    return true;
}

// Reports the entities of a selection that an edit left alone, as a failure of the command.
void reportRefused(CadHost& host, std::size_t selected, std::size_t done, const wchar_t* verb)
{
    if (done >= selected) return;
    host.reportFailure(L"Cannot " + std::wstring(verb) + L" " + std::to_wstring(selected - done) +
                       L" of the selected objects (they cannot be transformed; placeholders of modules not loaded "
                       L"never can).");
}

// A copy of a whole assembly the system grouped (a drawn manifold with its fittings) is an
// assembly of its own: the copies form an anonymous group, so that redrawing the copy replaces
// its own fittings and leaves the original's alone. A group copied in part makes no group.
void groupCopiedAssemblies(AcDbDatabase* database, const AcDbIdMapping& idMap,
                           const std::vector<AcDbObjectId>& placed)
{
    std::vector<AcDbObjectId> seen;
    for (const auto& [source, pair] : idMap.pairs()) {
        if (!pair.isCloned()) continue;
        for (const AcDbObjectId& groupId : arxGroupsOfEntity(source, true)) {
            if (std::find(seen.begin(), seen.end(), groupId) != seen.end()) continue;
            seen.push_back(groupId);
            AcDbObjectIdArray copies;
            bool whole = true;
            for (const AcDbObjectId& member : arxGroupMembers(groupId)) {
                AcDbIdPair copied(member, AcDbObjectId::kNull, false);
                whole = idMap.compute(copied) && copied.isCloned() &&
                        std::find(placed.begin(), placed.end(), copied.value()) != placed.end();
                if (!whole) break;
                copies.append(copied.value());
            }
            if (whole && !copies.isEmpty()) arxCreateGroup(database, copies, L"*");
        }
    }
}

// Copies of the entities in model space; copies of connected parts connect to each other.
// A copy that cannot take the transform is erased again: it would lie on its original.
std::vector<AcDbObjectId> copyEntities(CadHost& host, const std::vector<AcDbObjectId>& ids, const AcGeMatrix3d& transform)
{
    // Placeholders are not copied at all: a copy could never be moved off its original, and
    // their classes may forbid erasing it again.
    AcDbObjectIdArray sources;
    for (const AcDbObjectId& id : ids) {
        if (id.slot() && !AcDbProxyEntity::cast(arxSlotObject(id.slot()))) sources.append(id);
    }
    AcDbIdMapping idMap;
    host.database()->deepCloneObjects(sources, host.database()->modelSpaceId(), idMap);
    std::vector<AcDbObjectId> copies;
    for (const AcDbObjectId& id : ids) {
        AcDbIdPair pair(id, AcDbObjectId::kNull, false);
        if (idMap.compute(pair) && pair.isCloned()) copies.push_back(pair.value());
    }
    std::vector<AcDbObjectId> placed = transformEntities(copies, transform);
    for (const AcDbObjectId& copy : copies) {
        if (std::find(placed.begin(), placed.end(), copy) != placed.end()) continue;
        AcDbEntity* entity = nullptr;
        if (acdbOpenObject(entity, copy, AcDb::kForWrite) != Acad::eOk) continue;
        entity->erase();
        entity->close();
    }
    groupCopiedAssemblies(host.database(), idMap, placed);
    return placed;
}

void moveCommand(CadHost& host)
{
    std::vector<AcDbObjectId> ids = host.selectEntities();
    if (ids.empty()) return;
    AcGePoint3d base, target;
    if (!promptPoint(host, L"Specify base point: ", base)) return;
    if (!promptPoint(host, L"Specify second point: ", target)) return;
    if (refuseUnreadable(host, ids, AcGeMatrix3d::translation(target - base), L"move")) return;
    std::size_t moved = transformEntities(ids, AcGeMatrix3d::translation(target - base)).size();
    log(std::to_wstring(moved) + L" moved.\n");
    reportRefused(host, ids.size(), moved, L"move");
}

void copyCommand(CadHost& host)
{
    std::vector<AcDbObjectId> ids = host.selectEntities();
    if (ids.empty()) return;
    AcGePoint3d base, target;
    if (!promptPoint(host, L"Specify base point: ", base)) return;
    while (promptPoint(host, L"Specify second point or <exit>: ", target)) {
        if (refuseUnreadable(host, ids, AcGeMatrix3d::translation(target - base), L"copy")) continue;
        std::size_t copied = copyEntities(host, ids, AcGeMatrix3d::translation(target - base)).size();
        log(std::to_wstring(copied) + L" copied.\n");
        reportRefused(host, ids.size(), copied, L"copy");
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
    if (refuseUnreadable(host, ids, rotation, L"rotate")) return;
    std::size_t rotated = transformEntities(ids, rotation).size();
    log(std::to_wstring(rotated) + L" rotated.\n");
    reportRefused(host, ids.size(), rotated, L"rotate");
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
    if (refuseUnreadable(host, ids, mirroring, L"mirror")) return;
    if (eraseSource) {
        std::size_t mirrored = transformEntities(ids, mirroring).size();
        log(std::to_wstring(mirrored) + L" mirrored.\n");
        reportRefused(host, ids.size(), mirrored, L"mirror");
        return;
    }
    std::size_t mirrored = copyEntities(host, ids, mirroring).size();
    log(std::to_wstring(mirrored) + L" mirrored copies.\n");
    reportRefused(host, ids.size(), mirrored, L"mirror");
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
    int count = 1;
    if (!promptCount(host, L"Enter the number of operations to undo <1>: ", count)) return;
    int undone = 0;
    while (undone < count && host.database()->undoLastGroup()) ++undone;
    if (undone == 0) {
        log(L"Nothing to undo.\n");
    } else if (undone < count) {
        log(L"Undone " + std::to_wstring(undone) + L" operation(s); everything has been undone.\n");
    } else {
        log(L"Undone " + std::to_wstring(undone) + L" operation(s).\n");
    }
}

// Files an object out only to see whether any coordinate or number it stores is NaN or
// infinite (a drawing damaged that way draws and measures nonsense).
class FiniteCheckFiler : public DwgMemoryFiler {
public:
    explicit FiniteCheckFiler(AcDbDatabase* database) : DwgMemoryFiler(AcDb::kCopyFiler, database) {}
    bool allFinite() const { return m_finite; }

    Acad::ErrorStatus writeDouble(double value) override
    {
        note(value);
        return DwgMemoryFiler::writeDouble(value);
    }
    Acad::ErrorStatus writePoint2d(const AcGePoint2d& value) override
    {
        note(value.x), note(value.y);
        notePoint(value.x), notePoint(value.y);
        return DwgMemoryFiler::writePoint2d(value);
    }
    Acad::ErrorStatus writePoint3d(const AcGePoint3d& value) override
    {
        note(value.x), note(value.y), note(value.z);
        notePoint(value.x), notePoint(value.y), notePoint(value.z);
        return DwgMemoryFiler::writePoint3d(value);
    }
    Acad::ErrorStatus writeVector2d(const AcGeVector2d& value) override
    {
        note(value.x), note(value.y);
        return DwgMemoryFiler::writeVector2d(value);
    }
    Acad::ErrorStatus writeVector3d(const AcGeVector3d& value) override
    {
        note(value.x), note(value.y), note(value.z);
        return DwgMemoryFiler::writeVector3d(value);
    }
    Acad::ErrorStatus writeScale3d(const AcGeScale3d& value) override
    {
        note(value.sx), note(value.sy), note(value.sz);
        return DwgMemoryFiler::writeScale3d(value);
    }

    // Whether every point lies within the sane range (finite ones only; see allFinite).
    bool allPointsSane() const { return m_sane; }

private:
    void note(double value) { m_finite = m_finite && std::isfinite(value); }
    // A point beyond the sane range (10,000 km) is a slip that draws and measures as nonsense
    // too; other numbers may hold large markers and are not judged.
    void notePoint(double value) { m_sane = m_sane && (!std::isfinite(value) || isSaneCoordinate(value)); }
    bool m_finite = true;
    bool m_sane = true;
};

// Empty when the object's numbers are sound, else what is wrong with them.
std::wstring numberFault(AcDbDatabase* database, const AcDbObject* object)
{
    if (AcDbProxyEntity::cast(object) || AcDbProxyObject::cast(object)) return std::wstring();  // bytes only
    FiniteCheckFiler filer(database);
    object->dwgOutFields(&filer);
    if (!filer.allFinite()) return L"has coordinates that are not finite numbers";
    if (!filer.allPointsSane()) return L"has coordinates beyond the drawing's sane range of 1e10";
    return std::wstring();
}

// An owner listing objects that are gone (rows deleted from the drawing file): each entry is
// an error; fixing drops the entries. A placeholder keeps its bytes, so its entries stay.
void auditMissingEntries(AcDbObject& object, AcDbAuditInfo& audit)
{
    const std::vector<AcDbHandle> missing = arxMissingOwnedIds(object);
    if (missing.empty()) return;
    audit.errorsFound(static_cast<int>(missing.size()));
    std::wstring handles;
    for (std::size_t i = 0; i < missing.size() && i < 20; ++i) handles += (i ? L", " : L"") + missing[i].text();
    if (missing.size() > 20) handles += L", ...";
    const int dropped = audit.fixErrors() ? arxDropMissingOwnedIds(object) : 0;
    audit.errorsFixed(dropped);
    log(std::wstring(object.isA() ? object.isA()->name() : L"?") + L" " + object.objectId().handle().text() +
        L" lists " + std::to_wstring(missing.size()) + L" object(s) that are missing from the drawing (" + handles +
        L")" + (dropped > 0 ? L"; the entries are dropped.\n" : L".\n"));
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
        // An entity must belong to a block: one whose owner is gone, or itself, is lost to
        // every listing and drawing. Fixing attaches it to model space.
        if (auto* entity = AcDbEntity::cast(object)) {
            const AcDbObjectId owner = entity->ownerId();
            if (owner.isNull() || owner == id || !arxSlotHasObject(owner.slot())) {
                audit.errorsFound(1);
                log(L"Entity " + id.handle().text() + L" (" + std::wstring(object->isA() ? object->isA()->name() : L"?") +
                    L") has no valid owner" + (fix ? L"; it is attached to model space.\n" : L".\n"));
                AcDbBlockTableRecord* space = nullptr;
                if (fix && acdbOpenObject(space, host.database()->modelSpaceId(), AcDb::kForWrite) == Acad::eOk) {
                    if (space->appendExistingEntityId(id) == Acad::eOk) {
                        entity->setOwnerId(space->objectId());
                        audit.errorsFixed(1);
                    }
                    space->close();
                }
            }
        }
        auditMissingEntries(*object, audit);
        const std::wstring fault =
            es != Acad::eNotRecoverable && AcDbEntity::cast(object) ? numberFault(host.database(), object) : L"";
        if (!fault.empty()) {
            audit.errorsFound(1);
            log(L"Entity " + id.handle().text() + L" (" + std::wstring(object->isA() ? object->isA()->name() : L"?") +
                L") " + fault + (fix ? L"; it is erased.\n" : L".\n"));
            if (fix) audit.errorsFixed(1);
            es = Acad::eNotRecoverable;
        }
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
    host.addBuiltin(L"3DPOLY", polyline3dCommand);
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
    host.addBuiltin(L"REGEN", regenCommand, false);
    host.addBuiltin(L"SETVAR", setvarCommand);
    registerUnitsDialog();
    host.addBuiltin(L"UNITS", [](CadHost&) { runUnitsDialog(); });
    host.addBuiltin(L"UNDO", undoCommand, false);
    host.addBuiltin(L"U", undoCommand, false);
    host.addBuiltin(L"LIST", listCommand);
    host.addBuiltin(L"REGENALL", regenCommand, false);
    host.addBuiltin(L"PNGOUT", [](CadHost& h) { viewOutCommand(h, OutputFormat::Png); });
    host.addBuiltin(L"SVGOUT", [](CadHost& h) { viewOutCommand(h, OutputFormat::Svg); });
    host.addBuiltin(L"DXFOUT", [](CadHost& h) { viewOutCommand(h, OutputFormat::Dxf); });
    // Prints a layout (or the model) to a one-page PDF, texts kept as text.
    host.addBuiltin(L"PDFOUT", [](CadHost& h) { viewOutCommand(h, OutputFormat::Pdf); });
    registerClipboardCommands(host);
    registerGripCommands(host);
    registerSettingsCommands(host);
}
