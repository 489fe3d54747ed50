// Starting a program or document through the shell. Nothing is started headless: each call is
// recorded (verb, file, parameters, folder, show command) and answers as a started program.
#pragma once

#include "WinTypes.h"

#include <string>
#include <vector>

#ifndef SW_SHOWNORMAL
#define SW_SHOWNORMAL 1
#endif

// Recorded; answers a value above 32 (started).
HINSTANCE ShellExecuteW(HWND window, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR directory,
                        int showCommand);
#define ShellExecute ShellExecuteW

namespace nvkShellExecute {
struct Call {
    std::wstring verb;
    std::wstring file;
    std::wstring parameters;
    std::wstring directory;
    int showCommand = 0;
};
// Every ShellExecuteW, in order.
const std::vector<Call>& calls();
void clear();
}  // namespace nvkShellExecute
