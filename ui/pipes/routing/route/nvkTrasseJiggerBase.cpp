/*
 * Keeps the drag set of a route step, one part per line and at most one adapter per line, from
 * loading the definition to handing the parts to the drawing. loadRoute must come first, since it
 * drops the old set and reads the per-line values that applyLineValues uses. joinLineToPart fills
 * the adapter slots, and appendTrasseEntities gives the set to the drawing and sets m_appended,
 * after which clearSet no longer deletes the parts. The recorded ids let eraseStepParts take the
 * step back. Two free functions record and restore the pipe ends around a turn.
 */
#include "nvkTrasseJiggerBase.h"

#include "AcDbDatabase.h"
#include "AcGeMatrix3d.h"
#include "NvkAnschluss.h"
#include "NvkKeyWordManager.h"
#include "nvk3dBaseConstruct.h"
#include "nvk3dBaseConstructData.h"
#include "nvkDbConnectedObject.h"
#include "nvkDbMediumObject.h"
#include "nvkDbPipeBaseObject.h"
#include "nvkDbRohr.h"
#include "nvkJigSettings.h"
#include "nvkTubeplanModule.h"
#include "nvkJigJoining.h"

namespace {
constexpr const wchar_t* kEdgeMenu =
    L"|CMD|<Oben||Bezugskante ist Oberkante Rohr><Achse||Bezugskante ist Achse Rohr>"
    L"<Unten||Bezugskante ist Unterkante Rohr>";

}  // namespace

// A pipe that cannot be opened is left out, so the result may be shorter than the id array. Each
// record carries its pipe's id and must be matched by that, not by index.
std::vector<nvkTrasseTurnData::LineEnd> nvkTrassePipeEnds(const AcDbObjectIdArray& pipes)
{
    std::vector<nvkTrasseTurnData::LineEnd> ends;
    for (int i = 0; i < pipes.length(); ++i) {
        nvkDbConnectedObject* pipe = nullptr;
        if (acdbOpenObject(pipe, pipes[i], AcDb::kForRead) != Acad::eOk) continue;
        nvkTrasseTurnData::LineEnd end;
        end.pipe = pipes[i];
        if (const NvkAnschluss* port = pipe->getAnschluss(1)) {
            end.end = port->getPosition();
            end.partner = port->getConBauteilId();
            end.partnerPort = port->getConAnsNr();
            end.occupied = port->isTemporaryOccupied();
        }
        pipe->close();
        ends.push_back(end);
    }
    return ends;
}

void nvkTrasseRestorePipeEnds(const std::vector<nvkTrasseTurnData::LineEnd>& ends)
{
    for (const nvkTrasseTurnData::LineEnd& end : ends) {
        nvkDbRohr* pipe = nullptr;
        if (acdbOpenObject(pipe, end.pipe, AcDb::kForWrite) != Acad::eOk) continue;
        // Only an end that has moved is written back; the start point and normal stay as the pipe
        // has them now.
        if (!pipe->endPoint().isEqualTo(end.end)) pipe->setGeometry(pipe->startPoint(), end.end, pipe->normal());
        if (NvkAnschluss* port = pipe->getAnschluss(1)) {
            if (end.partner.isNull()) port->clearConnection();
            else port->setConnection(end.partner, end.partnerPort);
            port->setTemporaryOccupied(end.occupied);
        }
        pipe->close();
    }
}

nvkTrasseJiggerBase::~nvkTrasseJiggerBase() { clearSet(); }

void nvkTrasseJiggerBase::clearSet()
{
    // Once appended, the objects belong to the database and deleting them here would destroy them
    // under it, so only the lists are emptied. Null adapter slots are harmless to delete.
    if (!m_appended) {
        for (AcDbEntity* e : m_lineParts) delete e;
        for (AcDbEntity* e : m_adapters) delete e;
    }
    m_lineParts.clear();
    m_adapters.clear();
    m_joinTried.clear();
    // The next set is owned by the jig again.
    m_appended = false;
}

AcGeVector3d nvkTrasseJiggerBase::forcedUpOf(const nvk3dBaseConstructData* data)
{
    // Without step data the result is the zero vector, which means that no up vector is forced.
    return data ? AcGeVector3d(data->value1, data->value2, data->value3) : AcGeVector3d(0, 0, 0);
}

void nvkTrasseJiggerBase::setForcedUp(nvk3dBaseConstructData* data, const AcGeVector3d& up)
{
    data->value1 = up.x;
    data->value2 = up.y;
    data->value3 = up.z;
}

void nvkTrasseJiggerBase::loadRoute()
{
    // This has to run before anything is refilled. It also empties m_adapters and m_joinTried,
    // which joinLineToPart indexes by line, so both need one slot per line again before adapters
    // can be kept.
    clearSet();
    m_appendedIds.clear();
    m_appendedLineIds.clear();
    m_appendedAdapterIds.clear();
    m_entries = nvkParseTrasseDef(nvkJigSettingText(L"TRASSE_DEF", L""));
    m_thicknesses.clear();
    m_materials.removeAll();
    m_pressures.clear();
    getTrassePipeSettings(m_thicknesses, m_materials, m_pressures);
    m_offsets.clear();
}

double nvkTrasseJiggerBase::pressureAt(int p) const
{
    // The -1 stands for "no pressure given", which keeps a real pressure of 0 usable;
    // applyLineValues skips negative values.
    return p >= 0 && p < static_cast<int>(m_pressures.size()) ? m_pressures[p] : -1.0;
}

double nvkTrasseJiggerBase::thicknessAt(int p) const
{
    return p >= 0 && p < static_cast<int>(m_thicknesses.size()) ? m_thicknesses[p] : 0.0;
}

AcDbObjectId nvkTrasseJiggerBase::materialAt(int p) const
{
    return p >= 0 && p < m_materials.length() ? m_materials[p] : AcDbObjectId();
}

void nvkTrasseJiggerBase::applyLineValues(nvkDbConnectedObject* part, const nvkTrasseLineEntry& entry,
                                          bool withInsulation) const
{
    if (auto* medium = nvkDbMediumObject::cast(part)) {
        const double pressure = pressureAt(entry.position);
        // The value arrays are indexed by the entry's position, not by the line's place in the
        // drag set.
        if (pressure >= 0.0) {
            medium->setSystemDruckAt(0, pressure);
            medium->setSystemDruckAt(1, pressure);
        }
        const AcDbObjectId material = materialAt(entry.position);
        const double thickness = thicknessAt(entry.position);
        // Insulation needs both a material and a positive thickness. If either is missing, the
        // part's insulation is left untouched.
        if (withInsulation && !material.isNull() && thickness > 0.0) {
            medium->setIsoDictRecId(material);
            medium->setIsostaerke(thickness);
        }
    }
    const AcDbObjectId layer = nvkTrasseLayerOf(entry);
    if (!layer.isNull()) part->setLayer(layer);
}

void nvkTrasseJiggerBase::appendTrasseEntities()
{
    m_appendedIds.clear();
    // The per-line lists are sized up front with null ids, so their indexes match the lines even
    // where there is no adapter.
    m_appendedLineIds.assign(m_lineParts.size(), AcDbObjectId());
    m_appendedAdapterIds.assign(m_adapters.size(), AcDbObjectId());
    for (std::size_t i = 0; i < m_lineParts.size(); ++i) {
        m_appendedLineIds[i] = nvkAppendToModelSpace(m_lineParts[i]);
        m_appendedIds.push_back(m_appendedLineIds[i]);
    }
    for (std::size_t i = 0; i < m_adapters.size(); ++i) {
        // A line without an adapter adds nothing to m_appendedIds: three lines with one adapter
        // give four ids there, while m_appendedAdapterIds still has one slot per line.
        if (!m_adapters[i]) continue;
        m_appendedAdapterIds[i] = nvkAppendToModelSpace(m_adapters[i]);
        m_appendedIds.push_back(m_appendedAdapterIds[i]);
    }
    // The set belongs to the drawing now (appending deletes what it refuses).
    m_appended = true;
    // The reference line is the first one, and its part stands for the whole step in the base
    // class.
    if (!m_appendedLineIds.empty()) setAppendedId(m_appendedLineIds.front());
}

void nvkTrasseJiggerBase::eraseStepParts()
{
    AcDbObjectIdArray parts;
    if (m_data) {
        for (int i = 0; i < m_data->previousParts.length(); ++i) parts.append(m_data->previousParts[i]);
        for (int i = 0; i < m_data->idList3.length(); ++i) parts.append(m_data->idList3[i]);
    }
    // Without step data, only the ids this jig recorded itself are erased.
    for (AcDbObjectId id : m_appendedIds) parts.append(id);
    // Their neighbours forget them: no port is left naming a part that is gone.
    setPartsErased(parts, true);
}

int nvkTrasseJiggerBase::askReferenceEdge()
{
    NvkKeyWordManager keywords(true);
    const std::wstring menu = std::wstring(NKWM::GetContextMenuHint().GetString()) + nvkTubeplanText(kEdgeMenu);
    keywords.init(CString(menu.c_str()), false);
    const std::wstring answer = keywords.getCommandFromContextMenu(1).GetString();
    // These words must match the keywords in kEdgeMenu; one changed on its own would make that
    // choice return -1. The numbers are those referenceEdgeLift expects.
    if (answer == L"Achse") return 0;
    if (answer == L"Unten") return 1;
    if (answer == L"Oben") return 2;
    return -1;
}

AcDbEntity* nvkTrasseJiggerBase::takeOverAdapter(AcDbObjectId adapter)
{
    AcDbEntity* drawn = nullptr;
    if (acdbOpenObject(drawn, adapter, AcDb::kForRead) != Acad::eOk) return nullptr;
    // The clone is not in the database, so the caller owns it. The drawn adapter is closed right
    // after, before it is erased, because an object open for read cannot be opened for write.
    auto* copy = static_cast<AcDbEntity*>(drawn->clone());
    drawn->close();
    // The copy is joined when it is appended; until then nothing names it, and the part the
    // joining had joined the drawn adapter to forgets the drawn one as it goes.
    if (auto* part = nvkDbConnectedObject::cast(copy)) {
        for (int i = 0; i < part->anschlussAnzahl(false); ++i)
            if (NvkAnschluss* port = part->getAnschluss(i)) port->clearConnection();
    }
    AcDbObjectIdArray drawnOnly;
    drawnOnly.append(adapter);
    setPartsErased(drawnOnly, true);
    return copy;
}

// Reads the target port, then takes the first case that applies: no adapter slot for the line, an
// adapter already there, a joining already tried, or a first joining. Where no adapter results,
// the part starts at the target port itself. If the target cannot be opened, the part keeps its
// present start point.
AcGePoint3d nvkTrasseJiggerBase::joinLineToPart(nvkDbConnectedObject* part, AcDbObjectId target, int targetPort,
                                                std::size_t line)
{
    AcGePoint3d at;
    nvkDbConnectedObject* previous = nullptr;
    if (acdbOpenObject(previous, target, AcDb::kForRead) != Acad::eOk) return part->startPoint();
    nvkPipeConstructData local;
    if (const NvkAnschluss* port = previous->getAnschluss(targetPort)) {
        // The port belongs to the target part, so its data and position are taken before the part
        // is closed.
        local.setBasicData(m_data ? m_data->constructItem : 0, *port, target, targetPort, false);
        at = port->getPosition();
    }
    previous->close();
    if (line >= m_adapters.size()) return at;
    if (m_adapters[line]) {
        // An adapter found earlier: move it onto the port, the part starts at its far port.
        auto* adapter = nvkDbConnectedObject::cast(m_adapters[line]);
        if (adapter && adapter->getAnschluss(0) && adapter->getAnschluss(1)) {
            const AcGeVector3d shift = at - adapter->getAnschluss(0)->getPosition();
            m_adapters[line]->transformBy(AcGeMatrix3d::translation(shift));
            return adapter->getAnschluss(1)->getPosition();
        }
        return at;
    }
    if (m_joinTried[line]) return at;
    // Set before the attempt, so a joining that fails or inserts nothing is not repeated either.
    // The joining puts parts into the drawing, and asking again for the same line could insert
    // more. Only clearSet resets the flags.
    m_joinTried[line] = true;
    std::vector<AcDbObjectId> inserted;
    int joining = 0;
    std::wstring message;
    if (!nvkJigConnectToPreviousPart(part, {0}, &local, inserted, joining, message)) return at;
    if (inserted.empty()) return at;
    // If the takeover fails, the slot stays null and the line starts at the target port.
    m_adapters[line] = takeOverAdapter(inserted.front());
    // A line has a single adapter slot, so only the first inserted part is kept and any further
    // ones are erased from the drawing.
    for (std::size_t k = 1; k < inserted.size(); ++k) {
        AcDbEntity* extra = nullptr;
        if (acdbOpenObject(extra, inserted[k], AcDb::kForWrite) == Acad::eOk) {
            extra->erase();
            extra->close();
        }
    }
    auto* adapter = nvkDbConnectedObject::cast(m_adapters[line]);
    if (adapter && adapter->getAnschluss(0) && adapter->getAnschluss(1)) {
        // The adapter's port nearer the target joins it; the other is where the part starts.
        const bool firstAtTarget = adapter->getAnschluss(0)->getPosition().distanceTo(at) <=
                                   adapter->getAnschluss(1)->getPosition().distanceTo(at);
        return adapter->getAnschluss(firstAtTarget ? 1 : 0)->getPosition();
    }
    return at;
}
