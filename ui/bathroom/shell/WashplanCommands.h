// The command table of the bathroom module: 18 commands in the translated group
// "@CmdGrp@NORVAK_BADPLANUNG", added at load and removed as a group at unload. Global and local
// names are the same; BP_IWLayout takes the pick-first selection (flags 2), all others are
// modal (0). The work of every command but BP_InstallWall belongs to pieces not built yet: its
// seam answers "not available yet" until that work fills it.
#pragma once

#include <cstddef>
#include <string>

#include "AcEdCommandStack.h"

constexpr std::size_t kWashplanCommandCount = 18;

struct WashplanCommand {
    const wchar_t* name;
    Adesk::Int32 flags;
    AcRxFunctionPtr handler;
};

struct WashplanCommandSeam {
    const wchar_t* missingWork;
    AcRxFunctionPtr handler;  // null: not available yet
};

const WashplanCommand* washplanCommands();  // kWashplanCommandCount rows, in registration order
// The entries of the table (index as in washplanCommands; BP_InstallWall's is filled at load).
WashplanCommandSeam* washplanCommandSeams();
std::wstring washplanCommandGroup();

void washplanRegisterCommands();
void washplanUnRegisterCommands();
