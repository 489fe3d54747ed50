// Definitions that go with ACRX_DECLARE_MEMBERS: descriptor lookup, isA and rxInit.
#pragma once

#include "AcRxClass.h"

// An abstract class (no pseudo-constructor, no DXF name).
#define ACRX_NO_CONS_DEFINE_MEMBERS(CLASS_NAME, PARENT_CLASS)                      \
    AcRxClass* CLASS_NAME::gpDesc = nullptr;                                      \
    AcRxClass* CLASS_NAME::desc()                                                 \
    {                                                                             \
        if (!gpDesc) gpDesc = acrxFindClass(L"" #CLASS_NAME);                     \
        return gpDesc;                                                            \
    }                                                                             \
    AcRxClass* CLASS_NAME::isA() const { return CLASS_NAME::desc(); }             \
    void CLASS_NAME::rxInit() { gpDesc = newAcRxClass(L"" #CLASS_NAME, L"" #PARENT_CLASS, 0); }

// A concrete class with a pseudo-constructor, DXF name and application name.
#define ACRX_DXF_DEFINE_MEMBERS(CLASS_NAME, PARENT_CLASS, DWG_VERSION, MAINT_VERSION,        \
                                PROXY_FLAGS, DXF_NAME, APP_NAME)                            \
    AcRxClass* CLASS_NAME::gpDesc = nullptr;                                                \
    AcRxClass* CLASS_NAME::desc()                                                           \
    {                                                                                       \
        if (!gpDesc) gpDesc = acrxFindClass(L"" #CLASS_NAME);                               \
        return gpDesc;                                                                      \
    }                                                                                       \
    AcRxClass* CLASS_NAME::isA() const { return CLASS_NAME::desc(); }                       \
    static AcRxObject* make##CLASS_NAME() { return new CLASS_NAME(); }                      \
    void CLASS_NAME::rxInit()                                                               \
    {                                                                                       \
        gpDesc = newAcRxClass(L"" #CLASS_NAME, L"" #PARENT_CLASS, DWG_VERSION, MAINT_VERSION, \
                              PROXY_FLAGS, &make##CLASS_NAME, L"" #DXF_NAME, L"" #APP_NAME); \
    }
