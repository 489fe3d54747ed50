// The stored format every pipe view shares: the view base's fields, then the view's own
// version (1). Views hold no fields of their own, so only the version is checked on reading;
// DXF serves the host's internal filers only (files are refused).
#pragma once

#include "AcDb.h"
#include "Acad.h"

class AcDbDwgFiler;
class AcDbDxfFiler;
class NvkDbDispRep;

Acad::ErrorStatus pipeDispRepDwgOutFields(const NvkDbDispRep& rep, AcDbDwgFiler* filer);
// Any version other than 1 is refused with 301; the version read is kept in the view.
Acad::ErrorStatus pipeDispRepDwgInFields(NvkDbDispRep& rep, AcDbDwgFiler* filer);
// className: the view's own class name, written as its subclass marker.
Acad::ErrorStatus pipeDispRepDxfOutFields(const NvkDbDispRep& rep, AcDbDxfFiler* filer, const wchar_t* className);
Acad::ErrorStatus pipeDispRepDxfInFields(NvkDbDispRep& rep, AcDbDxfFiler* filer, const wchar_t* className);
