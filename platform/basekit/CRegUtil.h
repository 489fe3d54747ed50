// CRegUtil: system folders the callers ask the registry utilities for.
#pragma once

#include <string>

class CRegUtil {
public:
    // The temporary folder ($TMPDIR or /tmp) with a trailing '/'.
    static std::wstring getWindowsTempPath();
};
