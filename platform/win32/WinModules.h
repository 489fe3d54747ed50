// Module handles of the Win32 stand-ins: libraries loaded by name or path over dlopen, their
// functions over dlsym and their file names over dladdr.
//
// A Windows library name maps to the file names of our shared libraries: "Basekit_100x64.dll"
// is looked for as "Basekit_100x64.dll", "libbasekit.so", "Basekit.so" and "basekit.so" (the
// build tag after the last '_' and the extension are dropped), in that order. A bare name is
// searched among the loaded modules (file names compared without regard to ASCII case), then in
// the program's folder, then in the folders of NORVAK_LIBRARY_PATH (':'-separated), then by
// the dynamic linker's own search. Backslashes in paths are taken as '/'.
#pragma once

#include "WinTypes.h"

#include <string>
#include <vector>

HMODULE LoadLibraryW(LPCWSTR fileName);
HMODULE LoadLibraryA(LPCSTR fileName);
inline HMODULE LoadLibrary(LPCWSTR fileName) { return LoadLibraryW(fileName); }
inline HMODULE LoadLibrary(LPCSTR fileName) { return LoadLibraryA(fileName); }

// Drops one reference taken by LoadLibrary; the library unloads with its last reference.
BOOL FreeLibrary(HMODULE module);

// Null with ERROR_PROC_NOT_FOUND for a missing function, and with ERROR_MOD_NOT_FOUND for a
// handle that names no loaded module (never handed out, or unloaded since). Ordinals (values
// below 0x10000 in place of a name) are not supported and give ERROR_PROC_NOT_FOUND.
FARPROC GetProcAddress(HMODULE module, LPCSTR procName);

// A loaded module by file name, without taking a reference; null (ERROR_MOD_NOT_FOUND) when no
// such module is loaded. A null name gives the program itself.
HMODULE GetModuleHandleW(LPCWSTR moduleName);
HMODULE GetModuleHandleA(LPCSTR moduleName);
inline HMODULE GetModuleHandle(LPCWSTR moduleName) { return GetModuleHandleW(moduleName); }
inline HMODULE GetModuleHandle(LPCSTR moduleName) { return GetModuleHandleA(moduleName); }

// The module's full path, made canonical. A null module gives the program's path. A buffer too
// small receives the cut path with its terminator; the result is then `size` and the last error
// ERROR_INSUFFICIENT_BUFFER.
DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size);
DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size);
inline DWORD GetModuleFileName(HMODULE module, LPWSTR buffer, DWORD size) { return GetModuleFileNameW(module, buffer, size); }
inline DWORD GetModuleFileName(HMODULE module, LPSTR buffer, DWORD size) { return GetModuleFileNameA(module, buffer, size); }

// Existence and access test of a path (mode 0 existence, 2 write, 4 read); 0 when allowed.
int _waccess(const wchar_t* path, int mode);

namespace nvkWinModules {

// The file names a library name is looked for under, in order.
std::vector<std::wstring> fileNameCandidates(const std::wstring& libraryName);

// The module that holds the given code or data address (its instance handle), or null.
HMODULE moduleOfAddress(const void* address);

// The module handle of a library that other code opened with dlopen itself (the common base
// library's loader does): the handle is remembered so the module functions accept it. The
// value must be a live handle from dlopen; null gives null.
HMODULE adoptHandle(void* dynamicLinkerHandle);

// Full path of a module ("" for an unknown handle); null gives the program.
std::wstring modulePath(HMODULE module);

// Why the shared library at `path`, or one it needs that lies beside it, cannot be mapped
// safely: its header or segments reach past the end of the file. "" when sound, and for what
// is no 64-bit library file at all (the dynamic linker refuses that with its own reason).
std::string damagedLibraryReason(const std::string& path);

// The text of the dynamic linker's last failure inside LoadLibrary, for logs.
std::string lastLoadFailure();

}  // namespace nvkWinModules
