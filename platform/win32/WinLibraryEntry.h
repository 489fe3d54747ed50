// The library entry of a module (DllMain): a module that exports
// `BOOL DllMain(HINSTANCE, DWORD, LPVOID)` with C linkage gets DLL_PROCESS_ATTACH from the host
// once it is mapped, and FALSE refuses the load; the host then sends DLL_PROCESS_DETACH and
// unmaps it.
#pragma once

#include "WinTypes.h"

#define DLL_PROCESS_DETACH 0
#define DLL_PROCESS_ATTACH 1

using DllMainFunc = BOOL (*)(HINSTANCE, DWORD, LPVOID);
