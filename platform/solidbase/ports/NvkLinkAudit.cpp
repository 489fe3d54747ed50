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
