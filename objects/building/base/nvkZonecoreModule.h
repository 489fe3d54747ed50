// Module-wide state of Zonecore: its instance handle, its translation book and the settings
// store it reads. Set by the library entry, read by every package.
#pragma once

#include <string>

#include "WinTypes.h"

class CTranslationModule;
class NORVAKVARS;

HINSTANCE& zonecoreInstance();
// The module's translation book (filled by the application base when it is made).
CTranslationModule*& zonecoreTranslationModule();
// The display text of a text key such as "@Disp-Rep@Bauteil" or "Raumkontur".
std::wstring zonecoreTranslate(const std::wstring& key);
// The process-wide settings store (null when the CAD library is missing).
NORVAKVARS*& zonecoreVars();
