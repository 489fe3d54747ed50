// The templates of the pre-wall dialog (2009) and its five pages (2010, 2011, 2013, 2014,
// 2015), registered under the module's instance while it is loaded.
#pragma once

#include "WinTypes.h"

void registerVorwandDialogTemplates(HINSTANCE module);
