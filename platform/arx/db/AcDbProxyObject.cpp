#include "AcDbProxyObject.h"

#include "AcDbDwgFiler.h"
#include "AcRxMembers.h"
#include "HostLog.h"

ACRX_DXF_DEFINE_MEMBERS(AcDbProxyObject, AcDbObject, 25, 0, 0, ACAD_PROXY_OBJECT, AcDb)
ACRX_DXF_DEFINE_MEMBERS(AcDbProxyEntity, AcDbEntity, 25, 0, 0, ACAD_PROXY_ENTITY, AcDb)

namespace {

// In copy and undo records a proxy files its class and bytes as one opaque item.
void writeOpaque(AcDbDwgFiler* filer, const ProxyClassInfo& info, const std::vector<std::uint8_t>& data)
{
    filer->writeString(info.className);
    filer->writeString(info.dxfName);
    filer->writeString(info.appName);
    filer->writeInt32(info.proxyFlags);
    filer->writeBool(info.isEntity);
    filer->writeBytes(data.data(), data.size());
}

Acad::ErrorStatus readOpaque(AcDbDwgFiler* filer, ProxyClassInfo& info, std::vector<std::uint8_t>& data,
                             std::size_t size)
{
    filer->readString(info.className);
    filer->readString(info.dxfName);
    filer->readString(info.appName);
    Adesk::Int32 flags = 0;
    filer->readInt32(&flags);
    info.proxyFlags = flags;
    filer->readBool(&info.isEntity);
    data.resize(size);
    return filer->readBytes(data.data(), data.size());
}

// Proxy flag 1: the object may be erased.
Acad::ErrorStatus checkErase(const ProxyClassInfo& info)
{
    return (info.proxyFlags & 1) ? Acad::eOk : Acad::eNotApplicable;
}

}  // namespace

AcDbProxyObject::AcDbProxyObject() { setAProxy(true); }

void AcDbProxyObject::setOriginal(const ProxyClassInfo& info, std::vector<std::uint8_t> data)
{
    m_class = info;
    m_data = std::move(data);
}

Acad::ErrorStatus AcDbProxyObject::dwgOutFields(AcDbDwgFiler* filer) const
{
    filer->writeUInt64(m_data.size());
    writeOpaque(filer, m_class, m_data);
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbProxyObject::dwgInFields(AcDbDwgFiler* filer)
{
    Adesk::UInt64 size = 0;
    if (filer->readUInt64(&size) != Acad::eOk || size > (1u << 30)) return Acad::eFilerError;
    return readOpaque(filer, m_class, m_data, size);
}

Acad::ErrorStatus AcDbProxyObject::subErase(bool erasing) { return erasing ? checkErase(m_class) : Acad::eOk; }

AcDbProxyEntity::AcDbProxyEntity() { setAProxy(true); }

void AcDbProxyEntity::setOriginal(const ProxyClassInfo& info, std::vector<std::uint8_t> data)
{
    m_class = info;
    m_data = std::move(data);
}

Acad::ErrorStatus AcDbProxyEntity::dwgOutFields(AcDbDwgFiler* filer) const
{
    filer->writeUInt64(m_data.size());
    writeOpaque(filer, m_class, m_data);
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbProxyEntity::dwgInFields(AcDbDwgFiler* filer)
{
    Adesk::UInt64 size = 0;
    if (filer->readUInt64(&size) != Acad::eOk || size > (1u << 30)) return Acad::eFilerError;
    return readOpaque(filer, m_class, m_data, size);
}

Acad::ErrorStatus AcDbProxyEntity::subErase(bool erasing) { return erasing ? checkErase(m_class) : Acad::eOk; }

void AcDbProxyEntity::subList() const
{
    acutPrintf(L"\nACAD_PROXY_ENTITY  standing for %ls (%ls)\n", m_class.className.c_str(), m_class.appName.c_str());
}
