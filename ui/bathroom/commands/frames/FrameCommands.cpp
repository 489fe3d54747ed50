#include "FrameCommands.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <vector>

#include "AcDbBlockReference.h"
#include "AcDbObjectPointer.h"
#include "AcEdInput.h"
#include "AcEdSelectionSet.h"
#include "AcEdUcs.h"
#include "AcEditor.h"
#include "CDialog.h"
#include "CIwKonsConnector.h"
#include "CIwKonsDoubleConnector.h"
#include "CIwKonsProfil.h"
#include "CIwKonstruktion.h"
#include "CVorwand.h"
#include "FormatPrompt.h"
#include "FrameBlocks.h"
#include "FrameConstruction.h"
#include "FramePlannerBoxes.h"
#include "GeometryConstants.h"
#include "GETSETVAR.h"
#include "HostLog.h"
#include "NORVAKVARS.h"
#include "NvkUcs.h"
#include "ProfilePick.h"
#include "RESBUFCLASS.h"
#include "SystemVariables.h"
#include "ViewUtil.h"
#include "WallCommands.h"
#include "WallKinds.h"
#include "WallPick.h"
#include "WashplanModule.h"
#include "WashplanSettings.h"
#include "getPNetLine.h"
#include "nvkSetUcs.h"
#include "sformat.h"

namespace {

constexpr double kAngleTolerance = 0.01;
constexpr double kMaxRailDepthDifference = 145.0;
constexpr double kMaxPickDistance = 200.0;
constexpr double kSameRailLine = 1.0;

// An index outside a list must not leave the module as an exception.
void guarded(const std::function<void()>& command)
{
    try {
        command();
    } catch (const std::invalid_argument& fault) {
        acutPrintError(L"%ls %hs\n", washplanText(L"\nDer Befehl wurde abgebrochen:").c_str(), fault.what());
    }
}

std::wstring numberedPrompt(int n)
{
    return sformat(washplanText(L"%i. Profil wählen: ").c_str(), n);
}

// Builds the construction of the wall the profile belongs to in memory (which sets the element
// drawings and the layer of that wall) and hands the wall's link data to insert.
void insertForWallOf(AcDbObjectId profile, const std::function<void(const RESBUFCLASS&)>& insert)
{
    CInstwand* wall = openInstwand(profile, 0);
    if (!wall) return;
    wall->noCouplingCheck = 1;
    CIwKonstruktion* construction = createKonstruktion(wall, nullptr);
    if (construction) insert(wall->xdata);
    delete construction;
    delete wall;
}

// The distance from the picked end along the profile: Enter gives 0, a point its UCS X.
// The clear distance from the picked end, along the profile: Enter is 0. A distance off the
// profile (before its end or beyond its other end) would set the new part in mid-air: it is
// refused with a message and asked again.
bool askClearDistance(double length, double& distance)
{
    ads_point origin = {0.0, 0.0, 0.0}, answer;
    const std::wstring prompt = FormatPrompt(washplanText(L"lichter Abstand vom Ende <0>: "), 1);
    for (;;) {
        const int status = acedGetPoint(origin, prompt.c_str(), answer);
        if (status == RTNONE) {
            distance = 0.0;
            return true;
        }
        if (status != RTNORM) return false;
        if (answer[0] >= 0.0 && answer[0] <= length) {
            distance = answer[0];
            return true;
        }
        acutPrintError(L"%ls\n",
                       sformat(washplanText(L"\nDer Abstand muss zwischen 0 und %.0f mm liegen.").c_str(), length).c_str());
    }
}

// A real system variable put back when the scope ends.
class RealSysVarGuard {
public:
    explicit RealSysVarGuard(const wchar_t* name) : m_name(name)
    {
        resbuf value;
        m_saved = acedGetVar(name, &value) == RTNORM && value.restype == RTREAL;
        if (m_saved) m_old = value.resval.rreal;
    }
    ~RealSysVarGuard()
    {
        if (!m_saved) return;
        resbuf value;
        value.restype = RTREAL;
        value.resval.rreal = m_old;
        value.rbnext = nullptr;
        acedSetVar(m_name, &value);
    }
    RealSysVarGuard(const RealSysVarGuard&) = delete;
    RealSysVarGuard& operator=(const RealSysVarGuard&) = delete;
    void set(double angle) const
    {
        resbuf value;
        value.restype = RTREAL;
        value.resval.rreal = angle;
        value.rbnext = nullptr;
        acedSetVar(m_name, &value);
    }

private:
    const wchar_t* m_name;
    bool m_saved = false;
    double m_old = 0.0;
};

// From the picked end of the profile, the point at the clear distance the planner gives along it
// (UCS: origin at the end, X along the profile); the UCS then stands there perpendicular to the
// profile. False when the distance is not given.
bool pointAtClearDistance(const ProfilePick& picked, AcGePoint3d& S, AcGeVector3d& along)
{
    const AcGePoint3d E = picked.nearEnd();
    along = picked.farEnd() - E;
    setUCS(E, along, picked.normal);
    double distance = 0.0;
    if (!askClearDistance(along.length(), distance)) return false;
    S = E + along.normal() * distance;
    setUCS(S, picked.normal, along.crossProduct(picked.normal));
    return true;
}

void drawProfile()
{
    ProfilePick picked;
    if (!pickProfile(L"Profil wählen: ", picked)) return;
    NvkUcs ucs;
    ucs.save();
    GETSETVAR ortho(L"ORTHOMODE", 1);
    AcGePoint3d S;
    AcGeVector3d along;
    if (!pointAtClearDistance(picked, S, along)) return;
    ads_point origin = {0.0, 0.0, 0.0}, answer;
    const std::wstring prompt = FormatPrompt(washplanText(L"Endpunkt des neuen Profils: "), 1);
    if (acedGetPoint(origin, prompt.c_str(), answer) != RTNORM) return;
    if (std::fabs(answer[0]) > std::fabs(answer[1]))
        answer[1] = 0.0;
    else
        answer[0] = 0.0;
    answer[2] = 0.0;
    const AcGePoint3d P = KoordtransUCS_WCS(answer);
    if (P.distanceTo(S) <= 20.0) return;  // no room for a profile beside the picked one
    // An end point typed far beyond any wall would lay a rail of thousands of blocks.
    if (!(P.distanceTo(S) <= CIwKonsProfil::kLongestProfile)) {
        AfxMessageBox(sformat(washplanText(L"Ein Profil darf höchstens %.0f mm lang sein.").c_str(),
                              CIwKonsProfil::kLongestProfile)
                          .c_str(),
                      MB_ICONWARNING);
        return;
    }
    CIwKonsProfil profile;
    profile.init(S + (P - S).normal() * 20.0, P, along, 0);
    insertForWallOf(picked.id, [&](const RESBUFCLASS& link) { insertProfile(profile, link); });
}

void changeProfileLength()
{
    ProfilePick picked;
    if (!pickProfile(L"Profil wählen: ", picked)) return;
    NvkUcs ucs;
    ucs.save();
    GETSETVAR ortho(L"ORTHOMODE", 1);
    const AcGePoint3d F = picked.farEnd();
    setUCS(F, picked.profileX, picked.normal);
    // A mirrored profile has a negative X scale: its length is the magnitude, and the new scale
    // keeps the sign so that the profile stays mirrored and its far end stays where it is.
    const double L = std::fabs(picked.xScale);
    // The word book's text holds "%s" for the length (a wide text here).
    std::wstring text = washplanText(L"neue Profillänge angeben (%s): ");
    if (const std::size_t at = text.find(L"%s"); at != std::wstring::npos) text.replace(at, 2, formatNumberTrimmed(L));
    ads_point origin = {0.0, 0.0, 0.0}, answer;
    if (acedGetPoint(origin, FormatPrompt(text, 1).c_str(), answer) != RTNORM) return;
    const AcGePoint3d Q = footOnLine(KoordtransUCS_WCS(answer), picked.axisStart, picked.profileX);
    const double B = F.distanceTo(Q);
    if (B < 40.0 || std::fabs(B - L) < 1.0) return;
    // A point behind the fixed end: the profile would have to turn round to reach it.
    if ((Q - F).dotProduct(picked.nearEnd() - F) <= 0.0) return;
    // A point typed far beyond any wall would stretch the rail past every frame and bar.
    if (!(B <= CIwKonsProfil::kLongestProfile)) {
        AfxMessageBox(sformat(washplanText(L"Ein Profil darf höchstens %.0f mm lang sein.").c_str(),
                              CIwKonsProfil::kLongestProfile)
                          .c_str(),
                      MB_ICONWARNING);
        return;
    }
    AcDbObjectPointer<AcDbBlockReference> block(picked.id, AcDb::kForWrite);
    if (block.openStatus() != Acad::eOk) return;
    AcGeScale3d scale = block->scaleFactors();
    scale.sx = picked.xScale < 0.0 ? -B : B;
    block->setScaleFactors(scale);
    // Lengthened or shortened at its start, the profile keeps its end where it was.
    if (picked.nearEdge == 0) block->setPosition(picked.axisEnd - picked.normal * 20.0 - picked.profileX.normal() * B);
}

void drawConnector()
{
    ProfilePick first, second;
    if (!pickProfile(numberedPrompt(1), first)) return;
    if (!pickProfile(numberedPrompt(2), second)) return;
    const AcDbObjectId wallOfFirst = getInstwandIdOfEntity(first.id);
    if (wallOfFirst.isNull() || wallOfFirst != getInstwandIdOfEntity(second.id)) return;
    if (first.profileX.isParallelTo(second.profileX)) return;
    const AcGePoint3d P1 = nearestToViewLine(first.axisStart, first.profileX, first.pick);
    const AcGePoint3d P2 = nearestToViewLine(second.axisStart, second.profileX, second.pick);
    AcGePoint3d I, onSecond;
    if (!closestPointOfLines(first.axisStart, first.profileX, second.axisStart, second.profileX, I)) return;
    if (!closestPointOfLines(second.axisStart, second.profileX, first.axisStart, first.profileX, onSecond)) return;
    if (I.distanceTo(onSecond) > 1e-6) return;  // the axes pass each other
    const AcGeVector3d u1 = (P1 - I).normal(), u2 = (P2 - I).normal();
    const double alpha = u1.angleTo(u2);
    if (std::fabs(alpha - kPi / 2.0) <= kAngleTolerance) {
        CIwKonsConnector connector(I + u1 * 20.0 + u2 * 20.0, u1, u2, 0.0, false);
        insertForWallOf(first.id, [&](const RESBUFCLASS& link) { insertConnector(connector, link); });
        return;
    }
    if (std::fabs(alpha - kPi / 4.0) > kAngleTolerance) return;
    const AcGeVector3d m1 = (P2 - footOnLine(P2, first.axisStart, first.profileX)).normal();
    const AcGeVector3d m2 = (P1 - footOnLine(P1, second.axisStart, second.profileX)).normal();
    AcGePoint3d X;
    if (!closestPointOfLines(first.axisStart + m1 * 20.0, first.profileX, second.axisStart + m2 * 20.0,
                             second.profileX, X))
        return;
    CIwKonsConnector connector(X, m1, u1, alpha, true);
    insertForWallOf(first.id, [&](const RESBUFCLASS& link) { insertConnector(connector, link); });
}

void drawDoubleConnector()
{
    ProfilePick first, second;
    if (!pickProfile(numberedPrompt(1), first, true)) return;
    NvkUcs ucs;
    ucs.save();
    GETSETVAR ortho(L"ORTHOMODE", 1);
    AcGePoint3d S;
    AcGeVector3d along;
    if (!pointAtClearDistance(first, S, along)) return;
    if (!pickProfile(numberedPrompt(2), second, true)) return;
    if (!first.profileX.isParallelTo(second.profileX)) return;
    const AcGePoint3d C1 = nearestToViewLine(first.axisStart, first.profileX, S);
    const AcGePoint3d C2 = nearestToViewLine(second.axisStart, second.profileX, second.pick);
    if (C1.distanceTo(C2) > kMaxPickDistance) return;
    const AcGePoint3d F2 = footOnLine(C1, second.axisStart, second.profileX);
    const double d = C1.distanceTo(F2);
    // Both picks on one rail line (the same rail twice, or a piece in line with the first): no
    // direction across the rails, so no connector.
    if (d < kSameRailLine) return;
    if (d > kMaxRailDepthDifference) {
        AfxMessageBox(
            washplanText(L"Der Tiefenunterschied der parallel gekoppelten Schienen kann maximal 145 mm betragen!").c_str(),
            MB_ICONWARNING);
        return;
    }
    const AcGeVector3d w = (C1 - F2).normal();
    AcGeVector3d v = first.profileX.crossProduct(w).normal();
    const AcGeVector3d view = ViewUtil::getViewDir();
    if ((-v).angleTo(view) < v.angleTo(view)) v = -v;
    const AcGePoint3d M = AcGePoint3d((C1.x + F2.x) / 2.0, (C1.y + F2.y) / 2.0, (C1.z + F2.z) / 2.0) + v * 20.0;
    CIwKonsDoubleConnector parallel(M, v, w, d / 2.0, CIwKonsDoubleConnector::kDrawnDistance);
    insertForWallOf(first.id, [&](const RESBUFCLASS& link) { insertDoubleConnector(parallel, link); });
}

// The first wall body among the entities (a polyface mesh carrying the wall data) that the
// edge from p1 to p2, found at the point, belongs to: another wall's body may lie within the
// pick window too.
AcDbObjectId wallBodyOfEdge(const std::vector<AcDbObjectId>& ids, const AcGePoint3d& point, const AcGePoint3d& p1,
                            const AcGePoint3d& p2)
{
    for (const AcDbObjectId& id : ids) {
        RESBUFCLASS data;
        if (!data.readFrom(id, L"NORVAK_Iwand") || getInstwandIdOfPart(id) != id) continue;
        AcGePoint3d a, b;
        if (!getPNetLine(&id, point, a, b)) continue;
        if ((a.isEqualTo(p1) && b.isEqualTo(p2)) || (a.isEqualTo(p2) && b.isEqualTo(p1))) return id;
    }
    return AcDbObjectId();
}

void drawAlcove()
{
    RealSysVarGuard snapAngle(L"SNAPANG");
    GETSETVAR osmode(L"OSMODE", 512);
    ads_point q;
    if (acedGetPoint(nullptr, washplanText(L"\nWand wählen: ").c_str(), q) != RTNORM) return;
    const AcGePoint3d Q = KoordtransUCS_WCS(q);
    NORVAKVARS* vars = GetNorvakVarsPtr();
    const double g = vars ? vars->getDouble(L"ZEICHNUNGSEINHEIT", 1.0, VST_DRAWING) : 1.0;
    ads_point low = {Q.x - 20.0 * g, Q.y - 20.0 * g, Q.z}, high = {Q.x + 20.0 * g, Q.y + 20.0 * g, Q.z};
    ads_name set;
    std::vector<AcDbObjectId> selected;
    if (acedSSGet(L"_C", low, high, nullptr, set) == RTNORM) {
        arxSelectionSetIds(set, selected);
        acedSSFree(set);
    }
    if (selected.empty()) {
        AfxMessageBox(washplanText(L"Keine Wand gefunden.").c_str(), MB_ICONWARNING);
        return;
    }
    AcGePoint3d P1, P2;
    AcDbObjectId taken;
    ads_point ucsOrigin = {0.0, 0.0, 0.0};
    const AcGePoint3d origin = KoordtransUCS_WCS(ucsOrigin);
    if (getPNetLine(nullptr, Q, P1, P2) && std::fabs(P1.z - origin.z) <= 1e-10) taken = wallBodyOfEdge(selected, Q, P1, P2);
    if (taken.isNull()) return;
    CInstwand* opened = openInstwand(taken, 1);
    if (opened) showRuleMessages(*opened);
    CVorwand* wall = opened ? asVorwand(opened) : nullptr;
    if (!wall) {
        delete opened;
        return;
    }
    const double width = vars ? vars->getDouble(L"NIESCHE_BREITE", 0.0, VST_DRAWING) : 0.0;
    const double height = vars ? vars->getDouble(L"NIESCHE_HOEHE", 0.0, VST_DRAWING) : 0.0;
    const double sill = vars ? vars->getDouble(L"NIESCHE_BRUESTUNG", 0.0, VST_DRAWING) : 0.0;
    const double recessDepth = wall->depth - 2.0;
    const AcGeVector3d u = (P2 - P1).normal();
    AcGeMatrix3d ucsToWorld;
    acedGetCurrentUCS(ucsToWorld);
    AcGeVector3d uInUcs = u;
    uInUcs.transformBy(ucsToWorld.inverse());
    snapAngle.set(std::atan2(uInUcs.y, uInUcs.x));
    const bool nearFirst = Q.distanceTo(P1) < Q.distanceTo(P2);
    double D = 0.0;
    if (acedGetDist(nullptr, washplanText(L"\nAbstand aus der Ecke:").c_str(), &D) != RTNORM) {
        delete opened;
        return;
    }
    const AcGePoint3d S = nearFirst ? P1 + u * D : P2 - u * (D + width);
    AcGePoint3d a = S, b = S + u * width;
    a.transformBy(wall->worldToLocal);
    b.transformBy(wall->worldToLocal);
    const double position = std::min(a.y, b.y);
    const AcGePoint3d start = wall->startPoint;
    const AcGePoint3d onDepthFace = start + wall->axisX * wall->depth + wall->axisY * position + wall->axisZ * sill;
    const AcGePoint3d onReferenceFace = start + wall->axisY * position + wall->axisZ * sill;
    const int recessSide = P1.distanceTo(onReferenceFace) < P1.distanceTo(onDepthFace) ? 1 : 0;
    const bool added = wall->addOpening(position, sill, width, height, recessDepth, recessSide) != 0;
    showRuleMessages(*wall);
    if (added && drawWall(*wall)) completeWall(*wall, washplanAutoKomplett());
    delete opened;
}

// A wall whose own settings record is gone (deleted from the drawing) reads as not
// pre-assembled, so a pre-assembled wall would get the wrong frame. Its frame is left as it is
// until the planner sets the wall's values again in the pre-wall dialog, which writes a new record.
bool refuseWallWithoutOwnSettings(const CInstwand& wall)
{
    NORVAKVARS* vars = GetNorvakVarsPtr();
    int value = 0;
    if (!vars || (vars->get(L"IW_ID", value, 4, wall.entityId) &&
                  vars->get(L"IW_VORFERTIGUNG", value, 4, wall.entityId)))
        return false;
    const std::wstring line =
        washplanText(L"\nInstallationswand ") + wall.entityId.handle().text() +
        washplanText(L": ihre eigenen Einstellungen (Wandnummer, Vormontage) fehlen; bitte im Vorwand-Dialog neu "
                     L"setzen. Die Rahmenkonstruktion wird nicht erstellt.");
    acutPrintError(L"%ls\n", line.c_str());
    return true;
}

}  // namespace

void cmdDrawProfile() { guarded(&drawProfile); }
void cmdChangeProfileLength() { guarded(&changeProfileLength); }
void cmdDrawConnector() { guarded(&drawConnector); }
void cmdDrawDoubleConnector() { guarded(&drawDoubleConnector); }
void cmdDrawAlcove() { guarded(&drawAlcove); }

void cmdConstruct()
{
    CInstwand* wall = pickInstwand(1);
    if (!wall) return;
    if (refuseWallWithoutOwnSettings(*wall)) {
        delete wall;
        return;
    }
    // The planner is told what the load of the picked wall found (openings its frame ignores).
    showRuleMessages(*wall);
    FramePlannerBoxes planner;
    delete createKonstruktion(wall, &planner);
    delete wall;
}
