// Shared set-up of the tee tests: the sample tables, rows by their three DNs, a tee made as
// the pipe UI module makes one, and comparisons of ports.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcGeMatrix3d.h"
#include "NvkAnschluss.h"
#include "nvkDbTStueck.h"
#include "nvkDbTStueckDataDict.h"
#include "tubecore_test_support.h"

namespace teetest {

constexpr double kPi = 3.14159265358979323846;

template <typename T>
struct Opened {
    Opened(AcDbObjectId id, AcDb::OpenMode mode) { status = acdbOpenObject(object, id, mode); }
    ~Opened()
    {
        if (object) object->close();
    }
    Opened(const Opened&) = delete;
    Opened& operator=(const Opened&) = delete;
    T* operator->() const { return object; }
    T* object = nullptr;
    Acad::ErrorStatus status = Acad::eOk;
};

// What the pipe UI module hands a new tee before placing it.
struct Creation {
    double unitFactor = 1.0;
    double pressure = 6.0;
    int bezugType = 4;
    bool byAxisPoint = false;
    double isoA = 0.0, isoE = 0.0, isoT = 0.0;
    AcDbObjectId isoRecord;
    std::wstring isoDescription;
};

// Constructs and places a tee as the pipe UI module does; the tee is not in a drawing.
inline nvkDbTStueck* makeTee(AcDbObjectId rowId, const AcGePoint3d& point, const AcGeVector3d& dir,
                             const AcGeVector3d& normal, double rotation, const Creation& c = Creation())
{
    auto* tee = new nvkDbTStueck();
    tee->setObjZeinh(c.unitFactor);
    tee->setColorIndex(3);
    tee->setLayer(L"0");
    tee->setSwitchedRecordUsage(0);
    tee->setSystemDruckAt(0, c.pressure);
    tee->setBezugAt(c.byAxisPoint ? 1 : 0, c.bezugType);
    tee->setIsoDescription(c.isoDescription);
    tee->setIsostaerken(c.isoA, c.isoE, c.isoT);
    tee->setIsoDictRecId(c.isoRecord);
    if (c.byAxisPoint) {
        tee->setDataWithAxisPoint(rowId, point, dir, normal, rotation);
    } else {
        tee->setDataWithStartPoint(rowId, point, dir, normal, rotation);
    }
    return tee;
}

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

// Position, frame and connection data of a port, for before/after comparisons.
inline void expectSamePort(const NvkAnschluss& actual, const NvkAnschluss& expected, bool sameDrawing = true)
{
    expectPoint(actual.getPosition(), expected.getPosition());
    expectVector(actual.getXVec(), expected.getXVec());
    expectVector(actual.getYVec(), expected.getYVec());
    EXPECT_EQ(actual.data(), expected.data());
    if (sameDrawing) {
        EXPECT_EQ(actual.getConBauteilId(), expected.getConBauteilId());
    }
    EXPECT_EQ(actual.getConAnsNr(), expected.getConAnsNr());
}

// Every point of a port and the tee's derived geometry.
// Ids are compared only within one drawing.
inline void expectSameTee(const nvkDbTStueck& actual, const nvkDbTStueck& expected, bool sameDrawing = true)
{
    ASSERT_EQ(actual.anschlussAnzahl(true), expected.anschlussAnzahl(true));
    for (int i = 0; i < expected.anschlussAnzahl(true); ++i) {
        SCOPED_TRACE("port " + std::to_string(i));
        expectSamePort(*actual.getAnschluss(i), *expected.getAnschluss(i), sameDrawing);
    }
    expectPoint(actual.axisPoint(), expected.axisPoint());
    expectVector(actual.normal(), expected.normal());
    expectVector(actual.runDirection(), expected.runDirection());
    expectVector(actual.branchDirection(), expected.branchDirection());
    expectVector(actual.bezugOffsetAt(0), expected.bezugOffsetAt(0));
    expectVector(actual.bezugOffsetAt(2), expected.bezugOffsetAt(2));
    EXPECT_DOUBLE_EQ(actual.objZeinh(), expected.objZeinh());
    EXPECT_DOUBLE_EQ(actual.rotationT(), expected.rotationT());
    EXPECT_DOUBLE_EQ(actual.angleT(), expected.angleT());
    EXPECT_DOUBLE_EQ(actual.isostaerkeA(), expected.isostaerkeA());
    EXPECT_DOUBLE_EQ(actual.isostaerkeE(), expected.isostaerkeE());
    EXPECT_DOUBLE_EQ(actual.isostaerkeT(), expected.isostaerkeT());
    EXPECT_DOUBLE_EQ(actual.zusatzLaengeA(), expected.zusatzLaengeA());
    EXPECT_DOUBLE_EQ(actual.zusatzLaengeE(), expected.zusatzLaengeE());
    EXPECT_DOUBLE_EQ(actual.zusatzLaengeT(), expected.zusatzLaengeT());
    EXPECT_DOUBLE_EQ(actual.reduzierLaenge(), expected.reduzierLaenge());
    EXPECT_EQ(actual.getBezugTypeT(), expected.getBezugTypeT());
    if (sameDrawing) {
        EXPECT_EQ(actual.getPartRecId(), expected.getPartRecId());
    }
}

}  // namespace teetest
