// Saving a generated sample drawing, shared by the sample-data generators.
#pragma once

#include <string>
#include <vector>

#include "AcDbEntity.h"

class AcDbMaterial;

// Appends the entities to the model space of a new drawing (and the material to its material
// dictionary when given), makes the file's folder and saves the drawing at path. Every entity
// and the material end up owned by the drawing or deleted.
Acad::ErrorStatus saveSampleDrawing(const std::vector<AcDbEntity*>& entities, const std::wstring& path,
                                    AcDbMaterial* material = nullptr);
