// Fixtures of the library's tests: a concrete part class on the medium object (registered
// like a module's class), parts in a drawing, and ports built in one line.
#pragma once

#include <functional>

#include "AcDbDatabase.h"
#include "NvkAnschluss.h"
#include "nvkDbMediumObject.h"

class SbTestPart : public nvkDbMediumObject {
public:
    ACRX_DECLARE_MEMBERS(SbTestPart);
    static constexpr Adesk::Int32 kCurrentVersion = 1;

    double label = 0.0;

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;
};

// A part class derived from SbTestPart that registers no views of its own.
class SbTestSubPart : public SbTestPart {
public:
    ACRX_DECLARE_MEMBERS(SbTestSubPart);
};

// A part class with views of its own (for the view manager tests).
class SbOtherPart : public nvkDbConnectedObject {
public:
    ACRX_DECLARE_MEMBERS(SbOtherPart);
};

// Registers the test classes once.
void registerSbTestClasses();

// A port at a position whose normal (X x Y) is the given direction.
NvkAnschluss* makePort(const AcGePoint3d& position, const AcGeVector3d& normal, double dn, int type = 1);

// A straight test part from start to end with two ports facing out of it, appended to the
// database's model space; answers its id (the part is closed).
AcDbObjectId addTestPart(AcDbDatabase& db, const AcGePoint3d& start, const AcGePoint3d& end, double dn = 100.0);

// The partner a part's port names, read as it is stored.
struct Link {
    AcDbObjectId partner;
    int partnerPort = -1;
};
Link linkOf(AcDbObjectId partId, int port);

// Opens the part for write, runs the edit and closes it (a failed open fails the test).
void edit(AcDbObjectId id, const std::function<void(nvkDbConnectedObject&)>& change);

// Two test parts end to end in a drawing of their own, port 1 of a joined to port 0 of b.
struct JoinedPair {
    AcDbDatabase db;
    AcDbObjectId a, b;
    JoinedPair();
};
