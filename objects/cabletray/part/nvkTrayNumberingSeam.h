// Seam to the position-number managers of the drawing (numbering is built by a later part of
// the system): the functions answer "not available yet" until a numbering service fills the
// table. Tests fill it with doubles.
#pragma once

#include <string>
#include <vector>

#include "AcDbObjectId.h"

class AcDbDatabase;

struct nvkTrayNumberingSeam {
    // Fills the names of the managers that number the part for the pattern; answers their
    // count (0 or less: none).
    int (*hasNumbers)(AcDbDatabase* database, const std::wstring& pattern, AcDbObjectId part,
                      std::vector<std::wstring>& managerNames);
    // The formatted number of the part in the manager of that name; false when the manager
    // cannot be opened.
    bool (*formattedNumber)(AcDbDatabase* database, const std::wstring& managerName, AcDbObjectId part,
                            std::wstring& number);
};

// The table in force (never null); setting null restores the "not available yet" answers.
const nvkTrayNumberingSeam& nvkTrayNumbering();
void nvkSetTrayNumbering(const nvkTrayNumberingSeam* seam);
