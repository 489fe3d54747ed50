// Module-wide state of Washplan: its instance handle, translation book and settings store, set
// when the library is attached and valid until it is detached, and the module's data folder.
#pragma once

#include <string>

#include "WinTypes.h"

class CTranslationModule;
class NORVAKVARS;

HINSTANCE& washplanInstance();
CTranslationModule*& washplanTranslation();
NORVAKVARS*& washplanVars();

// The module's text for a translation key (the key without its context before the book is set).
std::wstring washplanText(const std::wstring& key);

// The module name the application object and the application manager know it by.
extern const wchar_t* const kWashplanModuleName;

// The module's data folder (blocks and pictures), ending in '/': the application object's path
// of kind 6. Empty before the module is loaded.
std::wstring getAppDataFolder();
// The module's registry path ("Software\Norvak\Washplan18\"), set when the module starts.
std::wstring& washplanRegistryPath();
