// The class definitions of Zonecore's runtime classes. A class declares its members with
// ACRX_DECLARE_MEMBERS and defines them with ZONECORE_DEFINE_MEMBERS(class, parent, DXF name).
// Its rxInit is the class initialiser the module's static class record calls: when the module
// made the class before and the host's class dictionary still holds a class of that name, it
// must be the same one (a different one stops the host with "Class mismatch"); otherwise the
// class is created with drawing version 25, maintenance version 0, proxy flags 1 (a proxy may
// only be erased), its pseudo-constructor, its DXF name and the proxy notice as application
// name.
#pragma once

#include <string>

#include "AcRxClass.h"

// Names the product and its maker, and what a proxy of the module's objects needs.
const std::wstring& zonecoreProxyNotice();

AcRxClass* zonecoreInitClass(const wchar_t* name, const wchar_t* parent, const wchar_t* dxfName, AcRxClass*& cache,
                             AcRxPseudoConstructor constructor);
AcRxClass* zonecoreClassDesc(const wchar_t* name, AcRxClass*& cache);
// Clears every cached descriptor (before the module's classes are removed).
void zonecoreForgetClassCaches();

#define ZONECORE_DEFINE_MEMBERS(CLASS_NAME, PARENT_NAME, DXF_NAME)                                   \
    AcRxClass* CLASS_NAME::gpDesc = nullptr;                                                       \
    AcRxClass* CLASS_NAME::desc() { return zonecoreClassDesc(L"" #CLASS_NAME, gpDesc); }           \
    AcRxClass* CLASS_NAME::isA() const { return CLASS_NAME::desc(); }                              \
    static AcRxObject* zonecoreMake##CLASS_NAME() { return new CLASS_NAME(); }                     \
    void CLASS_NAME::rxInit()                                                                      \
    {                                                                                              \
        zonecoreInitClass(L"" #CLASS_NAME, L"" #PARENT_NAME, DXF_NAME, gpDesc, &zonecoreMake##CLASS_NAME); \
    }
