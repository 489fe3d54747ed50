// Hoses for the tests: a drawing with the sample steel parts set and its hose table, and a hose
// created the way the pipe UI module creates one.
#pragma once

#include <vector>

#include "AcDbObjectPointer.h"
#include "base_test_part.h"
#include "nvkDbFlexRohr.h"
#include "nvkDbRohrDataDict.h"
#include "tubecore_test_support.h"

inline AcGePoint3dArray pointArray(std::initializer_list<AcGePoint3d> points)
{
    AcGePoint3dArray array;
    for (const AcGePoint3d& p : points) array.append(p);
    return array;
}

// The UI's directions: out of the hose at both ends.
inline AcGeVector3d uiStartDirection(const AcGePoint3dArray& points) { return (points[0] - points[1]).normal(); }
inline AcGeVector3d uiEndDirection(const AcGePoint3dArray& points)
{
    return (points[points.length() - 1] - points[points.length() - 2]).normal();
}

class HoseDrawing {
public:
    HoseDrawing()
    {
        const AcDbObjectId setId = drawing.loadSampleSet(L"RWB_STAHL_PN16");
        hoseTable = drawing.table(setId, L"RWB_SCHLAUCH");
    }

    AcDbObjectId row(double dn) const
    {
        AcDbObjectPointer<nvkDbRohrDataDict> table(hoseTable, AcDb::kForRead);
        return table.openStatus() == Acad::eOk ? table->getAt(dn) : AcDbObjectId();
    }

    // Constructed, placed, given its row and appended to model space (closed).
    AcDbObjectId addHose(const AcGePoint3dArray& points, double dn)
    {
        auto* hose = new nvkDbFlexRohr();
        hose->setGeometry(points, uiStartDirection(points), uiEndDirection(points));
        hose->setDimensions(row(dn));
        return addToModelSpace(drawing.db(), hose);
    }

    WorkingDrawing drawing;
    AcDbObjectId hoseTable;
};
