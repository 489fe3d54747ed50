// The name the pipe UI module announces itself under and the output formats of its print
// themes.
#pragma once

#include <string>

// The name the module announces itself under ("Tubeplan18").
extern const wchar_t* const kTubeplanModuleName;

// Output formats: the base list (every theme) and the extended one (the item lists), which
// adds GOST when an application is registered for ".gost" and its file exists.
std::wstring tubeplanBaseFormatList();
std::wstring tubeplanExtendedFormatList();
