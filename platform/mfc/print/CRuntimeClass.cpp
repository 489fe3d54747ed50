/*
 * Keeps a list of run-time classes to find by name and follows base pointers to test descent.
 */
#include "CRuntimeClass.h"

#include <cstring>
#include <vector>

namespace {

std::vector<const CRuntimeClass*>& classes()
{
    // Built on the first call, because Register runs during static initialisation, which has no
    // fixed order between source files.
    static std::vector<const CRuntimeClass*> list;
    return list;
}

}  // namespace

bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const
{
    // The walk starts at the class itself, so a class counts as derived from itself.
    for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass)
        if (c == base)
            return true;
    return false;
}

const CRuntimeClass* CRuntimeClass::FromName(const char* name)
{
    if (!name)
        return nullptr;
    for (const CRuntimeClass* c : classes())
        if (std::strcmp(c->m_lpszClassName, name) == 0)
            return c;
    return nullptr;
}

void CRuntimeClass::Register(const CRuntimeClass* runtimeClass)
{
    classes().push_back(runtimeClass);
}
