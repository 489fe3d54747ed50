// A drawing made the working drawing for the life of the object, with the sample parts sets
// of the source tree (data/partssets) as the parts-set folder: the fixture of tests on parts.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>

#include "AcDbDatabase.h"
#include "AcDbObjectId.h"

class AcDbEntity;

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
    // The row with these key values (DN first; a bend's angle, a tee's or reducer's further DNs),
    // or a null id. As many keys are compared as the table has key levels, at least one, at most
    // four: a one-level table finds its row by the first key alone.
    static AcDbObjectId row(AcDbObjectId tableId, std::initializer_list<double> keys);
    // True when every object of the drawing, erased ones too, opens for write: a command left
    // nothing open.
    bool nothingLeftOpen() const;

private:
    std::unique_ptr<AcDbDatabase> m_db;
    AcDbDatabase* m_previous = nullptr;
};

// Appends the entity to model space and closes it; answers its id (null when model space does
// not open).
AcDbObjectId addToModelSpace(AcDbDatabase* db, AcDbEntity* entity);

// The folder of the sample parts sets in the source tree.
std::wstring sampleFolder();
