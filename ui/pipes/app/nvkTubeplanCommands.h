// The command table of the pipe UI module: 34 commands in one command group, added to the
// command stack at load and removed as a group at unload. Each row names its package's work
// directly; the user gets back the UCS they had when a command ends.
#pragma once

#include <cstddef>
#include <string>

#include "AcEdCommandStack.h"

constexpr std::size_t kTubeplanCommandCount = 34;

struct TubeplanCommand {
    const wchar_t* globalName;
    const wchar_t* localName;  // same as the global name unless it differs
    Adesk::Int32 flags;        // 0: modal
    AcRxFunctionPtr handler;   // the package's work
};

const TubeplanCommand* tubeplanCommands();  // kTubeplanCommandCount rows, in registration order

// The translated group name; registration and removal use the same text.
std::wstring tubeplanCommandGroup();

void nvkTubeplanRegisterCommands();
void nvkTubeplanUnRegisterCommands();
