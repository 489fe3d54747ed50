/*
 * Lets the user pick a pipe or bend, works out where and in which direction a branch leaves it,
 * and adds the new connection to that part. readPicked copies the part's data, so prompts and
 * dialogs run with the part closed. With a previous connection, place and direction are computed;
 * if that fails or there is none, the user is asked, and a UCS must be set before each point
 * prompt. The axis point then moves to the part's surface, and the part is opened for write only
 * once the answers are in.
 */
#include "nvkWeldBranch.h"

#include <cfloat>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "AcDbObjectPointer.h"
#include "AcEdInput.h"
#include "AcEdUcs.h"
#include "AcEditor.h"
#include "AcGeLine3d.h"
#include "CDlgInput.h"
#include "CModuleResourceSwitch.h"
#include "CStartDataExpDlg.h"
#include "GETSETVAR.h"
#include "NORVAKVARS.h"
#include "NvkAnschluss.h"
#include "NvkKeyWordManager.h"
#include "SolidbaseDbData.h"
#include "nvk3dBaseConstructData.h"
#include "nvkDbBogen.h"
#include "nvkDbPipeBaseObject.h"
#include "nvkDbRohr.h"
#include "nvkGeoCache.h"
#include "nvkGeschossManager.h"
#include "nvkJigSettings.h"
#include "nvkPartsSet.h"
#include "nvkPartsSetsManager.h"
#include "nvkPipeConstructItems.h"
#include "nvkSetUcs.h"
#include "nvkSurfaceHit.h"
#include "nvkPlaceholderGuard.h"
#include "nvkTubeplanModule.h"

namespace {

constexpr double kVerticalLimit = 0.0873;  // 5 degrees
// A length in drawing units; rayMeetsAxis divides it by the segment length where it is compared
// with the fraction t.
constexpr double kRayTolerance = 1e-6;
constexpr int kBranchConnectionType = 5;
constexpr const wchar_t* kLastBranchDn = L"3DT_LAST_STUTZEN_DN";
// askPipePoint compares the menu's result with the word before the double bar, so both must change
// together. MAN leads to a point prompt, MHG adds the current storey's level to the typed height,
// and MHA takes the height as typed.
constexpr const wchar_t* kHeightMenu =
    L"|CMD|<MAN||Punkt zeigen><MHG||Montagehöhe im aktuellen Geschoss...><MHA||Montagehöhe absolut...>";

enum class Kind { Pipe, Bend, Other };

// What the routine needs of the picked part, read once.
struct Picked {
    Kind kind = Kind::Other;
    AcGePoint3d start, end;
    AcGeVector3d direction;              // pipe: start to end, unit
    AcGePoint3d midpoint, centre;        // bend: axis midpoint and part centre
    AcGeVector3d normal;                 // bend: its plane's normal
    AcGeVector3d run;                    // pipe: its direction; bend: its tangent at the midpoint
    // These defaults stay when the part has no connection 0, so setUCS still gets two
    // perpendicular axes.
    AcGeVector3d x0{1, 0, 0}, y0{0, 1, 0};  // connection 0's axes
    double pn0 = 0.0;
    double pressure = 0.0;
    std::vector<AcGePoint3d> connections;  // every connection, cut-outs included
    int ownConnections = 0;
    std::vector<nvkGeoCache> surfaces;
    AcDbObjectId partsSet;
    AcDbObjectId table;
};

void message(const wchar_t* text) { AfxMessageBox(nvkTubeplanText(text).c_str()); }

// A point prompt with the base point at the origin of the UCS just set; false unless a point.
bool pointFromUcsOrigin(const wchar_t* prompt, AcGePoint3d& world)
{
    // The base is in coordinates of the current UCS, so setUCS must have run before. When no point
    // is given, world keeps its old value.
    ads_point base = {0.0, 0.0, 0.0};
    ads_point picked = {0.0, 0.0, 0.0};
    if (acedGetPoint(base, nvkTubeplanText(prompt).c_str(), picked) != RTNORM) return false;
    world = KoordtransUCS_WCS(picked);
    return true;
}

// The part is closed again on return, which lets weldBranchOntoPipe open it for write later. A
// part that is neither pipe nor bend still gives true, with kind Other, and the caller refuses it.
bool readPicked(AcDbObjectId id, Picked& picked)
{
    AcDbObjectPointer<nvkDbPipeBaseObject> part(id, AcDb::kForRead);
    if (part.openStatus() != Acad::eOk) return false;
    if (nvkDbRohr* pipe = nvkDbRohr::cast(part.object())) {
        picked.kind = Kind::Pipe;
        picked.start = pipe->startPoint();
        picked.end = pipe->endPoint();
        picked.direction = pipe->richtVec();
        picked.run = picked.direction;
    } else if (nvkDbBogen* bend = nvkDbBogen::cast(part.object())) {
        picked.kind = Kind::Bend;
        picked.midpoint = bend->midpoint();
        picked.centre = bend->bauteilCenterpoint();
        picked.normal = bend->normal();
        // The tangent is square to both the normal and the radius: normal (0,0,1) and radius
        // (100,0,0) give (0,100,0). It is not of unit length, which is enough for the parallel
        // tests it serves.
        picked.run = picked.normal.crossProduct(picked.midpoint - picked.centre);
    }
    const int count = part->anschlussAnzahl(true);
    for (int i = 0; i < count; ++i) {
        // A missing connection still takes a slot, so that list positions stay equal to connection
        // numbers, which askPipePoint relies on. Its distance overflows to infinity and can never
        // be the nearest.
        if (const NvkAnschluss* port = part->getAnschluss(i)) picked.connections.push_back(port->getPosition());
        else picked.connections.push_back(AcGePoint3d(DBL_MAX, DBL_MAX, DBL_MAX));
    }
    picked.ownConnections = part->anschlussAnzahl(false);
    if (const NvkAnschluss* first = part->getAnschluss(0)) {
        picked.x0 = first->getXVec();
        picked.y0 = first->getYVec();
        picked.pn0 = first->getPn();
    }
    picked.pressure = part->getSystemDruckAt(0);
    std::vector<nvkGeoCache*> caches;
    part->getGeoCaches(caches);
    // Copied by value, because the surfaces are needed after the prompts, when the part is long
    // closed.
    for (const nvkGeoCache* cache : caches)
        if (cache) picked.surfaces.push_back(*cache);
    picked.partsSet = part->getPartsSetId();
    picked.table = part->getPartDictId();
    return true;
}

// Where the ray from the previous connection meets the pipe's axis segment.
bool rayMeetsAxis(const NvkAnschluss& previous, const Picked& pipe, AcGePoint3d& point)
{
    const AcGeVector3d ray = previous.getNormal();
    const AcGeVector3d axis = pipe.end - pipe.start;
    if (ray.isZeroLength() || axis.isZeroLength()) return false;
    const AcGeVector3d u = ray.normal();
    const AcGeVector3d w0 = previous.getPosition() - pipe.start;
    // Finds the closest points of two lines. For a connection at (500,1000,0) looking along
    // (0,-1,0) and a pipe from (0,0,0) to (2000,0,0), b is 0, c is 4e6, d is -1000 and e is 1e6,
    // so s is 1000, t is 0.25 and the point is (500,0,0).
    const double b = u.dotProduct(axis);
    const double c = axis.dotProduct(axis);
    const double d = u.dotProduct(w0);
    const double e = axis.dotProduct(w0);
    const double denominator = c - b * b;  // |u| = 1
    if (std::fabs(denominator) < 1e-12 * c) return false;  // parallel
    const double s = (b * e - c * d) / denominator;         // along the ray
    const double t = (e - b * d) / denominator;             // along the segment, 0..1
    // A negative s means the pipe lies behind the connection, and t outside 0..1 means the ray
    // passes beyond a pipe end. On a pipe 2000 long the tolerance becomes 5e-10 as a fraction.
    if (s < -kRayTolerance || t < -kRayTolerance / std::sqrt(c) || t > 1.0 + kRayTolerance / std::sqrt(c)) return false;
    const AcGePoint3d onRay = previous.getPosition() + u * s;
    const AcGePoint3d onAxis = pipe.start + axis * std::min(1.0, std::max(0.0, t));
    // Skew lines have closest points too, so the two points must coincide before this counts as a
    // hit.
    if (onRay.distanceTo(onAxis) > kRayTolerance) return false;
    point = onAxis;
    return true;
}

// Projects onto the endless line, so the result can lie beyond a pipe end and needs a range check.
// The direction must not be zero; its sign does not matter. From (0,0,0) along (1,0,0), the point
// (300,50,0) gives (300,0,0).
AcGePoint3d closestOnLine(const AcGePoint3d& origin, const AcGeVector3d& direction, const AcGePoint3d& point)
{
    const AcGeVector3d unit = direction.normal();
    return origin + unit * (point - origin).dotProduct(unit);
}

std::wstring contextMenu(const wchar_t* menu)
{
    NvkKeyWordManager keywords(true);
    keywords.init(CString(nvkTubeplanText(menu).c_str()), false);
    return keywords.getCommandFromContextMenu(1).GetString();
}

// The branch point on a straight pipe whose place was not given; false when the user ended.
bool askPipePoint(const Picked& pipe, const AcGePoint3d& pick, double unitFactor, AcGePoint3d& point,
                  const GETSETVAR& ortho)
{
    std::wstring method = L"MAN";
    // This is the angle to the vertical, the same for rising and falling pipes; the cap at 1.0
    // keeps rounding from making acos return NaN. A pipe rising 1000 with 50 sideways is at about
    // 2.9 degrees and gets the height menu, with 100 sideways at about 5.7 degrees it does not.
    const double angle = std::acos(std::min(1.0, std::fabs(pipe.direction.normal().z)));
    if (angle <= kVerticalLimit) {
        method = contextMenu(kHeightMenu);
        if (method != L"MAN" && method != L"MHG" && method != L"MHA") return false;
    }
    if (method == L"MAN") {
        // The nearest connection (first one on equal distances) gives the measuring origin.
        int nearest = 0;
        double best = DBL_MAX;
        for (std::size_t i = 0; i < pipe.connections.size(); ++i) {
            const double distance = pipe.connections[i].distanceTo(pick);
            if (distance < best) {
                best = distance;
                nearest = static_cast<int>(i);
            }
        }
        AcGePoint3d origin = pipe.start;
        AcGeVector3d along = pipe.direction;
        if (nearest == 1) {
            origin = pipe.end;
            along = -pipe.direction;
        } else if (nearest >= pipe.ownConnections) {
            // Numbers from ownConnections upwards are cut-outs, such as earlier branches. Those
            // sit on the pipe's surface, so the position is projected to measure from the axis.
            origin = closestOnLine(pipe.start, pipe.direction, pipe.connections[static_cast<std::size_t>(nearest)]);
            along = (pick - origin).dotProduct(pipe.direction) > 0.0 ? pipe.direction : -pipe.direction;
        }
        setUCS(origin, pipe.y0, pipe.x0.crossProduct(pipe.y0));  // plane normal: connection 0's X
        ortho.set(1);
        AcGePoint3d picked;
        if (!pointFromUcsOrigin(L"\nAchsabstand: ", picked)) return false;
        // The pick need not lie on the axis; only its distance along the pipe counts.
        point = closestOnLine(origin, along, picked);
        // The branch sits on the pipe: an axis point beyond either end would put the connection
        // and its cut-out in the air beside the pipe.
        const double length = pipe.start.distanceTo(pipe.end);
        // Signed distance from the start: on a pipe 2000 long, -50 and 2050 are refused while 0
        // and 2000 pass.
        const double at = (point - pipe.start).dotProduct(pipe.direction.normal());
        const double tol = NvkAnschluss::getTol().equalPoint();
        if (at < -tol || at > length + tol) {
            message(L"Der Achsabstand liegt außerhalb der Rohrleitung!");
            return false;
        }
        return true;
    }
    CDlgInput input(CString(nvkTubeplanText(L"Montagehöhe (absolut):").c_str()), CString(), CString(L"mm"));
    {
        CModuleResourceSwitch resources;
        if (input.DoModal() != IDOK) return false;
    }
    double typed = 0.0;
    if (!input.getNumber(typed)) return false;
    // The conversion comes before the storey level is added, because that level is fetched with
    // the unit factor already given. With factor 1, 1200 typed and a level of 3000, the height is
    // 4200.
    double height = typed * unitFactor;
    if (method == L"MHG") {
        double levels[4] = {0, 0, 0, 0};
        if (nvkGeschossManager::instance()->getCurGeschossHoehenReal(levels, unitFactor)) height += levels[0];
    }
    const double low = std::min(pipe.start.z, pipe.end.z);
    const double high = std::max(pipe.start.z, pipe.end.z);
    // The small margin lets a height exactly at either pipe end pass despite rounding.
    if (!(height > low - 1e-10 && height < high + 1e-10)) {
        message(L"Die gewählte Rohrleitung ist nicht im Bereich der angegeben Höhe!");
        return false;
    }
    // The axis point at that height (on a truly vertical pipe: the start point at that height).
    const double rise = pipe.end.z - pipe.start.z;
    // For a pipe from z 3000 to z 6000 and a height of 4200, t is 0.4.
    const double t = std::fabs(rise) > 1e-12 ? (height - pipe.start.z) / rise : 0.0;
    point = pipe.start + (pipe.end - pipe.start) * t;
    point.z = height;
    return true;
}

// The new connection's axes: X × Y is the branch direction.
void branchAxes(const AcGeVector3d& d, AcGeVector3d& x, AcGeVector3d& y)
{
    const AcGeVector3d z = AcGeVector3d::kZAxis;
    if (!d.isParallelTo(z)) {
        // For d = (1,0,0) this gives x = (0,-1,0) and y = (0,0,-1), whose cross product is d
        // again. A vertical d has no cross product with Z to normalise, hence the fixed axes
        // below.
        x = d.crossProduct(z).normal();
        y = -(d.crossProduct(z).crossProduct(d)).normal();
    } else if (d.z > 0.0) {
        x = AcGeVector3d::kXAxis;
        y = AcGeVector3d::kYAxis;
    } else {
        x = AcGeVector3d::kXAxis;
        y = -AcGeVector3d::kYAxis;
    }
}

// The start-data dialog for a branch from a free start: preset from the part; false unless OK.
bool askBranchData(const Picked& part, double& dn)
{
    NORVAKVARS* vars = nvkTubeplanVars();
    if (!vars) return false;
    vars->make(kLastBranchDn, DBL_MAX, VST_DIALOG);
    nvkPartsSetsManager* sets = nvkPartsSetsManager::instance();
    nvkJigSetSetting(L"3DT_CURRENT_PARTS_SET", sets->partsSetName(part.partsSet));
    // Only a pipe's table may be entered under Rohre, so a bend skips this. The block also closes
    // the parts set before the dialog runs.
    if (part.kind == Kind::Pipe && !part.table.isNull()) {
        AcDbObjectPointer<nvkPartsSet> set(part.partsSet, AcDb::kForWrite);
        if (set.openStatus() == Acad::eOk) set->setLruDictFor(L"Rohre", part.table);
    }
    nvkJigSetSetting(L"3DT_CURRENT_SYS_PN", part.pressure);
    nvkJigSetSetting(L"3DT_CURRENT_L1_DATA", vars->getDouble(kLastBranchDn, DBL_MAX, VST_DECLARED));
    {
        CModuleResourceSwitch resources;
        CStartDataExpDlg dialog(nullptr);
        if (dialog.DoModal() != IDOK) return false;
    }
    // Read back from the setting that carried the preset, then stored so that the next branch
    // starts with this value.
    dn = nvkJigSettingDouble(L"3DT_CURRENT_L1_DATA", DBL_MAX);
    vars->set(kLastBranchDn, dn, VST_DECLARED);
    return true;
}

}  // namespace

int weldBranchOntoPipe(nvk3dBaseConstructData* data, nvk3dBaseConstructData* previous)
{
    if (!data) return 0;
    // Every early return leaves data as an unconnected end item; the pipe item is set only in the
    // last step, after the part has accepted the connection.
    data->setBasicData(kItemEnd);
    data->connected = false;
    GETSETVAR ortho(L"ORTHOMODE", 1);

    ads_name name;
    ads_point pickUcs;
    if (acedEntSel(nvkTubeplanText(L"\nBauteil wählen: ").c_str(), name, pickUcs) != RTNORM) return 0;
    AcDbObjectId partId;
    if (acdbGetObjectId(partId, name) != Acad::eOk) return 0;
    if (nvkRefusePlaceholder(partId)) return 0;
    const AcGePoint3d pick = KoordtransUCS_WCS(pickUcs);
    Picked part;
    if (!readPicked(partId, part) || part.kind == Kind::Other) {
        message(L"Sie haben kein geeignetes Bauteil gewählt!");
        return 0;
    }
    const double unitFactor = SolidbaseDbData::instance() ? SolidbaseDbData::instance()->zeinh() : 1.0;

    bool placed = false;
    AcGePoint3d point;
    AcGeVector3d direction(0, 0, 0);
    if (previous) {
        if (part.kind == Kind::Pipe) placed = rayMeetsAxis(previous->connection, part, point);
        else {
            point = part.midpoint;
            placed = true;
        }
        if (placed) {
            // Runs from the part towards the previous connection, because the new connection has
            // to face away from the part.
            direction = previous->connection.getPosition() - point;
            // Along the bend's own run the branch would leave inside the bend: ask instead.
            if (direction.isZeroLength() || (!part.run.isZeroLength() && direction.isParallelTo(part.run)))
                placed = false;
            else direction.normalize();
        }
    }
    if (!placed) {
        AcGePoint3d aimed;
        if (part.kind == Kind::Pipe) {
            if (!askPipePoint(part, pick, unitFactor, point, ortho)) return 0;
            setUCS(point, part.x0, part.y0);
        } else {
            point = part.midpoint;
            // The X axis goes from the part's centre to the axis midpoint and Y along the bend's
            // normal, so the drawing plane is square to the tangent. If centre and midpoint
            // coincide, any vector square to the normal serves as X.
            AcGeVector3d x = point - part.centre;
            if (x.isZeroLength() || x.isParallelTo(part.normal)) x = part.normal.perpVector();
            setUCS(point, x.normal(), part.normal);
        }
        if (!pointFromUcsOrigin(L"Anbaurichtung: ", aimed)) return 0;
        direction = aimed - point;
        // Only a direction along the part's run, or none at all, is refused; a slanting branch is
        // allowed.
        if (direction.isZeroLength() || (!part.run.isZeroLength() && direction.isParallelTo(part.run))) {
            message(L"Die Anbaurichtung ist ungültig");
            return 0;
        }
        direction.normalize();
    }

    std::vector<const AcGeSurface*> surfaces;
    // Only raw pointers are gathered, from the cache copies in part, which must stay alive until
    // the surface point is found.
    for (const nvkGeoCache& cache : part.surfaces)
        for (int i = 0; i < cache.surfaceCount(); ++i) surfaces.push_back(cache.surfaceAt(i));
    // The direction has to be settled before this step, since it is measured from the axis point
    // that is replaced here.
    point = closestPointTo(point, direction, surfaces);

    double dn = 0.0;
    if (previous) dn = previous->connection.getDn();
    else if (!askBranchData(part, dn)) return 0;

    // Opened this late, the part stays unchanged when the user cancels any of the prompts above.
    AcDbObjectPointer<nvkDbPipeBaseObject> writable(partId, AcDb::kForWrite);
    if (writable.openStatus() != Acad::eOk) return 0;
    AcGeVector3d x, y;
    branchAxes(direction, x, y);
    auto connection = std::make_unique<NvkAnschluss>(kBranchConnectionType, part.pn0, dn, x, y);
    connection->setPosition(point);
    connection->setSystemDruck(part.pressure);
    // Taken before ownership passes to the part, so data gets its own copy and does not depend on
    // the part's object.
    const NvkAnschluss copy = *connection;
    int index = -1;
    // On refusal the unique_ptr still owns the connection and frees it, so release must come only
    // after success.
    if (!writable->appendAusschnitt(connection.get(), index)) return 0;
    connection.release();  // the part owns it now
    writable.close();
    data->setBasicData(kItemPipe, copy, partId, index, false);
    return 1;
}
