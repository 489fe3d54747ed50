// The values Washplan keeps per object outside the objects' own fields, by the kind of object
// that keeps them, and what a copy made by COPY, MIRROR or PASTECLIP does with each
// (KeptObjectValues.h).
#pragma once

#include <vector>

#include "KeptObjectValues.h"

const std::vector<KeptValueRow>& washplanKeptObjectValues();
