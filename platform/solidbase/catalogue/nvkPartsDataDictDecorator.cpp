/*
 * Keeps one process-wide map from kind name to table factory and minimum leaf lengths, filled and
 * emptied by the lifetime of the registration objects. A constructor writes its entry, the static
 * lookups search by exact name, and the destructor takes the entry out again. An unknown kind is
 * an ordinary case: the lookups answer null or 0 and insert nothing.
 */
#include "nvkPartsDataDictDecorator.h"

#include <map>

namespace {

struct KindEntry {
    nvkPartsDataDictFactory factory = nullptr;
    int minValues[4] = {0, 0, 0, 0};
    // Identity only: the destructor compares this pointer, and nothing dereferences it.
    const nvkPartsDataDictDecorator* owner = nullptr;
};

// Built on first use so that static records of any translation unit may register.
std::map<std::wstring, KindEntry>& kinds()
{
    // Complete before the first registering constructor returns, so it outlives that static object
    // and its destructor can still search it.
    static std::map<std::wstring, KindEntry> registry;
    return registry;
}

}  // namespace

nvkPartsDataDictDecorator::nvkPartsDataDictDecorator(nvkPartsDataDictFactory factory, const wchar_t* kindName,
                                                     int minValuesLevel1, int minValuesLevel2, int minValuesLevel3,
                                                     int minValuesLevel4)
    : m_kindName(kindName ? kindName : L""), m_factory(factory)
{
    if (m_kindName.empty() || !factory) return;
    KindEntry entry;
    entry.factory = factory;
    entry.minValues[0] = minValuesLevel1;
    entry.minValues[1] = minValuesLevel2;
    entry.minValues[2] = minValuesLevel3;
    entry.minValues[3] = minValuesLevel4;
    entry.owner = this;
    // A later registration of the same kind (a module loaded again) takes over.
    kinds()[m_kindName] = entry;
}

nvkPartsDataDictDecorator::~nvkPartsDataDictDecorator()
{
    auto it = kinds().find(m_kindName);
    // If B replaced A's entry for the same kind, destroying A leaves B's entry in place.
    if (it != kinds().end() && it->second.owner == this) kinds().erase(it);
}

nvkPartsDataDictFactory nvkPartsDataDictDecorator::findFactory(const std::wstring& kindName)
{
    auto it = kinds().find(kindName);
    return it == kinds().end() ? nullptr : it->second.factory;
}

nvkPartsDataDict* nvkPartsDataDictDecorator::createTable(const std::wstring& kindName)
{
    nvkPartsDataDictFactory factory = findFactory(kindName);
    return factory ? factory() : nullptr;
}

int nvkPartsDataDictDecorator::minValuesFor(const std::wstring& kindName, int level)
{
    if (level < 1 || level > 4) return 0;
    auto it = kinds().find(kindName);
    return it == kinds().end() ? 0 : it->second.minValues[level - 1];
}

std::vector<std::wstring> nvkPartsDataDictDecorator::registeredKinds()
{
    std::vector<std::wstring> names;
    for (const auto& [name, entry] : kinds()) names.push_back(name);
    return names;
}
