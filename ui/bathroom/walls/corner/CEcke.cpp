#include "CEcke.h"

#include "MontageLayouts.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include "AcCmColor.h"
#include "AcDbLayerTableRecord.h"
#include "AcDbObjectPointer.h"
#include "AcDbPolyFaceMesh.h"
#include "AcEdInput.h"
#include "AcEdUcs.h"
#include "AcEditor.h"
#include "AcDbExtents.h"
#include "Archkit.h"
#include "FindWallLines.h"
#include "FrameworkHelpers.h"
#include "GeometryConstants.h"
#include "HostLog.h"
#include "NORVAKVARS.h"
#include "NvkReactorAppArx.h"
#include "SystemVariables.h"
#include "WashplanModule.h"
#include "WallSysVars.h"
#include "WashplanSettings.h"
#include "nvkGeschossManager.h"
#include "nvkLayerUtil.h"
#include "nvkSetUcs.h"
#include "sformat.h"

namespace {

std::wstring format(const std::wstring& pattern, double value)
{
    return sformat(pattern.c_str(), value);
}

std::wstring format(const std::wstring& pattern, double first, double second)
{
    return sformat(pattern.c_str(), first, second);
}

double lawOfCosines(double adjacent1, double adjacent2, double opposite)
{
    return std::acos((adjacent1 * adjacent1 + adjacent2 * adjacent2 - opposite * opposite) / (2.0 * adjacent1 * adjacent2));
}

double distanceToLine(const AcGePoint3d& point, const AcGePoint3d& from, const AcGePoint3d& to)
{
    const AcGeVector3d along = (to - from).normal();
    const AcGeVector3d offset = point - from;
    return (offset - along * offset.dotProduct(along)).length();
}

}  // namespace

CEcke::CEcke()
{
    wallKind = kKindCorner;
    netGeometry.prepare(6);
    netGeometry.addFace(1, 3, 6, 4);  // left
    netGeometry.addFace(2, 1, 4, 5);  // right
    netGeometry.addFace(3, 2, 5, 6);  // front
    netGeometry.addFace(4, 6, 5, 4);  // top, a triangle; there is no bottom face
}

CEcke::~CEcke() = default;

int CEcke::nearestSide(const AcGePoint3d& point) const
{
    const AcGePoint3d& p1 = netGeometry.vertices[1];
    const AcGePoint3d& p2 = netGeometry.vertices[2];
    const AcGePoint3d& p3 = netGeometry.vertices[3];
    const double left = distanceToLine(point, p1, p3);
    const double right = distanceToLine(point, p2, p1);
    const double front = distanceToLine(point, p3, p2);
    if (front <= std::min(left, right) + kTol) return 2;
    return left <= right + kTol ? 0 : 1;
}

void CEcke::getAngle(const AcGePoint3d& point, double& angle) const
{
    AcGeVector3d direction, normal, up;
    getSideVectors(nearestSide(point), direction, normal, up);
    angle = std::atan2(direction.y, direction.x);
    if (angle < 0.0) angle += 2.0 * kPi;
}

void CEcke::getFaceSystem(const AcGePoint3d& point, AcGeVector3d& direction, AcGeVector3d& normal,
                          AcGeVector3d& up) const
{
    getSideVectors(nearestSide(point), direction, normal, up);
}

void CEcke::getSideVectors(int side, AcGeVector3d& direction, AcGeVector3d& normal, AcGeVector3d& up) const
{
    static const int kStart[3] = {1, 2, 3};
    static const int kEnd[3] = {3, 1, 2};
    if (side < 0 || side > 2) side = 0;
    const AcGePoint3d& start = netGeometry.vertices[kStart[side]];
    direction = (netGeometry.vertices[kEnd[side]] - start).normal();
    up = (netGeometry.vertices[kStart[side] + 3] - start).normal();
    normal = up.crossProduct(direction).normal();
}

int CEcke::setHeight(double newHeight)
{
    const double old = height;
    height = newHeight;
    if (!validate()) {
        height = old;
        return 0;
    }
    computeGeometry(true);
    return 1;
}

AcDbObjectId CEcke::createMontagePlan()
{
    const AcDbObjectId layout = getMontageLayout(getDisplayName(), true);
    if (layout.isNull()) return layout;
    setCurrentLayout(layout);
    AcGeVector3d direction, normal, up;
    getSideVectors(2, direction, normal, up);
    // The view looks at the front from the room: a mirrored body's normal points there already.
    if (isMirroredBody()) normal = -normal;
    createWallViewport(layout, -normal, entityId, wallNumber);
    return layout;
}

bool CEcke::isMirroredBody() const
{
    if (netGeometry.vertices.size() < 4) return false;
    const AcGePoint3d& P1 = netGeometry.vertices[1];
    // A unit is drawn with P3 clockwise from P2 seen from above.
    return (netGeometry.vertices[2] - P1).crossProduct(netGeometry.vertices[3] - P1).z > 0.0;
}

int CEcke::solveTriangle(bool needGamma)
{
    const double a = sideA, b = sideB, c = sideC;
    if (c == DimensionWord::kAuto) {
        if ((needGamma && !(gamma > 0.0)) || !(a > 0.0) || !(b > 0.0)) return 0;
        sideC = std::sqrt(a * a + b * b - 2.0 * a * b * std::cos(gamma));
        return 1;
    }
    if (a == DimensionWord::kAuto && b == DimensionWord::kAuto) {
        if ((needGamma && !(gamma > 0.0)) || !(c > 0.0)) return 0;
        sideA = sideB = c / std::sin(gamma) * std::sin((kPi - gamma) / 2.0);
        return 1;
    }
    if (a == DimensionWord::kAuto || b == DimensionWord::kAuto) {
        // The known one of the two legs and the front give the other leg.
        const double known = b == DimensionWord::kAuto ? a : b;
        if ((needGamma && !(gamma > 0.0)) || !(known > 0.0) || !(c > 0.0)) return 0;
        const double s = std::sin(gamma) * known / c;
        if (std::fabs(s) > 1.0) return -1;
        const double opposite = std::asin(s);
        const double between = kPi - gamma - opposite;
        if (std::fabs(between) <= kTol) return -1;
        const double missing = std::sqrt(known * known + c * c - 2.0 * known * c * std::cos(between));
        (b == DimensionWord::kAuto ? sideB : sideA) = missing;
        return 1;
    }
    return needGamma ? 2 : 0;  // all three given: form 2 needs no angle, form 1 takes none
}

void CEcke::standOnBase(const AcGePoint3d& base, const AcGeVector3d& direction)
{
    // The base point is the middle of the base side; the apex lies on the side the base
    // direction turns to counter-clockwise.
    // A body the host mirrored has its apex on the other side and keeps it there when it is
    // stood on its base again.
    const double phi = lawOfCosines(sideB, sideC, sideA);
    AcGeVector3d v = direction;
    v.rotateBy(isMirroredBody() ? -(kPi - phi) : kPi - phi, AcGeVector3d::kZAxis);
    origin = base + direction * (sideC / 2.0) + v * sideB;
    dirB = -v;
}

void CEcke::computeGeometry(bool rebuild)
{
    std::vector<AcGePoint3d>& v = netGeometry.vertices;
    if (v.size() < 7) netGeometry.prepare(6);
    if (rebuild) {
        const double apex = lawOfCosines(sideA, sideB, sideC);
        dirB = dirB.normal();
        AcGeVector3d left = dirB;
        // A unit is drawn with its left leg clockwise from its right one; a body the host mirrored
        // has it the other way round and keeps that hand when it is drawn again.
        left.rotateBy(isMirroredBody() ? apex : -apex, AcGeVector3d::kZAxis);
        const AcGeVector3d up = AcGeVector3d::kZAxis * height;
        v[1] = origin;
        v[2] = origin + dirB * sideB;
        v[3] = origin + left * sideA;
        v[4] = v[1] + up;
        v[5] = v[2] + up;
        v[6] = v[3] + up;
    }
    origin = v[1];
    dirB = (v[2] - v[1]).normal();
    dirA = (v[3] - v[1]).normal();
    dirBA = (v[1] - v[2]).normal();
    dirC = (v[2] - v[3]).normal();
    sideA = v[1].distanceTo(v[3]);
    sideB = v[1].distanceTo(v[2]);
    sideC = v[2].distanceTo(v[3]);
    height = v[1].distanceTo(v[4]);
    gamma = lawOfCosines(sideA, sideB, sideC);
}

double CEcke::computeAngles(double& alpha, double& beta, double& gammaOut) const
{
    alpha = lawOfCosines(sideB, sideC, sideA);
    beta = lawOfCosines(sideA, sideC, sideB);
    gammaOut = lawOfCosines(sideA, sideB, sideC);
    return gammaOut;
}

bool CEcke::hasStoreyHeight() const
{
    std::array<double, 6> levels{};
    nvkGeschossManager::instance()->getCurGeschossHoehenMM(levels);
    return std::fabs(height - (levels[3] - levels[0])) <= kTol;
}

int CEcke::validate()
{
    ruleMessages.clear();
    // Special words of the height field and sides typed into a broken triangle must not reach
    // the body: a negative height or any value that is no number refuses the unit.
    if (!std::isfinite(sideA) || !std::isfinite(sideB) || !std::isfinite(sideC) || !std::isfinite(gamma) ||
        !std::isfinite(height)) {
        ruleMessages.push_back(washplanText(L"Aus den Maßen ergibt sich kein gültiges Dreieck."));
        return 0;
    }
    if (height < -kTol) {
        ruleMessages.push_back(
            format(washplanText(L"Die Höhe des Dreiecks muss mindestens %.0f mm betragen."), kMinHeight));
        return 0;
    }
    // A side of 0 (or "-0") spans no triangle, nor does an apex angle of 0 that the unit's open
    // legs are worked out from: refused here, or the placement would take the points and draw
    // nothing without a word.
    const bool zeroSide = std::fabs(sideA) <= kTol || std::fabs(sideB) <= kTol || std::fabs(sideC) <= kTol;
    const bool legsFromAngle = formCode == kFormCorner2 &&
                               (sideA == DimensionWord::kAuto || sideB == DimensionWord::kAuto || sideC == DimensionWord::kAuto);
    if (zeroSide || (legsFromAngle && !(gamma > kTol))) {
        ruleMessages.push_back(washplanText(L"Aus den Maßen ergibt sich kein gültiges Dreieck."));
        return 0;
    }
    if (sideA < 0.0 || sideB < 0.0 || sideC < 0.0) {
        // Still open: checked after placement. A typed apex angle is checked now, as the
        // placement solves the triangle from it and the angle of the placed unit follows from
        // its sides only.
        if (gamma > kMaxGamma + kTol) {
            ruleMessages.push_back(washplanText(L"Der Winkel Gamma darf nicht größer als 120° werden!"));
            return 0;
        }
        return 1;
    }

    std::wstring message;
    if (gamma > kMaxGamma + kTol) message = washplanText(L"Der Winkel Gamma darf nicht größer als 120° werden!");
    if (sideC >= sideA + sideB - kTol)
        message = washplanText(L"Die Seiten 'a' und 'b' eines Rechtecks müssen in der Summe größer als Seite 'c' sein.");
    if (sideB >= sideA + sideC - kTol)
        message = washplanText(L"Die Seiten 'a' und 'c' eines Rechtecks müssen in der Summe größer als Seite 'b' sein.");
    if (sideA >= sideB + sideC - kTol)
        message = washplanText(L"Die Seiten 'b' und 'c' eines Rechtecks müssen in der Summe größer als Seite 'a' sein.");
    const double shortest = std::min({sideA, sideB, sideC});
    const double longest = std::max({sideA, sideB, sideC});
    if (shortest < kMinSide - kTol)
        message = format(washplanText(L"Keine der Seiten des Dreiecks darf kleiner als %.0f mm sein."), kMinSide);
    if (longest > kMaxSide + kTol)
        message = format(washplanText(L"Keine der Seiten des Dreiecks darf größer als %.0f mm sein."), kMaxSide);
    if (!message.empty()) {
        ruleMessages.push_back(message);
        return 0;
    }
    double alpha = 0.0, beta = 0.0, apex = 0.0;
    computeAngles(alpha, beta, apex);
    const double smallest = std::min({alpha, beta, apex});
    if (smallest < kMinAngle - kTol)
        message = format(washplanText(L"Aus den Seitenlängen des Dreiecks ergibt sich ein zu spitzer Winkel von "
                                      L"%.1f°.\nDer minimale Winkel beträgt %.1f°."),
                         smallest * 180.0 / kPi, kMinAngle * 180.0 / kPi);
    if (height >= -kTol) {
        if (height < kMinHeight - kTol)
            message = format(washplanText(L"Die Höhe des Dreiecks muss mindestens %.0f mm betragen."), kMinHeight);
        if (height > kMaxHeight + kTol) message = washplanText(L"Die maximale Höhe des Dreiecks von 5080 mm ist überschritten.");
    }
    if (!message.empty()) {
        ruleMessages.push_back(message);
        return 0;
    }
    return 1;
}

int CEcke::writeXData()
{
    Acad::ErrorStatus written = Acad::eOk;
    {
        AcDbObjectPointer<AcDbEntity> body(entityId, AcDb::kForWrite);
        if (body.openStatus() != Acad::eOk) return 0;
        RESBUFCLASS data;
        data.AddString(1001, L"NORVAK_Iwand");
        data.AddString(1000, L"KORLA_FRAMBOX");
        data.AddInt(1071, formCode);
        written = data.attachTo(body.object());
    }
    NORVAKVARS* vars = GetNorvakVarsPtr();
    vars->set(L"IW_ID", wallNumber, 4, entityId);
    vars->set(L"IW_VORFERTIGUNG", preAssembly, 4, entityId);
    return written == Acad::eOk ? 1 : 0;
}

int CEcke::load(int withJoins)
{
    ruleMessages.clear();
    RESBUFCLASS data;
    bool found = false;
    {
        AcDbObjectPointer<AcDbPolyFaceMesh> mesh(entityId, AcDb::kForRead);
        if (mesh.openStatus() != Acad::eOk) return 0;
        found = data.readFrom(mesh.object(), L"NORVAK_Iwand");
    }
    if (!found) {
        ruleMessages.push_back(washplanText(L"Das ist keine gültige Installationswand."));
        return 0;
    }
    formCode = readInstwandForm(entityId);
    setNumber(getInstwandNumber(entityId));
    if (formCode != kFormCorner1 && formCode != kFormCorner2) return 0;
    // A body without the setting (one the host copied) keeps the unit's value: the read
    // default would say "pre-assembled".
    int stored = 0;
    if (GetNorvakVarsPtr()->get(L"IW_VORFERTIGUNG", stored, 4, entityId)) preAssembly = stored != 0 ? 1 : 0;
    tNetGeometry read;
    // A body edited into another shape is no corner unit any more.
    if (!getPNet(entityId, read) || read.vertexCount != 6 || read.faceCount != 4) return 0;
    netGeometry = read;
    makeLinkData();
    const std::wstring layer = layerOfEntity(entityId);
    FrameworkHelpers::DecomposeLayerPart(layer, 0, storeyId);
    FrameworkHelpers::DecomposeLayerPart(layer, 1, plantId);
    FrameworkHelpers::DecomposeLayerPart(layer, 3, planTypeId);
    computeGeometry(false);
    return withJoins ? updateJoins() : 1;
}

int CEcke::updateJoins()
{
    AcGeMatrix3d ucs;
    acedGetCurrentUCS(ucs);
    AcGePoint3d ucsOrigin;
    AcGeVector3d xAxis, yAxis, zAxis;
    ucs.getCoordSystem(ucsOrigin, xAxis, yAxis, zAxis);
    const AcGePlane plane(origin, xAxis, yAxis);
    const AcGePoint3d& p1 = netGeometry.vertices[1];
    const AcGePoint3d& p2 = netGeometry.vertices[2];
    const AcGePoint3d& p3 = netGeometry.vertices[3];
    const AcGePoint3d leftMiddle = p1 + dirA * (sideA / 2.0);
    const AcGePoint3d rightMiddle = p1 + (p2 - p1) * 0.5;
    const AcGePoint3d frontMiddle = p3 + dirC * (sideC / 2.0);
    // Only a line passing one of the three middles (within a line's tolerance) counts: the
    // search asks for the lines near them.
    AcDbExtents near;
    for (const AcGePoint3d& middle : {leftMiddle, rightMiddle, frontMiddle}) near.addPoint(middle);
    const AcGeVector3d margin(1.0, 1.0, 1.0);
    near = AcDbExtents(near.minPoint() - margin, near.maxPoint() + margin);
    const std::vector<AcDbObjectId> excluded = {entityId};
    std::vector<ArchLine> lines;
    Archkit::getLineSetInPlane(plane,
                               {{{L"LINE"}, {FrameworkHelpers::ComposeLayerMaskFor(L"A", L"WÄNDE"), L"MSVWAND"}}}, excluded,
                               lines, near);
    const std::size_t firstSet = lines.size();
    Archkit::getLineSetInPlane(plane,
                               {{{L"LINE", L"POLYLINE"},
                                 {FrameworkHelpers::ComposeLayerMaskFor(L"A", L"LWÄNDE"), L"LBWAND",
                                  FrameworkHelpers::ComposeLayerMaskFor(L"A", L"VWÄNDE"), L"INSTWAND"}}},
                               excluded, lines, near);
    joinA = joinB = joinC = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int kind = i < firstSet ? 1 : 3;
        if (lines[i].contains(leftMiddle)) {
            joinA = kind;
            if (joinB) break;
        } else if (lines[i].contains(rightMiddle)) {
            joinB = kind;
            if (joinA) break;
        } else if (lines[i].contains(frontMiddle)) {
            joinC = kind;
            break;
        }
    }
    return 1;
}

CEcke* asEcke(CInstwand* wall)
{
    return wall && (wall->formCode == kFormCorner1 || wall->formCode == kFormCorner2) ? dynamic_cast<CEcke*>(wall) : nullptr;
}
