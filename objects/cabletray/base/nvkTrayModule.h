// Module-wide state of Traycore: its instance handle, its translation book and the settings
// store it reads, shared by every package of the module.
#pragma once

#include <string>

#include "WinTypes.h"

class CTranslationModule;
class NORVAKVARS;

HINSTANCE nvkTrayInstance();
void nvkSetTrayInstance(HINSTANCE instance);

// The module's translation book, taken from the translation service on first use.
CTranslationModule*& nvkTrayTranslationModule();
// The display text of a text key such as "@BauteilName@Kabelrinne".
std::wstring nvkTrayTranslate(const std::wstring& key);

// The process-wide settings store (fetched once when the module is attached; null without
// the CAD library).
NORVAKVARS*& nvkTrayVars();
