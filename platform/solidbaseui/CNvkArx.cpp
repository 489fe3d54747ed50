/*
 * Maps names to handler functions in one process-wide table that all the static methods share.
 */
#include "CNvkArx.h"

#include <map>

namespace {
std::map<std::wstring, CNvkWrapperHandler>& handlers()
{
    // Built on first use, so registering during static initialisation works too.
    static std::map<std::wstring, CNvkWrapperHandler> h;
    return h;
}
}  // namespace

void CNvkArx::addWrapperHandler(const wchar_t* name, CNvkWrapperHandler handler)
{
    // Ignoring null handlers here lets callWrapperHandler call whatever it finds without a check.
    if (name && *name && handler) handlers()[name] = handler;
}

void CNvkArx::removeWrapperHandler(const wchar_t* name)
{
    if (name) handlers().erase(name);
}

bool CNvkArx::hasWrapperHandler(const std::wstring& name)
{
    return handlers().count(name) != 0;
}

CNode* CNvkArx::callWrapperHandler(const std::wstring& name, CNode* input)
{
    auto it = handlers().find(name);
    return it == handlers().end() ? nullptr : it->second(input);
}

int CNvkArx::wrapperHandlerCount()
{
    return static_cast<int>(handlers().size());
}

void CNvkArx::reset()
{
    handlers().clear();
}
