// Set-up of the end-part tests: the sample parts sets in a working drawing, rows by table and
// DN, and end parts made as the pipe UI module makes them.
#pragma once

#include <filesystem>
#include <string>

#include "AcDbBlockTableRecord.h"
#include "AcDbObjectPointer.h"
#include "AcGePoint3d.h"
#include "AcGeVector3d.h"
#include "Catabase.h"
#include "nvkDbEndbauteil.h"
#include "nvkDbEndbauteilDataDict.h"
#include "nvkPartsSetsManager.h"
#include "tubecore_test_support.h"

// The sample drawing with the steel and the copper parts set loaded.
struct EndpartDrawing {
    EndpartDrawing()
    {
        steel = drawing.loadSampleSet(L"RWB_STAHL_PN16");
        copper = drawing.loadSampleSet(L"KPM_KUPFER_PRESS");
    }
    // The row of that DN in the table of that id (null when none).
    AcDbObjectId row(const std::wstring& tableName, double dn) const { return TestDrawing::row(tableOf(tableName), dn); }
    AcDbObjectId tableOf(const std::wstring& tableName) const
    {
        AcDbObjectId table = drawing.table(steel, tableName);
        return table.isNull() ? drawing.table(copper, tableName) : table;
    }
    WorkingDrawing drawing;
    AcDbObjectId steel;
    AcDbObjectId copper;
};

// What the pipe UI module does when it creates an end part (the part is not in a drawing): the
// placement comes last, so the reference offset already includes the insulation.
struct EndpartPlacement {
    AcDbObjectId row;
    AcGePoint3d point{1000.0, 2000.0, 0.0};
    AcGeVector3d dir{1.0, 0.0, 0.0};
    AcGeVector3d normal{0.0, 0.0, 1.0};
    double unitFactor = 1.0;
    double pressure = 6.0;
    int bezugType = 4;
    double insulation = 0.0;
    bool atEndPoint = false;
};

inline nvkDbEndbauteil* makeEndpart(const EndpartPlacement& p)
{
    auto* part = new nvkDbEndbauteil();
    part->setObjZeinh(p.unitFactor);
    part->setColorIndex(256);
    part->setSystemDruckAt(0, p.pressure);
    part->setBezugAt(0, p.bezugType);
    part->setIsoDescription(L"Daemmung");
    part->setIsostaerke(p.insulation);
    if (p.atEndPoint)
        part->setDataWithEndPoint(p.row, p.point, p.dir, p.normal);
    else
        part->setDataWithStartPoint(p.row, p.point, p.dir, p.normal);
    return part;
}

// The steel maker's material database, current for the life of the object. It is unloaded
// again at the end: a database still loaded when the process exits is freed after the
// statement cache it refers to.
struct SteelArticles {
    SteelArticles()
    {
        const std::filesystem::path folder = std::filesystem::path(NORVAK_SOURCE_DIR) / "data" / "catabase";
        loaded = matSetInstallationFolder(folder.wstring()) == kMatOk && matLoadDatabase(L"RWB", 1) == kMatOk;
    }
    ~SteelArticles() { matUnloadAll(); }
    SteelArticles(const SteelArticles&) = delete;
    SteelArticles& operator=(const SteelArticles&) = delete;
    bool loaded = false;
};
