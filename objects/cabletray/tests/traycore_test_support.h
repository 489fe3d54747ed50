// Shared set-up of the Traycore tests: the module's classes and views are registered once
// through its entry (as the host does), a drawing is made the working drawing, and parts are
// built the way the user-interface modules build them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "AcDbDatabase.h"
#include "AcDbObjectId.h"
#include "AcGePoint3d.h"
#include "AcGeVector3d.h"

class nvkDbCableTray;
class DwgMemoryFiler;

void traycoreInit();

// A drawing made the working drawing for the life of the object.
class TrayDrawing {
public:
    TrayDrawing();
    ~TrayDrawing();
    AcDbDatabase* db() const { return m_db.get(); }
    // Loads the sample cable-tray parts set and answers its id.
    AcDbObjectId loadSampleSet();
    AcDbObjectId table(AcDbObjectId setId, const std::wstring& tableId) const;
    // Appends an entity to model space; answers its id (the entity is closed).
    AcDbObjectId append(nvkDbCableTray* part);

private:
    std::unique_ptr<AcDbDatabase> m_db;
    AcDbDatabase* m_previous = nullptr;
};

// A new part of the kind with the given number of ports (not in a drawing).
nvkDbCableTray* makePart(int kind, int ports);
// A straight tray of width x height, length mm from the origin along X (up +Z), placed
// through the straight placement without a row.
nvkDbCableTray* makeStraight(double length, double width = 200.0, double height = 60.0);
// Writes a part through a memory filer of the kind and reads it into a new part; answers the
// read status and the new part (null on failure).
Acad::ErrorStatus roundTrip(const nvkDbCableTray& part, int filerType, std::unique_ptr<nvkDbCableTray>& copy);
