// Module-wide state of Tubecore: its instance handle, its translation book and the settings
// store it reads.
#pragma once

#include <string>

#include "WinTypes.h"

class CTranslationModule;
class NORVAKVARS;

// The module's instance handle (set by the library entry; null before).
HINSTANCE nvkPipesInstance();
void nvkSetPipesInstance(HINSTANCE instance);

// The module's translation book, taken from the translation service on first use.
CTranslationModule*& nvkPipesTranslationModule();
// The display text of a text key such as "@Nennweite@DN".
std::wstring nvkPipesTranslate(const std::wstring& key);

// The display format of a DN key level: the translated "@Nennweite@DN" and " %.20g".
std::wstring nvkPipesDnLevelFormat();

// The process-wide settings store (fetched once when the module is attached).
NORVAKVARS*& nvkPipesVars();
