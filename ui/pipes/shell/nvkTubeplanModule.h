// Module-wide state of Tubeplan: its instance handle, translation module and settings store,
// set when the library is attached and valid until it is detached.
#pragma once

#include <string>

#include "WinTypes.h"

class CTranslationModule;
class NORVAKVARS;

HINSTANCE& nvkTubeplanInstance();
CTranslationModule*& nvkTubeplanTranslation();
NORVAKVARS*& nvkTubeplanVars();

// The module's text for a translation key (the key without its context when there is no
// translation module yet).
std::wstring nvkTubeplanText(const std::wstring& key);
