// A planar face of up to six corners handed out by parts (a side of a cable tray, for
// example). Corners that hold the unset point (the largest double in every coordinate) are
// not part of the face.
#pragma once

#include "AcGePoint3d.h"

class Face3d {
public:
    static constexpr int kMaxCorners = 6;
    static constexpr double kUnset = 1.7976931348623157e308;

    Face3d();
    void set(const AcGePoint3d& p1, const AcGePoint3d& p2, const AcGePoint3d& p3, const AcGePoint3d& p4,
             const AcGePoint3d& p5 = unsetPoint(), const AcGePoint3d& p6 = unsetPoint());
    // The number of set corners, counted from the first up to the first unset one.
    int cornerCount() const;
    const AcGePoint3d& corner(int index) const { return m_corners[index]; }
    static AcGePoint3d unsetPoint() { return AcGePoint3d(kUnset, kUnset, kUnset); }

private:
    AcGePoint3d m_corners[kMaxCorners];
};
