// The runtime classes Tubecore defines: one record per class in the order of the static
// registration records (parts, their views, catalogue tables and rows), each with its parent,
// DXF name and application name. The module makes one class record of the application base per
// entry; the base registers them when the module is loaded, parents before children, and
// removes them when it is unloaded.
//
// A class defines its descriptor with NVK_PIPE_DEFINE_MEMBERS (or the abstract form); its
// rxInit is the class initialiser: it answers the class already registered under that name
// when that is the one it cached, aborts the host with "Class mismatch" when it is another,
// and otherwise creates the class from its record.
#pragma once

#include <string>
#include <vector>

#include "AcRxClass.h"
#include "WinTypes.h"

struct nvkPipeClassRecord {
    const wchar_t* name;
    const wchar_t* parent;
    const wchar_t* dxfName;     // null for the abstract pipe-part base
    bool noticeAsAppName;       // the proxy notice, else "NorvakPipeSystems"
    bool abstractShortForm;     // created with the short form (no constructor, DXF or app name)
    void (*initialiser)();      // the class's rxInit
    AcRxClass* (*desc)();       // the class's desc
};

// The record of a runtime name in the module's class list (nvkPipeRegistration.h), or null.
const nvkPipeClassRecord* nvkFindPipeClassRecord(const wchar_t* name);

// The application name given to part and table classes: who makes the product, and that the
// objects need the module to be edited.
const std::wstring& nvkPipeProxyNotice();
// The application name of the view classes that do not carry the notice.
inline const wchar_t* nvkPipeAppName() { return L"NorvakPipeSystems"; }

// The class initialiser shared by every record (see the header note). cache is the class's
// cached descriptor.
AcRxClass* nvkInitPipeClass(const wchar_t* name, AcRxClass*& cache, AcRxPseudoConstructor constructor);
// The cached-descriptor lookup of desc().
AcRxClass* nvkPipeClassDesc(const wchar_t* name, AcRxClass*& cache);

// Clears every cached descriptor of the module's classes (before they are removed).
void nvkForgetPipeClassCaches();
// Registers a cache so that nvkForgetPipeClassCaches clears it (done by the initialiser).
void nvkTrackPipeClassCache(AcRxClass** cache);

#define NVK_PIPE_DEFINE_MEMBERS(CLASS_NAME)                                                       \
    AcRxClass* CLASS_NAME::gpDesc = nullptr;                                                      \
    AcRxClass* CLASS_NAME::desc() { return nvkPipeClassDesc(L"" #CLASS_NAME, gpDesc); }           \
    AcRxClass* CLASS_NAME::isA() const { return CLASS_NAME::desc(); }                             \
    static AcRxObject* nvkMake##CLASS_NAME() { return new CLASS_NAME(); }                         \
    void CLASS_NAME::rxInit() { nvkInitPipeClass(L"" #CLASS_NAME, gpDesc, &nvkMake##CLASS_NAME); }

#define NVK_PIPE_DEFINE_ABSTRACT_MEMBERS(CLASS_NAME)                                              \
    AcRxClass* CLASS_NAME::gpDesc = nullptr;                                                      \
    AcRxClass* CLASS_NAME::desc() { return nvkPipeClassDesc(L"" #CLASS_NAME, gpDesc); }           \
    AcRxClass* CLASS_NAME::isA() const { return CLASS_NAME::desc(); }                             \
    void CLASS_NAME::rxInit() { nvkInitPipeClass(L"" #CLASS_NAME, gpDesc, nullptr); }
