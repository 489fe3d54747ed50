// Shared set-up of the reducer tests: the steel sample set loaded into a working drawing and
// reducers created the way the pipe UI module creates them.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcDbObjectPointer.h"
#include "nvkDbUebergang.h"
#include "nvkDbUebergangDataDict.h"
#include "tubecore_test_support.h"

namespace reducertest {

// ST-RK-DN100x80 of the steel sample set: its outer radii at the two ends and its length.
constexpr double kR0 = 114.3 / 2.0;
constexpr double kR1 = 88.9 / 2.0;
constexpr double kLength = 102.0;

struct Placement {
    AcGePoint3d point{0.0, 0.0, 0.0};
    AcGeVector3d dir{1.0, 0.0, 0.0};
    AcGeVector3d normal{0.0, 0.0, 1.0};
    bool byEnd = false;
    double z = 1.0;
    double t0 = 0.0;
    double t1 = 0.0;
    int bezug = kBezugAchse;
};

// Constructs and places a reducer as the pipe UI module does; the caller owns it (not in a
// drawing).
inline nvkDbUebergang* makeReducer(AcDbObjectId rowId, const Placement& p = Placement())
{
    auto* part = new nvkDbUebergang();
    part->setObjZeinh(p.z);
    part->setSwitchedRecordUsage(0);
    part->setSystemDruckAt(0, 6.0);
    part->setBezugAt(p.byEnd ? 1 : 0, p.bezug);
    part->setIsoDescription(L"");
    part->setIsostaerken(p.t0, p.t1);
    const double rotation = 0.0;
    if (p.byEnd) part->setDataWithEndPoint(rowId, p.point, p.dir, p.normal, rotation);
    else part->setDataWithStartPoint(rowId, p.point, p.dir, p.normal, rotation);
    return part;
}

class ReducerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_setId = m_drawing.loadSampleSet(L"RWB_STAHL_PN16");
        ASSERT_FALSE(m_setId.isNull());
        m_konz = m_drawing.table(m_setId, L"RWB_RED_KONZ");
        m_exz = m_drawing.table(m_setId, L"RWB_RED_EXZ");
        m_gasket = m_drawing.table(m_setId, L"RWB_DICHTUNG_PN16");
        ASSERT_FALSE(m_konz.isNull());
        ASSERT_FALSE(m_exz.isNull());
        ASSERT_FALSE(m_gasket.isNull());
    }
    AcDbDatabase* db() const { return m_drawing.db(); }

    WorkingDrawing m_drawing;
    AcDbObjectId m_setId;
    AcDbObjectId m_konz;
    AcDbObjectId m_exz;
    AcDbObjectId m_gasket;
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

}  // namespace reducertest
