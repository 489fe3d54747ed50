/*
 * Puts a line break before a prompt that lacks one.
 */
#include "FormatPrompt.h"

std::wstring FormatPrompt(const std::wstring& text, int newLine)
{
    if (!newLine || (!text.empty() && text.front() == L'\n')) return text;
    return L"\n" + text;
}
