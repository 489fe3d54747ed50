// Shared set-up of the construction tests: Tubecore's classes registered through its own
// entry (as the host does when it loads the module), a working drawing with the sample parts
// sets folder, and parts sets built table by table in a test.
#pragma once

#include <string>

#include "AcDbObjectId.h"
#include "TestDrawing.h"

class nvkPartsDataDict;
class nvkPartsDataDictRecord;
class NORVAKVARS;

// Sends Tubecore its init message once per process.
void initTubecoreForTests();

struct TubecoreReady {
    TubecoreReady() { initTubecoreForTests(); }
};

// A drawing made the working one, with Tubecore there first, and Tubeplan's settings store
// for the time of the test (the current parts set is one of its keys).
class ConstructionDrawing : private TubecoreReady, public TestDrawing {
public:
    ConstructionDrawing();
    ~ConstructionDrawing();
    void setCurrentPartsSet(const std::wstring& name);

private:
    NORVAKVARS* m_vars = nullptr;
    NORVAKVARS* m_previousVars = nullptr;
};

// An empty parts set in the drawing, filled table by table, or a set already there (a loaded
// sample set) that a test adds tables to.
class BuiltPartsSet {
public:
    BuiltPartsSet(AcDbDatabase* db, const std::wstring& name);
    explicit BuiltPartsSet(AcDbObjectId existing) : m_id(existing) {}
    AcDbObjectId id() const { return m_id; }
    // Stores the table in the set with its id, port types, pressure range and level count.
    AcDbObjectId addTable(nvkPartsDataDict* table, const std::wstring& tableId, int typeA, int typeE, double pnMin,
                          double pnMax, int levels);
    // Appends the row with its keys (key2 unset for one-level tables); the row's id.
    static AcDbObjectId addRow(AcDbObjectId tableId, nvkPartsDataDictRecord* row, double key1,
                               double key2 = 1.7976931348623157e308);
    void setLastUsed(const std::wstring& group, AcDbObjectId tableId);

    // A pipe table of one row: DN, outer diameter, both ends of the connection type. The row.
    AcDbObjectId addPipeRow(const std::wstring& tableId, double dn, double diameter, int type);
    // A screwed-transition table of one row, the adapter the chain search and the joining put
    // between two ends of the DN that do not fit each other: from typeIn to typeOut, `length`
    // long. The chain search's cached items are dropped, so its next search sees the row.
    AcDbObjectId addAdapterRow(const std::wstring& tableId, double dn, double diameter, int typeIn, int typeOut,
                               double length);

private:
    AcDbObjectId m_id;
};
