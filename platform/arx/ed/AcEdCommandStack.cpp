/*
 * Keeps the commands of modules and of the host in one list and finds them again by name, ignoring
 * case. New commands go to the end and lookups walk back from the end, so a later registration
 * hides an earlier one of the same name until it is removed. acedRegCmdsPtr builds the one shared
 * stack on first use and enters it in the system registry.
 */
#include "AcEdCommandStack.h"

#include <cwchar>

#include "AcRxDictionary.h"
#include "AcRxMembers.h"

ACRX_NO_CONS_DEFINE_MEMBERS(AcEdCommandStack, AcRxObject)

AcEdCommandStack* acedRegCmdsPtr()
{
    // The initialiser of a local static runs once, on the first call, so the class is registered
    // and the stack published before any caller gets the pointer.
    static AcEdCommandStack* stack = [] {
        // Modules find the stack in the system registry and check its class there.
        if (!acrxFindClass(L"AcEdCommandStack")) AcEdCommandStack::rxInit();
        auto* created = new AcEdCommandStack();
        acrxSysRegistry()->atPut(L"ACAD_REGISTERED_COMMANDS", created);
        return created;
    }();
    return stack;
}

Acad::ErrorStatus AcEdCommandStack::addCommand(const wchar_t* groupName, const wchar_t* globalName,
                                               const wchar_t* localName, Adesk::Int32 flags,
                                               AcRxFunctionPtr function, void*, int, void*,
                                               AcEdCommand** commandOut)
{
    if (commandOut) *commandOut = nullptr;
    if (!groupName || !globalName || !*globalName || !function) return Acad::eInvalidInput;
    for (const AcEdCommand& command : m_commands) {
        if (wcscasecmp(command.group.c_str(), groupName) == 0 &&
            wcscasecmp(command.globalName.c_str(), globalName) == 0) {
            return Acad::eDuplicateKey;
        }
    }
    AcEdCommand command;
    command.group = groupName;
    command.globalName = globalName;
    // A null or empty local name falls back to the global one, so lookupLocalCmd finds the command
    // too.
    command.localName = localName && *localName ? localName : globalName;
    command.flags = flags;
    command.function = function;
    m_commands.push_back(command);
    // This is the address of the list entry, not of the local copy; adding or removing other
    // commands leaves it valid.
    if (commandOut) *commandOut = &m_commands.back();
    return Acad::eOk;
}

Acad::ErrorStatus AcEdCommandStack::addHostCommand(const wchar_t* globalName, std::function<void()> function,
                                                  bool recordsUndo)
{
    if (!globalName || !*globalName || !function) return Acad::eInvalidInput;
    // Dropping an earlier entry first makes a repeated registration replace it instead of failing;
    // on the first one eKeyNotFound is ignored.
    removeCmd(L"ACAD_MAIN", globalName);
    AcEdCommand command;
    command.group = L"ACAD_MAIN";
    command.globalName = globalName;
    command.localName = globalName;
    command.hostFunction = std::move(function);
    command.recordsUndo = recordsUndo;
    m_commands.push_back(std::move(command));
    return Acad::eOk;
}

Acad::ErrorStatus AcEdCommandStack::removeCmd(const wchar_t* groupName, const wchar_t* globalName)
{
    if (!groupName || !globalName) return Acad::eInvalidInput;
    // Both add functions keep the pair of group and name unique, so the search can stop at the
    // first match.
    for (auto it = m_commands.begin(); it != m_commands.end(); ++it) {
        if (wcscasecmp(it->group.c_str(), groupName) == 0 && wcscasecmp(it->globalName.c_str(), globalName) == 0) {
            m_commands.erase(it);
            return Acad::eOk;
        }
    }
    return Acad::eKeyNotFound;
}

Acad::ErrorStatus AcEdCommandStack::removeGroup(const wchar_t* groupName)
{
    if (!groupName) return Acad::eInvalidInput;
    std::size_t before = m_commands.size();
    std::erase_if(m_commands, [&](const AcEdCommand& c) { return wcscasecmp(c.group.c_str(), groupName) == 0; });
    return m_commands.size() == before ? Acad::eKeyNotFound : Acad::eOk;
}

const AcEdCommand* AcEdCommandStack::lookupGlobalCmd(const wchar_t* name) const
{
    if (!name) return nullptr;
    for (auto it = m_commands.rbegin(); it != m_commands.rend(); ++it) {
        if (wcscasecmp(it->globalName.c_str(), name) == 0) return &*it;
    }
    return nullptr;
}

const AcEdCommand* AcEdCommandStack::lookupLocalCmd(const wchar_t* name) const
{
    if (!name) return nullptr;
    for (auto it = m_commands.rbegin(); it != m_commands.rend(); ++it) {
        if (wcscasecmp(it->localName.c_str(), name) == 0) return &*it;
    }
    return nullptr;
}

const AcEdCommand* AcEdCommandStack::lookupTyped(const wchar_t* typed) const
{
    if (!typed) return nullptr;
    std::wstring name = typed;
    // "." asks for the built-in command even when redefined; "-" for its command-line form.
    while (!name.empty() && (name[0] == L'.' || name[0] == L'-')) name.erase(0, 1);
    // "_.LINE" loses "_" and then ".", and "._LINE" loses them in the other order; both look up
    // only the global name LINE. Input made of prefixes alone leaves an empty name, which neither
    // add function accepts, so nothing is found.
    if (!name.empty() && name[0] == L'_') {
        name.erase(0, 1);
        while (!name.empty() && (name[0] == L'.' || name[0] == L'-')) name.erase(0, 1);
        return lookupGlobalCmd(name.c_str());
    }
    // When the text is one command's local name and another's global name, the local one wins.
    if (const AcEdCommand* local = lookupLocalCmd(name.c_str())) return local;
    return lookupGlobalCmd(name.c_str());
}
