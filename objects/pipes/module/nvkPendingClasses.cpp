/*
 * Derives a pending class's name, its view test and its cache slot from one number, the row of its
 * record in nvkPipeClassTable().
 */
#include "nvkPendingClasses.h"

#include <string>

#include "nvkPipeClassRegistry.h"

namespace {

// Must exceed the highest pending row number, which is 53.
constexpr int kMaxRecords = 64;

AcRxClass* g_pendingCaches[kMaxRecords] = {};

}  // namespace

AcRxClass*& nvkPendingClassCache(int index)
{
    return g_pendingCaches[index];
}

const wchar_t* nvkPendingClassName(int index)
{
    return nvkPipeClassTable().at(static_cast<std::size_t>(index)).name;
}

bool nvkPendingIsView(int index)
{
    const std::wstring name = nvkPendingClassName(index);
    const std::wstring suffix = L"DispRep";
    // nvkDbRohrAxisDispRep passes, nvkDbRohr fails.
    return name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

AcRxClass* nvkInitPendingClass(int index, AcRxPseudoConstructor constructor)
{
    return nvkInitPipeClass(nvkPendingClassName(index), g_pendingCaches[index], constructor);
}
