// NumberText: numbers as the module writes them into prompts, messages and dialog fields.
#pragma once

#include <string>

// "%f" with trailing zeros and then a trailing point removed (1200.0 -> "1200", 12.5 -> "12.5");
// any magnitude is written in full.
std::wstring formatNumberTrimmed(double value);
