// The DXF filing shared by every stored class of Zonecore. Its objects are never written to
// DXF files: a file filer is refused (writing answers 1 and writes nothing; reading sets the
// filer error 52 "dxfNotSupported"). Other DXF filers carry no field values, only the class
// marker and, except for the bag filer, group 90 with the version.
#pragma once

#include "AcDbDxfFiler.h"

bool zonecoreIsDxfFile(const AcDbDxfFiler* filer);
// Answers 1 for a file filer; else writes the marker and the version.
Acad::ErrorStatus zonecoreDxfOutHeader(AcDbDxfFiler* filer, const wchar_t* className, Adesk::Int32 version);
// Answers 52 for a file filer or a missing marker. A following group 90 (taken as a 16-bit
// number) is the version, 301 when above current; any other item is pushed back and the
// version is current.
Acad::ErrorStatus zonecoreDxfInHeader(AcDbDxfFiler* filer, const wchar_t* className, Adesk::Int32 current,
                                      Adesk::Int32& version);
Acad::ErrorStatus zonecoreRefuseDxfFile(AcDbDxfFiler* filer);
