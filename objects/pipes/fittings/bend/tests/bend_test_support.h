// Bends for the bend tests: the sample copper set with its fixed press bends, a table of
// variable bends added to that set, and bends made the way the pipe UI module makes them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "CNode.h"
#include "base_test_part.h"
#include "nvkDbBogen.h"
#include "nvkDbBogenDataDict.h"
#include "nvkPartsSet.h"
#include "tubecore_test_support.h"

inline constexpr double kBendPi = 3.141592653589793;

inline double degrees(double d) { return d / 180.0 * kBendPi; }

// A table of variable bends in the set: DN 15 (outer diameter 21.3, radius 28, wall 2, 0.1 kg,
// 1 to 90 degrees, four segments) and DN 20 (26.9, radius 38, wall 2, 0.2 kg, sockets 20 deep
// 20 and 15 deep, 32 and 30 wide, straight ends 10 and 5); connection types 1 at A, 17 at E.
inline AcDbObjectId addVariableBendTable(AcDbObjectId setId)
{
    const std::wstring text =
        L"#PRD 1\n[Set]\n  [DEFAULT]\n  [/DEFAULT]\n  [T]\n    KTEXT=Bogen <ANG>° <D> <KG>\n"
        L"    [DATEN]\n      L1=VB15:15:21.3:28:2:0.1:0.5:90:4\n      L1=VB20:20:26.9:38:2:0.2\n"
        L"    [/DATEN]\n  [/T]\n[/Set]\n";
    CNode root;
    std::wstring error;
    EXPECT_TRUE(root.ReadFromString(text, L':', &error));
    CNode* set = root.GetName() == L"Set" ? &root : root.GetChild(L"Set");
    auto* table = new nvkDbBogenDataDict();
    table->setStrId(L"TEST_VARIABEL");
    nvkPartsSet* partsSet = nullptr;
    AcDbObjectId tableId;
    if (acdbOpenObject(partsSet, setId, AcDb::kForWrite) != Acad::eOk) return tableId;
    EXPECT_EQ(partsSet->addDataDict(table, tableId), Acad::eOk);
    partsSet->close();
    table->setPressureRange(1.0, 10.0);
    table->setHerstellerName(L"Kupferpress Muster");
    table->setHerstellerKuerzel(L"KPM");
    table->setFromNodes(set, set->GetChild(L"T"), set->GetChild(L"DEFAULT"), L"variable Boegen", L"/cat/");
    table->setVerbindungstypAt(nvkDbPipeBaseDataDict::kPortA, 1);
    table->setVerbindungstypAt(nvkDbPipeBaseDataDict::kPortE, 17);
    table->close();
    // A second row with sockets and straight ends.
    nvkDbBogenDataDictRecord* row = nullptr;
    if (acdbOpenObject(row, TestDrawing::row(tableId, {20.0}), AcDb::kForWrite) == Acad::eOk) {
        row->muffenTiefeA = 20.0;
        row->muffenTiefeE = 15.0;
        row->muffenDurchmesserA = 32.0;
        row->muffenDurchmesserE = 30.0;
        row->geradeLaengeA = 10.0;
        row->geradeLaengeE = 5.0;
        row->close();
    }
    return tableId;
}

// The sample copper set and its tables.
class BendDrawing : public ::testing::Test {
protected:
    void SetUp() override
    {
        tubecoreInit();
        setId = drawing.loadSampleSet(L"KPM_KUPFER_PRESS");
        ASSERT_FALSE(setId.isNull());
        fixedTable = drawing.table(setId, L"KPM_BOGEN");
        ASSERT_FALSE(fixedTable.isNull());
        variableTable = addVariableBendTable(setId);
        ASSERT_FALSE(variableTable.isNull());
    }

    // Made as the pipe UI module makes a bend: construct, unit factor and properties,
    // pressure, switched flag, reference edge, insulation, then the placement.
    AcDbObjectId makeBend(AcDbObjectId rowId, const AcGePoint3d& point, const AcGeVector3d& dir,
                          const AcGeVector3d& turn, double angle, bool atCorner, double unitFactor = 1.0,
                          int switched = 0, double insulation = 0.0)
    {
        auto* bend = new nvkDbBogen();
        bend->setObjZeinh(unitFactor);
        bend->setColorIndex(1);
        bend->setSystemDruckAt(0, 6.0);
        bend->setSwitchedRecordUsage(switched);
        bend->setBezugTypeAt(0, 4);
        bend->setIsoDescription(L"Mineralwolle");
        bend->setIsostaerke(insulation);
        if (atCorner) bend->setDataWithAxisPoint(rowId, point, dir, turn, angle);
        else bend->setDataWithStartPoint(rowId, point, dir, turn, angle);
        return addToModelSpace(drawing.db(), bend);
    }

    WorkingDrawing drawing;
    AcDbObjectId setId;
    AcDbObjectId fixedTable;
    AcDbObjectId variableTable;
};

// Opens a bend for the life of the object.
class OpenBend {
public:
    OpenBend(AcDbObjectId id, AcDb::OpenMode mode = AcDb::kForRead)
    {
        EXPECT_EQ(acdbOpenObject(m_bend, id, mode), Acad::eOk);
    }
    ~OpenBend()
    {
        if (m_bend) m_bend->close();
    }
    OpenBend(const OpenBend&) = delete;
    OpenBend& operator=(const OpenBend&) = delete;
    nvkDbBogen* operator->() const { return m_bend; }
    nvkDbBogen* get() const { return m_bend; }

private:
    nvkDbBogen* m_bend = nullptr;
};

inline void expectPoint(const AcGePoint3d& actual, const AcGePoint3d& expected, double tol = 1e-9)
{
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

inline void expectVector(const AcGeVector3d& actual, const AcGeVector3d& expected, double tol = 1e-9)
{
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}
