// The command stack: modules register their commands in groups under a global and a
// local name; the host looks names up when a command is typed. The host's own commands
// live in the group "ACAD_MAIN".
#pragma once

#include <functional>
#include <list>
#include <string>

#include "AcRxObject.h"
#include "Adesk.h"

using AcRxFunctionPtr = void (*)();

// The window headers define TRANSPARENT as a macro (a background mode); the flag's name must not
// turn into a number when both are seen by one translation unit.
#pragma push_macro("TRANSPARENT")
#undef TRANSPARENT
namespace ACRX_CMD {
constexpr Adesk::Int32 MODAL = 0;
constexpr Adesk::Int32 TRANSPARENT = 1;
constexpr Adesk::Int32 USEPICKSET = 2;
constexpr Adesk::Int32 REDRAW = 4;
constexpr Adesk::Int32 NOPERSPECTIVE = 8;
constexpr Adesk::Int32 NOMULTIPLE = 16;
constexpr Adesk::Int32 NOTILEMODE = 32;
constexpr Adesk::Int32 NOPAPERSPACE = 64;
constexpr Adesk::Int32 SESSION = 0x00200000;
}  // namespace ACRX_CMD
#pragma pop_macro("TRANSPARENT")

class AcEdCommand {
public:
    std::wstring group;
    std::wstring globalName;
    std::wstring localName;
    Adesk::Int32 flags = 0;
    AcRxFunctionPtr function = nullptr;
    std::function<void()> hostFunction;  // the host's own commands carry their context
    bool recordsUndo = true;              // UNDO itself is not an undo step
    const wchar_t* globalCmdName() const { return globalName.c_str(); }
    const wchar_t* localCmdName() const { return localName.c_str(); }
    Adesk::Int32 commandFlags() const { return flags; }
    AcRxFunctionPtr functionAddr() const { return function; }
};

class AcEdCommandStack : public AcRxObject {
public:
    ACRX_DECLARE_MEMBERS(AcEdCommandStack);

    // A global name already in the same group fails with eDuplicateKey; in another group
    // the newer command shadows the older one until its group is removed.
    Acad::ErrorStatus addCommand(const wchar_t* groupName, const wchar_t* globalName, const wchar_t* localName,
                                 Adesk::Int32 flags, AcRxFunctionPtr function, void* uiContext = nullptr,
                                 int fcode = -1, void* resourceHandle = nullptr, AcEdCommand** commandOut = nullptr);
    // The host registers its own commands with a callable (group "ACAD_MAIN").
    Acad::ErrorStatus addHostCommand(const wchar_t* globalName, std::function<void()> function,
                                     bool recordsUndo = true);
    Acad::ErrorStatus removeCmd(const wchar_t* groupName, const wchar_t* globalName);
    Acad::ErrorStatus removeGroup(const wchar_t* groupName);
    // Case-insensitive lookups; the newest registration wins.
    const AcEdCommand* lookupGlobalCmd(const wchar_t* name) const;
    const AcEdCommand* lookupLocalCmd(const wchar_t* name) const;
    // As typed: "_NAME" is a global name, otherwise local first, then global.
    const AcEdCommand* lookupTyped(const wchar_t* typed) const;
    const std::list<AcEdCommand>& commands() const { return m_commands; }

private:
    std::list<AcEdCommand> m_commands;  // in registration order; entries never move
};

// The command stack ("ACAD_REGISTERED_COMMANDS" in the system registry).
AcEdCommandStack* acedRegCmdsPtr();
#define acedRegCmds (acedRegCmdsPtr())
