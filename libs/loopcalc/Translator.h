// The library's translator: every fixed text the library returns passes through it.
#pragma once

#include "CString.h"

namespace loopcalc {
// The display text of a key "@context@text" (or a plain text).
CString translate(const wchar_t* key);
}  // namespace loopcalc
