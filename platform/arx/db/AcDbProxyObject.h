// Stand-ins for objects whose class is not loaded (or could not read its record): they
// keep the stored bytes and class row and write them back unchanged.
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
};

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

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;

protected:
    Acad::ErrorStatus subErase(bool erasing) override;

private:
    ProxyClassInfo m_class;
    std::vector<std::uint8_t> m_data;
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

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;

protected:
    Acad::ErrorStatus subErase(bool erasing) override;
    void subList() const override;

private:
    ProxyClassInfo m_class;
    std::vector<std::uint8_t> m_data;
};
