// Types shared by the interface of the calculation library: the MFC collections of its
// signatures, the component type and the export marker.
#pragma once

#include "CArray.h"
#include "CList.h"
#include "CMap.h"
#include "CString.h"

#if __has_include("CStringArray.h")
#include "CStringArray.h"
#else
using CStringArray = CArray<CString, const CString&>;
#endif
#if __has_include("CStringList.h")
#include "CStringList.h"
#else
using CStringList = CList<CString, const CString&>;
#endif

#define LOOPCALC_API __attribute__((visibility("default")))

// Component type: 0 floor, 1 ceiling, 2 wall; other values get no component-specific values.
enum enBauteilTyp : int {
    kBauteilBoden = 0,
    kBauteilDecke = 1,
    kBauteilWand = 2,
};
