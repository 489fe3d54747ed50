// Stand-in bodies of the registration records whose classes are not written yet: the pipe-part
// base, the seven part classes and their views. This is the one place that later work fills:
// when a class is written, its record in nvkPipeClassRegistry.cpp takes the class's own rxInit
// instead of nvkPendingInit<index>.
//
// - A pending part class is registered without a pseudo-constructor, so the host reads such
//   objects of a drawing as proxies that keep their data.
// - A pending view class makes a view that draws nothing; the view manager needs an object of
//   every registered view class.
#pragma once

#include "AcRxClass.h"
#include "NvkDbDispRep.h"

AcRxClass*& nvkPendingClassCache(int index);
const wchar_t* nvkPendingClassName(int index);
bool nvkPendingIsView(int index);

class nvkPendingDispRep : public NvkDbDispRep {
public:
    explicit nvkPendingDispRep(int index) : m_index(index) {}
    AcRxClass* isA() const override { return nvkPendingClassCache(m_index); }
    int draw(NvkStreamAcad*, NvkDispRepTData*) override { return 1; }

private:
    int m_index;
};

template <int Index>
AcRxObject* nvkMakePendingView()
{
    return new nvkPendingDispRep(Index);
}

AcRxClass* nvkInitPendingClass(int index, AcRxPseudoConstructor constructor);

template <int Index>
void nvkPendingInit()
{
    nvkInitPendingClass(Index, nvkPendingIsView(Index) ? &nvkMakePendingView<Index> : nullptr);
}

template <int Index>
AcRxClass* nvkPendingDesc()
{
    AcRxClass*& cache = nvkPendingClassCache(Index);
    if (!cache) cache = acrxFindClass(nvkPendingClassName(Index));
    return cache;
}
