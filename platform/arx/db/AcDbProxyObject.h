// Stand-ins for objects whose class is not loaded (or could not read its record): they
// keep the stored bytes and class row and write them back unchanged. A stand-in kept for a
// damaged row stays marked as damaged through every save (the file keeps the row's stored
// checksum), AUDIT counts it, and it can always be erased.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "AcDbEntity.h"

// What a proxy remembers of the class it stands for.
struct ProxyClassInfo {
    std::wstring className;
    std::wstring dxfName;
    std::wstring appName;
    int proxyFlags = 0;
    bool isEntity = false;
    // Kept because its class, though loaded, could not read the bytes: loading the class again
    // would not read them either.
    bool unreadable = false;
};

// A stand-in kept for a damaged row, and the checksum the row carried.
struct ProxyDamage {
    bool damaged = false;
    std::uint32_t storedChecksum = 0;
};

// The stand-in of either kind behind an object; null for any other object.
struct ProxyView {
    const ProxyClassInfo* cls = nullptr;
    const std::vector<std::uint8_t>* data = nullptr;
    const ProxyDamage* damage = nullptr;
};
ProxyView arxProxyView(const AcDbObject* object);

class AcDbProxyObject : public AcDbObject {
public:
    ACRX_DECLARE_MEMBERS(AcDbProxyObject);
    AcDbProxyObject();

    const ProxyClassInfo& originalClass() const { return m_class; }
    const std::vector<std::uint8_t>& originalData() const { return m_data; }
    void setOriginal(const ProxyClassInfo& info, std::vector<std::uint8_t> data);
    const wchar_t* originalClassName() const { return m_class.className.c_str(); }
    const wchar_t* originalDxfName() const { return m_class.dxfName.c_str(); }
    const wchar_t* applicationDescription() const { return m_class.appName.c_str(); }
    // Marks the stand-in as kept for damage; the checksum is the one the row was stored with.
    void setDamaged(std::uint32_t storedChecksum) { m_damage = ProxyDamage{true, storedChecksum}; }
    bool isDamaged() const { return m_damage.damaged; }
    const ProxyDamage& damage() const { return m_damage; }

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus audit(AcDbAuditInfo* auditInfo) override;

protected:
    Acad::ErrorStatus subErase(bool erasing) override;

private:
    ProxyClassInfo m_class;
    std::vector<std::uint8_t> m_data;
    ProxyDamage m_damage;
};

class AcDbProxyEntity : public AcDbEntity {
public:
    ACRX_DECLARE_MEMBERS(AcDbProxyEntity);
    AcDbProxyEntity();

    const ProxyClassInfo& originalClass() const { return m_class; }
    const std::vector<std::uint8_t>& originalData() const { return m_data; }
    void setOriginal(const ProxyClassInfo& info, std::vector<std::uint8_t> data);
    const wchar_t* originalClassName() const { return m_class.className.c_str(); }
    const wchar_t* originalDxfName() const { return m_class.dxfName.c_str(); }
    const wchar_t* applicationDescription() const { return m_class.appName.c_str(); }
    // Marks the stand-in as kept for damage; the checksum is the one the row was stored with.
    void setDamaged(std::uint32_t storedChecksum) { m_damage = ProxyDamage{true, storedChecksum}; }
    bool isDamaged() const { return m_damage.damaged; }
    const ProxyDamage& damage() const { return m_damage; }

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
    Acad::ErrorStatus audit(AcDbAuditInfo* auditInfo) override;

protected:
    Acad::ErrorStatus subErase(bool erasing) override;
    void subList() const override;

private:
    ProxyClassInfo m_class;
    std::vector<std::uint8_t> m_data;
    ProxyDamage m_damage;
};
