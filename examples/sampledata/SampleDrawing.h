// Saving a generated sample drawing, shared by the sample-data generators.
#pragma once

#include <string>
#include <vector>

#include "AcDbEntity.h"

class AcDbMaterial;
class AcDbAnschluss;
class AcDbPolyFaceMesh;
class AcGePoint3d;
class AcGeVector3d;

// Appends the entities to the model space of a new drawing (and the material to its material
// dictionary when given), makes the file's folder and saves the drawing at path. Every entity
// and the material end up owned by the drawing or deleted.
Acad::ErrorStatus saveSampleDrawing(const std::vector<AcDbEntity*>& entities, const std::wstring& path,
                                    AcDbMaterial* material = nullptr);

// A mesh tube of 16 sides about the axis from a to b (side faces only: the previews draw its
// rings).
AcDbPolyFaceMesh* sampleTube(const AcGePoint3d& a, const AcGePoint3d& b, double radius);
// A closed box mesh between two corners.
AcDbPolyFaceMesh* sampleBox(const AcGePoint3d& lo, const AcGePoint3d& hi);
// A connection marker with its switch-point number whose port direction (X x Y) is normal,
// with DN and connection type (and the outer diameter when one is given).
AcDbAnschluss* sampleMarker(int number, const AcGePoint3d& position, const AcGeVector3d& normal, double dn,
                            double diameter = 0.0, int type = 1);
