// Identifies an object of a drawing database for the whole session; stays valid while the
// object is erased or not yet read, and compares, orders and hashes as a value.
#pragma once

#include <cstddef>
#include <functional>

#include "AcArray.h"
#include "AcDbHandle.h"
#include "Adesk.h"

class AcDbDatabase;
class AcDbObject;
struct AcDbObjectSlot;

class AcDbObjectId {
public:
    AcDbObjectId() = default;
    explicit AcDbObjectId(AcDbObjectSlot* slot) : m_slot(slot) {}

    static const AcDbObjectId kNull;

    bool isNull() const { return m_slot == nullptr; }
    // True when the id names a live object slot (not null, object not yet deleted).
    bool isValid() const;
    bool isErased() const;
    bool isResident() const;
    AcDbDatabase* database() const;
    AcDbHandle handle() const;
    AcDbObjectId objectLeftOnDisk() const { return *this; }

    // The id as a 64-bit number and back, for keys and keywords within one session.
    Adesk::IntPtr asOldId() const { return reinterpret_cast<Adesk::IntPtr>(m_slot); }
    AcDbObjectId& setFromOldId(Adesk::IntPtr oldId);

    void setNull() { m_slot = nullptr; }
    AcDbObjectSlot* slot() const { return m_slot; }

    bool operator==(const AcDbObjectId& other) const { return m_slot == other.m_slot; }
    bool operator!=(const AcDbObjectId& other) const { return m_slot != other.m_slot; }
    bool operator<(const AcDbObjectId& other) const { return m_slot < other.m_slot; }
    bool operator>(const AcDbObjectId& other) const { return m_slot > other.m_slot; }

private:
    AcDbObjectSlot* m_slot = nullptr;
};

// Pointer kinds only differ in how filers and deep clone treat them.
class AcDbSoftPointerId : public AcDbObjectId { public: using AcDbObjectId::AcDbObjectId; AcDbSoftPointerId(const AcDbObjectId& id) : AcDbObjectId(id) {} AcDbSoftPointerId() = default; };
class AcDbHardPointerId : public AcDbObjectId { public: using AcDbObjectId::AcDbObjectId; AcDbHardPointerId(const AcDbObjectId& id) : AcDbObjectId(id) {} AcDbHardPointerId() = default; };
class AcDbSoftOwnershipId : public AcDbObjectId { public: using AcDbObjectId::AcDbObjectId; AcDbSoftOwnershipId(const AcDbObjectId& id) : AcDbObjectId(id) {} AcDbSoftOwnershipId() = default; };
class AcDbHardOwnershipId : public AcDbObjectId { public: using AcDbObjectId::AcDbObjectId; AcDbHardOwnershipId(const AcDbObjectId& id) : AcDbObjectId(id) {} AcDbHardOwnershipId() = default; };

using AcDbObjectIdArray = AcArray<AcDbObjectId>;

template <>
struct std::hash<AcDbObjectId> {
    std::size_t operator()(const AcDbObjectId& id) const noexcept
    {
        return std::hash<const void*>()(id.slot());
    }
};
