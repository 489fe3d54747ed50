// Set-up shared by the flange tests: the steel sample set in a working drawing, its flange rows,
// and flanges created the way the pipe UI module creates them.
#pragma once

#include <filesystem>
#include <string>

#include "AcDbObjectPointer.h"
#include "Catabase.h"
#include "base_test_part.h"
#include "nvkDbFlansch.h"
#include "nvkDbFlanschDataDict.h"
#include "nvkPartsDataDict.h"
#include "nvkPartsSetsManager.h"
#include "tubecore_test_support.h"

inline constexpr const wchar_t* kFlangeSet = L"RWB_STAHL_PN16";
inline constexpr const wchar_t* kFlangeTable = L"RWB_FLANSCH_PN16";

// The steel sample set loaded into a working drawing, with its material database.
struct FlangeDrawing {
    WorkingDrawing drawing;
    AcDbObjectId setId;
    AcDbObjectId tableId;

    FlangeDrawing()
    {
        matSetInstallationFolder((std::filesystem::path(NORVAK_SOURCE_DIR) / "data" / "catabase").wstring());
        // The set's material database ("KDX" of the set), current as in a session that uses it.
        matLoadDatabase(L"RWB", 1);
        setId = drawing.loadSampleSet(kFlangeSet);
        tableId = drawing.table(setId, kFlangeTable);
    }
    AcDbDatabase* db() const { return drawing.db(); }
    AcDbObjectId row(double dn) const
    {
        AcDbObjectPointer<nvkPartsDataDict> table(tableId, AcDb::kForRead);
        return table ? table->getAt(dn) : AcDbObjectId();
    }
    // A copy of the row of that DN appended to the flange table, changed by edit (open for write).
    template <typename Edit>
    AcDbObjectId extraRow(double dn, Edit edit) const
    {
        AcDbObjectPointer<nvkDbFlanschDataDictRecord> source(row(dn), AcDb::kForRead);
        auto* copy = new nvkDbFlanschDataDictRecord();
        copy->copyFrom(source.object());
        source.close();
        edit(*copy);
        AcDbObjectPointer<nvkPartsDataDict> table(tableId, AcDb::kForWrite);
        AcDbObjectId id;
        table->appendRecord(copy, id);
        copy->close();
        return id;
    }
};

// What the pipe UI module gives a new flange before and after placing it.
struct FlangeSetup {
    double unitFactor = 1.0;
    double systemPressure = 10.0;
    int bezugType = 4;
    bool atEnd = false;
};

// Constructs and places a flange (not in a drawing).
inline nvkDbFlansch* makeFlange(AcDbObjectId row, const AcGePoint3d& point, const AcGeVector3d& dir,
                                const AcGeVector3d& normal, const FlangeSetup& setup = FlangeSetup())
{
    auto* flange = new nvkDbFlansch();
    flange->setObjZeinh(setup.unitFactor);
    flange->setColorIndex(3);
    flange->setSystemDruckAt(0, setup.systemPressure);
    if (setup.atEnd) {
        flange->setDataWithEndPoint(row, point, dir, normal);
    } else {
        flange->setDataWithStartPoint(row, point, dir, normal);
    }
    flange->setBezugTypeAt(0, setup.bezugType);
    return flange;
}

// The same, appended to model space; answers its id (the flange is closed).
inline AcDbObjectId addFlange(AcDbDatabase* db, AcDbObjectId row, const AcGePoint3d& point, const AcGeVector3d& dir,
                              const AcGeVector3d& normal, const FlangeSetup& setup = FlangeSetup())
{
    return addToModelSpace(db, makeFlange(row, point, dir, normal, setup));
}

inline bool samePoint(const AcGePoint3d& a, const AcGePoint3d& b, double tol = 1e-9) { return a.distanceTo(b) <= tol; }
inline bool sameVector(const AcGeVector3d& a, const AcGeVector3d& b, double tol = 1e-9)
{
    return (a - b).length() <= tol;
}
