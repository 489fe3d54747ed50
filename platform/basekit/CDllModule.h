// CDllModule: what a module knows about itself from its instance handle. Get(6) is the
// module's folder with a trailing '/'. The instance handle must be an address inside the
// module or a handle the dynamic linker gave; Init accepts any handle and, when it names no
// module, falls back to the folder of the running program.
//
// Also here: GetArgumentFromCmdLine (an argument "/Name=value", "-Name=value" or
// "Name:value" of a command line, name compared without regard to case; empty when absent).
#pragma once

#include "WinTypes.h"

#include <string>

class CDllModule {
public:
    enum Item { kModulePath = 5, kModuleFolder = 6 };

    bool Init(HINSTANCE instance);
    std::wstring Get(int item) const;
    HINSTANCE GetInstance() const { return m_instance; }

private:
    HINSTANCE m_instance = nullptr;
    std::wstring m_path;
};

// The value of the named argument in a command line; the whole process command line when
// commandLine is empty.
std::wstring GetArgumentFromCmdLine(const std::wstring& name, const std::wstring& commandLine = std::wstring());
