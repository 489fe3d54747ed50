#include "AcDbProxyObject.h"

#include "AcDbAuditInfo.h"
#include "AcDbDwgFiler.h"
#include "AcRxMembers.h"
#include "HostLog.h"

ACRX_DXF_DEFINE_MEMBERS(AcDbProxyObject, AcDbObject, 25, 0, 0, ACAD_PROXY_OBJECT, AcDb)
ACRX_DXF_DEFINE_MEMBERS(AcDbProxyEntity, AcDbEntity, 25, 0, 0, ACAD_PROXY_ENTITY, AcDb)

namespace {

// In copy and undo records a proxy files its class and bytes as one opaque item.
void writeOpaque(AcDbDwgFiler* filer, const ProxyClassInfo& info, const std::vector<std::uint8_t>& data,
                 const ProxyDamage& damage)
{
    // The fields carry no tags, so this order must match readOpaque exactly. The byte count is not
    // written here: both dwgOutFields file it ahead of this call.
    filer->writeString(info.className);
    filer->writeString(info.dxfName);
    filer->writeString(info.appName);
    filer->writeInt32(info.proxyFlags);
    filer->writeBool(info.isEntity);
    filer->writeBytes(data.data(), data.size());
    filer->writeBool(damage.damaged);
    filer->writeUInt32(damage.storedChecksum);
}

// size is the count the caller has already read and limited. The single reads are not checked one
// by one; the filer's status after the last of them is the result.
Acad::ErrorStatus readOpaque(AcDbDwgFiler* filer, ProxyClassInfo& info, std::vector<std::uint8_t>& data,
                             ProxyDamage& damage, std::size_t size)
{
    filer->readString(info.className);
    filer->readString(info.dxfName);
    filer->readString(info.appName);
    Adesk::Int32 flags = 0;
    filer->readInt32(&flags);
    info.proxyFlags = flags;
    filer->readBool(&info.isEntity);
    // The buffer must have its full length before readBytes, which fills it in place through
    // data().
    data.resize(size);
    filer->readBytes(data.data(), data.size());
    filer->readBool(&damage.damaged);
    Adesk::UInt32 checksum = 0;
    filer->readUInt32(&checksum);
    damage.storedChecksum = checksum;
    return filer->filerStatus();
}

// Proxy flag 1: the object may be erased. What is kept for damage may always go: there is
// nothing a module could still do with it.
Acad::ErrorStatus checkErase(const ProxyClassInfo& info, const ProxyDamage& damage)
{
    return (damage.damaged || (info.proxyFlags & 1)) ? Acad::eOk : Acad::eNotApplicable;
}

Acad::ErrorStatus auditDamage(const AcDbObject* object, const ProxyClassInfo& info, const ProxyDamage& damage,
                              AcDbAuditInfo* auditInfo)
{
    if (!damage.damaged || !auditInfo) return Acad::eOk;
    auditInfo->errorsFound(1);
    auditInfo->printError(nullptr,
                          (L"Object " + object->objectId().handle().text() + L" of class " + info.className +
                           L" is damaged; it is kept unchanged as a placeholder (ERASE removes it).")
                              .c_str(),
                          nullptr, nullptr);
    // The damage is counted as found but never as fixed, and this status tells the caller that it
    // remains.
    return Acad::eLeftErrorsUnfixed;
}

}  // namespace

AcDbProxyObject::AcDbProxyObject() { setAProxy(true); }

// Replaces the class row and bytes but leaves m_damage as it was. data is taken by value and moved
// in, so a caller that passes a temporary pays for no copy of the block.
void AcDbProxyObject::setOriginal(const ProxyClassInfo& info, std::vector<std::uint8_t> data)
{
    m_class = info;
    m_data = std::move(data);
}

Acad::ErrorStatus AcDbProxyObject::dwgOutFields(AcDbDwgFiler* filer) const
{
    filer->writeUInt64(m_data.size());
    writeOpaque(filer, m_class, m_data, m_damage);
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbProxyObject::dwgInFields(AcDbDwgFiler* filer)
{
    Adesk::UInt64 size = 0;
    // The limit is tested before readOpaque allocates, so a corrupt count cannot ask for a huge
    // buffer: 1073741824 bytes still pass, one more gives eFilerError.
    if (filer->readUInt64(&size) != Acad::eOk || size > (1u << 30)) return Acad::eFilerError;
    return readOpaque(filer, m_class, m_data, m_damage, size);
}

// Only erasing is subject to the flag; unerasing is always accepted.
Acad::ErrorStatus AcDbProxyObject::subErase(bool erasing) { return erasing ? checkErase(m_class, m_damage) : Acad::eOk; }

Acad::ErrorStatus AcDbProxyObject::audit(AcDbAuditInfo* auditInfo)
{
    Acad::ErrorStatus es = AcDbObject::audit(auditInfo);
    // The damage is reported only when the base audit returned eOk; otherwise the base status goes
    // back alone.
    return es != Acad::eOk ? es : auditDamage(this, m_class, m_damage, auditInfo);
}

AcDbProxyEntity::AcDbProxyEntity() { setAProxy(true); }

void AcDbProxyEntity::setOriginal(const ProxyClassInfo& info, std::vector<std::uint8_t> data)
{
    m_class = info;
    m_data = std::move(data);
}

Acad::ErrorStatus AcDbProxyEntity::dwgOutFields(AcDbDwgFiler* filer) const
{
    filer->writeUInt64(m_data.size());
    writeOpaque(filer, m_class, m_data, m_damage);
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbProxyEntity::dwgInFields(AcDbDwgFiler* filer)
{
    Adesk::UInt64 size = 0;
    if (filer->readUInt64(&size) != Acad::eOk || size > (1u << 30)) return Acad::eFilerError;
    return readOpaque(filer, m_class, m_data, m_damage, size);
}

Acad::ErrorStatus AcDbProxyEntity::subErase(bool erasing) { return erasing ? checkErase(m_class, m_damage) : Acad::eOk; }

Acad::ErrorStatus AcDbProxyEntity::audit(AcDbAuditInfo* auditInfo)
{
    Acad::ErrorStatus es = AcDbEntity::audit(auditInfo);
    return es != Acad::eOk ? es : auditDamage(this, m_class, m_damage, auditInfo);
}

void AcDbProxyEntity::subList() const
{
    acutPrintf(L"\nACAD_PROXY_ENTITY  standing for %ls (%ls)\n", m_class.className.c_str(), m_class.appName.c_str());
}

// The pointers in the view refer to the object's own members, so they hold only while the object
// lives, and a later setOriginal or setDamaged shows through them. For null or a non-proxy all
// three are null.
ProxyView arxProxyView(const AcDbObject* object)
{
    if (!object || !object->isAProxy()) return {};
    if (const auto* plain = AcDbProxyObject::cast(object)) {
        return ProxyView{&plain->originalClass(), &plain->originalData(), &plain->damage()};
    }
    if (const auto* entity = AcDbProxyEntity::cast(object)) {
        return ProxyView{&entity->originalClass(), &entity->originalData(), &entity->damage()};
    }
    return {};
}
