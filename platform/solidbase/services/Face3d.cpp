/*
 * Stores the corners of a face and counts the used ones by a sentinel value.
 */
#include "Face3d.h"

Face3d::Face3d()
{
    for (AcGePoint3d& corner : m_corners) corner = unsetPoint();
}

void Face3d::set(const AcGePoint3d& p1, const AcGePoint3d& p2, const AcGePoint3d& p3, const AcGePoint3d& p4,
                 const AcGePoint3d& p5, const AcGePoint3d& p6)
{
    m_corners[0] = p1;
    m_corners[1] = p2;
    m_corners[2] = p3;
    m_corners[3] = p4;
    m_corners[4] = p5;
    m_corners[5] = p6;
}

int Face3d::cornerCount() const
{
    // Only x is compared; a set corner after an unset one is not counted.
    int count = 0;
    while (count < kMaxCorners && m_corners[count].x != kUnset) ++count;
    return count;
}
