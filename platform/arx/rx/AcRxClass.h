// A registered runtime class: name, parent, DXF and application names, versions, proxy
// flags and the pseudo-constructor the host uses to create objects read from a drawing.
#pragma once

#include <string>

#include "AcRxObject.h"

using AcRxPseudoConstructor = AcRxObject* (*)();
using AppNameChangeFuncPtr = void (*)(const AcRxClass*, wchar_t*&, int);

class AcRxClass : public AcRxObject {
public:
    AcRxClass(const std::wstring& name, const std::wstring& parentName, int dwgVersion,
              int maintenanceVersion, int proxyFlags, AcRxPseudoConstructor constructor,
              const std::wstring& dxfName, const std::wstring& appName);

    AcRxClass* isA() const override;
    static AcRxClass* desc();

    const wchar_t* name() const { return m_name.c_str(); }
    const wchar_t* dxfName() const { return m_dxfName.c_str(); }
    const wchar_t* appName() const { return m_appName.c_str(); }
    const std::wstring& parentName() const { return m_parentName; }
    // The parent is looked up by name, so a class may be created before its parent.
    AcRxClass* myParent() const;
    int dwgVersion() const { return m_dwgVersion; }
    int maintenanceVersion() const { return m_maintenanceVersion; }
    int proxyFlags() const { return m_proxyFlags; }
    AcRxPseudoConstructor constructor() const { return m_constructor; }

    // Derived classes count; a class is derived from itself.
    bool isDerivedFrom(const AcRxClass* other) const;

    // A new default object of the class, or null for abstract classes.
    AcRxObject* create() const { return m_constructor ? m_constructor() : nullptr; }

    // True when both describe the same class (a repeated registration is accepted then).
    bool sameDescriptorAs(const std::wstring& parentName, int dwgVersion, int maintenanceVersion,
                          int proxyFlags, AcRxPseudoConstructor constructor,
                          const std::wstring& dxfName, const std::wstring& appName) const;

    static AcRxClass* gpDesc;

private:
    std::wstring m_name;
    std::wstring m_parentName;
    int m_dwgVersion;
    int m_maintenanceVersion;
    int m_proxyFlags;
    AcRxPseudoConstructor m_constructor;
    std::wstring m_dxfName;
    std::wstring m_appName;
    // The parent found by name, valid while no class was added or removed since.
    mutable AcRxClass* m_parent = nullptr;
    mutable unsigned m_parentGeneration = 0;
};

// Registers a class with the class dictionary. A name already registered with the same
// descriptor answers the registered class; with another descriptor the host aborts with
// "Class mismatch".
AcRxClass* newAcRxClass(const wchar_t* className, const wchar_t* parentClassName,
                        int dwgVersion, int maintenanceVersion, int proxyFlags,
                        AcRxPseudoConstructor pseudoConstructor, const wchar_t* dxfName,
                        const wchar_t* appName, AppNameChangeFuncPtr appNameChange = nullptr);
// Short form for abstract classes: no constructor, no DXF or application name.
AcRxClass* newAcRxClass(const wchar_t* className, const wchar_t* parentClassName,
                        int proxyFlags = 0);
// Removes a class from the class dictionary and deletes it.
void deleteAcRxClass(AcRxClass* cls);

// Looks a class up in the class dictionary (null when absent).
AcRxClass* acrxFindClass(const wchar_t* className);
