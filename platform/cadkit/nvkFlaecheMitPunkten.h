// A plane polygon area with holes: an outline (contour -1) and any number of holes (contours
// 0, 1, ...), each a list of 3D points closed back to its first point. It answers the area,
// centre, point-in and closest-point questions, edits the outline point by point, transforms
// and files itself.
//
// Choices where callers leave behaviour open:
// - The plane is the outline's: its normal comes from Newell's sum over the outline (world Z
//   for a degenerate outline), its origin is the first outline point. Area, centre and the
//   point-in test work on the points projected into that plane.
// - Edits refuse what would break the outline: an index out of range, a point equal to its
//   neighbour, fewer than three outline points after a removal. A refused edit changes
//   nothing and answers false.
// - modifyKonturPoint with check true also refuses a move that makes the outline cross itself;
//   with false (stretching) the point is moved as given.
// - insertPointOnKontur puts the closest point of the nearest outline edge into that edge (so
//   the point stored may differ from the one given) and tells at which index it went.
// - getClosestPoint answers the point of the outline's edges nearest to the given point.
// - getRegion builds a region of the outline (holes subtracted when asked) and answers null
//   when the outline has fewer than three points, no area or crosses itself; the caller owns it.
// - Stored form 2: Int32 outline count and the points, Int32 hole count and per hole its
//   Int32 count and points. Form 1 holds the outline only. Counts above kMaxPoints (points of
//   one contour) or kMaxHoles are refused as damage.
#pragma once

#include <vector>

#include "AcDbDwgFiler.h"
#include "AcGeLineSeg3d.h"
#include "AcGePoint3d.h"
#include "AcGeTol.h"
#include "AcGeVector3d.h"
#include "Acad.h"

class AcDbRegion;
class AcGeMatrix3d;

class nvkFlaecheMitPunkten {
public:
    static constexpr int kOutline = -1;
    static constexpr int kMaxPoints = 1000000;
    static constexpr int kMaxHoles = 100000;

    nvkFlaecheMitPunkten() = default;

    // --- Outline edits ---
    bool setKontur(const AcGePoint3dArray& points);
    bool modifyKonturPoint(int index, const AcGePoint3d& point, bool check);
    bool insertKonturPointAt(int index, const AcGePoint3d& point);
    bool insertPointOnKontur(const AcGePoint3d& point, int* insertedIndex = nullptr);
    bool removeKonturPointAt(int index);
    // Drops points equal to their predecessor (tol.equalPoint()) and points where the outline
    // runs on straight (direction change below tol.equalVector(), in radians); keeps three.
    // Answers the number of points removed.
    int cleanObsoleteKonturKanten(const AcGeTol& tol);

    // --- Holes ---
    bool addLoch(const AcGePoint3dArray& points);
    bool removeLoch(int hole);
    void removeAllLoecher();

    // --- Points and edges ---
    int konturPointCount() const { return static_cast<int>(m_outline.size()); }
    AcGePoint3d getKonturPoint(int index) const;
    AcGePoint3dArray getKonturPoints() const;
    int lochCount() const { return static_cast<int>(m_holes.size()); }
    AcGePoint3dArray getLochPoints(int hole) const;
    // Points of a contour (-1 the outline); empty for an unknown contour.
    AcGePoint3dArray getPoints(int contour) const;
    // The edges of every contour, the outline's first, each contour closed.
    void getKonturKanten(AcArray<AcGeLineSeg3d>& edges) const;

    // --- Geometry ---
    AcGeVector3d normal() const;
    // The area in the plane; withHoles subtracts the holes' areas.
    double getArea(bool withHoles) const;
    // The centre of the area (the holes left out when withHoles); the mean of the outline
    // points when the area is zero.
    AcGePoint3d getCenterPoint(bool withHoles) const;
    AcGePoint3d getClosestPoint(const AcGePoint3d& point) const;
    // Inside the outline and outside every hole (seen along the normal); boundary counts in.
    bool isPointInside(const AcGePoint3d& point) const;
    // Carries the point along the direction into the plane; false when the direction lies in
    // the plane. With mustBeInside the carried point must also lie in the area.
    bool getPointInFlaeche(const AcGePoint3d& point, const AcGeVector3d& direction, AcGePoint3d& result,
                           bool mustBeInside) const;
    // True when no two edges of the outline cross or touch (other than neighbours at their
    // shared corner).
    bool isSimple() const;
    AcDbRegion* getRegion(bool withHoles) const;

    void transformBy(const AcGeMatrix3d& transform);

    // --- Filing ---
    Acad::ErrorStatus writeDwgFields(AcDbDwgFiler* filer, int form) const;
    // On failure the polygon is left as it was.
    Acad::ErrorStatus readDwgFields(AcDbDwgFiler* filer, int form);

    bool operator==(const nvkFlaecheMitPunkten& other) const;

private:
    struct Plane2d;
    Plane2d plane() const;

    std::vector<AcGePoint3d> m_outline;
    std::vector<std::vector<AcGePoint3d>> m_holes;
};
