// FormatPrompt: a prompt text as the command line shows it. With newLine non-zero the prompt
// starts on a new line (a leading "\n" is added unless there is one); the text stays otherwise.
#pragma once

#include <string>

std::wstring FormatPrompt(const std::wstring& text, int newLine);
