// CNetPoint: one point of a planar point net: its position, its number (-1 none), the points
// it is linked with (links are kept in both directions) and the faces traced through it. A
// face registered at several points is shared by them and lives as long as one of them does.
#pragma once

#include <memory>
#include <vector>

#include "AcGePoint3d.h"
#include "CNetFace.h"

class CNetPoint {
public:
    explicit CNetPoint(const AcGePoint3d& position, int number = -1) : position(position), number(number) {}
    ~CNetPoint();
    CNetPoint(const CNetPoint&) = delete;
    CNetPoint& operator=(const CNetPoint&) = delete;

    // Links both ways; linking a point with itself or twice does nothing.
    void link(CNetPoint* other);
    void unlink(CNetPoint* other);
    bool isLinked(const CNetPoint* other) const;
    // Whether a face of the same area is registered here.
    bool hasArea(const CNetFace& face) const;
    void addFace(const std::shared_ptr<CNetFace>& face) { faces.push_back(face); }

    AcGePoint3d position;
    int number;
    std::vector<CNetPoint*> neighbours;
    std::vector<std::shared_ptr<CNetFace>> faces;
};
