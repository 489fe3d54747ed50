/*
 * Encodes an empty box as min above max, which lets addPoint grow it with plain comparisons and no
 * special first point.
 */
#include "AcDbExtents.h"

#include <algorithm>
#include <limits>

#include "AcGeMatrix3d.h"

AcDbExtents::AcDbExtents()
{
    constexpr double big = std::numeric_limits<double>::max();
    m_min.set(big, big, big);
    m_max.set(-big, -big, -big);
}

AcDbExtents::AcDbExtents(const AcGePoint3d& minPoint, const AcGePoint3d& maxPoint)
    : AcDbExtents()
{
    addPoint(minPoint);
    // Going through addPoint sorts the corners: (5,0,0) and (1,2,0) give min (1,0,0) and max
    // (5,2,0).
    addPoint(maxPoint);
}

Acad::ErrorStatus AcDbExtents::set(const AcGePoint3d& minPoint, const AcGePoint3d& maxPoint)
{
    // Unlike the constructor, this refuses swapped corners and keeps the old box.
    if (minPoint.x > maxPoint.x || minPoint.y > maxPoint.y || minPoint.z > maxPoint.z) return Acad::eInvalidInput;
    m_min = minPoint;
    m_max = maxPoint;
    return Acad::eOk;
}

void AcDbExtents::addPoint(const AcGePoint3d& p)
{
    m_min.set(std::min(m_min.x, p.x), std::min(m_min.y, p.y), std::min(m_min.z, p.z));
    m_max.set(std::max(m_max.x, p.x), std::max(m_max.y, p.y), std::max(m_max.z, p.z));
}

void AcDbExtents::addExt(const AcDbExtents& other)
{
    if (!other.isValid()) return;
    addPoint(other.m_min);
    addPoint(other.m_max);
}

void AcDbExtents::transformBy(const AcGeMatrix3d& transform)
{
    if (!isValid()) return;
    // The corners are saved because the box is emptied before it is rebuilt.
    AcGePoint3d lo = m_min, hi = m_max;
    *this = AcDbExtents();
    for (int i = 0; i < 8; ++i) {
        // Bits of i choose x, y and z: i = 5 gives hi.x, lo.y, hi.z.
        AcGePoint3d corner((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
        addPoint(transform * corner);
    }
}

AcGePoint3d AcDbExtents::center() const
{
    return AcGePoint3d((m_min.x + m_max.x) / 2, (m_min.y + m_max.y) / 2, (m_min.z + m_max.z) / 2);
}

void AcDbExtents::expandBy(const AcGeVector3d& v)
{
    if (!isValid()) return;
    addPoint(m_min + v);
    addPoint(m_max + v);
}
