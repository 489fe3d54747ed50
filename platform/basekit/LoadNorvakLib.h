// LoadNorvakLib: loads a library of the product by its Windows name or path and returns its
// module handle, or null when it cannot be found or loaded.
//
// The handle is the dynamic linker's handle (dlopen). A name is looked for under the file
// names "<name>", "lib<stem>.so", "lib<Stem>.so", "<Stem>.so" and "<stem>.so", where Stem is
// the name without folder, extension and build tag ("Cadkit_2k3x64.dbx" -> "libcadkit.so",
// "libCadkit.so", "Cadkit.so", "cadkit.so"; stem in lower case), first in the name's own folder when it has
// one, then in $NORVAK_MODULE_DIR, in the folder holding this library, in the folders of
// $NORVAK_LIBRARY_PATH (':'-separated) and finally through the dynamic linker's own search.
// The caller's instance handle is not looked into: its form belongs to the Win32 stand-in.
// When the Win32 stand-in is in the process, the file found is loaded through its
// LoadLibraryW, so that the handle is one its GetProcAddress and FreeLibrary accept; without
// it the handle comes from dlopen directly. Basekit does not link the Win32 stand-in.
// The reason of the last failure is kept for the log (LoadNorvakLibLastError).
#pragma once

#include "WinTypes.h"

#include <string>
#include <vector>

// Exported with C linkage: the module loader binds it by name.
extern "C" HMODULE LoadNorvakLib(LPCWSTR libraryName, HINSTANCE callerInstance);
std::wstring LoadNorvakLibLastError();

namespace basekit {
std::vector<std::string> libraryFileCandidates(const std::wstring& libraryName);
}
