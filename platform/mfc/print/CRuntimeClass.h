// Run-time classes for the document/view classes: a class known by its name that can create
// an object of itself (DECLARE_DYNCREATE / IMPLEMENT_DYNCREATE / RUNTIME_CLASS).
#pragma once

class CCmdTarget;

struct CRuntimeClass {
    const char* m_lpszClassName;
    CCmdTarget* (*m_pfnCreateObject)();
    const CRuntimeClass* m_pBaseClass;

    // A new object of the class; null for a class that cannot be created.
    CCmdTarget* CreateObject() const { return m_pfnCreateObject ? m_pfnCreateObject() : nullptr; }
    bool IsDerivedFrom(const CRuntimeClass* base) const;
    // The class registered under that name (IMPLEMENT_DYNCREATE registers it), or null.
    static const CRuntimeClass* FromName(const char* name);
    static void Register(const CRuntimeClass* runtimeClass);
};

#define RUNTIME_CLASS(cls) (&cls::runtimeClass_##cls)

#define DECLARE_DYNCREATE(cls)                   \
public:                                          \
    static const CRuntimeClass runtimeClass_##cls; \
    static CCmdTarget* CreateObject();

#define DECLARE_DYNAMIC(cls)                     \
public:                                          \
    static const CRuntimeClass runtimeClass_##cls;

#define IMPLEMENT_DYNCREATE(cls, base)                                                         \
    CCmdTarget* cls::CreateObject() { return new cls; }                                        \
    const CRuntimeClass cls::runtimeClass_##cls = {#cls, &cls::CreateObject, RUNTIME_CLASS(base)}; \
    static const bool registered_##cls = (CRuntimeClass::Register(RUNTIME_CLASS(cls)), true);

#define IMPLEMENT_DYNAMIC(cls, base)                                                \
    const CRuntimeClass cls::runtimeClass_##cls = {#cls, nullptr, RUNTIME_CLASS(base)}; \
    static const bool registered_##cls = (CRuntimeClass::Register(RUNTIME_CLASS(cls)), true);
