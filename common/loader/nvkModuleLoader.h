// The module loader compiled into every deliverable but the chart library: it decides where a
// delay-loaded library is taken from and what happens when a library or a function is missing.
//
// Paths use '/'. The common base library ("Basekit_100x64.dll", compared exactly) is searched in
// "Tools/" below the module's folder, then in "../Tools/", each time in that folder and in
// "../Common Files/Dll/", "../../Common Files/Dll/" and "../../../Common Files/Dll/" relative
// to it; candidate paths are normalised lexically (as Windows does), so the folders between need
// not exist. In each place the Windows file name is tried first, then the names of our shared
// libraries (see nvkWinModules::fileNameCandidates). Every other library is loaded through the
// common base library's `LoadNorvakLib(LPCWSTR name, HINSTANCE module)` (C linkage), itself
// bound lazily. The loader's messages are fixed English texts shown through MessageBox.
#pragma once

#include "nvkDelayLoad.h"

#include <string>

// Set after every handled failure, cleared whenever a library is about to be loaded: the user
// sees at most one "DLL Error" box per library load attempt.
extern NVK_LOADER_LOCAL bool dllErrorShown;

// The fallback of every function that cannot be provided: accepts anything, returns 0.
NVK_LOADER_LOCAL INT_PTR returnZeroStub(...);

// The hooks the lazy binding consults (`delayLoadNotifyHook` and `delayLoadFailureHook` point
// here). The notify hook acts only on dlnPreLoadLibrary, the failure hook only on the two
// failure codes; both return null for every other code.
NVK_LOADER_LOCAL FARPROC loaderNotifyHook(unsigned notification, DelayLoadInfo* info);
NVK_LOADER_LOCAL FARPROC loaderFailureHook(unsigned notification, DelayLoadInfo* info);

// The common base library as the deliverable binds it; deliverables that call Basekit lazily
// bind their functions on this library, so it is loaded (and a failure shown) once.
NVK_LOADER_LOCAL DelayLoadedLibrary& commonBaseLibrary();

// The instance handle of the deliverable that holds this copy of the loader; found from the
// loader's own code address unless the deliverable sets it (from its library entry).
NVK_LOADER_LOCAL HINSTANCE loaderModuleInstance();
NVK_LOADER_LOCAL void setLoaderModuleInstance(HINSTANCE instance);

// The module's full file path (canonical), and its folder up to and including the last '/'.
NVK_LOADER_LOCAL std::wstring getModulePath(HMODULE module);
NVK_LOADER_LOCAL std::wstring getModuleFolder(HMODULE module);

// The first of folder+name, folder+"../Common Files/Dll/"+name, ".../../" and ".../../../" that
// exists; the last one when none does.
NVK_LOADER_LOCAL std::wstring findInCommonFiles(const std::wstring& folder, const std::wstring& libraryName);

// Loads the library from module folder + subfolder (through findInCommonFiles). On failure,
// unless silent, shows "\nError loading module: %s\n%i" (name, system error) with the error icon.
NVK_LOADER_LOCAL HMODULE loadFromFolder(const std::wstring& libraryName, HMODULE module, const std::wstring& subfolder,
                                        bool silent);
inline HMODULE loadModuleFromFolder(const std::wstring& libraryName, HMODULE module, const std::wstring& subfolder,
                                    int quiet)
{
    return loadFromFolder(libraryName, module, subfolder, quiet != 0);
}
