// Take-over of a reducer from a changed neighbour: new table and row for the neighbour's
// size, connection-type check, reference edge, insulation and position.
#include <cmath>

#include "AcDbObjectPointer.h"
#include "AcGeLine3d.h"
#include "connectedObjectModifyFlags.h"
#include "nvkDbUebergang.h"
#include "nvkDbUebergangDataDict.h"
#include "nvkIsoThicknessManager.h"
#include "nvkPipesModule.h"
#include "nvkBezug.h"
#include "sformat.h"

namespace {

constexpr double kEps = 1e-10;

}  // namespace

int nvkDbUebergang::takeOverNeighbourChange(const connectedObjectModifyFlags& flags, nvkDbConnectedObject* other,
                                            const NvkAnschlussBauteilData* otherPortData, std::wstring& message)
{
    // The neighbour's port is the one joined to an own port of this part.
    const NvkAnschluss* otherPort = nullptr;
    if (other && otherPortData) {
        for (int c = 0; c < anschlussAnzahl(true) && !otherPort; ++c) {
            const NvkAnschluss* own = getAnschluss(c);
            if (own && own->getConBauteilId() == other->objectId() && !other->objectId().isNull()) {
                otherPort = other->getAnschluss(own->getConAnsNr());
            }
        }
    }
    if (!otherPort) return takeOverFromNeighbour(flags, other, nullptr, message);
    // The caller's data win over the stored port (a change not yet written to it).
    NvkAnschluss changed = *otherPort;
    changed.setData(*otherPortData);
    return takeOverFromNeighbour(flags, other, &changed, message);
}

int nvkDbUebergang::takeOverFromNeighbour(const connectedObjectModifyFlags& flags, nvkDbConnectedObject* other,
                                          const NvkAnschluss* otherPort, std::wstring& message)
{
    assertWriteEnabled();
    recordGraphicsModified(true);
    // 1. Switches that need the neighbour's port.
    const bool needsPort = flags.position || flags.dimension || flags.isostaerke || flags.druck || flags.bezug;
    if ((needsPort && !otherPort) || !other) return 0;

    // 2. The table for the change.
    double pressure = getSystemDruckAt(0);
    double nominalPressure = 0.0;
    AcDbObjectId tableId = getPartDictId();
    const NvkAnschlussBauteilData noData;
    if (!findDataDictForChange(flags, other, otherPort ? otherPort->data() : noData, message, pressure,
                               nominalPressure, tableId)) {
        return 0;
    }

    // 3. The sizes.
    const int c = otherPort ? otherPort->getConAnsNr() : 0;
    double dn1 = getDimValue1();
    double dn2 = getDimValue2();
    if (flags.dimension && otherPort) {
        const double dn = otherPort->getDn();
        if (m_art == kFlanschdichtung) {
            dn1 = dn;
            dn2 = dn;
        } else if (c == 0) {
            dn1 = dn;
        } else {
            dn2 = dn;
        }
    }

    // 4.-6. The row.
    AcDbObjectId rowId;
    {
        AcDbObjectPointer<nvkDbUebergangDataDict> table(tableId, AcDb::kForRead);
        if (table.openStatus() != Acad::eOk) return 0;
        const int levels = table->getLeveldataCount();
        if (levels == 1) rowId = table->getAt(dn1);
        else if (levels == 2) rowId = table->getAt(dn1, dn2);
        if (rowId.isNull()) {
            // A reducer of equal sizes no longer reduces: it goes. One that still reduces
            // stays, even when its table lacks the row, so its neighbours keep their partner.
            if ((m_art == kKonzentrisch || m_art == kExzentrisch) && std::fabs(dn1 - dn2) <= kEps) {
                table.close();
                erase(true);
                return 1;
            }
            message = sformat(nvkPipesTranslate(L"Kein Uebergang mit passender Dimension (DN %.0f/DN %.0f) vorhanden.")
                                  .c_str(),
                              dn1, dn2);
        } else if (otherPort) {
            const int v = otherPort->getVerbindungsTyp();
            const int own = table->getVerbindungstypAt(c == 0 ? nvkDbPipeBaseDataDict::kPortA
                                                              : nvkDbPipeBaseDataDict::kPortE);
            if ((c == 0 || c == 1) && !NvkAnschlussBauteilData::fitsVerbindungstyp(own, v)) {
                rowId = AcDbObjectId();
                message = nvkPipesTranslate(L"Verbindungstyp der Bauteile unpassend.");
            }
        }
    }
    if (rowId.isNull()) return 0;

    // 7. Reference edge.
    if (flags.bezug && otherPort && (c == 0 || c == 1)) {
        const NvkAnschluss* own = getAnschluss(c);
        const int t = other->getBezugTypeAt(own->getConAnsNr());
        const int translated = nvkBezug::translate(otherPort->getXVec(), otherPort->getYVec(), own->getXVec(),
                                                         own->getYVec(), t);
        setBezugFromNeighbour(c, translated);
    }

    // 8. The new row.
    changeRowKeepingPosition(rowId);
    setSystemDruckAt(0, pressure);

    // 9. Insulation. The neighbour's port that faces own port c; for a port number this part
    // does not have, the neighbour's port joined to this part. The description and the record
    // are taken over whichever port it is; only the thicknesses belong to ports 0 and 1.
    if (flags.isoDictRec || flags.isostaerke) {
        const NvkAnschluss* facingOwn = (c == 0 || c == 1) ? getAnschluss(c) : nullptr;
        for (int k = 0; k < anschlussAnzahl(true) && !facingOwn; ++k) {
            const NvkAnschluss* own = getAnschluss(k);
            if (own && !other->objectId().isNull() && own->getConBauteilId() == other->objectId()) facingOwn = own;
        }
        double t = 0.0;
        AcDbObjectId isoRecId;
        std::wstring description;
        if (facingOwn && nvkDbPipeBaseObject::findIsoDataAmAnschluss(other, facingOwn->getConAnsNr(), t,
                                                                     isoRecId, description)) {
            if (flags.isostaerke && (c == 0 || c == 1)) {
                const bool sameDn = std::fabs(m_port0.getDn() - m_port1.getDn()) <= kEps;
                if (c == 0) {
                    double t1 = sameDn ? t : m_isostaerke1;
                    if (!sameDn && !description.empty()) {
                        t1 = nvkIsoThicknessManager::instance()->calcThicknessFor(description, m_port1.getDn());
                    }
                    applyIsostaerke(t, t1);
                } else {
                    double t0 = sameDn ? t : m_isostaerke0;
                    if (!sameDn && !description.empty()) {
                        t0 = nvkIsoThicknessManager::instance()->calcThicknessFor(description, m_port0.getDn());
                    }
                    applyIsostaerke(t0, t);
                }
            }
            setIsoDescription(description);
            if (flags.isoDictRec || getIsoDictRecId().isNull()) setIsoDictRecId(other->getIsoDictRecId());
        }
    }

    // 10. Position.
    if (otherPort) {
        const AcGePoint3d own = c == 0 ? m_startPoint : m_endPoint;
        AcGeVector3d offset(0.0, 0.0, 0.0);
        if (c == 0 || c == 1) {
            if (flags.position) {
                offset = otherPort->getPosition() - own;
            } else {
                const AcGeLine3d line(otherPort->getPosition(), otherPort->getNormal());
                offset = line.closestPointTo(own) - own;
            }
        }
        transformBy(AcGeMatrix3d::translation(offset));
    }
    return 1;
}
