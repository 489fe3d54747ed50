// The runtime classes one object module defines: their cached descriptors, the class
// initialiser they share and the proxy notice that names the module.
//
// The initialiser answers the class already registered under a name when it is the one the
// module cached, stops the host with "Class mismatch" when another class holds the name, and
// otherwise creates the class with drawing version 25, maintenance version 0, proxy flags 1 (a
// proxy may only be erased), its pseudo-constructor, its DXF name and the notice as application
// name. Every cache the initialiser saw is cleared by forgetClassCaches(), which a module calls
// before its classes are removed, so a reload never answers a freed class.
#pragma once

#include <string>
#include <vector>

#include "AcRxClass.h"

class nvkModuleClasses {
public:
    explicit nvkModuleClasses(std::wstring proxyNotice);

    const std::wstring& proxyNotice() const { return m_proxyNotice; }

    AcRxClass* classDesc(const wchar_t* name, AcRxClass*& cache);
    AcRxClass* initClass(const wchar_t* name, const wchar_t* parent, const wchar_t* dxfName, AcRxClass*& cache,
                         AcRxPseudoConstructor constructor);
    void forgetClassCaches();

private:
    void track(AcRxClass** cache);

    std::wstring m_proxyNotice;
    std::vector<AcRxClass**> m_caches;
};
