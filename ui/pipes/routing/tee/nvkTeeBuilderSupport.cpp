/*
 * Helpers for building tee connections: they create bends and tees from existing parts, search for
 * adapter chains between two ports, and place parts against each other. Parts come back as raw
 * pointers that the caller must take over. A coupling is typically probed once, then cloned into
 * place, and the next part is shifted onto its outlet.
 */
#include "nvkTeeBuilderSupport.h"

#include "AcGeLine3d.h"
#include "nvk3dBaseConstructData.h"
#include "nvkDbBogen.h"
#include "nvkDbTStueck.h"
#include "nvkDbUebergang.h"
#include "nvkUebergangSearch.h"

nvkDbBogen* nvkNewBend(const nvkDbBaseObject* from)
{
    auto* bend = new nvkDbBogen();
    if (from) {
        bend->setPropertiesFrom(from, true);
        bend->setObjZeinh(from->objZeinh());
        // A bend made from a tee continues its branch, so both ends take the pressure of the tee's
        // branch port; one made from a bend copies end by end.
        if (auto* tee = nvkDbTStueck::cast(from)) {
            bend->setSystemDruckAt(0, tee->getSystemDruckAt(nvkDbTStueck::kPortT));
            bend->setSystemDruckAt(1, tee->getSystemDruckAt(nvkDbTStueck::kPortT));
        } else if (auto* other = nvkDbBogen::cast(from)) {
            bend->setSystemDruckAt(0, other->getSystemDruckAt(0));
            bend->setSystemDruckAt(1, other->getSystemDruckAt(1));
        }
    }
    return bend;
}

nvkDbTStueck* nvkNewTee(const nvkDbTStueck* templateTee, const AcGePoint3d& axisPoint, const AcGeVector3d& reference)
{
    auto* tee = new nvkDbTStueck();
    tee->setPropertiesFrom(templateTee, true);
    tee->setObjZeinh(templateTee->objZeinh());
    for (int i = 0; i < 3; ++i) tee->setSystemDruckAt(i, templateTee->getSystemDruckAt(i));
    tee->setDataWithAxisPoint(templateTee->getPartRecId(), axisPoint, templateTee->runDirection(), reference, 0.0);
    return tee;
}

// The chain grows only on success, and its new entries then belong to the caller. A failed search
// deletes its partial result and leaves the chain as it was.
bool nvkChainBetween(nvkEntityArray& chain, const nvkDbConnectedObject* a, int portA, const nvkDbConnectedObject* b,
                     int portB, int slopeActive)
{
    if (!a || !b) return false;
    NvkAnschluss freeEnd;
    int freeEndNumber = -1;
    CString message;
    AcDbObjectId set1 = a->getPartsSetId(), set2 = b->getPartsSetId();
    nvkChainParts found;
    const int ok = findUebergaengeBetweenParts(found, &freeEnd, freeEndNumber, message, b->objZeinh(), a, portA, b,
                                               portB, set1, set2, 2, slopeActive ? 2 : 0, 0);
    if (!ok) {
        deleteEntityArray(found);
        return false;
    }
    for (int i = 0; i < found.length(); ++i) chain.append(found[i]);
    return true;
}

bool nvkChainFromConnection(nvkEntityArray& chain, const nvk3dBaseConstructData* data, const nvkDbConnectedObject* b,
                            int portB, int slopeActive)
{
    if (!data) return false;
    nvkDbConnectedObject* owner = nullptr;
    if (acdbOpenObject(owner, data->connectionOwner, AcDb::kForWrite) != Acad::eOk || !owner) return false;
    const bool ok = nvkChainBetween(chain, owner, data->connectionIndex, b, portB, slopeActive);
    // The owner stays open for the whole search, and is closed whether or not a chain was found.
    owner->close();
    return ok;
}

// Both lines are unbounded, so the meeting point may also lie behind a port.
bool nvkPortLinesMeet(const NvkAnschluss& a, const NvkAnschluss& b, AcGePoint3d& point)
{
    const AcGeLine3d la(a.getPosition(), a.getNormal());
    const AcGeLine3d lb(b.getPosition(), b.getNormal());
    return la.intersectWith(lb, point, NvkAnschluss::getTol());
}

int nvkFartherPort(const nvkDbConnectedObject* part, const AcGePoint3d& point)
{
    const double d0 = part->getAnschluss(0)->getPosition().distanceTo(point);
    const double d1 = part->getAnschluss(1)->getPosition().distanceTo(point);
    // On a tie port 1 wins: distances 5 and 3 give 0, 4 and 4 give 1.
    return d0 > d1 ? 0 : 1;
}

AcGeVector3d nvkUpFor(const AcGePoint3d& start, const AcGePoint3d& end)
{
    const AcGeVector3d dir = end - start;
    // A vertical direction cannot use Z as its up vector, so X replaces it.
    return dir.isParallelTo(AcGeVector3d::kZAxis) ? AcGeVector3d::kXAxis : AcGeVector3d::kZAxis;
}

// The coupling pointer must be initialised before the first call: one already set is kept, and the
// new chain is just discarded.
void nvkProbeCoupling(nvkDbConnectedObject* from, nvkDbConnectedObject* probe, int slopeActive,
                      nvkDbUebergang*& coupling)
{
    nvkEntityArray chain;
    if (nvkChainBetween(chain, from, 1, probe, 0, slopeActive) && !coupling) {
        for (int i = 0; i < chain.length(); ++i) {
            if (auto* found = nvkDbUebergang::cast(chain[i])) {
                coupling = found;
                // Emptying the slot keeps the cleanup below from deleting the coupling, which now
                // belongs to the caller.
                chain[i] = nullptr;
                break;
            }
        }
    }
    deleteEntityArray(chain);
}

nvkDbUebergang* nvkPlaceCoupling(const nvkDbUebergang* coupling, const AcGePoint3d& at, const AcGeVector3d& dir,
                                 const AcGeVector3d& normal)
{
    // Working on a clone leaves the probed coupling reusable for further placements.
    auto* placed = nvkDbUebergang::cast(nvkCloneEntity(coupling));
    if (!placed) return nullptr;
    placed->setDataWithStartPoint(coupling->getPartRecId(), at, dir, normal, 0.0);
    return placed;
}

void nvkMoveOntoOutlet(AcDbEntity* part, const nvkDbUebergang* coupling)
{
    // The cast is unchecked, so the part must be a connected object. It is only shifted, not
    // turned: outlet at x = 10 and port 0 at x = 4 move it by 6.
    auto* connected = static_cast<nvkDbConnectedObject*>(part);
    nvkMoveEntity(part, coupling->getAnschluss(1)->getPosition() - connected->getAnschluss(0)->getPosition());
}
