// The parts the routing engine asks the automatic connection for: a bend at a port, an offset
// of two bends onto a line, the join of two ports, and the bend made from the job's data.
#include <cmath>
#include <numbers>

#include "AcDbObjectPointer.h"
#include "AcGeMatrix3d.h"
#include "GeometryConstants.h"
#include "NvkAnschluss.h"
#include "NvkAnschlussBauteilData.h"
#include "SolidbaseDbData.h"
#include "nvkDbBogen.h"
#include "nvkDbPipeBaseDataDict.h"
#include "nvkDbPipeBaseObject.h"
#include "nvkBezug.h"
#include "nvkDbRohr.h"
#include "nvkPartCreation.h"
#include "nvkPartsDataDict.h"
#include "nvkPartsSet.h"
#include "nvkPipeAutoConnect.h"
#include "nvkUebergangSearch.h"

namespace {

// Falls back to 1.0 when there is no SolidbaseDbData instance, so a size multiplied by it stays as
// it is.
double unitFactor()
{
    SolidbaseDbData* data = SolidbaseDbData::instance();
    return data ? data->zeinh() : 1.0;
}

// Deletes just the parts without an object id; a part with an id is owned by the drawing database.
// The three callbacks call this first, so parts of an earlier attempt neither leak nor mix with
// the new result.
void clearParts(nvkAutoConnectPartArray& parts)
{
    for (nvkDbConnectedObject* part : parts) {
        if (part && part->objectId().isNull()) delete part;
    }
    parts.removeAll();
}

void deleteChain(nvkChainParts& chain)
{
    for (AcDbEntity* entity : chain) {
        if (entity && entity->objectId().isNull()) delete entity;
    }
    chain.removeAll();
}

// Loads the jig's bend tables once: the "Boegen" tables of the first parts set for the
// pressure, the last used one first.
void loadBendTables(nvkPipeAutoConnect* jig)
{
    if (jig->bendTablesLoaded) return;
    // Set before the open, so a parts set that cannot be read is not tried again for this job;
    // createAutoConnectBend then has no table to search.
    jig->bendTablesLoaded = true;
    AcDbObjectPointer<nvkPartsSet> set(jig->firstPartsSet, AcDb::kForRead);
    if (set.openStatus() != Acad::eOk) return;
    set->getDataDicts(L"Boegen", jig->pressure, jig->bendTables);
    const AcDbObjectId lastUsed = set->getLruDictFor(L"Boegen");
    const int at = jig->bendTables.find(lastUsed);
    // Index 0 is in place already, and a negative index means the last used table is not among
    // those for this pressure; both leave the order alone.
    if (at > 0) {
        jig->bendTables.removeAt(at);
        jig->bendTables.insertAt(0, lastUsed);
    }
}

// Returns which end of the table's parts, 0 or 1, fits the port's connection type. End 0 wins when
// both fit and is also the answer when neither does, so a mismatch does not rule a table out.
int orientationFor(const nvkPartsDataDict* table, int connectionType)
{
    const auto* pipeTable = nvkDbPipeBaseDataDict::cast(table);
    if (!pipeTable) return 0;
    if (NvkAnschlussBauteilData::fitsVerbindungstyp(pipeTable->getVerbindungstypAt(0), connectionType)) return 0;
    if (NvkAnschlussBauteilData::fitsVerbindungstyp(pipeTable->getVerbindungstypAt(1), connectionType)) return 1;
    return 0;
}

// Gives a chain part the job's display and insulation data.
void takeJobData(nvkPipeAutoConnect* jig, AcDbEntity* entity)
{
    auto* part = nvkDbPipeBaseObject::cast(entity);
    if (!part) return;
    setDisplayPropsOf(part, jig->colour, jig->layer, jig->linetype, jig->lineWeight, jig->pressure);
    part->setSystemDruckAt(0, jig->pressure);
    part->setSystemDruckAt(1, jig->pressure);
    part->setIsoDescription(jig->isoText);
    part->setIsoDictRecId(jig->isoRecord);
    auto* pipe = nvkDbRohr::cast(entity);
    if (!pipe) return;
    pipe->setIsostaerke(jig->isoThickness);
    // The setter only stores the thickness; the chain search placed the pipe with its own, so
    // its reference edge is laid again (by way of the axis, which stays) on the job's insulation.
    const int type = pipe->getBezugTypeAt(0);
    // A pipe laid by its axis does not shift with the insulation, so nothing has to be laid again.
    if (type == kBezugAchse) return;
    pipe->setBezugAt(0, kBezugAchse);
    pipe->setBezugAt(0, type);
}

// Moves the end of a straight pipe at `port` by `shift` (end point for port 1, start for 0).
bool moveRunEnd(nvkDbConnectedObject* pipe, int port, const AcGeVector3d& shift)
{
    const NvkAnschluss* end = pipe->getAnschluss(port);
    if (!end) return false;
    // A gap of zero counts as success without touching the pipe.
    if (shift.length() < 1e-12) return true;
    const AcGePoint3d target = end->getPosition() + shift;
    return (port == 1 ? pipe->moveEndPoint(target) : pipe->moveStartPoint(target)) != 0;
}

}  // namespace

// Builds a bend that is not yet in the database from the best table row; the caller owns it. The
// angle is in radians, direction and normal must be perpendicular, and null means bad input, no
// usable row or a failed set-up. Unless exact is set, the row may be for a neighbouring angle.
nvkDbBogen* createAutoConnectBend(nvkPipeAutoConnect* jig, double dn, double angle, const AcGePoint3d& point,
                                  const AcGeVector3d& direction, const AcGeVector3d& normal, int connectionType,
                                  int exact)
{
    if (!jig || !direction.isPerpendicularTo(normal)) return nullptr;
    loadBendTables(jig);
    const double degrees = angle * 180.0 / kPi;
    if (degrees < 5.0 - kTol || degrees > 180.0 + kTol) return nullptr;

    AcDbObjectId bestRow;
    int bestOrientation = 0;
    double bestDifference = 1e300;
    // Strictly smaller wins, so of two equally distant rows the one from the earlier table stays,
    // which favours the last used table.
    auto offer = [&](AcDbObjectId row, double difference, int orientation) {
        if (row.isNull() || difference >= bestDifference) return;
        bestRow = row;
        bestDifference = difference;
        bestOrientation = orientation;
    };
    for (AcDbObjectId tableId : jig->bendTables) {
        AcDbObjectPointer<nvkPartsDataDict> table(tableId, AcDb::kForRead);
        if (table.openStatus() != Acad::eOk) break;
        const int orientation = orientationFor(table.object(), connectionType);
        const int levels = table->getLeveldataCount();
        // A one-level table is keyed by dn alone, so its row counts as difference 0 and beats an
        // approximate row from an earlier table. The search ends here even if dn has no row.
        if (levels == 1) {
            offer(table->getAt(dn), 0.0, orientation);
            break;
        }
        if (levels != 2) continue;
        const AcDbObjectId exactRow = table->getAt(dn, degrees);
        if (!exactRow.isNull()) {
            offer(exactRow, 0.0, orientation);
            break;
        }
        if (exact) break;
        std::vector<double> angles;
        table->getL2DataArray(dn, angles);
        double nearest = 0.0;
        double difference = 1e300;
        // Example: 75 degrees wanted, 45 and 90 in the table. The differences are 30 and 15, so 90
        // is offered with 15; a later table with 70 would replace it with 5. Rows 35 degrees or
        // more away are not offered.
        for (double a : angles) {
            if (std::abs(a - degrees) < difference) {
                difference = std::abs(a - degrees);
                nearest = a;
            }
        }
        if (difference < 35.0) offer(table->getAt(dn, nearest), difference, orientation);
    }
    if (bestRow.isNull()) return nullptr;
    auto* bend = new nvkDbBogen();
    const int placed = initNewBogen(bend, unitFactor(), jig->colour, jig->layer, jig->linetype, jig->lineWeight,
                                    jig->pressure, bestOrientation, bestRow, 4, jig->isoText, jig->isoThickness,
                                    jig->isoRecord, 1, point, direction, normal, angle);
    if (!placed) {
        delete bend;
        return nullptr;
    }
    return bend;
}

// Hands the new bend over to parts; on 0 the array is unchanged.
int appendAutoConnectBend(nvkPipeAutoConnect* jig, nvkAutoConnectPartArray& parts, double dn, double angle,
                          const AcGePoint3d& point, const AcGeVector3d& direction, const AcGeVector3d& normal,
                          int connectionType, int exact)
{
    nvkDbBogen* bend = createAutoConnectBend(jig, dn, angle, point, direction, normal, connectionType, exact);
    if (!bend) return 0;
    parts.append(bend);
    return 1;
}

int autoConnectBendCallback(const NvkAnschluss& port, const AcGeVector3d& direction, const AcGePoint3d& point,
                            nvkAutoConnectPartArray& parts, int& firstIndex, int& secondIndex, void*)
{
    clearParts(parts);
    nvkPipeAutoConnect* jig = nvkPipeAutoConnect::current();
    if (!jig || direction.length() < 1e-12) return 0;
    const AcGeVector3d n = port.getNormal().normal();
    const AcGeVector3d d = direction.normal();
    // The axis of the turn; with n x d the angle lies between 0 and 180 degrees. For parallel
    // vectors that product is zero and the port's Y vector stands in: equal directions give 0 and
    // are refused below, opposite ones give a 180 degree bend.
    const AcGeVector3d reference = n.isParallelTo(d) ? port.getYVec().normal() : n.crossProduct(d).normal();
    const double angle = n.angleTo(d, reference);
    if (angle < 5.0 * kPi / 180.0 - kTol || angle > kPi + kTol) return 0;
    // reference x n lies in the plane of the bend on the side of d. Example: n = X and d = Y give
    // reference = Z, 90 degrees and the normal Z x X = Y.
    nvkDbBogen* bend = createAutoConnectBend(jig, port.getDn(), angle, point, n, reference.crossProduct(n).normal(),
                                             port.getVerbindungsTyp(), 0);
    if (!bend) return 0;
    parts.append(bend);
    firstIndex = 0;
    secondIndex = 1;
    return 1;
}

namespace {

// The chain from the first bend's port 1 to the second bend's port 0; on success the output is
// first bend, chain, second bend.
bool closeOffset(nvkPipeAutoConnect* jig, nvkDbBogen* first, nvkDbBogen* second, nvkAutoConnectPartArray& parts)
{
    nvkChainParts chain;
    NvkAnschluss freeEnd;
    int freeNumber = -1;
    CString message;
    AcDbObjectId set1 = jig->firstPartsSet;
    AcDbObjectId set2 = jig->secondPartsSet;
    // On failure just the chain is deleted: first and second still belong to the caller. After
    // success they are handed on through parts.
    if (!findUebergaengeBetweenParts(chain, &freeEnd, freeNumber, message, unitFactor(), first, 1, second, 0, set1,
                                     set2, 2, 0, 0)) {
        deleteChain(chain);
        return false;
    }
    parts.append(first);
    for (AcDbEntity* entity : chain) {
        if (auto* part = nvkDbConnectedObject::cast(entity)) {
            takeJobData(jig, part);
            parts.append(part);
        } else {
            delete entity;
        }
    }
    parts.append(second);
    return true;
}

}  // namespace

// Brings the route onto a line with two bends and a chain between them. The line may run parallel
// or at right angles to the port's direction; other angles give 0. Both layouts try bends from 90
// down to 15 degrees in steps of 15, and the first pair that closeOffset can join wins.
int autoConnectOffsetCallback(const NvkAnschluss& port, const AcGeLine3d& line, nvkAutoConnectPartArray& parts,
                              int& firstIndex, int& secondIndex, void*)
{
    clearParts(parts);
    nvkPipeAutoConnect* jig = nvkPipeAutoConnect::current();
    if (!jig) return 0;
    const AcGeVector3d n = port.getNormal().normal();
    const AcGePoint3d p = port.getPosition();
    const AcGeVector3d lineDir = line.direction();
    const AcGeTol& tol = NvkAnschluss::getTol();
    const double dn = port.getDn();
    const int type = port.getVerbindungsTyp();
    if (n.isParallelTo(lineDir, tol)) {
        const AcGePoint3d foot = line.closestPointTo(p);
        const double d = p.distanceTo(foot);
        if (d < tol.equalPoint()) return 0;
        const AcGeVector3d u = (foot - p).normal();
        // The share of the difference along n drops out of the product, so k is perpendicular to
        // the plane of port and line wherever pointOnLine lies.
        const AcGeVector3d k = n.crossProduct(line.pointOnLine() - p);
        if (k.length() < 1e-12) return 0;
        const AcGeLine3d portAxis(p, n);
        for (int step = 0; step < 6; ++step) {
            const double a = kPi / 2.0 - step * kPi / 12.0;
            nvkDbBogen* first = createAutoConnectBend(jig, dn, a, p, n, u, type, 0);
            if (!first) continue;
            const NvkAnschluss* out = first->getAnschluss(1);
            // Each of the two equal bends may use at most half the offset. With d = 200, a bend
            // whose outlet is 130 off the port's axis is skipped and the next smaller angle tried.
            if (!out || portAxis.distanceTo(out->getPosition()) > d / 2.0 + kTol) {
                delete first;
                continue;
            }
            auto* second = nvkDbBogen::cast(first->clone());
            if (!second) {
                delete first;
                continue;
            }
            // Read from the bend, not taken from a, since the row may be just the nearest one and
            // the placement must fit the real angle.
            const double bendAngle = first->angle();
            const AcGeVector3d outNormal = out->getNormal().normal();
            // The first turn lines the copy's inlet up with the first bend's outlet; the half turn
            // about that direction makes it bend back, so it leaves parallel to n.
            second->transformBy(AcGeMatrix3d::rotation(bendAngle, k.normal(), p));
            second->transformBy(AcGeMatrix3d::rotation(kPi, outNormal, p));
            // c is the sine of the bend's angle, and d / c the way along the slant that gains d
            // sideways. Example: d = 100 and 30 degrees give c = 0.5 and a shift of 200.
            const double c = std::cos(kPi / 2.0 - bendAngle);
            if (std::abs(c) > 1e-12) second->transformBy(AcGeMatrix3d::translation(outNormal * (d / c)));
            if (closeOffset(jig, first, second, parts)) {
                firstIndex = 0;
                secondIndex = 1;
                return 1;
            }
            delete first;
            delete second;
        }
        return 0;
    }
    if (!n.isPerpendicularTo(lineDir, tol)) return 0;
    const AcGePoint3d q = line.pointOnLine();
    const AcGePoint3d foot = line.closestPointTo(p);
    const double d = p.distanceTo(foot);
    if (d < tol.equalPoint() || p.distanceTo(q) < tol.equalPoint()) return 0;
    const AcGeVector3d m = (q - p).normal();
    const AcGeVector3d c = (foot - p).normal();
    AcGeVector3d k = n.crossProduct(m);
    if (k.length() < 1e-12) return 0;
    k = k.normal();
    const double w = n.angleTo(m, k);
    const double A = m.angleTo(lineDir, c);
    const double B = n.angleTo(lineDir, m);
    // Holds when q is the foot point, as both angles are then 90 degrees. Example: port at the
    // origin with n = X, line along Y through (0, 0, 300): m = c = Z and w = A = 90.
    if (std::abs(A + w - kPi) > kTol) return 0;
    // B is 90 or 270 degrees and tells to which side the line runs. In the example it is 90, so
    // the axis is -n; a line along -Y gives 270 and n.
    const AcGeVector3d turnAxis = B > kPi ? n : -n;
    for (int i = 0; i < 6; ++i) {
        const double a1 = kPi / 2.0 - i * kPi / 12.0;
        nvkDbBogen* first = createAutoConnectBend(jig, dn, a1, p, n, c, type, 0);
        if (!first) continue;
        for (int j = 0; j < 6; ++j) {
            const double a2 = kPi / 2.0 - j * kPi / 12.0;
            // An earlier a2 may have shifted and turned the first bend, so it is set back to the
            // port before each new pairing.
            first->setDataWithAxisPoint(first->getPartRecId(), p, n, c, first->angle());
            const double alpha1 = first->angle();
            nvkDbBogen* second = createAutoConnectBend(jig, dn, a2, q, m, lineDir, type, 0);
            if (!second) continue;
            const double alpha2 = second->angle();
            // Turning the first bend by beta about n makes its outlet meet the line's direction at
            // exactly alpha2. Example: 60 and 60 degrees give 0.5 / 0.866 = 0.577 and beta = 35.3
            // degrees.
            const double s = std::sin(kPi / 2.0 - alpha2) / std::sin(alpha1);
            // With 45 and 30 degrees s is 0.866 / 0.707 = 1.22: together they turn 75 degrees at
            // most, too little for the right angle, and asin has no result.
            if (!(s > -1.0 && s < 1.0)) {
                delete second;
                continue;
            }
            const double beta = std::asin(s);
            // gamma is the slant's angle to n as seen along the line, and length how far the first
            // bend moves back so that the slant gains d. For 60 and 60 degrees and d = 300,
            // tan(gamma) is 0.816 * 1.732 = 1.414 and length is 212.
            const double gamma = std::atan(std::cos(beta) * std::sin(alpha1) / std::cos(alpha1));
            const double length = d / std::tan(gamma);
            const AcGePoint3d pPrime = p - n * length;
            first->transformBy(AcGeMatrix3d::translation(-n * length));
            first->transformBy(AcGeMatrix3d::rotation(beta, turnAxis, pPrime));
            // The first turn lays the second bend's outlet along the line, the shift makes room
            // for the slant (367 / 1.732 = 212 in the example), and the last turn tips its inlet
            // towards the first bend.
            second->transformBy(AcGeMatrix3d::rotation(kPi / 2.0 - alpha2, turnAxis, q));
            second->transformBy(AcGeMatrix3d::translation(lineDir * (pPrime.distanceTo(q) / std::tan(alpha2))));
            second->transformBy(AcGeMatrix3d::rotation(kPi / 2.0 - gamma, -lineDir, q));
            if (closeOffset(jig, first, second, parts)) {
                firstIndex = 0;
                secondIndex = 1;
                return 1;
            }
            delete second;
        }
        delete first;
    }
    return 0;
}

// Closes the gap between two ports. Where a port is the end of a straight pipe, that end is moved
// to meet the chain; otherwise the chain has to fill the gap alone. index1 and index3 stay -1; on
// success index2 is the free end's port number, or portA when no search was needed.
int autoConnectJoinCallback(nvkDbConnectedObject* partA, int portA, nvkDbConnectedObject* partB, int portB,
                            int parameter, nvkAutoConnectPartArray& parts, int& index1, int& index2, int& index3,
                            void*)
{
    clearParts(parts);
    index1 = -1;
    index2 = -1;
    index3 = -1;
    nvkPipeAutoConnect* jig = nvkPipeAutoConnect::current();
    if (!jig || !partA || !partB) return 0;
    // moveRunEnd can shift just the two ends, ports 0 and 1; a higher port number on a pipe is
    // treated like a port of a fixed part.
    const bool runA = nvkDbRohr::cast(partA) && portA <= 1;
    const bool runB = nvkDbRohr::cast(partB) && portB <= 1;
    AcDbObjectId set1 = jig->firstPartsSet;
    AcDbObjectId set2 = jig->secondPartsSet;
    nvkChainParts chain;
    NvkAnschluss freeEnd;
    int freeNumber = -1;
    CString message;
    AcGeVector3d shift(0.0, 0.0, 0.0);
    int result = 0;

    if (runA && runB && partA->getPartRecId() == partB->getPartRecId()) {
        // Same row: the first run takes over the second's length.
        const NvkAnschluss* far = partB->getAnschluss(1 - portB);
        nvkDbConnectedObject* beyond = nullptr;
        const bool opened = far && !far->getConBauteilId().isNull() &&
                            acdbOpenObject(beyond, far->getConBauteilId(), AcDb::kForRead) == Acad::eOk;
        bool moved = false;
        if (!opened) {
            // No readable part follows the second pipe, so the first is stretched to its far end:
            // A from 0 to 100 and B from 100 to 250 become A from 0 to 250.
            if (far) moved = moveRunEnd(partA, portA, far->getPosition() - partA->getAnschluss(portA)->getPosition());
            index2 = portA;
        } else {
            if (findUebergaengeBetweenParts(chain, &freeEnd, freeNumber, message, unitFactor(), partA, portA, beyond,
                                            far->getConAnsNr(), set1, set2, 0, 1, 0)) {
                const NvkAnschluss* target = beyond->getAnschluss(far->getConAnsNr());
                if (target) shift = target->getPosition() - freeEnd.getPosition();
                moved = moveRunEnd(partA, portA, shift);
                index2 = freeNumber;
            }
            beyond->close();
        }
        // Hidden, not erased, so that nvkAutoConnectPartsState can show it again when the route is
        // given up.
        if (moved) partB->setVisibility(AcDb::kInvisible);
        result = moved ? 1 : 0;
    } else if (runA) {
        if (findUebergaengeBetweenParts(chain, &freeEnd, freeNumber, message, unitFactor(), partA, portA, partB, portB,
                                        set1, set2, 0, 1, 0)) {
            // Example along one axis: A ends at 1000, the chain laid there ends at 1080 and B's
            // port is at 1500. shift is 420, so A's end moves to 1420 and the chain then reaches
            // 1500.
            shift = partB->getAnschluss(portB)->getPosition() - freeEnd.getPosition();
            result = moveRunEnd(partA, portA, shift) ? 1 : 0;
            index2 = freeNumber;
        }
    } else if (runB) {
        // Searched from B's port so that the chain and B's end move together onto A's port.
        if (findUebergaengeBetweenParts(chain, &freeEnd, freeNumber, message, unitFactor(), partB, portB, partA, portA,
                                        set1, set2, 0, 1, 0)) {
            shift = partA->getAnschluss(portA)->getPosition() - freeEnd.getPosition();
            result = moveRunEnd(partB, portB, shift) ? 1 : 0;
            index2 = freeNumber;
        }
    } else {
        // No end can move here, so shift stays zero and the chain remains where the search put it.
        // The parameters 0, 1 and 2 become the search's modes 2, 0 and 1.
        int lengthMode = 0;
        if (parameter == 0) lengthMode = 2;
        else if (parameter == 1) lengthMode = 0;
        else if (parameter == 2) lengthMode = 1;
        else return 0;  // no other parameter has a meaning
        result = findUebergaengeBetweenParts(chain, &freeEnd, freeNumber, message, unitFactor(), partA, portA, partB,
                                             portB, set1, set2, lengthMode, 1, 0)
                     ? 1
                     : 0;
        index2 = freeNumber;
    }
    if (!result) {
        deleteChain(chain);
        return 0;
    }
    const AcGeMatrix3d move = AcGeMatrix3d::translation(shift);
    for (AcDbEntity* entity : chain) {
        auto* part = nvkDbConnectedObject::cast(entity);
        if (!part) {
            delete entity;
            continue;
        }
        // The chain follows the pipe end by the same vector, or the two would no longer touch.
        if (shift.length() > 1e-12) part->transformBy(move);
        takeJobData(jig, part);
        parts.append(part);
    }
    return 1;
}
