/*
 * Answers questions about an id from its slot, checking that the slot is live before reading it; a
 * slot that is not gives false, a null database or a default handle.
 */
#include "AcDbObjectId.h"

#include "AcDbObjectSlot.h"

const AcDbObjectId AcDbObjectId::kNull;

bool AcDbObjectId::isValid() const
{
    arxObserveSlot(m_slot);
    return arxSlotIsLive(m_slot) && arxSlotHasObject(m_slot);
}

bool AcDbObjectId::isErased() const
{
    arxObserveSlot(m_slot);
    return arxSlotIsLive(m_slot) && m_slot->erased;
}

bool AcDbObjectId::isResident() const { return isValid(); }

AcDbDatabase* AcDbObjectId::database() const
{
    return arxSlotIsLive(m_slot) ? m_slot->database : nullptr;
}

AcDbHandle AcDbObjectId::handle() const
{
    return arxSlotIsLive(m_slot) ? m_slot->handle : AcDbHandle();
}

AcDbObjectId& AcDbObjectId::setFromOldId(Adesk::IntPtr oldId)
{
    // The number may come back from a keyword the user typed: only live slots are taken.
    auto* address = reinterpret_cast<AcDbObjectSlot*>(oldId);
    // The number is passed on as an address, not read through here; a refused one leaves the id
    // null.
    m_slot = arxIsLiveSlotAddress(address) ? address : nullptr;
    return *this;
}
