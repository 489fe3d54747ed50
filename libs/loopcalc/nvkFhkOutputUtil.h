// nvkFhkOutputUtil: the base attributes of a heated zone (pipe lengths, area, spacing and
// system name) appended to a caller's attribute tree.
#pragma once

#include "LoopcalcTypes.h"

class CNode;

class LOOPCALC_API nvkFhkOutputUtil {
public:
    // Appends six attribute nodes to parent (lengths in m, area in m2); nothing for a null
    // parent. The caller keeps the tree.
    static void addAttributeNodesBaseInfo(CNode* parent, double zonePipeLength, double zoneArea,
                                          const CString& gridSpacing, double totalPipeLength, double feedPipeLength,
                                          const CString& systemName);
};
