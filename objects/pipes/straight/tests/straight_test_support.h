// Set-up for the straight-pipe tests: a drawing with the copper sample set, and pipe rows of
// chosen values appended to its pipe table.
#pragma once

#include <string>

#include "AcDbObject.h"
#include "nvkDbPipeBaseDataDict.h"
#include "nvkDbRohrDataDict.h"
#include "tubecore_test_support.h"

// Values of a test row; the DN is also its key.
struct StraightRowValues {
    double dn = 50.0;
    double durchmesser = 54.0;
    double wandstaerke = 2.9;
    double zusatzwert1 = 0.0;
    double zusatzwert2 = 0.0;
    double stangenLaenge = 6000.0;
    double muffenTiefeA = 0.0, muffenDurchmesserA = 0.0, anschlusswertA1 = 0.0, anschlusswertA2 = 0.0;
    double muffenTiefeE = 0.0, muffenDurchmesserE = 0.0, anschlusswertE1 = 0.0, anschlusswertE2 = 0.0;
    double gewicht = 3.5;
    std::wstring artikelNr = L"R-50";
    std::wstring desc0 = L"Anfang", desc1 = L"Ende";
};

// Appends a row with the values to the pipe table; answers its id.
inline AcDbObjectId appendPipeRow(AcDbObjectId tableId, const StraightRowValues& v)
{
    nvkPartsDataDict* table = nullptr;
    if (acdbOpenObject(table, tableId, AcDb::kForWrite) != Acad::eOk) return AcDbObjectId();
    auto* row = new nvkDbRohrDataDictRecord();
    row->setDimValue(1, v.dn);
    row->durchmesser = v.durchmesser;
    row->wandstaerke = v.wandstaerke;
    row->zusatzwert1 = v.zusatzwert1;
    row->zusatzwert2 = v.zusatzwert2;
    row->stangenLaenge = v.stangenLaenge;
    row->muffenTiefeA = v.muffenTiefeA;
    row->muffenDurchmesserA = v.muffenDurchmesserA;
    row->anschlusswertA1 = v.anschlusswertA1;
    row->anschlusswertA2 = v.anschlusswertA2;
    row->muffenTiefeE = v.muffenTiefeE;
    row->muffenDurchmesserE = v.muffenDurchmesserE;
    row->anschlusswertE1 = v.anschlusswertE1;
    row->anschlusswertE2 = v.anschlusswertE2;
    row->setGewicht(v.gewicht);
    row->setArtikelNr(v.artikelNr);
    row->setAnsDesc(0, v.desc0);
    row->setAnsDesc(1, v.desc1);
    AcDbObjectId id;
    table->appendRecord(row, id);
    row->close();
    table->close();
    return id;
}

// A drawing holding the copper sample set; pipeTable is its pipe table.
struct StraightDrawing {
    WorkingDrawing drawing;
    AcDbObjectId setId;
    AcDbObjectId pipeTable;
    StraightDrawing()
    {
        setId = drawing.loadSampleSet(L"KPM_KUPFER_PRESS");
        pipeTable = drawing.table(setId, L"KPM_ROHR");
    }
    AcDbObjectId row(const StraightRowValues& values) const { return appendPipeRow(pipeTable, values); }
};

#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "nvkDbRohr.h"
#include "nvkStraightPipeRecipe.h"

// The tests' pipes are made as the pipe UI module makes them, in colour 3. The pipe is not in a
// drawing yet.
struct StraightPipeSpec : nvkStraightPipeValues {
    StraightPipeSpec() { colorIndex = 3; }
};

inline nvkDbRohr* makePipe(const StraightPipeSpec& spec)
{
    auto* pipe = new nvkDbRohr();
    nvkApplyStraightPipeValues(*pipe, spec);
    return pipe;
}

// Opens an object for the life of the holder.
template <class T>
struct Held {
    T* object = nullptr;
    Held(AcDbObjectId id, AcDb::OpenMode mode) { acdbOpenObject(object, id, mode); }
    ~Held()
    {
        if (object) object->close();
    }
    T* operator->() const { return object; }
    explicit operator bool() const { return object != nullptr; }
};
