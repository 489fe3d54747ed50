/*
 * Builds the command line text; empty arguments add no blank, and an empty name gives "_".
 */
#include "FmtCmd.h"

std::wstring FmtCmd(const std::wstring& commandName, const wchar_t* arguments)
{
    std::wstring text = commandName;
    if (text.empty() || text[0] != L'_')
        text.insert(text.begin(), L'_');
    if (arguments && *arguments) {
        text += L" ";
        text += arguments;
    }
    text += L"\n";
    return text;
}
