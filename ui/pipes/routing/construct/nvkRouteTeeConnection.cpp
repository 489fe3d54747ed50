// The tee connection of a route: tees set into the selected route pipes at one station, the
// route going on from their branches. When the branch leaves the route's plane every pipe gets
// a plain tee; when it stays in the plane the lines cross each other, so every line but the
// outermost one on the branch side leaves its tee at 45 degrees and passes over (or under) the
// others with three 45-degree bends.
//
// Everything is laid out before anything is drawn: a station that misses a pipe, a tee longer
// than its pipe, a bypass line that misses its end plane or bypass parts that leave no room for
// the pipes between them refuse the connection with the drawing unchanged.
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "AcDbDatabase.h"
#include "AcEdInput.h"
#include "AcEdUcs.h"
#include "AcEditor.h"
#include "AcGeMatrix3d.h"
#include "CString.h"
#include "GeometryConstants.h"
#include "GETSETVAR.h"
#include "NvkAnschluss.h"
#include "NvkKeyWordManager.h"
#include "SolidbaseDbData.h"
#include "nvkDbBogen.h"
#include "nvkDbRohr.h"
#include "nvkDbTStueck.h"
#include "nvkDbUebergang.h"
#include "nvkFrameworkManager.h"
#include "nvkJigChain.h"
#include "nvkPartCreation.h"
#include "nvkPipeBaseJigger.h"
#include "nvkPipeConstructItems.h"
#include "nvkRouteSelection.h"
#include "nvkSetUcs.h"
#include "nvkTubeplanModule.h"
#include "nvkUebergangSearch.h"

namespace {

constexpr double kPositionTol = 1e-6;
constexpr const wchar_t* kBypassMenu = L"|CMD|<Unten||Umgehung Unten><Oben||Umgehung Oben>";

double unitFactor()
{
    SolidbaseDbData* data = SolidbaseDbData::instance();
    return data && data->zeinh() > 0.0 ? data->zeinh() : 1.0;
}

// Where the line through `from` along `dir` meets the plane; false when it runs parallel.
bool meet(const AcGePoint3d& from, const AcGeVector3d& dir, const AcGePoint3d& origin, const AcGeVector3d& normal,
          double& t)
{
    const double denominator = dir.dotProduct(normal);
    if (std::abs(denominator) < 1e-12) return false;
    t = (origin - from).dotProduct(normal) / denominator;
    return true;
}

// One part waiting to be drawn; owned until appended.
struct Pending {
    std::unique_ptr<AcDbEntity> part;
    AcDbObjectId id;
};

// What one route line gets: its tee and the two pipe copies on either side (with the
// transitions at the tee where the chain search asks for them), and for a bypass the pipes and
// bends of the branch. `chain` lists the parts from the pipe's start to its end; `branch` from
// the tee's branch on.
struct LineParts {
    const nvkRoutePipe* pipe = nullptr;
    std::vector<Pending> chain;
    std::vector<Pending> branch;
    std::size_t teeIndex = 0;  // of the tee in `chain`
    AcDbObjectId startPart;    // where the route goes on: the tee, or the last bend
    int startPort = 2;
};

nvkDbRohr* pipeCopy(const nvkRoutePipe& p, const AcGePoint3d& from, const AcGePoint3d& to, const AcGeVector3d& up)
{
    nvkDbRohr* source = nullptr;
    if (acdbOpenObject(source, p.id, AcDb::kForRead) != Acad::eOk) return nullptr;
    auto* copy = static_cast<nvkDbRohr*>(source->clone());
    source->close();
    if (!copy) return nullptr;
    for (int i = 0; i < copy->anschlussAnzahl(true); ++i) {
        if (NvkAnschluss* port = copy->getAnschluss(i)) {
            port->clearConnection();
            port->setTemporaryOccupied(false);
        }
    }
    AcGeVector3d normal = up - (to - from).normal() * up.dotProduct((to - from).normal());
    if (normal.length() < 1e-9) normal = (to - from).perpVector();
    if (!copy->setGeometry(from, to, normal.normal())) {
        delete copy;
        return nullptr;
    }
    copy->setSystemDruckAt(0, p.pressure);
    copy->setSystemDruckAt(1, p.pressure);
    copy->setLayer(p.layer);
    return copy;
}

// A transition that the chain search puts between a fitting's port and a pipe (null when the
// two fit directly).
nvkDbUebergang* transitionBetween(const nvkDbConnectedObject* fitting, int fittingPort, const nvkDbRohr* pipe, int pipePort)
{
    nvkChainParts parts;
    NvkAnschluss freeEnd;
    int freeEndNumber = -1;
    CString message;
    AcDbObjectId set1 = fitting->getPartsSetId(), set2 = pipe->getPartsSetId();
    const int found = findUebergaengeBetweenParts(parts, &freeEnd, freeEndNumber, message, unitFactor(), fitting,
                                                  fittingPort, pipe, pipePort, set1, set2, 0, 0, 0);
    nvkDbUebergang* transition = nullptr;
    for (int i = 0; i < parts.length(); ++i) {
        if (found && !transition && nvkDbUebergang::cast(parts[i])) transition = nvkDbUebergang::cast(parts[i]);
        else delete parts[i];
    }
    return transition;
}

// Moves the part so that its port nearer `at` lies there; answers its other port's position.
AcGePoint3d seatAt(nvkDbConnectedObject* part, const AcGePoint3d& at)
{
    const NvkAnschluss* a = part->getAnschluss(0);
    const NvkAnschluss* b = part->getAnschluss(1);
    if (!a || !b) return at;
    const bool firstHere = a->getPosition().distanceTo(at) <= b->getPosition().distanceTo(at);
    const AcGePoint3d near = firstHere ? a->getPosition() : b->getPosition();
    part->transformBy(AcGeMatrix3d::translation(at - near));
    return (firstHere ? part->getAnschluss(1) : part->getAnschluss(0))->getPosition();
}

// The tee of a line at the station with its branch, and the two copies of the pipe.
bool layOutTee(const nvkRoutePipe& p, const AcGePoint3d& station, const AcGeVector3d& branch, LineParts& line)
{
    const nvkEntPropsContainer props = nvkFrameworkManager::instance()->getEntityPropsFor(L"ROHRE", L"");
    auto tee = std::make_unique<nvkDbTStueck>();
    initNewTStueck(tee.get(), unitFactor(), props.color, p.layer, p.linetype, props.lineWeight, p.pressure, p.teeRecord,
                   4, p.isoText, p.thickness, p.thickness, p.thickness, p.isoRecord, 0, station, p.dir, branch, 0.0);
    tee->setLayer(p.layer);
    const NvkAnschluss* a = tee->getAnschluss(nvkDbTStueck::kPortA);
    const NvkAnschluss* e = tee->getAnschluss(nvkDbTStueck::kPortE);
    const NvkAnschluss* t = tee->getAnschluss(nvkDbTStueck::kPortT);
    if (!a || !e || !t) return false;
    AcGePoint3d inlet = a->getPosition(), outlet = e->getPosition();
    // The tee must fit inside the pipe, with pipe left on both sides.
    if ((inlet - p.start).dotProduct(p.dir) <= kPositionTol || (p.end - outlet).dotProduct(p.dir) <= kPositionTol) return false;

    std::unique_ptr<nvkDbRohr> before(pipeCopy(p, p.start, inlet, p.normal));
    if (!before) return false;
    std::unique_ptr<nvkDbUebergang> in(transitionBetween(tee.get(), nvkDbTStueck::kPortA, before.get(), 1));
    std::unique_ptr<nvkDbUebergang> out;
    if (in) {
        // The same transition before and after the tee: the second is the first turned about
        // the branch.
        inlet = seatAt(in.get(), a->getPosition());
        out.reset(static_cast<nvkDbUebergang*>(in->clone()));
        out->transformBy(AcGeMatrix3d::rotation(kPi, t->getPosition() - tee->axisPoint(), tee->axisPoint()));
        outlet = seatAt(out.get(), e->getPosition());
        if ((inlet - p.start).dotProduct(p.dir) <= kPositionTol || (p.end - outlet).dotProduct(p.dir) <= kPositionTol) return false;
        before.reset(pipeCopy(p, p.start, inlet, p.normal));
        if (!before) return false;
    }
    std::unique_ptr<nvkDbRohr> after(pipeCopy(p, outlet, p.end, p.normal));
    if (!after) return false;
    line.pipe = &p;
    line.chain.push_back({std::move(before), {}});
    if (in) line.chain.push_back({std::move(in), {}});
    line.teeIndex = line.chain.size();
    line.chain.push_back({std::move(tee), {}});
    if (out) line.chain.push_back({std::move(out), {}});
    line.chain.push_back({std::move(after), {}});
    line.startPort = nvkDbTStueck::kPortT;
    return true;
}

const nvkDbTStueck* teeOf(const LineParts& line)
{
    return static_cast<const nvkDbTStueck*>(line.chain[line.teeIndex].part.get());
}

// A 45-degree bend of the line's row whose outlet points along `outlet`; placed by its start
// or by its axis point.
std::unique_ptr<nvkDbBogen> bend45(const nvkRoutePipe& p, double thickness, bool byAxis, const AcGePoint3d& at,
                                   const AcGeVector3d& inlet, const AcGeVector3d& outlet)
{
    const nvkEntPropsContainer props = nvkFrameworkManager::instance()->getEntityPropsFor(L"ROHRE", L"");
    AcGeVector3d turn = outlet - inlet * outlet.dotProduct(inlet);
    if (turn.length() < 1e-9) return nullptr;
    turn = turn.normal();
    auto bend = std::make_unique<nvkDbBogen>();
    for (int attempt = 0; attempt < 2; ++attempt) {
        initNewBogen(bend.get(), unitFactor(), props.color, p.layer, p.linetype, props.lineWeight, p.pressure, 0,
                     p.bend45, 4, p.isoText, thickness, p.isoRecord, byAxis ? 1 : 0, at, inlet, turn, kPi / 4);
        if (bend->ausgangVec().normal().dotProduct(outlet.normal()) > 1.0 - 1e-6) break;
        turn = -turn;  // the row turned the other way: reverse the bend's normal
    }
    if (bend->ausgangVec().normal().dotProduct(outlet.normal()) <= 1.0 - 1e-6) return nullptr;
    bend->setLayer(p.layer);
    return bend;
}

double socketGap(const nvkDbPipeBaseObject* a, int portA, const nvkDbPipeBaseObject* b, int portB)
{
    return std::max(10.0 * unitFactor(), a->getMuffenTiefeAt(portA) + b->getMuffenTiefeAt(portB));
}

// A transition of the bypass: a copy of the one seated on the tee's branch, turned so that its
// fitting side lies on the fitting's port at `at` and its pipe side points along `outward`.
struct BranchTransition {
    std::unique_ptr<nvkDbUebergang> seated;  // on the tee's branch, pipe side along R
    int fittingSide = 0;
    AcGeVector3d r;

    // The copy, and where the pipe meets it.
    std::unique_ptr<nvkDbUebergang> at(const AcGePoint3d& at, const AcGeVector3d& outward, AcGePoint3d& pipeEnd) const
    {
        std::unique_ptr<nvkDbUebergang> copy(static_cast<nvkDbUebergang*>(seated->clone()));
        const AcGePoint3d pivot = copy->getAnschluss(fittingSide)->getPosition();
        const AcGeVector3d axis = r.crossProduct(outward);
        if (axis.length() > 1e-9) copy->transformBy(AcGeMatrix3d::rotation(r.angleTo(outward), axis.normal(), pivot));
        else if (r.dotProduct(outward) < 0.0) copy->transformBy(AcGeMatrix3d::rotation(kPi, r.perpVector().normal(), pivot));
        copy->transformBy(AcGeMatrix3d::translation(at - copy->getAnschluss(fittingSide)->getPosition()));
        pipeEnd = copy->getAnschluss(1 - fittingSide)->getPosition();
        return copy;
    }
};

// The branch of an inner line of a bypass: out of the tee along R, over the other lines at the
// bypass level along B, down to the end plane and back into the tee's plane along B. Where the
// tee's branch and the line's pipe need a transition, one sits on the branch and on either side
// of the first two bends and before the third, and the bends stand 40 further apart for them.
bool layOutBypass(LineParts& line, const AcGeVector3d& r, const AcGeVector3d& b, const AcGeVector3d& side,
                  const AcGePoint3d& levelPoint, const AcGePoint3d& endPoint, const AcGeVector3d& routeNormal)
{
    const nvkRoutePipe& p = *line.pipe;
    const nvkDbTStueck* tee = teeOf(line);
    const AcGePoint3d branch = tee->getAnschluss(nvkDbTStueck::kPortT)->getPosition();
    const double thickness = tee->isostaerkeA();
    const double extra = 40.0 * unitFactor();

    auto first = bend45(p, thickness, false, branch, r, b);
    if (!first) return false;
    double toLevel = 0.0;
    meet(branch, r, levelPoint, routeNormal, toLevel);
    const double shift = std::max(socketGap(tee, nvkDbTStueck::kPortT, first.get(), 0), toLevel);

    // The chain between the tee's branch and a short pipe before the first bend.
    BranchTransition transition;
    AcGePoint3d branchEnd = branch;  // where the first pipe starts
    {
        std::unique_ptr<nvkDbRohr> probe(pipeCopy(p, branch + r * shift, branch + r * (shift - 20.0 * unitFactor()), p.dir));
        if (probe) transition.seated.reset(transitionBetween(tee, nvkDbTStueck::kPortT, probe.get(), 1));
    }
    if (transition.seated) {
        transition.r = r;
        const NvkAnschluss* t0 = transition.seated->getAnschluss(0);
        const NvkAnschluss* t1 = transition.seated->getAnschluss(1);
        if (!t0 || !t1) return false;
        branchEnd = seatAt(transition.seated.get(), branch);
        transition.fittingSide = transition.seated->getAnschluss(0)->getPosition().distanceTo(branch) <=
                                         transition.seated->getAnschluss(1)->getPosition().distanceTo(branch)
                                     ? 0
                                     : 1;
        first->transformBy(AcGeMatrix3d::translation(branchEnd - branch + r * (shift + extra)));
    } else {
        first->transformBy(AcGeMatrix3d::translation(r * shift));
    }
    const AcGePoint3d out1 = first->getAnschluss(1)->getPosition();

    double t = 0.0;
    if (!meet(out1, b, endPoint, b, t) || t <= 0.0) return false;  // the bypass line misses the end plane
    const AcGeVector3d down = (b - side).normal();  // B turned back towards the route's plane
    auto second = bend45(p, thickness, true, out1 + b * t, b, down);
    if (!second) return false;
    // Room for the pipe between the two: the gap, and the overlap when the bends would cross.
    const double gap = socketGap(first.get(), 1, second.get(), 0);
    const double apart = (second->getAnschluss(0)->getPosition() - out1).dotProduct(b);
    if (apart < gap) second->transformBy(AcGeMatrix3d::translation(b * (gap + std::max(0.0, -apart))));
    if (transition.seated) second->transformBy(AcGeMatrix3d::translation(b * extra));
    const AcGePoint3d out2 = second->getAnschluss(1)->getPosition();

    if (!meet(out2, down, tee->axisPoint(), routeNormal, t) || t <= 0.0) return false;
    auto third = bend45(p, thickness, true, out2 + down * t, down, b);
    if (!third) return false;

    // The ends of the pipes between the parts: the bends' ports, or the transitions there.
    std::vector<Pending> transitions;
    auto end = [&](const AcGePoint3d& port, const AcGeVector3d& outward) {
        if (!transition.seated) return port;
        AcGePoint3d pipeEnd;
        transitions.push_back({transition.at(port, outward, pipeEnd), {}});
        return pipeEnd;
    };
    const AcGePoint3d in1 = end(first->getAnschluss(0)->getPosition(), -r);
    const AcGePoint3d from1 = end(out1, b);
    const AcGePoint3d in2 = end(second->getAnschluss(0)->getPosition(), -b);
    const AcGePoint3d from2 = end(out2, down);
    const AcGePoint3d in3 = end(third->getAnschluss(0)->getPosition(), -down);
    if ((in1 - branchEnd).dotProduct(r) < -kPositionTol || (in2 - from1).dotProduct(b) < -kPositionTol ||
        (in3 - from2).dotProduct(down) < -kPositionTol)
        return false;

    // Each pipe only where there is room for one; its normal is the route's direction.
    std::vector<Pending> pipes;
    auto joinPipe = [&](const AcGePoint3d& from, const AcGePoint3d& to) {
        if (from.distanceTo(to) <= kPositionTol) {
            pipes.push_back({nullptr, {}});
            return true;
        }
        nvkDbRohr* pipe = pipeCopy(p, from, to, p.dir);
        pipes.push_back({std::unique_ptr<AcDbEntity>(pipe), {}});
        return pipe != nullptr;
    };
    if (!joinPipe(branchEnd, in1) || !joinPipe(from1, in2) || !joinPipe(from2, in3)) return false;

    // In order from the tee's branch.
    auto add = [&](std::unique_ptr<AcDbEntity> part) {
        if (part) line.branch.push_back({std::move(part), {}});
    };
    if (transition.seated) add(std::move(transition.seated));
    std::size_t k = 0;
    auto nextTransition = [&]() {
        if (k < transitions.size()) add(std::move(transitions[k++].part));
    };
    add(std::move(pipes[0].part));
    nextTransition();
    add(std::move(first));
    nextTransition();
    add(std::move(pipes[1].part));
    nextTransition();
    add(std::move(second));
    nextTransition();
    add(std::move(pipes[2].part));
    nextTransition();
    add(std::move(third));
    line.startPort = 1;
    return true;
}

// Draws the laid-out lines: each replaces its pipe; the parts of a line are joined in order,
// the pipe's neighbours to the copies.
void drawLines(std::vector<LineParts>& lines)
{
    for (LineParts& line : lines) {
        AcDbObjectId neighbours[2];
        {
            nvkDbRohr* pipe = nullptr;
            if (acdbOpenObject(pipe, line.pipe->id, AcDb::kForRead) == Acad::eOk) {
                for (int i = 0; i < 2; ++i)
                    if (const NvkAnschluss* port = pipe->getAnschluss(i)) neighbours[i] = port->getConBauteilId();
                pipe->close();
            }
        }
        nvkRouteErasePipe(line.pipe->id);
        for (Pending& part : line.chain) part.id = nvkAppendToModelSpace(part.part.release());
        for (Pending& part : line.branch) part.id = nvkAppendToModelSpace(part.part.release());
        for (std::size_t i = 1; i < line.chain.size(); ++i) nvkJoinCoincidentPorts(line.chain[i - 1].id, line.chain[i].id);
        const AcDbObjectId tee = line.chain[line.teeIndex].id;
        AcDbObjectId previous = tee;
        for (Pending& part : line.branch) {
            nvkJoinCoincidentPorts(previous, part.id);
            previous = part.id;
        }
        if (!neighbours[0].isNull()) nvkJoinCoincidentPorts(line.chain.front().id, neighbours[0]);
        if (!neighbours[1].isNull()) nvkJoinCoincidentPorts(line.chain.back().id, neighbours[1]);
        line.startPart = line.branch.empty() ? tee : line.branch.back().id;
    }
}

// The station on the first pipe's axis, and the branch direction; false when not given.
bool askStationAndDirection(const nvkRouteSelection& route, AcGePoint3d& station, AcGeVector3d& branch)
{
    const nvkRoutePipe& first = route.pipes.front();
    setUCS(first.start, route.lateral, first.dir);
    GETSETVAR ortho(L"ORTHOMODE", 1);
    ads_point base;
    KoordtransWCS_UCS(first.start, base);
    const double length = first.start.distanceTo(first.end);
    for (;;) {
        ads_point picked;
        if (acedGetPoint(base, nvkTubeplanText(L"\nAbstand aus dem Anschluss <0>:").c_str(), picked) != RTNORM)
            return false;
        const AcGePoint3d p = KoordtransUCS_WCS(picked);
        const double along = (p - first.start).dotProduct(first.dir);
        const AcGePoint3d onAxis = first.start + first.dir * along;
        if (along >= -kPositionTol && along <= length + kPositionTol && onAxis.distanceTo(p) <= 1e-4 * std::max(1.0, length)) {
            station = onAxis;
            break;
        }
    }
    ads_point from;
    KoordtransWCS_UCS(station, from);
    ads_point picked;
    if (acedGetPoint(from, (L"\r\n" + nvkTubeplanText(L"Richtung zeigen")).c_str(), picked) != RTNORM) return false;
    const AcGeVector3d towards = KoordtransUCS_WCS(picked) - station;
    if (towards.length() < 1e-9) return false;
    branch = towards.normal();
    return true;
}

// The station of each line: where the cross-section plane through T meets its axis.
bool stationOf(const nvkRoutePipe& p, const AcGePoint3d& t, const AcGeVector3d& normal, AcGePoint3d& station)
{
    double along = 0.0;
    if (!meet(p.start, p.dir, t, normal, along)) return false;
    if (along < 0.0 || along > p.start.distanceTo(p.end)) return false;
    station = p.start + p.dir * along;
    return true;
}

void finish(const nvkRouteSelection& route, const std::vector<LineParts>& lines, nvkPipeConstructData& data)
{
    AcDbObjectIdArray pipeRecords, bendRecords;
    for (const nvkRoutePipe& p : route.pipes) {
        pipeRecords.append(p.pipeRecord);
        bendRecords.append(p.bend90);
    }
    nvkDbConnectedObject* start = nullptr;
    if (acdbOpenObject(start, lines.front().startPart, AcDb::kForRead) == Acad::eOk) {
        if (const NvkAnschluss* port = start->getAnschluss(lines.front().startPort))
            data.setBasicData(kItemRoutePipes, *port, lines.front().startPart, lines.front().startPort, false,
                              pipeRecords, bendRecords, route.referenceEdge);
        start->close();
    }
    for (std::size_t i = 1; i < lines.size(); ++i) data.previousParts.append(lines[i].startPart);
}

bool plainTees(const nvkRouteSelection& route, const AcGePoint3d& t, const AcGeVector3d& b, nvkPipeConstructData& data)
{
    const AcGeVector3d section = b.crossProduct(route.lateral).normal();
    std::vector<LineParts> lines(route.pipes.size());
    for (std::size_t i = 0; i < route.pipes.size(); ++i) {
        AcGePoint3d station;
        if (!stationOf(route.pipes[i], t, section, station)) return false;
        if (!layOutTee(route.pipes[i], station, b, lines[i])) return false;
    }
    drawLines(lines);
    finish(route, lines, data);
    return true;
}

bool bypass(const nvkRouteSelection& route, const AcGePoint3d& t, AcGeVector3d b, nvkPipeConstructData& data)
{
    for (const nvkRoutePipe& p : route.pipes) {
        if (p.bend45.isNull()) {
            nvkJigMessage(L"Verbindung konnte nicht hergestellt werden. Keine passendes T-Stück wurde gefunden!");
            return false;
        }
    }
    NvkKeyWordManager keywords(true);
    keywords.init(CString((std::wstring(NKWM::GetContextMenuHint().GetString()) + nvkTubeplanText(kBypassMenu)).c_str()),
                  false);
    const std::wstring answer = keywords.getCommandFromContextMenu(1).GetString();
    if (answer != L"Oben" && answer != L"Unten") return false;

    const nvkRoutePipe& first = route.pipes.front();
    const AcGeVector3d dir = first.dir;
    b = b.dotProduct(route.lateral) >= 0.0 ? route.lateral : -route.lateral;
    const AcGeVector3d routeNormal = dir.crossProduct(b).normal();
    // The side of the bypass: the higher of the two reference planes for "Oben".
    AcGeVector3d up = routeNormal.z >= 0.0 ? routeNormal : -routeNormal;
    const AcGeVector3d side = answer == L"Oben" ? up : -up;
    const AcGePoint3d reference = t + side * 10000.0;

    // The bypass level: beside the line nearest the reference plane, clear of its insulation.
    AcGePoint3d level;
    double nearest = 1e300;
    for (const nvkRoutePipe& p : route.pipes) {
        const AcGePoint3d s = p.mid + side * (p.outerDiameter + 2.0 * p.thickness);
        const double d = std::abs((reference - s).dotProduct(routeNormal));
        if (d < nearest) {
            nearest = d;
            level = s;
        }
    }
    // The outermost line on the branch side, and the end plane just beyond it.
    const AcGePoint3d far = t - b * 1000000.0;
    std::size_t outer = 0;
    for (std::size_t i = 1; i < route.pipes.size(); ++i)
        if (route.pipes[i].mid.distanceTo(far) > route.pipes[outer].mid.distanceTo(far)) outer = i;
    const AcGePoint3d endPoint = route.pipes[outer].mid + b * (2.0 * route.pipes[outer].thickness);
    AcGeVector3d r = b;
    r.rotateBy(kPi / 4, dir);
    double hit = 0.0;
    if (!meet(t, r, reference, routeNormal, hit) || hit <= 0.0) {
        r = b;
        r.rotateBy(-kPi / 4, dir);
    }

    std::vector<LineParts> lines(route.pipes.size());
    double along = 0.0;
    for (std::size_t j = 0; j < route.pipes.size(); ++j) {
        const nvkRoutePipe& p = route.pipes[j];
        along += p.spacing;
        AcGePoint3d station;
        if (!stationOf(p, t, dir, station)) return false;
        station += p.dir * along;
        if ((station - p.start).dotProduct(p.dir) > p.start.distanceTo(p.end)) return false;
        if (!layOutTee(p, station, j == outer ? b : r, lines[j])) return false;
        if (j != outer && !layOutBypass(lines[j], r, b, side, level, endPoint, routeNormal)) return false;
    }
    drawLines(lines);
    finish(route, lines, data);
    return true;
}

}  // namespace

bool nvkRouteTeeConnection(nvkRouteSelection& route, nvkPipeConstructData& data)
{
    if (route.pipes.empty()) return false;
    for (const nvkRoutePipe& p : route.pipes) {
        if (p.teeRecord.isNull()) {
            nvkJigMessage(L"Verbindung konnte nicht hergestellt werden. Keine passendes T-Stück gefunden!");
            return false;
        }
    }
    AcGePoint3d station;
    AcGeVector3d branch;
    if (!askStationAndDirection(route, station, branch)) return false;
    const AcGeVector3d outOfPlane = route.lateral.crossProduct(route.pipes.front().dir);
    if (outOfPlane.length() > 1e-12 && branch.isParallelTo(outOfPlane.normal())) return plainTees(route, station, branch, data);
    return bypass(route, station, branch, data);
}
