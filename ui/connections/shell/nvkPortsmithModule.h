// Module-wide state of the connection-definition editor: its instance handle (also the
// resource handle its dialog is loaded from) and its translation module, through which every
// prompt, message and dialog text of the module passes (the batch prompts excepted).
#pragma once

#include <string>

#include "WinTypes.h"

class CTranslationModule;

HINSTANCE& portsmithInstance();
HINSTANCE& portsmithResourceInstance();
CTranslationModule*& portsmithTranslation();

// The German source text in the current language (the text itself without a translation module).
std::wstring portsmithText(const std::wstring& german);

// The command group the module's six commands are registered in.
inline constexpr const wchar_t* kPortsmithCommandGroup = L"NVKPORTSMITH";
// The extended-data application of special connections.
inline constexpr const wchar_t* kSpecialConnectionApp = L"NORVAK_SPEZIALANSCHLUSS";
