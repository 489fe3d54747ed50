// The string collections of MFC that callers name by their own class names: a list of texts
// and a map from text to text.
#pragma once

#include "CList.h"
#include "CMap.h"
#include "CString.h"

using CStringList = CList<CString, const CString&>;
using CMapStringToString = CMap<CString, const CString&, CString, const CString&>;
