// The values the building module keeps per object outside the objects' own fields, and what a
// copy made by COPY, MIRROR or PASTECLIP does with each (KeptObjectValues.h).
#pragma once

#include <vector>

#include "KeptObjectValues.h"

const std::vector<KeptValueRow>& nvkZonecoreKeptValues();
