#include "CommandLinkCheck.h"

#include <array>
#include <cwctype>
#include <vector>

#include "AcApDocManager.h"
#include "AcDbDatabase.h"
#include "AcDbEntity.h"
#include "AcDbObjectSlot.h"
#include "AcRxClass.h"
#include "CadHost.h"
#include "DwgMemoryFiler.h"
#include "HostLog.h"
#include "NvkLinkAudit.h"

namespace {

constexpr int kOwnerEntryGone = 100;

// Files an object out only to learn the ids it owns.
class OwnedIdFiler : public DwgMemoryFiler {
public:
    explicit OwnedIdFiler(AcDbDatabase* database) : DwgMemoryFiler(AcDb::kCopyFiler, database) {}
    std::vector<AcDbObjectId> owned;

    Acad::ErrorStatus writeHardOwnershipId(const AcDbHardOwnershipId& id) override
    {
        owned.push_back(id);
        return DwgMemoryFiler::writeHardOwnershipId(id);
    }
    Acad::ErrorStatus writeSoftOwnershipId(const AcDbSoftOwnershipId& id) override
    {
        owned.push_back(id);
        return DwgMemoryFiler::writeSoftOwnershipId(id);
    }
};

// Owners (block records, tables, dictionaries) listing an object that has no object behind it.
// Entities are left out: the few that own anything own it through the same lists, and filing
// every solid after every command would cost more than the check is worth.
void collectOwnerFaults(AcDbDatabase* database, std::vector<CommandLinkCheck::NamedFault>& faults)
{
    for (const AcDbObjectId& id : database->allObjectIds()) {
        if (id.isErased()) continue;
        AcDbObject* object = nullptr;
        if (acdbOpenObject(object, id, AcDb::kForRead) != Acad::eOk) continue;
        if (AcDbEntity::cast(object)) {
            object->close();
            continue;
        }
        OwnedIdFiler filer(database);
        object->dwgOutFields(&filer);
        object->close();
        for (std::size_t i = 0; i < filer.owned.size(); ++i) {
            // A null id is an empty place (no extension dictionary), not an entry.
            const AcDbObjectId& owned = filer.owned[i];
            if (owned.isNull() || arxSlotHasObject(owned.slot())) continue;
            faults.push_back({{kOwnerEntryGone, id.handle().value(), static_cast<int>(i), owned.handle().value()},
                              id.handle().text() + L" lists " + owned.handle().text() + L" as its own: the object is gone"});
        }
    }
}

std::vector<CommandLinkCheck::NamedFault> collectFaults(AcDbDatabase* database)
{
    std::vector<CommandLinkCheck::NamedFault> faults;
    if (!database) return faults;
    for (const NvkLinkFault& fault : nvkFindLinkFaults(database)) {
        faults.push_back({{fault.kind, fault.part.handle().value(), fault.port, fault.partner.isNull() ? 0 : fault.partner.handle().value()},
                          fault.text()});
    }
    collectOwnerFaults(database, faults);
    return faults;
}

// Faults a command is known to leave, each with why it is accepted instead of mended here.
struct AcceptedFault {
    const wchar_t* command;    // global name, upper case
    int kind;
    const wchar_t* partClass;  // the class of the part whose link is broken
    const wchar_t* reason;
};
// None at present: a fault found here is mended where it is born, and only one that cannot be
// mended yet is listed, with its reason.
constexpr std::array<AcceptedFault, 0> kAccepted{};

std::wstring className(std::uint64_t handle, AcDbDatabase* database)
{
    AcDbObjectId id;
    if (database->getAcDbObjectId(id, false, AcDbHandle(handle)) != Acad::eOk || id.isNull()) return {};
    AcDbObject* object = arxSlotObject(id.slot());
    return object && object->isA() ? object->isA()->name() : L"";
}

const AcceptedFault* acceptedFault(const std::wstring& command, const CommandLinkCheck::Fault& fault,
                                   AcDbDatabase* database)
{
    for (const AcceptedFault& accepted : kAccepted) {
        if (accepted.kind != std::get<0>(fault) || command != accepted.command) continue;
        if (className(std::get<1>(fault), database) == accepted.partClass) return &accepted;
    }
    return nullptr;
}

std::wstring upper(std::wstring text)
{
    for (wchar_t& c : text) c = static_cast<wchar_t>(std::towupper(c));
    return text;
}

}  // namespace

CommandLinkCheck::CommandLinkCheck(CadHost& host, bool checking) : m_host(host), m_checking(checking)
{
    acedEditor->addReactor(this);
}

CommandLinkCheck::~CommandLinkCheck() { acedEditor->removeReactor(this); }

void CommandLinkCheck::commandWillStart(const wchar_t*)
{
    if (acedEditor->isCommandActive()) return;  // a command inside a command is part of it
    // Last in line at the end, after the modules' own end-of-command work (copies re-linked).
    acedEditor->removeReactor(this);
    acedEditor->addReactor(this);
    if (m_database != m_host.database()) m_heldEarlier.clear();
    m_database = m_host.database();
    m_before.clear();
    if (!m_checking) return;
    for (const NamedFault& fault : collectFaults(m_database)) m_before.insert(fault.key);
    m_heldEarlier.insert(m_before.begin(), m_before.end());
}

void CommandLinkCheck::finish(const wchar_t* globalCommandName)
{
    if (acedEditor->isCommandActive()) return;
    AcDbDatabase* database = m_host.database();
    // A drawing replaced by the command (NEW, OPEN) brings its own state: nothing to compare.
    if (!database || database != m_database) return;
    if (database->undoGroupOpen()) {
        // The command has ended for the editor: the write opens need the document's lock.
        AcAxDocLock lock(database);
        const AcDbObjectIdArray changed = database->idsRecordedInOpenGroup();
        const int freed = nvkFreeLinksApart(changed);
        if (freed > 0) HostLog::instance().write(L"\n" + std::to_wstring(freed) + L" link(s) between ports that no longer meet freed.\n");
        const int orphaned = nvkFreeLinksToErasedParts(changed);
        if (orphaned > 0) HostLog::instance().write(L"\n" + std::to_wstring(orphaned) + L" link(s) to erased parts freed.\n");
    }
    if (!m_checking) return;
    const std::wstring command = globalCommandName ? upper(globalCommandName) : std::wstring();
    for (const NamedFault& fault : collectFaults(database)) {
        if (m_before.count(fault.key)) continue;
        if ((command == L"UNDO" || command == L"U") && m_heldEarlier.count(fault.key)) continue;
        if (const AcceptedFault* accepted = acceptedFault(command, fault.key, database)) {
            HostLog::instance().write(L"\nLink check: " + command + L" left " + fault.text + L" (accepted: " +
                                      accepted->reason + L").\n");
            continue;
        }
        HostLog::instance().error(L"Link check: " + command + L" left " + fault.text + L".");
    }
    m_before.clear();
}
