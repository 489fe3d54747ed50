#include "OwnedEntries.h"

#include "AcDbDatabase.h"
#include "AcDbObject.h"
#include "AcDbObjectSlot.h"
#include "AcDbProxyObject.h"
#include "DwgMemoryFiler.h"
#include "HandleRange.h"

namespace {

// Files an object out (as undo would, so a block reference writes its attributes) and notes
// the owned ids without an object; with dropping, writes each of them as an empty place.
class MissingOwnedIdFiler : public DwgMemoryFiler {
public:
    MissingOwnedIdFiler(AcDbDatabase* database, bool dropping)
        : DwgMemoryFiler(AcDb::kUndoFiler, database), m_dropping(dropping)
    {
    }
    std::vector<AcDbObjectId> missing;

    Acad::ErrorStatus writeHardOwnershipId(const AcDbHardOwnershipId& id) override
    {
        return DwgMemoryFiler::writeHardOwnershipId(AcDbHardOwnershipId(kept(id)));
    }
    Acad::ErrorStatus writeSoftOwnershipId(const AcDbSoftOwnershipId& id) override
    {
        return DwgMemoryFiler::writeSoftOwnershipId(AcDbSoftOwnershipId(kept(id)));
    }

private:
    AcDbObjectId kept(const AcDbObjectId& id)
    {
        // A null id is an empty place (no extension dictionary), not an entry.
        if (id.isNull() || arxSlotHasObject(id.slot())) return id;
        missing.push_back(id);
        return m_dropping ? AcDbObjectId::kNull : id;
    }
    bool m_dropping;
};

}  // namespace

std::vector<AcDbHandle> arxMissingOwnedIds(const AcDbObject& object)
{
    // A placeholder files its bytes as one block: its entries are read from those bytes.
    const ProxyView view = arxProxyView(&object);
    if (view.data) {
        std::vector<AcDbHandle> missing;
        std::vector<std::uint64_t> handles;
        DwgMemoryFiler::ownedHandles(view.data->data(), view.data->size(), handles);
        AcDbDatabase* database = object.database();
        for (std::uint64_t handle : handles) {
            AcDbObjectId id;
            if (!database || !arxIsValidHandle(handle)) continue;
            database->getAcDbObjectId(id, false, AcDbHandle(handle));
            if (!arxSlotHasObject(id.slot())) missing.emplace_back(handle);
        }
        return missing;
    }
    MissingOwnedIdFiler filer(object.database(), false);
    object.dwgOutFields(&filer);
    std::vector<AcDbHandle> missing;
    for (const AcDbObjectId& id : filer.missing) missing.push_back(id.handle());
    return missing;
}

int arxDropMissingOwnedIds(AcDbObject& object)
{
    MissingOwnedIdFiler dropped(object.database(), true);
    object.dwgOutFields(&dropped);
    if (dropped.missing.empty() || dropped.filerStatus() != Acad::eOk) return 0;
    DwgMemoryFiler before(AcDb::kUndoFiler, object.database());
    object.dwgOutFields(&before);
    object.assertWriteEnabled();
    DwgMemoryFiler after(AcDb::kUndoFiler, object.database());
    after.setBytes(dropped.bytes());
    if (object.dwgInFields(&after) != Acad::eOk) {
        before.rewind();
        object.dwgInFields(&before);
        return 0;
    }
    return static_cast<int>(dropped.missing.size());
}
