// FmtCmd: formats a command name for pasting into the command line: the name with a leading
// '_' (the language-independent form), followed by a blank and the argument text when one
// is given, and a final '\n' that runs it. "BP_IWLayout" -> "_BP_IWLayout\n". A name that
// already starts with '_' keeps it.
#pragma once

#include <string>

std::wstring FmtCmd(const std::wstring& commandName, const wchar_t* arguments = nullptr);
