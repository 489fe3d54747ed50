// The static class records of Zonecore's twelve classes, in the order the application base
// registers them (it puts parents before children).
#pragma once

#include "WinTypes.h"

void zonecoreMakeClassRecords(HINSTANCE* moduleInstance);
void zonecoreDropClassRecords();
