#include "nvkLabelManager.h"

#include <map>

namespace {
std::map<std::wstring, nvkLabelUpdateFunc>& slots()
{
    static std::map<std::wstring, nvkLabelUpdateFunc> s;
    return s;
}
}  // namespace

void nvkLabelManager::setLabelUpdateFunc(const wchar_t* kind, nvkLabelUpdateFunc function)
{
    if (!kind) return;
    if (function)
        slots()[kind] = function;
    else
        slots().erase(kind);
}

void nvkLabelManager::removeLabelUpdateFunc(const wchar_t* kind)
{
    if (kind) slots().erase(kind);
}

nvkLabelUpdateFunc nvkLabelManager::labelUpdateFunc(const std::wstring& kind)
{
    auto it = slots().find(kind);
    return it == slots().end() ? nullptr : it->second;
}

bool nvkLabelManager::updateLabel(const std::wstring& kind, const AcDbObject* object, nvkDbLabel* label)
{
    nvkLabelUpdateFunc function = labelUpdateFunc(kind);
    if (!function) return false;
    function(object, label);
    return true;
}

int nvkLabelManager::labelUpdateFuncCount()
{
    return static_cast<int>(slots().size());
}

void nvkLabelManager::reset()
{
    slots().clear();
}
