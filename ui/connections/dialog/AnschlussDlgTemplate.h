// Template 124 of the connection-definition dialog, registered under the module's instance
// while the module is loaded.
#pragma once

#include "WinTypes.h"

constexpr UINT kAnschlussDlgTemplate = 124;

void registerAnschlussDlgTemplate(HINSTANCE module);
