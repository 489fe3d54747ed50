// The DXF filing shared by the library's stored classes. These objects are never written to
// DXF files: a file filer is refused (writing answers 1 and writes nothing, reading sets the
// filer error 52 "dxfNotSupported"); other DXF filers (entity lists, copies) get the subclass
// marker, group 90 with the class version (not for the bag filer) and the class's items.
#pragma once

#include <string>

#include "AcDbDxfFiler.h"
#include "AcGePoint3d.h"
#include "AcGeVector3d.h"

namespace solidbase {

inline bool isDxfFile(const AcDbDxfFiler* filer) { return filer->filerType() == AcDb::kFileFiler; }

// Answers 1 for a file filer (nothing written), else writes marker and version.
Acad::ErrorStatus dxfOutHeader(AcDbDxfFiler* filer, const wchar_t* className, Adesk::Int32 version);
// Answers 52 for a file filer or a missing marker; reads an optional group 90 as the
// version (pushed back and taken as newest when absent); a version above newest is 301.
Acad::ErrorStatus dxfInHeader(AcDbDxfFiler* filer, const wchar_t* className, Adesk::Int32 newest,
                              Adesk::Int32& version);
// Refuses a DXF file on reading: filer error 52 with "dxfNotSupported".
Acad::ErrorStatus refuseDxfFile(AcDbDxfFiler* filer);

// Reads the next item, which must carry the given group code (else 52).
Acad::ErrorStatus readDxfReal(AcDbDxfFiler* filer, int groupCode, double& value);
Acad::ErrorStatus readDxfInt32(AcDbDxfFiler* filer, int groupCode, Adesk::Int32& value);
Acad::ErrorStatus readDxfInt16(AcDbDxfFiler* filer, int groupCode, Adesk::Int16& value);
Acad::ErrorStatus readDxfText(AcDbDxfFiler* filer, int groupCode, std::wstring& value);
Acad::ErrorStatus readDxfPoint(AcDbDxfFiler* filer, int groupCode, AcGePoint3d& value);
Acad::ErrorStatus readDxfVector(AcDbDxfFiler* filer, int groupCode, AcGeVector3d& value);

}  // namespace solidbase
