#include "NvkLinkAudit.h"

#include "AcDbDatabase.h"
#include "AcDbObject.h"
#include "NvkAnschluss.h"
#include "nvkDbConnectedObject.h"

namespace {

const wchar_t* kindText(NvkLinkFault::Kind kind)
{
    switch (kind) {
    case NvkLinkFault::kPartnerGone: return L"the joined part is gone";
    case NvkLinkFault::kNotNamedBack: return L"the joined port does not name it back";
    case NvkLinkFault::kPortsApart: return L"the joined ports do not meet";
    }
    return L"?";
}

void collectFaults(const nvkDbConnectedObject* part, std::vector<NvkLinkFault>& faults, bool apartFromBothSides);

bool portsMeet(const NvkAnschluss& a, const NvkAnschluss& b)
{
    return a.getPosition().isEqualTo(b.getPosition(), NvkAnschluss::getTol());
}

// What is wrong with the link of one port whose partner is open for read (null: gone).
bool faultOf(const nvkDbConnectedObject* part, int port, const NvkAnschluss& own, const nvkDbConnectedObject* partner,
             NvkLinkFault::Kind& kind)
{
    if (!partner || partner->isErased()) {
        kind = NvkLinkFault::kPartnerGone;
        return true;
    }
    const NvkAnschluss* back = partner->getAnschluss(own.getConAnsNr());
    if (!back || back->getConBauteilId() != part->objectId() || back->getConAnsNr() != port) {
        kind = NvkLinkFault::kNotNamedBack;
        return true;
    }
    if (!portsMeet(own, *back)) {
        kind = NvkLinkFault::kPortsApart;
        return true;
    }
    return false;
}

}  // namespace

std::wstring NvkLinkFault::text() const
{
    return part.handle().text() + L" port " + std::to_wstring(port) + L" -> " +
           (partner.isNull() ? std::wstring(L"?") : partner.handle().text()) + L" port " +
           std::to_wstring(partnerPort) + L": " + kindText(kind);
}

void nvkCollectLinkFaults(const nvkDbConnectedObject* part, std::vector<NvkLinkFault>& faults)
{
    collectFaults(part, faults, false);
}

namespace {

void collectFaults(const nvkDbConnectedObject* part, std::vector<NvkLinkFault>& faults, bool apartFromBothSides)
{
    if (!part || part->objectId().isNull()) return;
    for (int i = 0; i < part->anschlussAnzahl(); ++i) {
        const NvkAnschluss* own = part->getAnschluss(i);
        if (!own || !own->isConnected()) continue;
        const AcDbObjectId partnerId = own->getConBauteilId();
        nvkDbConnectedObject* partner = nullptr;
        const bool self = partnerId == part->objectId();
        if (!self && acdbOpenObject(partner, partnerId, AcDb::kForRead, true) != Acad::eOk) partner = nullptr;
        NvkLinkFault::Kind kind = NvkLinkFault::kPartnerGone;
        const bool faulty = faultOf(part, i, *own, self ? part : partner, kind);
        if (partner) partner->close();
        // Both sides see a link apart; one line is enough.
        if (!faulty) continue;
        if (!apartFromBothSides && kind == NvkLinkFault::kPortsApart && partnerId.handle() < part->objectId().handle()) continue;
        faults.push_back(NvkLinkFault{part->objectId(), i, partnerId, own->getConAnsNr(), kind});
    }
}

}  // namespace

std::vector<NvkLinkFault> nvkFindLinkFaults(AcDbDatabase* database)
{
    std::vector<NvkLinkFault> faults;
    if (!database) return faults;
    for (const AcDbObjectId& id : database->allObjectIds()) {
        if (id.isErased()) continue;
        nvkDbConnectedObject* part = nullptr;
        if (acdbOpenObject(part, id, AcDb::kForRead) != Acad::eOk) continue;
        nvkCollectLinkFaults(part, faults);
        part->close();
    }
    return faults;
}

int nvkFreeLinksApart(const AcDbObjectIdArray& parts)
{
    // Found with the parts open for read: most listed objects are no parts or have nothing
    // to free, and a write open would count them as changed.
    std::vector<NvkLinkFault> apart;
    for (int i = 0; i < parts.length(); ++i) {
        if (parts[i].isErased()) continue;
        nvkDbConnectedObject* part = nullptr;
        if (acdbOpenObject(part, parts[i], AcDb::kForRead) != Acad::eOk) continue;
        std::vector<NvkLinkFault> faults;
        collectFaults(part, faults, true);
        part->close();
        for (const NvkLinkFault& fault : faults) {
            if (fault.kind == NvkLinkFault::kPortsApart) apart.push_back(fault);
        }
    }
    int freed = 0;
    for (const NvkLinkFault& link : apart) {
        nvkDbConnectedObject* part = nullptr;
        if (acdbOpenObject(part, link.part, AcDb::kForWrite) != Acad::eOk) continue;
        nvkDbConnectedObject* partner = nullptr;
        if (acdbOpenObject(partner, link.partner, AcDb::kForWrite) != Acad::eOk) {
            part->close();
            continue;
        }
        NvkAnschluss* own = part->getAnschluss(link.port);
        NvkLinkFault::Kind kind = NvkLinkFault::kPartnerGone;
        // Only a link both sides agree on is freed: a one-sided or dangling link is damage
        // for the audit to name, not a part that was moved away. The same link listed from
        // both parts is freed once.
        if (own && own->getConBauteilId() == link.partner && faultOf(part, link.port, *own, partner, kind) &&
            kind == NvkLinkFault::kPortsApart) {
            // Both sides change through the write check, so UNDO gives the link back.
            part->assertWriteEnabled();
            partner->assertWriteEnabled();
            partner->getAnschluss(link.partnerPort)->clearConnection();
            own->clearConnection();
            ++freed;
        }
        partner->close();
        part->close();
    }
    return freed;
}

int nvkFreeLinksToErasedParts(const AcDbObjectIdArray& parts)
{
    std::vector<std::pair<AcDbObjectId, int>> links;  // (partner, its port) naming an erased part
    std::vector<std::pair<AcDbObjectId, int>> erasedSides;
    for (int i = 0; i < parts.length(); ++i) {
        if (!parts[i].isErased()) continue;
        nvkDbConnectedObject* part = nullptr;
        if (acdbOpenObject(part, parts[i], AcDb::kForRead, true) != Acad::eOk) continue;
        for (int p = 0; p < part->anschlussAnzahl(); ++p) {
            const NvkAnschluss* own = part->getAnschluss(p);
            if (!own || !own->isConnected() || own->getConBauteilId().isErased()) continue;
            links.emplace_back(own->getConBauteilId(), own->getConAnsNr());
            erasedSides.emplace_back(parts[i], p);
        }
        part->close();
    }
    int freed = 0;
    for (std::size_t i = 0; i < links.size(); ++i) {
        nvkDbConnectedObject* partner = nullptr;
        if (acdbOpenObject(partner, links[i].first, AcDb::kForWrite) != Acad::eOk) continue;
        NvkAnschluss* back = partner->getAnschluss(links[i].second);
        // Only a port that still names the erased part: one joined again meanwhile stays.
        if (back && back->getConBauteilId() == erasedSides[i].first && back->getConAnsNr() == erasedSides[i].second) {
            partner->assertWriteEnabled();
            back->clearConnection();
            ++freed;
        }
        partner->close();
    }
    return freed;
}
