// Take-over of a tee from a changed neighbour: table and row for the neighbour's size, the
// connection-type check of the run ports, reference edge, pressure, insulation and position.
#include <cmath>

#include "AcDbObjectPointer.h"
#include "AcGeLine3d.h"
#include "AcGeMatrix3d.h"
#include "connectedObjectModifyFlags.h"
#include "nvkBezug.h"
#include "nvkDbTStueck.h"
#include "nvkDbTStueckDataDict.h"
#include "nvkPipesModule.h"
#include "sformat.h"

// Takes a neighbour's change into the tee in two stages. The first method finds which neighbour
// port is joined to the tee and lays the caller's data over a copy of it. The second looks up
// table and row for the resulting sizes, and only when a row is found and its connection type fits
// does it change the tee: reference edge, row, pressure, insulation, then position. The result is
// 1 for a take-over and 0 for a refusal; a missing row or an unfitting connection type also sets
// the message. The tee must be open for write.
int nvkDbTStueck::takeOverNeighbourChange(const connectedObjectModifyFlags& flags, nvkDbConnectedObject* other,
                                          const NvkAnschlussBauteilData* otherPortData, std::wstring& message)
{
    // The neighbour's port is the one joined to an own port of the tee.
    const NvkAnschluss* otherPort = nullptr;
    // A free port holds a null partner id, so a neighbour without an id of its own would match it;
    // such a neighbour counts as not joined.
    if (other && otherPortData && !other->objectId().isNull()) {
        for (int k = kPortA; k <= kPortT && !otherPort; ++k) {
            const NvkAnschluss* own = getAnschluss(k);
            if (own->getConBauteilId() == other->objectId()) otherPort = other->getAnschluss(own->getConAnsNr());
        }
    }
    if (!otherPort) return takeOverFromNeighbour(flags, other, nullptr, message);
    // The caller's data win over the stored port (a change not yet written to it).
    NvkAnschluss changed = *otherPort;
    changed.setData(*otherPortData);
    return takeOverFromNeighbour(flags, other, &changed, message);
}

// Works on the port copy it is given, so size and connection type are the announced ones, while
// position and axes are the neighbour's stored ones. Without a port only the table and row steps
// and the pressure run; edge, insulation and position are left out.
int nvkDbTStueck::takeOverFromNeighbour(const connectedObjectModifyFlags& flags, nvkDbConnectedObject* other,
                                        const NvkAnschluss* otherPort, std::wstring& message)
{
    assertWriteEnabled();
    recordGraphicsModified(true);
    // 1. Switches that need the neighbour's port.
    const bool needsPort = flags.dimension || flags.isostaerke || flags.druck || flags.bezug;
    if ((needsPort && !otherPort) || !other) return 0;
    // The neighbour's port names the tee port it is joined to, so k counts the tee's own ports.
    // The 0 without a port is a filler: every use below is guarded by otherPort or ownPort.
    const int k = otherPort ? otherPort->getConAnsNr() : 0;

    // 2. The table for the change.
    double pressure = getSystemDruckAt(0);
    double nominalPressure = 0.0;
    AcDbObjectId tableId = getPartDictId();
    const NvkAnschlussBauteilData noData;
    if (!findDataDictForChange(flags, other, otherPort ? otherPort->data() : noData, message, pressure,
                               nominalPressure, tableId)) {
        return 0;
    }

    // 3. The sizes; an equal run changes both run ports together.
    double dnRunA = getDimValue1();
    double dnRunE = getDimValue2();
    double dnBranch = getDimValue3();
    if (flags.dimension && otherPort) {
        const double dn = otherPort->getDn();
        // Judged on the old sizes, before either is overwritten: 65 at the inlet turns 50/50/40
        // into 65/65/40, but 50/40/32 into 65/40/32.
        const bool equalRun = dnRunA == dnRunE;
        if (k == kPortA) {
            dnRunA = dn;
            if (equalRun) dnRunE = dn;
        } else if (k == kPortE) {
            dnRunE = dn;
            if (equalRun) dnRunA = dn;
        } else if (k == kPortT) {
            dnBranch = dn;
        }
    }

    // 4. The row.
    AcDbObjectId rowId;
    {
        AcDbObjectPointer<nvkDbTStueckDataDict> table(tableId, AcDb::kForRead);
        if (table.openStatus() != Acad::eOk) return 0;
        rowId = table->getAt(dnRunA, dnRunE, dnBranch);
        if (rowId.isNull()) {
            message = sformat(nvkPipesTranslate(L"Kein T-Stück mit passender Dimension (%.0f/%.0f/%.0f) vorhanden.")
                                  .c_str(),
                              dnRunA, dnRunE, dnBranch);
        } else if (otherPort && (k == kPortA || k == kPortE)) {
            // Tee and table number their ports separately, hence the mapping. The branch is not
            // checked.
            const int own = table->getVerbindungstypAt(k == kPortA ? nvkDbPipeBaseDataDict::kPortA
                                                                   : nvkDbPipeBaseDataDict::kPortE);
            if (!NvkAnschlussBauteilData::fitsVerbindungstyp(own, otherPort->getVerbindungsTyp())) {
                rowId = AcDbObjectId();
                message = nvkPipesTranslate(L"Verbindungstyp der Bauteile unpassend.");
            }
        }
    }
    // Both refusals end here, before this method has set edge, row, pressure, insulation or
    // position.
    if (rowId.isNull()) return 0;

    // 5. Reference edge of the part joined at port k.
    const NvkAnschluss* ownPort = otherPort ? getAnschluss(k) : nullptr;
    nvkDbConnectedObject* joined = nullptr;
    bool opened = false;
    if (ownPort) {
        const AcDbObjectId joinedId = ownPort->getConBauteilId();
        // The neighbour is already open through the caller, so it is used as it is; only a part
        // opened here is closed in step 8.
        if (joinedId == other->objectId()) {
            joined = other;
        } else if (!joinedId.isNull() && acdbOpenObject(joined, joinedId, AcDb::kForRead) == Acad::eOk && joined) {
            opened = true;
        } else {
            joined = nullptr;
        }
        if (flags.bezug && joined) {
            const int type = joined->getBezugTypeAt(ownPort->getConAnsNr());
            setBezugAt(k, nvkBezug::translate(otherPort->getXVec(), otherPort->getYVec(), ownPort->getXVec(),
                                              ownPort->getYVec(), type));
        }
    }

    // 6. The new row and the pressure.
    changeRowKeepingPosition(rowId);
    setSystemDruckAt(0, pressure);

    // 7. Insulation from the neighbour's port facing the tee.
    if ((flags.isoDictRec || flags.isostaerke) && ownPort) {
        double found = 0.0;
        AcDbObjectId isoRecId;
        std::wstring description;
        if (findIsoDataAmAnschluss(other, ownPort->getConAnsNr(), found, isoRecId, description)) {
            if (flags.isostaerke) {
                double a = m_isostaerkeA, e = m_isostaerkeE, t = m_isostaerkeT;
                // Compared again on the ports, which now carry the new row's sizes.
                const bool equalRun = m_anschlussA.getDn() == m_anschlussE.getDn();
                if (k == kPortA) {
                    a = found;
                    if (equalRun) e = found;
                } else if (k == kPortE) {
                    e = found;
                    if (equalRun) a = found;
                } else if (k == kPortT) {
                    t = found;
                }
                // A damaged neighbour's thickness is refused: the tee keeps its own and its text.
                if (applyIsostaerke(a, e, t)) setIsoDescription(description);
            }
            // With only the thickness switch set, a record the tee already has stays.
            if (flags.isoDictRec || getIsoDictRecId().isNull()) setIsoDictRecId(isoRecId);
        }
    }

    // 8.
    if (opened) joined->close();

    // 9. Position.
    if (otherPort) {
        // Read after the row change, since another row can shift the ports.
        const AcGePoint3d own = k == kPortA ? startPoint() : (k == kPortE ? endPoint() : branchPoint());
        const AcGePoint3d target = otherPort->getPosition();
        if (flags.position) {
            if (k >= kPortA && k <= kPortT) {
                transformBy(AcGeMatrix3d::translation(target - own));
            } else {
                transformBy(AcGeMatrix3d::kIdentity);
            }
        } else if (k >= kPortA && k <= kPortT) {
            // The foot of the perpendicular on the neighbour's axis: the tee moves across that
            // axis only, and a gap along it remains.
            const AcGePoint3d foot = AcGeLine3d(target, otherPort->getNormal()).closestPointTo(own);
            transformBy(AcGeMatrix3d::translation(foot - own));
        }
    }
    return 1;
}
