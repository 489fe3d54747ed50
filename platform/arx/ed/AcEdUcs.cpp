/*
 * Keeps a UCS and a view for each database, converts points between coordinate systems, and
 * records temporary vectors and redraws. Everything lives in one Screen object made on first use,
 * which also registers the listener that drops a database's entry when that database goes.
 * Functions for the current drawing go through current(), which looks up the working database anew
 * at each call. Conversions pass through world coordinates: each system supplies its matrix to
 * world, and the target's matrix is inverted.
 */
#include "AcEdUcs.h"

#include <cmath>
#include <unordered_map>

#include "AcDbDatabase.h"
#include "AcEdInput.h"
#include "AcEditor.h"
#include "ReactorDispatch.h"

namespace {

struct EditorState {
    AcGeMatrix3d ucs;  // UCS -> world
    ArxViewState view;
};

struct Screen {
    std::unordered_map<const AcDbDatabase*, EditorState> drawings;
    EditorState noDrawing;
    std::vector<ArxGrDrawVector> vectors;
    // Counted apart from vectors, since different calls reset them. After two draws,
    // arxClearGrDrawRecord leaves 0 recorded and 2 shown; a full redraw leaves 2 recorded and 0
    // shown.
    std::size_t vectorsShown = 0;
    std::vector<ArxRedrawCall> redraws;
    CWnd* frame = nullptr;
    CWnd* drawingView = nullptr;
};

void forgetDrawing(AcDbDatabase* db);

// Never destroyed: databases may be deleted after every other static is gone.
Screen& screen()
{
    // The initialiser runs once, so the listener is registered a single time.
    static Screen* s = [] {
        arxAddDatabaseGoneListener(&forgetDrawing);
        return new Screen();
    }();
    return *s;
}

// Entries are keyed by address: without this, a new database allocated at the same address would
// inherit the old one's UCS and view.
void forgetDrawing(AcDbDatabase* db) { screen().drawings.erase(db); }

EditorState& current()
{
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    if (!db) return screen().noDrawing;
    // The first request for a drawing inserts an entry with the defaults. The reference survives
    // later insertions, but not the erasing of this drawing's entry.
    return screen().drawings[db];
}

// Display coordinates -> world for a view.
AcGeMatrix3d displayToWorld(const ArxViewState& view)
{
    AcGeVector3d zAxis = view.direction.normal();
    AcGeVector3d xAxis = AcGeVector3d(0, 0, 1).crossProduct(zAxis);
    // Along world Z the cross product vanishes and has no direction to normalise. Otherwise, a
    // direction of (1,0,0) gives X = (0,1,0) and Y = (0,0,1).
    if (xAxis.isZeroLength()) xAxis = AcGeVector3d(1, 0, 0);
    xAxis.normalize();
    AcGeVector3d yAxis = zAxis.crossProduct(xAxis);
    AcGeMatrix3d m;
    m.setCoordSystem(view.target, xAxis, yAxis, zAxis);
    return m;
}

// The matrix taking coordinates of the named system to world coordinates.
bool systemToWorld(const resbuf* system, AcGeMatrix3d& toWorld)
{
    if (!system) return false;
    int code = -1;
    switch (system->restype) {
    case RTSHORT: code = system->resval.rint; break;
    case RTLONG: code = system->resval.rlong; break;
    // Returns from inside the switch, as an extrusion direction has no system number. Its length
    // does not matter: (0,0,5) acts as (0,0,1).
    case RT3DPOINT: {
        AcGeVector3d normal(system->resval.rpoint[0], system->resval.rpoint[1], system->resval.rpoint[2]);
        if (normal.isZeroLength()) return false;
        toWorld = AcGeMatrix3d::planeToWorld(normal.normal());
        return true;
    }
    default: return false;
    }
    switch (code) {
    case 0: toWorld = AcGeMatrix3d::kIdentity; return true;
    case 1: toWorld = current().ucs; return true;
    case 2: toWorld = displayToWorld(current().view); return true;
    default: return false;
    }
}

}  // namespace

Acad::ErrorStatus acedGetCurrentUCS(AcGeMatrix3d& ucsToWorld)
{
    ucsToWorld = current().ucs;
    return Acad::eOk;
}

Acad::ErrorStatus acedSetCurrentUCS(const AcGeMatrix3d& ucsToWorld)
{
    AcGePoint3d origin;
    AcGeVector3d xAxis, yAxis, zAxis;
    ucsToWorld.getCoordSystem(origin, xAxis, yAxis, zAxis);
    if (xAxis.isZeroLength() || yAxis.isZeroLength() || xAxis.isParallelTo(yAxis)) return Acad::eInvalidInput;
    if (!std::isfinite(origin.x) || !std::isfinite(origin.y) || !std::isfinite(origin.z)) return Acad::eInvalidInput;
    xAxis.normalize();
    // The matrix's own Z axis is ignored, so the result is right-handed even if the input was not.
    // X (2,0,0) with Y (1,1,0) gives X (1,0,0), Z (0,0,1) and Y (0,1,0).
    zAxis = xAxis.crossProduct(yAxis).normal();
    yAxis = zAxis.crossProduct(xAxis);
    current().ucs.setCoordSystem(origin, xAxis, yAxis, zAxis);
    return Acad::eOk;
}

Acad::ErrorStatus arxGetDatabaseUcs(const AcDbDatabase* db, AcGeMatrix3d& ucsToWorld)
{
    if (!db) return Acad::eNoDatabase;
    // Uses find rather than current(), so that asking about a drawing adds no entry for it.
    auto it = screen().drawings.find(db);
    ucsToWorld = it == screen().drawings.end() ? AcGeMatrix3d::kIdentity : it->second.ucs;
    return Acad::eOk;
}

int acedTrans(const ads_point point, const resbuf* from, const resbuf* to, int displacement, ads_point result)
{
    AcGeMatrix3d fromWorld, toWorld;
    if (!point || !result || !systemToWorld(from, fromWorld) || !systemToWorld(to, toWorld)) return RTERROR;
    // Every system is orthonormal: the inverse always exists.
    AcGeMatrix3d transform = toWorld.inverse() * fromWorld;
    // A vector takes the rotation but not the translation. With the UCS origin at (10,0,0) and
    // world axes, world (12,5,0) becomes (2,5,0) as a point and stays (12,5,0) as a displacement.
    if (displacement) {
        AcGeVector3d v = transform * AcGeVector3d(point[0], point[1], point[2]);
        result[0] = v.x;
        result[1] = v.y;
        result[2] = v.z;
    } else {
        AcGePoint3d p = transform * AcGePoint3d(point[0], point[1], point[2]);
        result[0] = p.x;
        result[1] = p.y;
        result[2] = p.z;
    }
    return RTNORM;
}

ArxViewState arxCurrentView() { return current().view; }

Acad::ErrorStatus arxSetCurrentView(const ArxViewState& view)
{
    // Written as a negated comparison so that a NaN height is refused too.
    if (view.direction.isZeroLength() || !(view.height > 0.0) || !std::isfinite(view.height)) return Acad::eInvalidInput;
    ArxViewState& state = current().view;
    state = view;
    state.direction = view.direction.normal();
    return Acad::eOk;
}

AcGeMatrix3d arxDisplayToWorld() { return displayToWorld(current().view); }

int acedGrDraw(const ads_point from, const ads_point to, int colour, int highlight)
{
    if (!from || !to) return RTERROR;
    ArxGrDrawVector vector;
    vector.from.set(from[0], from[1], from[2]);
    vector.to.set(to[0], to[1], to[2]);
    // The world images are fixed at drawing time; a later UCS change does not move them.
    const AcGeMatrix3d& ucs = current().ucs;
    vector.worldFrom = ucs * vector.from;
    vector.worldTo = ucs * vector.to;
    vector.colour = colour;
    vector.highlight = highlight;
    screen().vectors.push_back(vector);
    ++screen().vectorsShown;
    return RTNORM;
}

// A reference to the live record: a later acedGrDraw may reallocate it, so copy what must outlast
// the next draw.
const std::vector<ArxGrDrawVector>& arxGrDrawRecord() { return screen().vectors; }
void arxClearGrDrawRecord() { screen().vectors.clear(); }
std::size_t arxTemporaryVectorsShown() { return screen().vectorsShown; }

int acedRedraw(const ads_name entity, int mode)
{
    ArxRedrawCall call;
    call.mode = mode;
    // A name of two zeros counts as null and means the whole view. A refused call returns before
    // it is recorded.
    if (entity && (entity[0] != 0 || entity[1] != 0)) {
        if (acdbGetObjectId(call.entity, entity) != Acad::eOk || !call.entity.isValid()) return RTERROR;
        if (mode < 1 || mode > 4) return RTERROR;
    } else {
        screen().vectorsShown = 0;
    }
    screen().redraws.push_back(call);
    return RTNORM;
}

const std::vector<ArxRedrawCall>& arxRedrawRecord() { return screen().redraws; }
void arxClearRedrawRecord() { screen().redraws.clear(); }

CWnd* acedGetAcadFrame() { return screen().frame; }
CWnd* acedGetAcadDwgView() { return screen().drawingView; }
void arxSetAcadFrame(CWnd* frame) { screen().frame = frame; }
void arxSetAcadDwgView(CWnd* view) { screen().drawingView = view; }
