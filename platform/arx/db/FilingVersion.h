// Reads the version a record wrote first and checks it against the newest one the reader
// knows: newer (or 0/negative) answers the "newer version" status and nothing more is read.
#pragma once

#include "AcDbDwgFiler.h"

inline Acad::ErrorStatus readFilingVersion(AcDbDwgFiler* filer, Adesk::Int32 newestKnown,
                                           Adesk::Int32& version)
{
    version = 0;
    if (filer->readInt32(&version) != Acad::eOk) return filer->filerStatus();
    if (version > newestKnown || version <= 0) return Acad::eNewerVersion;
    return Acad::eOk;
}
