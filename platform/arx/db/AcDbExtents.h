// An axis-aligned box; a new one is inverted (empty) until the first point is added.
#pragma once

#include "AcGePoint3d.h"
#include "Acad.h"

class AcGeMatrix3d;

class AcDbExtents {
public:
    AcDbExtents();
    AcDbExtents(const AcGePoint3d& minPoint, const AcGePoint3d& maxPoint);

    AcGePoint3d minPoint() const { return m_min; }
    AcGePoint3d maxPoint() const { return m_max; }
    Acad::ErrorStatus set(const AcGePoint3d& minPoint, const AcGePoint3d& maxPoint);
    bool isValid() const { return m_min.x <= m_max.x && m_min.y <= m_max.y && m_min.z <= m_max.z; }
    void addPoint(const AcGePoint3d& point);
    void addExt(const AcDbExtents& other);
    // The box around the eight transformed corners.
    void transformBy(const AcGeMatrix3d& transform);
    AcGePoint3d center() const;
    void expandBy(const AcGeVector3d& vector);

private:
    AcGePoint3d m_min;
    AcGePoint3d m_max;
};
