// The host's own commands that scripts and the system rely on.
#include <cwctype>
#include <filesystem>
#include <vector>

#include "AcDbBlockTableRecord.h"
#include "AcDbCircle.h"
#include "AcDbLine.h"
#include "AcDbDatabase.h"
#include "AcDbEntity.h"
#include "AcDbLayerTableRecord.h"
#include "AcGiDrawRecorder.h"
#include "CadHost.h"
#include "HostLog.h"
#include "RecordRenderer.h"

namespace {

void log(const std::wstring& text) { HostLog::instance().write(text); }

std::wstring upper(std::wstring text)
{
    for (wchar_t& c : text) c = static_cast<wchar_t>(std::towupper(c));
    return text;
}

// "x,y" or "x,y,z" as typed; false for anything else.
bool parsePoint(const std::wstring& text, AcGePoint3d& point)
{
    std::vector<std::wstring> parts;
    std::size_t start = 0;
    for (;;) {
        std::size_t comma = text.find(L',', start);
        parts.push_back(text.substr(start, comma == std::wstring::npos ? std::wstring::npos : comma - start));
        if (comma == std::wstring::npos) break;
        start = comma + 1;
    }
    if (parts.size() < 2 || parts.size() > 3) return false;
    double values[3] = {0, 0, 0};
    for (std::size_t i = 0; i < parts.size(); ++i) {
        try {
            std::size_t used = 0;
            values[i] = std::stod(parts[i], &used);
            if (used != parts[i].size()) return false;
        } catch (...) {
            return false;
        }
    }
    point.set(values[0], values[1], values[2]);
    return true;
}

// Asks for a point until one is typed; false on cancel or Enter (enterAllowed tells which).
bool promptPoint(CadHost& host, const std::wstring& prompt, AcGePoint3d& point, bool& enter)
{
    enter = false;
    for (;;) {
        std::wstring text;
        if (!host.promptToken(prompt, text)) return false;
        if (text.empty()) {
            enter = true;
            return false;
        }
        if (parsePoint(text, point)) return true;
        log(L"Invalid point \"" + text + L"\"; type x,y or x,y,z.\n");
    }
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
    AcGePoint3d from, to;
    bool enter = false;
    if (!promptPoint(host, L"Specify first point: ", from, enter)) return;
    while (promptPoint(host, L"Specify next point or [Undo]: ", to, enter)) {
        appendToModelSpace(host, new AcDbLine(from, to));
        from = to;
    }
}

void circleCommand(CadHost& host)
{
    AcGePoint3d centre;
    bool enter = false;
    if (!promptPoint(host, L"Specify center point for circle: ", centre, enter)) return;
    for (;;) {
        std::wstring text;
        if (!host.promptToken(L"Specify radius of circle: ", text) || text.empty()) return;
        try {
            std::size_t used = 0;
            double radius = std::stod(text, &used);
            if (used == text.size() && radius > 0) {
                appendToModelSpace(host, new AcDbCircle(centre, AcGeVector3d::kZAxis, radius));
                return;
            }
        } catch (...) {
        }
        log(L"Requires a positive number.\n");
    }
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

// Records every visible entity of model space and writes it in the given format.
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
    AcDbDatabase* db = host.database();
    options.layerLookup = [](AcDbObjectId layerId, LayerInfo& info) {
        AcDbLayerTableRecord* layer = nullptr;
        if (acdbOpenObject(layer, layerId, AcDb::kForRead) != Acad::eOk) return false;
        info.name = layer->name();
        info.color = layer->color().entityColor();
        layer->close();
        return true;
    };

    AcGiDrawRecorder recorder;
    recorder.setDatabase(db);
    AcDbBlockTableRecord* space = nullptr;
    if (acdbOpenObject(space, db->modelSpaceId(), AcDb::kForRead) != Acad::eOk) {
        host.reportFailure(L"Model space cannot be read.");
        return;
    }
    std::vector<AcDbObjectId> ids = space->entityIds();
    space->close();
    for (const AcDbObjectId& id : ids) {
        AcDbEntity* entity = nullptr;
        if (acdbOpenObject(entity, id, AcDb::kForRead) != Acad::eOk) continue;
        if (entity->visibility() == AcDb::kVisible) recorder.drawEntity(entity);
        entity->close();
    }
    std::filesystem::path target = toUtf8(path);
    std::error_code ignored;
    if (!target.parent_path().empty()) std::filesystem::create_directories(target.parent_path(), ignored);
    std::wstring error;
    if (!renderRecord(recorder.record(), format, options, target, error)) {
        host.reportFailure(L"Cannot write \"" + path + L"\": " + error);
        return;
    }
    log(L"Wrote \"" + path + L"\".\n");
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
    host.addBuiltin(L"LIST", listCommand);
    host.addBuiltin(L"PNGOUT", [](CadHost& h) { viewOutCommand(h, OutputFormat::Png); });
    host.addBuiltin(L"SVGOUT", [](CadHost& h) { viewOutCommand(h, OutputFormat::Svg); });
    host.addBuiltin(L"DXFOUT", [](CadHost& h) { viewOutCommand(h, OutputFormat::Dxf); });
}
