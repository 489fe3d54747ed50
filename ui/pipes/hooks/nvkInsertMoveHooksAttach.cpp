#include "nvkInsertMoveHooksAttach.h"

#include <vector>

#include "AcDbTransactionManager.h"
#include "AcGeLine3d.h"
#include "AcRxClass.h"
#include "CGripUtil.h"
#include "InsertAndMoveManager.h"
#include "NvkAnschluss.h"
#include "NvkBasisBauteilEditing.h"
#include "connectedObjectModifyFlags.h"
#include "nvkDbPipeBaseObject.h"
#include "nvkDbRohr.h"
#include "nvkInsertMoveHooks.h"
#include "nvkTubeplanModule.h"

namespace {

// What attaching registered, so detaching removes exactly that, also when the object module
// has taken its classes away first.
struct Attached {
    bool attached = false;
    std::vector<const AcRxClass*> creatorClasses;
};
Attached g_attached;

// A part opened through the running transaction of its drawing (the construction holds the
// moved part open there), else opened here and closed when this goes.
class OpenPart {
public:
    OpenPart(AcDbObjectId id, AcDb::OpenMode mode)
    {
        AcDbTransactionManager* manager = id.isNull() ? nullptr : acdbTransactionManagerFor(id.database());
        AcTransaction* transaction = manager ? manager->topTransaction() : nullptr;
        if (transaction) {
            transaction->getObject(m_part, id, mode);
            return;
        }
        if (acdbOpenObject(m_part, id, mode) == Acad::eOk) m_close = true;
    }
    ~OpenPart()
    {
        if (m_part && m_close) m_part->close();
    }
    OpenPart(const OpenPart&) = delete;
    OpenPart& operator=(const OpenPart&) = delete;
    nvkDbConnectedObject* operator->() const { return m_part; }
    explicit operator bool() const { return m_part != nullptr; }

private:
    nvkDbConnectedObject* m_part = nullptr;
    bool m_close = false;
};

// The partner of a joined port when it points back to it; null otherwise.
bool jointOf(AcDbObjectId partId, const NvkAnschluss* port, int index, AcDbObjectId& partner, int& partnerPort)
{
    if (!port || port->getConBauteilId().isNull() || port->getConAnsNr() < 0) return false;
    OpenPart other(port->getConBauteilId(), AcDb::kForRead);
    if (!other) return false;
    const NvkAnschluss* back = other->getAnschluss(port->getConAnsNr());
    if (!back || back->getConBauteilId() != partId || back->getConAnsNr() != index) return false;
    partner = port->getConBauteilId();
    partnerPort = port->getConAnsNr();
    return true;
}

// A straight pipe joined to the moved part at an end stretches along its own axis to the part's
// port. Done here first: the pipe's own take-over checks its row's connection types from its
// side only and refuses an adapter end that joins it the other way round, so the pipe stayed
// where it was and the link was left apart by the part's travel.
void stretchJoinedPipes(AcDbObjectId partId)
{
    OpenPart part(partId, AcDb::kForRead);
    if (!part) return;
    for (int i = 0; i < part->anschlussAnzahl(true); ++i) {
        const NvkAnschluss* port = part->getAnschluss(i);
        AcDbObjectId pipeId;
        int end = -1;
        if (!jointOf(partId, port, i, pipeId, end) || (end != 0 && end != 1)) continue;
        OpenPart pipe(pipeId, AcDb::kForWrite);
        if (!pipe || !nvkDbRohr::cast(pipe.operator->())) continue;
        if (pipe->isCatalogRecordCondition() != 0 || !pipe->ausschnitteAufAchse()) continue;
        const AcGePoint3d start = pipe->startPoint();
        const AcGePoint3d stop = pipe->endPoint();
        const AcGePoint3d target = port->getPosition();
        const AcGePoint3d joined = end == 0 ? start : stop;
        const AcGePoint3d far = end == 0 ? stop : start;
        if (start.isEqualTo(stop) || target.isEqualTo(joined, NvkAnschluss::getTol())) continue;
        if (!AcGeLine3d(start, stop).isOn(target, NvkAnschluss::getTol())) continue;
        if ((target - far).dotProduct(joined - far) <= 0.0) continue;
        if (end == 0) pipe->moveStartPoint(target);
        else pipe->moveEndPoint(target);
    }
}

// Every joint of the part has its two ports at one place.
bool jointsMeet(AcDbObjectId partId)
{
    OpenPart part(partId, AcDb::kForRead);
    if (!part) return false;
    for (int i = 0; i < part->anschlussAnzahl(true); ++i) {
        const NvkAnschluss* port = part->getAnschluss(i);
        AcDbObjectId otherId;
        int otherPort = -1;
        if (!jointOf(partId, port, i, otherId, otherPort)) continue;
        OpenPart other(otherId, AcDb::kForRead);
        const NvkAnschluss* back = other ? other->getAnschluss(otherPort) : nullptr;
        if (!back || !back->getPosition().isEqualTo(port->getPosition(), NvkAnschluss::getTol())) return false;
    }
    return true;
}

}  // namespace

int nvkMoveNeighbours(AcDbObjectId part, const AcGeVector3d&, std::wstring& message)
{
    // The part already stands at its new place: the follow-up reads the displacement from the
    // positions. Follow mode 2: a joined pipe stretches along its axis; a part that cannot
    // follow that way is re-joined through an adapter chain.
    stretchJoinedPipes(part);
    connectedObjectModifyFlags flags;
    flags.position = 2;
    // A neighbour the follow-up leaves apart (the chain search finds the two fit by type and
    // size wherever they lie) has not followed: that is no success.
    if (NvkBasisBauteilEditing::changePropsOnNeighboursEx(part, flags, &propagateToNeighbour, nullptr, 1) &&
        jointsMeet(part))
        return 1;
    message = nvkTubeplanText(L"Angeschlossene Bauteile konnten nicht nachgeführt werden.");
    return 0;
}

void tubeplanOnCentralPipeGripStatusChanged(CGripUtil* grip, const AcDbObjectId& partId, int status)
{
    if (status != 1 || !grip) return;
    if (grip->gripName != L"nvkDbRohrInsulationDispRep::std" && grip->gripName != L"nvkDbBogenInsulationDispRep::std")
        return;
    connectedObjectModifyFlags flags;
    flags.isostaerke = 1;  // the insulation take-over, as the insulation panes set it
    (void)NvkBasisBauteilEditing::changePropsOnNeighboursEx(partId, flags, &propagateToNeighbour, nullptr, 0);
}

void nvkInsertMoveHooksAttach()
{
    if (g_attached.attached) return;
    const std::pair<const wchar_t*, CreateLeitungsbauteileFunc> creators[] = {
        {L"nvkDbRohr", &createLeitungsbauteileForRohr}, {L"nvkDbFlexRohr", &createLeitungsbauteileForFlexRohr}};
    for (const auto& [name, creator] : creators) {
        const AcRxClass* partClass = acrxFindClass(name);
        if (!partClass) continue;
        InsertAndMoveManager::addCreateLeitungsbauteileFor(partClass, creator);
        g_attached.creatorClasses.push_back(partClass);
    }
    InsertAndMoveManager::addCreateUebergaenge(&createUebergaenge);
    setCentralPipeGripStatusChangedFunc(&tubeplanOnCentralPipeGripStatusChanged);
    g_attached.attached = true;
}

void nvkInsertMoveHooksDetach()
{
    if (!g_attached.attached) return;
    for (const AcRxClass* partClass : g_attached.creatorClasses)
        InsertAndMoveManager::removeCreateLeitungsbauteileFor(partClass);
    InsertAndMoveManager::removeCreateUebergaenge(&createUebergaenge);
    // Only our own hook: another module's stays.
    if (getCentralPipeGripStatusChangedFunc() == &tubeplanOnCentralPipeGripStatusChanged)
        removeCentralPipeGripStatusChangedFunc();
    g_attached = Attached();
}
