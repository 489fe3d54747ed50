// The command table of the bathroom module: 18 commands in the translated group
// "@CmdGrp@NORVAK_BADPLANUNG", added at load and removed as a group at unload. Global and local
// names are the same; BP_IWLayout takes the pick-first selection (flags 2), all others are
// modal (0). Each row calls its package's command directly.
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

const WashplanCommand* washplanCommands();  // kWashplanCommandCount rows, in registration order
std::wstring washplanCommandGroup();

void washplanRegisterCommands();
void washplanUnRegisterCommands();
