/*
 * Keeps the runtime's class descriptors by name in a dictionary that itself sits in the system
 * registry. Registering or finding a class first brings in the built-in classes, once per process.
 * A descriptor stores its parent as a name and resolves it on demand, caching the pointer until a
 * shared generation counter shows that the set of classes has changed. Conflicting registrations
 * end in the abort routine, which logs before it hands over to a replaceable handler.
 */
#include "AcRxClass.h"

#include <cstdarg>
#include <cstdio>
#include <cwchar>
#include <stdexcept>

#include "AcRxDictionary.h"
#include "HostLog.h"
#include "sformat.h"

void arxRegisterBuiltinClasses();  // BuiltinClasses.cpp

namespace {

AcRxDictionary& sysRegistry()
{
    static AcRxDictionary* registry = [] {
        // Allocated on first use and never deleted, so it stays usable while other statics are
        // destroyed at exit.
        auto* dict = new AcRxDictionary(false);
        dict->atPut(L"ClassDictionary", new AcRxDictionary(false));
        return dict;
    }();
    return *registry;
}

// Counts registrations and removals so classes can cache their parent safely.
unsigned g_classGeneration = 1;

AcrxAbortHandler& abortHandler()
{
    static AcrxAbortHandler handler;
    return handler;
}

void ensureBuiltins()
{
    static bool started = false;
    if (started) return;
    // Set before the call, so a registration made from inside it comes back here through
    // newAcRxClass and returns at once instead of recursing.
    started = true;
    arxRegisterBuiltinClasses();
}

}  // namespace

AcRxDictionary* acrxSysRegistry()
{
    return &sysRegistry();
}

AcRxDictionary* acrxClassDictionary()
{
    return static_cast<AcRxDictionary*>(sysRegistry().at(L"ClassDictionary"));
}

void acrxSetAbortHandler(AcrxAbortHandler handler)
{
    abortHandler() = std::move(handler);
}

void acrx_abort(const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    const std::wstring text = basekit::vformat(format, args);
    va_end(args);
    HostLog::instance().write(L"\nFatal error: " + text + L"\n");
    // A handler that throws leaves here; if it returns, the process still ends. _Exit runs no
    // destructors or atexit functions, hence the explicit flush before it.
    if (abortHandler()) abortHandler()(text);
    std::fflush(nullptr);
    std::_Exit(70);
}

bool acrxRegisterAppMDIAware(void*)
{
    return true;
}

AcRxClass::AcRxClass(const std::wstring& name, const std::wstring& parentName, int dwgVersion,
                     int maintenanceVersion, int proxyFlags, AcRxPseudoConstructor constructor,
                     const std::wstring& dxfName, const std::wstring& appName)
    : m_name(name), m_parentName(parentName), m_dwgVersion(dwgVersion),
      m_maintenanceVersion(maintenanceVersion), m_proxyFlags(proxyFlags),
      m_constructor(constructor), m_dxfName(dxfName), m_appName(appName)
{
}

AcRxClass* AcRxClass::gpDesc = nullptr;

AcRxClass* AcRxClass::desc()
{
    if (!gpDesc) gpDesc = acrxFindClass(L"AcRxClass");
    return gpDesc;
}

AcRxClass* AcRxClass::isA() const { return AcRxClass::desc(); }

AcRxClass* AcRxClass::myParent() const
{
    if (m_parentName.empty()) return nullptr;
    // A null result is cached too: a class registered before its parent gets null until the
    // parent's registration raises the generation, and the next call looks it up again.
    if (m_parentGeneration != g_classGeneration) {
        m_parent = acrxFindClass(m_parentName.c_str());
        m_parentGeneration = g_classGeneration;
    }
    return m_parent;
}

bool AcRxClass::isDerivedFrom(const AcRxClass* other) const
{
    if (!other) return false;
    // Bounded walk: a damaged registry with a parent cycle must not hang the host.
    const AcRxClass* current = this;
    // Starts at the class itself, so every class counts as derived from itself; at most 256
    // classes are compared.
    for (int depth = 0; current && depth < 256; ++depth) {
        if (current == other) return true;
        current = current->myParent();
    }
    return false;
}

bool AcRxClass::sameDescriptorAs(const std::wstring& parentName, int dwgVersion,
                                 int maintenanceVersion, int proxyFlags,
                                 AcRxPseudoConstructor constructor, const std::wstring& dxfName,
                                 const std::wstring& appName) const
{
    // The name is not compared, since newAcRxClass has already found the descriptor by it.
    return m_parentName == parentName && m_dwgVersion == dwgVersion &&
           m_maintenanceVersion == maintenanceVersion && m_proxyFlags == proxyFlags &&
           m_constructor == constructor && m_dxfName == dxfName && m_appName == appName;
}

AcRxClass* acrxFindClass(const wchar_t* className)
{
    ensureBuiltins();
    if (!className) return nullptr;
    return static_cast<AcRxClass*>(acrxClassDictionary()->at(className));
}

AcRxClass* newAcRxClass(const wchar_t* className, const wchar_t* parentClassName, int dwgVersion,
                        int maintenanceVersion, int proxyFlags,
                        AcRxPseudoConstructor pseudoConstructor, const wchar_t* dxfName,
                        const wchar_t* appName, AppNameChangeFuncPtr)
{
    ensureBuiltins();
    std::wstring name = className ? className : L"";
    std::wstring parent = parentClassName ? parentClassName : L"";
    std::wstring dxf = dxfName ? dxfName : L"";
    std::wstring app = appName ? appName : L"";
    if (name.empty()) acrx_abort(L"Class mismatch");
    AcRxDictionary* dict = acrxClassDictionary();
    // Registering the same description again returns the existing descriptor and leaves the
    // generation alone; a difference in any one value, such as dwgVersion 0 against 1, aborts.
    if (auto* existing = static_cast<AcRxClass*>(dict->at(name.c_str()))) {
        if (existing->sameDescriptorAs(parent, dwgVersion, maintenanceVersion, proxyFlags,
                                       pseudoConstructor, dxf, app)) {
            return existing;
        }
        acrx_abort(L"Class mismatch");
    }
    auto* cls = new AcRxClass(name, parent, dwgVersion, maintenanceVersion, proxyFlags,
                              pseudoConstructor, dxf, app);
    dict->atPut(name.c_str(), cls);
    ++g_classGeneration;
    return cls;
}

AcRxClass* newAcRxClass(const wchar_t* className, const wchar_t* parentClassName, int proxyFlags)
{
    // Null names become empty strings, so this matches an earlier full registration only if that
    // had zero versions, no constructor and empty DXF and application names.
    return newAcRxClass(className, parentClassName, 0, 0, proxyFlags, nullptr, nullptr, nullptr);
}

void deleteAcRxClass(AcRxClass* cls)
{
    if (!cls) return;
    AcRxDictionary* dict = acrxClassDictionary();
    // The entry goes only if it still holds this very descriptor, and before the delete, because
    // the name is read from it.
    if (dict->at(cls->name()) == cls) dict->remove(cls->name());
    // Makes myParent in derived classes look the name up again rather than return the deleted
    // pointer.
    ++g_classGeneration;
    delete cls;
}
