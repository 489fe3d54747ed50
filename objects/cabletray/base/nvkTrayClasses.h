// The class-definition macro of Traycore's runtime classes and the shared class initialiser:
// every class is created with drawing version 25, maintenance release 0, proxy flags 1, a
// pseudo-constructor and the module's proxy notice as application name. The initialiser
// answers the class already registered under the name when it is the one it cached, aborts
// the host with "Class mismatch" when it is another, and otherwise creates the class.
#pragma once

#include <string>

#include "AcRxClass.h"

// Who made the objects and that the module is needed to edit them.
const std::wstring& nvkTrayProxyNotice();

AcRxClass* nvkInitTrayClass(const wchar_t* name, const wchar_t* parent, const wchar_t* dxfName, AcRxClass*& cache,
                            AcRxPseudoConstructor constructor);
// desc(): the cached class, looked up by name in the class dictionary when nothing is cached.
AcRxClass* nvkTrayClassDesc(const wchar_t* name, AcRxClass*& cache);
// Clears every cached class of the module (before the classes are removed).
void nvkForgetTrayClassCaches();

#define NVK_TRAY_DEFINE_MEMBERS(CLASS_NAME, PARENT_NAME, DXF_NAME)                                \
    AcRxClass* CLASS_NAME::gpDesc = nullptr;                                                      \
    AcRxClass* CLASS_NAME::desc() { return nvkTrayClassDesc(L"" #CLASS_NAME, gpDesc); }           \
    AcRxClass* CLASS_NAME::isA() const { return CLASS_NAME::desc(); }                             \
    static AcRxObject* nvkMake##CLASS_NAME() { return new CLASS_NAME(); }                         \
    void CLASS_NAME::rxInit()                                                                     \
    {                                                                                             \
        nvkInitTrayClass(L"" #CLASS_NAME, L"" #PARENT_NAME, L"" DXF_NAME, gpDesc, &nvkMake##CLASS_NAME); \
    }
