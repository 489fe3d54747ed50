// Shared set-up of the Tubecore tests: the module's classes and views are registered once
// through its entry (as the host does), and the sample parts sets load into a fresh drawing.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AcDbDatabase.h"
#include "AcDbObjectId.h"

class nvkPartsDataDict;

// Sends the module's init message (once per process unless unloaded since).
void tubecoreInit();
void tubecoreUnload();

// A drawing made the working drawing for the life of the object.
class WorkingDrawing {
public:
    WorkingDrawing();
    ~WorkingDrawing();
    AcDbDatabase* db() const { return m_db.get(); }
    // Loads the sample set of that name (data/partssets) and answers its id.
    AcDbObjectId loadSampleSet(const std::wstring& name);
    // The table of that id in the set, or null id.
    AcDbObjectId table(AcDbObjectId setId, const std::wstring& tableId) const;

private:
    std::unique_ptr<AcDbDatabase> m_db;
    AcDbDatabase* m_previous = nullptr;
};

std::filesystem::path tubecoreTempFolder(const std::string& name);
std::wstring sampleFolder();
