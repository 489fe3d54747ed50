/*
 * Holds the creator functions that the insert code looks up while placing parts. Line-part
 * creators are found by class, transition creators are tried in the order they were added. Both
 * live in one registry shared by the whole process.
 */
#include "InsertAndMoveManager.h"

#include <algorithm>
#include <map>

#include "AcRxClass.h"

namespace {
struct Registry {
    std::map<const AcRxClass*, CreateLeitungsbauteileFunc> lineParts;
    std::vector<CreateUebergaengeFunc> transitions;
};
Registry& registry()
{
    static Registry r;
    return r;
}
}  // namespace

void InsertAndMoveManager::addCreateLeitungsbauteileFor(const AcRxClass* partClass, CreateLeitungsbauteileFunc function)
{
    if (partClass && function) registry().lineParts[partClass] = function;
}

void InsertAndMoveManager::removeCreateLeitungsbauteileFor(const AcRxClass* partClass)
{
    // Removes the entry of exactly this class; a creator registered for a parent class then
    // answers for it.
    registry().lineParts.erase(partClass);
}

void InsertAndMoveManager::addCreateUebergaenge(CreateUebergaengeFunc function)
{
    auto& list = registry().transitions;
    if (function && std::find(list.begin(), list.end(), function) == list.end()) list.push_back(function);
}

void InsertAndMoveManager::removeCreateUebergaenge(CreateUebergaengeFunc function)
{
    auto& list = registry().transitions;
    list.erase(std::remove(list.begin(), list.end(), function), list.end());
}

CreateLeitungsbauteileFunc InsertAndMoveManager::createLeitungsbauteileFor(const AcRxClass* partClass)
{
    // Walks from the class up through its parents, so a creator registered for a base class serves
    // derived classes without their own.
    for (const AcRxClass* c = partClass; c; c = c->myParent()) {
        auto it = registry().lineParts.find(c);
        if (it != registry().lineParts.end()) return it->second;
    }
    return nullptr;
}

int InsertAndMoveManager::createLeitungsbauteileCount()
{
    return static_cast<int>(registry().lineParts.size());
}

const std::vector<CreateUebergaengeFunc>& InsertAndMoveManager::createUebergaenge()
{
    // This is the live list, not a copy: adding or removing creators while looping over it can
    // invalidate the iteration.
    return registry().transitions;
}

void InsertAndMoveManager::reset()
{
    registry().lineParts.clear();
    registry().transitions.clear();
}
