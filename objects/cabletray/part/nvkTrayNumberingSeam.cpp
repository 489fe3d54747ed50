/*
 * Keeps one module-wide pointer to the numbering table in force, which starts on defaults that
 * report no numbers.
 */
#include "nvkTrayNumberingSeam.h"

namespace {

int noNumbers(AcDbDatabase*, const std::wstring&, AcDbObjectId, std::vector<std::wstring>& names)
{
    names.clear();
    return 0;
}

bool noNumber(AcDbDatabase*, const std::wstring&, AcDbObjectId, std::wstring& number)
{
    number.clear();
    return false;
}

const nvkTrayNumberingSeam kNotAvailable = {&noNumbers, &noNumber};
const nvkTrayNumberingSeam* g_seam = &kNotAvailable;

}  // namespace

const nvkTrayNumberingSeam& nvkTrayNumbering() { return *g_seam; }

// Only the pointer is kept, so the table must outlive its use.
void nvkSetTrayNumbering(const nvkTrayNumberingSeam* seam) { g_seam = seam ? seam : &kNotAvailable; }
