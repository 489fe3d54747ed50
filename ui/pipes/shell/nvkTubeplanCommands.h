// The command table of the pipe UI module: 34 commands in one command group, added to the
// command stack at load and removed as a group at unload.
#pragma once

#include <cstddef>
#include <string>

#include "AcEdCommandStack.h"

struct TubeplanCommand {
    const wchar_t* globalName;
    const wchar_t* localName;  // same as the global name unless it differs
    AcRxFunctionPtr handler;   // what the command stack calls
};

const TubeplanCommand* tubeplanCommands();  // kTubeplanCommandCount rows, in registration order

// The translated group name; registration and removal use the same text.
std::wstring tubeplanCommandGroup();

void nvkTubeplanRegisterCommands();
void nvkTubeplanUnRegisterCommands();
