// CRegUtil: system folders the callers ask the registry utilities for.
#pragma once

#include <string>

class CRegUtil {
public:
    // The temporary folder ($TMPDIR or /tmp) with a trailing '/'.
    static std::wstring getWindowsTempPath();
    // The program registered for a file extension ("gost"): on this system the path in
    // $NORVAK_APP_<EXTENSION> (upper case); empty when none is registered.
    static std::wstring getAppFromExtension(const std::wstring& extension);
};
