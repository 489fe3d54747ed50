// A drawing made the working drawing for the life of the object, with the sample parts sets
// of the source tree (data/partssets) as the parts-set folder: the fixture of tests on parts.
#pragma once

#include <memory>
#include <string>

#include "AcDbDatabase.h"
#include "AcDbObjectId.h"

class TestDrawing {
public:
    TestDrawing();
    ~TestDrawing();
    TestDrawing(const TestDrawing&) = delete;
    TestDrawing& operator=(const TestDrawing&) = delete;

    AcDbDatabase* db() const { return m_db.get(); }
    // Loads the sample set of that name and answers its id (null when it does not load).
    AcDbObjectId loadSampleSet(const std::wstring& name);
    // The table of that id in the set, or a null id.
    AcDbObjectId table(AcDbObjectId setId, const std::wstring& tableId) const;
    // The row of that DN in the table, or a null id (also when the table does not open).
    static AcDbObjectId row(AcDbObjectId tableId, double dn);

private:
    std::unique_ptr<AcDbDatabase> m_db;
    AcDbDatabase* m_previous = nullptr;
};

// The folder of the sample parts sets in the source tree.
std::wstring sampleFolder();
