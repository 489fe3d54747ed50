/*
 * Carries a change on one part over to the parts joined to its ports. The links are first
 * collected with the part open for read; then each neighbour is handled on its own: it takes over
 * the change, and if the two ports no longer fit, a callback supplies connecting pieces, a pipe
 * end is moved to make room and the chain is joined up. Parts are held through a guard that
 * respects a running transaction. Every request with a non-null part id is also kept in a list
 * that lasts until it is reset.
 */
#include "NvkBasisBauteilEditing.h"

#include <memory>

#include "AcDbTransactionManager.h"
#include "AcGeLine3d.h"
#include "AcGeMatrix3d.h"
#include "NvkAnschluss.h"
#include "nvkDbConnectedObject.h"

namespace {

std::vector<NvkBasisBauteilEditing::Request>& recorded()
{
    static std::vector<NvkBasisBauteilEditing::Request> r;
    return r;
}

// A part opened through the running transaction of its drawing (which closes it when it
// ends), or opened here and closed when this goes.
class HeldPart {
public:
    // Under a running transaction m_close stays false, because closing is then the transaction's
    // job. A null id leaves the holder empty, so callers test it before use.
    HeldPart(AcDbObjectId id, AcDb::OpenMode mode)
    {
        AcDbTransactionManager* manager = id.isNull() ? nullptr : acdbTransactionManagerFor(id.database());
        AcTransaction* transaction = manager ? manager->topTransaction() : nullptr;
        if (transaction) {
            transaction->getObject(m_part, id, mode);
            return;
        }
        if (acdbOpenObject(m_part, id, mode) == Acad::eOk) m_close = true;
    }
    ~HeldPart()
    {
        if (m_part && m_close) m_part->close();
    }
    // Two holders of one part would close it twice.
    HeldPart(const HeldPart&) = delete;
    HeldPart& operator=(const HeldPart&) = delete;
    nvkDbConnectedObject* get() const { return m_part; }
    explicit operator bool() const { return m_part != nullptr; }
    nvkDbConnectedObject* operator->() const { return m_part; }

private:
    nvkDbConnectedObject* m_part = nullptr;
    bool m_close = false;
};

// Plain ids and indexes instead of port pointers, so a link outlives the closing of the part it
// was read from.
struct Link {
    int port = -1;
    AcDbObjectId neighbour;
    int neighbourPort = -1;
};

bool anySwitch(const connectedObjectModifyFlags& flags)
{
    const Adesk::Int32* slot = &flags.reserved0;
    for (int i = 0; i < 13; ++i) {
        if (slot[i] != 0) return true;
    }
    return false;
}

bool typesFit(int a, int b)
{
    // Asked in both orders, so it does not matter which port is passed first.
    return NvkAnschlussBauteilData::fitsVerbindungstyp(a, b) || NvkAnschlussBauteilData::fitsVerbindungstyp(b, a);
}

// Two ports that may stay joined as they are.
bool joinedAsTheyLie(const NvkAnschluss& a, const NvkAnschluss& b)
{
    return a.fitsLage(b) && NvkAnschlussBauteilData::fitsDn(a.getDn(), b.getDn()) &&
           typesFit(a.getVerbindungsTyp(), b.getVerbindungsTyp());
}

// A pipe whose end at the port can be moved along its own axis to the point.
bool movePipeEnd(nvkDbConnectedObject* part, int port, const AcGePoint3d& point)
{
    // Port 0 is the start point and port 1 the end point; other ports are no pipe ends.
    if (port != 0 && port != 1) return false;
    if (part->isCatalogRecordCondition() != 0 || !part->ausschnitteAufAchse()) return false;
    const AcGePoint3d start = part->startPoint();
    const AcGePoint3d end = part->endPoint();
    if (start.isEqualTo(end)) return false;
    const AcGePoint3d joined = port == 0 ? start : end;
    const AcGePoint3d far = port == 0 ? end : start;
    if (!AcGeLine3d(start, end).isOn(point, NvkAnschluss::getTol())) return false;
    // The end must stay on its own side of the far end, or the pipe would flip or shrink to
    // nothing. With the far end at 0 and the joined end at 100, a point at 40 passes (4000), one
    // at -10 is refused (-1000).
    if ((point - far).dotProduct(joined - far) <= 0.0) return false;
    return (port == 0 ? part->moveStartPoint(point) : part->moveEndPoint(point)) != 0;
}

// Joins port `port` of a to the free port of b that lies on it; false when none does.
bool joinAt(nvkDbConnectedObject* a, int port, nvkDbConnectedObject* b)
{
    // Only b's port is tested for being free, so the caller clears or checks a's port beforehand.
    const NvkAnschluss* own = a->getAnschluss(port);
    if (!own) return false;
    for (int k = 0; k < b->anschlussAnzahl(false); ++k) {
        const NvkAnschluss* other = b->getAnschluss(k);
        if (other && other->isFree() && other->getPosition().isEqualTo(own->getPosition(), NvkAnschluss::getTol()))
            return a->connectTo(port, b, k) == Acad::eOk;
    }
    return false;
}

// The free port of a that lies on a free port of b, joined; false when none.
bool joinAny(nvkDbConnectedObject* a, nvkDbConnectedObject* b)
{
    for (int k = 0; k < a->anschlussAnzahl(false); ++k) {
        const NvkAnschluss* own = a->getAnschluss(k);
        if (own && own->isFree() && joinAt(a, k, b)) return true;
    }
    return false;
}

void eraseParts(const AcDbObjectIdArray& ids)
{
    for (int i = 0; i < ids.length(); ++i) {
        HeldPart part(ids[i], AcDb::kForWrite);
        if (part) part->erase();
    }
}

// Brings one neighbour in line with the part; true also when there was nothing to do. The order
// matters: properties first, then the fit check, then pieces from the callback, and the old joint
// is cut only once the chain has its place.
bool followOne(AcDbObjectId partId, const Link& link, const connectedObjectModifyFlags& flags,
               nvkPropagateToNeighbourFunc callback)
{
    HeldPart part(partId, AcDb::kForWrite);
    HeldPart neighbour(link.neighbour, AcDb::kForWrite);
    if (!part || !neighbour) return false;
    NvkAnschluss* own = part->getAnschluss(link.port);
    NvkAnschluss* theirs = neighbour->getAnschluss(link.neighbourPort);
    if (!own || !theirs) return false;
    // A one-sided link is no joint of these two: nothing to carry over.
    if (theirs->getConBauteilId() != partId || theirs->getConAnsNr() != link.port) return true;

    connectedObjectModifyFlags passed = flags;
    // The dimension switch is not passed on. If it was the only one set, the neighbour is not
    // changed here, but the fit is still checked.
    passed.dimension = 0;
    if (anySwitch(passed)) {
        std::wstring remark;
        neighbour->takeOverNeighbourChange(passed, part.get(), &own->data(), remark);
        // Port pointers from before the takeover are not relied on, as the neighbour may have
        // changed its ports.
        own = part->getAnschluss(link.port);
        theirs = neighbour->getAnschluss(link.neighbourPort);
        if (!own || !theirs) return false;
    }
    if (joinedAsTheyLie(*own, *theirs)) return true;
    if (!callback) return false;

    // A copy goes to the callback, which reports the chain's free end in it; the part's own port
    // keeps its position for the steps below.
    NvkAnschluss freeEnd = *own;
    AcDbObjectIdArray created;
    CString message;
    if (!callback(part.get(), link.port, neighbour.get(), link.neighbourPort, &freeEnd, created, message)) return false;
    if (created.length() == 0) return true;  // the search found that the two fit as they lie

    // The chain starts at the part's port; the neighbour comes to its free end, or the part
    // makes room for it.
    const AcGeVector3d gap = freeEnd.getPosition() - theirs->getPosition();
    // With the part's port at 0, the chain's end at 80 and the neighbour's port at 50, the gap is
    // 30. First the neighbour's pipe end is tried at 80; failing that, the part's end goes to -30
    // and the pieces shift by -30, so the chain ends at 50.
    bool placed = gap.length() <= NvkAnschluss::getTol().equalPoint() ||
                  movePipeEnd(neighbour.get(), link.neighbourPort, freeEnd.getPosition());
    if (!placed && movePipeEnd(part.get(), link.port, own->getPosition() - gap)) {
        const AcGeMatrix3d back = AcGeMatrix3d::translation(-gap);
        for (int i = 0; i < created.length(); ++i) {
            HeldPart piece(created[i], AcDb::kForWrite);
            if (piece) piece->transformBy(back);
        }
        placed = true;
    }
    if (!placed) {
        // Neither side could make room, so the new pieces are removed and the old joint stays.
        eraseParts(created);
        return false;
    }

    own = part->getAnschluss(link.port);
    theirs = neighbour->getAnschluss(link.neighbourPort);
    // The pieces go between the two parts, so their direct link has to go first.
    own->clearConnection();
    theirs->clearConnection();
    // Holders can be neither copied nor moved, hence the pointers; they keep all pieces open until
    // the joining is done.
    std::vector<std::unique_ptr<HeldPart>> chain;
    for (int i = 0; i < created.length(); ++i) {
        auto piece = std::make_unique<HeldPart>(created[i], AcDb::kForWrite);
        if (*piece) chain.push_back(std::move(piece));
    }
    if (chain.empty()) return false;
    // The pieces must be listed from the part towards the neighbour. Joining the front piece to
    // the part first takes that port, so joinAny can only use its remaining free ones.
    joinAt(part.get(), link.port, chain.front()->get());
    for (std::size_t i = 0; i + 1 < chain.size(); ++i) joinAny(chain[i]->get(), chain[i + 1]->get());
    joinAt(neighbour.get(), link.neighbourPort, chain.back()->get());
    return true;
}

}  // namespace

// Returns 1 when every link was followed, also when there are none. A failed link does not stop
// the others: with one failure out of three the result is 0, yet the other two are done.
int NvkBasisBauteilEditing::changePropsOnNeighboursEx(AcDbObjectId partId, const connectedObjectModifyFlags& flags,
                                                       nvkPropagateToNeighbourFunc callback, void* data, int mode)
{
    if (partId.isNull()) return 0;
    // Recorded before the part is opened, so a request appears even when the part cannot be
    // opened. The data and mode values are only kept here.
    recorded().push_back(Request{partId, flags, callback, data, mode});
    std::vector<Link> links;
    {
        // The block ends the read access before followOne opens the same part for write.
        HeldPart part(partId, AcDb::kForRead);
        if (!part) return 0;
        for (int i = 0; i < part->anschlussAnzahl(true); ++i) {
            const NvkAnschluss* port = part->getAnschluss(i);
            if (!port || port->getConBauteilId().isNull() || port->getConAnsNr() < 0) continue;
            links.push_back(Link{i, port->getConBauteilId(), port->getConAnsNr()});
        }
    }
    int failed = 0;
    for (const Link& link : links) {
        if (!followOne(partId, link, flags, callback)) ++failed;
    }
    return failed == 0 ? 1 : 0;
}

// Refers to the live list: later calls add to it and reset empties it, so copy entries that must
// last.
const std::vector<NvkBasisBauteilEditing::Request>& NvkBasisBauteilEditing::requests()
{
    return recorded();
}

void NvkBasisBauteilEditing::reset()
{
    recorded().clear();
}
