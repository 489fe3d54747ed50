/*
 * Collects the class records of the loaded modules in one process-wide list and registers or
 * removes the classes of one module at a time. Records enter the list when constructed and leave
 * it when destroyed. Both operations take their order from recordsOf, and removal walks it
 * backwards. The module handle is read through a pointer at that moment, so it must be set before
 * either is called.
 */
#include "NvkRxClassDecorator.h"

#include <algorithm>
#include <set>

#include "AcRxClass.h"

namespace {

std::vector<const NvkRxClassDecorator*>& allRecords()
{
    // Made on first use, so static records in different source files can be added in whatever
    // order they are constructed.
    static std::vector<const NvkRxClassDecorator*> records;
    return records;
}

}  // namespace

NvkRxClassDecorator::NvkRxClassDecorator(const wchar_t* className, const wchar_t* parentName,
                                         ClassInitFunc initialiser, DescFunc desc, HINSTANCE* moduleInstance, int,
                                         int)
    : m_className(className ? className : L""), m_parentName(parentName ? parentName : L""), m_init(initialiser),
      m_desc(desc), m_moduleInstance(moduleInstance)
{
    // The list keeps the bare address, so the record has to stay in place until its destructor
    // takes it out.
    allRecords().push_back(this);
}

NvkRxClassDecorator::NvkRxClassDecorator(const wchar_t* className, const wchar_t* parentName,
                                         VoidInitFunc initialiser, DescFunc desc, HINSTANCE* moduleInstance, int, int)
    : m_className(className ? className : L""), m_parentName(parentName ? parentName : L""),
      m_voidInit(initialiser), m_desc(desc), m_moduleInstance(moduleInstance)
{
    allRecords().push_back(this);
}

NvkRxClassDecorator::~NvkRxClassDecorator()
{
    auto& records = allRecords();
    records.erase(std::remove(records.begin(), records.end(), this), records.end());
}

AcRxClass* NvkRxClassDecorator::initialise() const
{
    // An initialiser of the first form answers the class itself; after one of the second form the
    // descriptor function has to supply it.
    if (m_init) return m_init();
    if (m_voidInit) m_voidInit();
    return descriptor();
}

std::vector<const NvkRxClassDecorator*> NvkRxClassDecorator::recordsOf(HINSTANCE moduleInstance)
{
    std::vector<const NvkRxClassDecorator*> pending;
    for (const auto* record : allRecords()) {
        if (record->moduleInstance() == moduleInstance) pending.push_back(record);
    }
    // The module's own names tell a parent that must be waited for from one defined elsewhere,
    // which counts as present.
    std::set<std::wstring> ownNames;
    for (const auto* record : pending) ownNames.insert(record->className());
    std::vector<const NvkRxClassDecorator*> ordered;
    std::set<std::wstring> placed;
    // A record is ready when its parent is not one of the module's own classes or is placed.
    while (!pending.empty()) {
        bool progress = false;
        // Passes repeat until nothing is left. With C (parent B), B (parent A) and A (outside
        // parent) recorded in that order, the first pass places A, the second B and the third C.
        for (auto it = pending.begin(); it != pending.end();) {
            const auto* record = *it;
            if (!ownNames.count(record->parentName()) || placed.count(record->parentName())) {
                ordered.push_back(record);
                placed.insert(record->className());
                it = pending.erase(it);
                progress = true;
            } else {
                ++it;
            }
        }
        if (!progress) {
            // A cycle of parents: keep the remaining records in their order.
            ordered.insert(ordered.end(), pending.begin(), pending.end());
            break;
        }
    }
    return ordered;
}

int NvkRxClassDecorator::registerClassesOf(HINSTANCE moduleInstance)
{
    // The host's own classes are registered on first use of the class dictionary.
    acrxFindClass(L"AcDbObject");
    int count = 0;
    for (const auto* record : recordsOf(moduleInstance)) {
        // A record whose initialiser yields no class is not counted, and the others still run.
        if (record->initialise()) ++count;
    }
    return count;
}

int NvkRxClassDecorator::unregisterClassesOf(HINSTANCE moduleInstance)
{
    auto records = recordsOf(moduleInstance);
    int count = 0;
    // Backwards, so that a child is removed while its parent still exists.
    for (auto it = records.rbegin(); it != records.rend(); ++it) {
        AcRxClass* cls = acrxFindClass((*it)->className().c_str());
        // A class that is not in the dictionary is skipped and not counted.
        if (!cls) continue;
        deleteAcRxClass(cls);
        ++count;
    }
    return count;
}
