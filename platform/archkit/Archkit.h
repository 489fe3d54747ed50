// Archkit: what the building's walls look like around a point or in a plane.
//
// Headless the building's walls are LINE entities on wall layers; a massive wall is drawn as
// its two face lines. Installation walls are polyface meshes, whose faces are cut with a plane.
// Architecture objects do not exist here, so the aecAvailable arguments are accepted and not
// used.
//
// Choices of this stand-in:
// - A point lies on a line when its distance from the segment is at most kOnLineTolerance (mm).
// - Layer lists hold names or wildcard masks (acutWcMatch), compared without regard to case.
// - getLineSetInPlane takes LINE entities lying in the plane (both ends within the tolerance)
//   and the sections of polyface-mesh faces with the plane; each line names its entity and
//   the category of the filter group that took it (0 for the first group, 1 for the second...).
//   A mesh face lying in the plane gives no line: its edges come from the faces beside it.
//   With a box, only the lines whose extents meet the box are answered, in the same order; the
//   drawing's spatial index (nvkPartSpatialIndex) tells which lines and meshes lie near it, so
//   that only those are opened and cut.
// - getWallFaceWithConnectingWalls: the wall line at the point is the face; its normal points
//   away from the nearest parallel wall line within kMaxWallThickness (the wall's other face),
//   or to the left of the line (Z x direction) when there is none. The face runs between the
//   line's end points, where the connecting walls meet it. A picked polyface mesh (a pre-wall
//   body) gives its vertical face at the point, normal away from the body's middle; a point
//   without an id that lies on no wall line is looked up on the bodies as well. Face planes
//   carry the axes of facePlane: along the face, then up.
#pragma once

#include <string>
#include <vector>

#include "AcDbExtents.h"
#include "AcDbObjectId.h"
#include "AcGeMatrix3d.h"
#include "AcGePlane.h"
#include "AcGePoint3d.h"

class AcRxClass;

struct ArchLine {
    AcGePoint3d start;
    AcGePoint3d end;
    int category = 0;
    AcDbObjectId entityId;

    // Whether the point lies on the segment (distance at most the tolerance).
    bool contains(const AcGePoint3d& point, double tolerance = 0.1) const;
};

// One group of a line filter: entity kinds ("LINE", "POLYLINE") and layer names or masks.
struct ArchLineFilter {
    std::vector<std::wstring> types;
    std::vector<std::wstring> layers;
};

struct ArchWallFace {
    AcDbObjectId wallId;
    AcGePoint3d first;
    AcGePoint3d second;
    double thickness = 0.0;  // 0 when the wall's other face was not found
    AcGePlane plane;         // through the face, normal away from the wall
};

class Archkit {
public:
    static constexpr double kOnLineTolerance = 0.01;
    static constexpr double kMaxWallThickness = 1000.0;

    // The end points of the wall line on one of the layers that passes through the point.
    static bool getConnPoints(const AcGePoint3d& point, const std::vector<std::wstring>& layers, bool aecAvailable,
                              AcGePoint3d& start, AcGePoint3d& end);
    // Lines of the working drawing in the plane that pass one of the filter groups; entities
    // whose ids are listed are left out. Answers how many lines were found.
    static int getLineSetInPlane(const AcGePlane& plane, const std::vector<ArchLineFilter>& filter,
                                 const std::vector<AcDbObjectId>& excluded, std::vector<ArchLine>& lines);
    // The same, answering only the lines whose extents meet the box (the walls around a point
    // or a wall): what the whole plane gives, less the lines away from the box.
    static int getLineSetInPlane(const AcGePlane& plane, const std::vector<ArchLineFilter>& filter,
                                 const std::vector<AcDbObjectId>& excluded, std::vector<ArchLine>& lines,
                                 const AcDbExtents& box);
    // The live entities of the kinds (classes or classes derived from them) of the working drawing
    // in drawing order, less those the drawing's spatial index places away from the box: an
    // entity whose stored extents miss the box (in plan only: x and y, when inPlan) is left out,
    // one the index does not hold (outside model space, without extents) is kept.
    static std::vector<AcDbObjectId> entitiesOfKindsNear(const std::vector<const AcRxClass*>& kinds,
                                                         const AcDbExtents& box, bool inPlan);
    // The first wall line (a LINE on one of the layers, or a face of a polyface mesh on one of
    // them, seen in plan) that the way from the point towards the target meets beyond the
    // point itself; the target when the way meets none. Entities whose ids are listed are left
    // out. The answer keeps the height of the way.
    static AcGePoint3d getNextConn(const AcGePoint3d& from, const AcGePoint3d& towards,
                                   const std::vector<std::wstring>& layers, const std::vector<AcDbObjectId>& excluded);
    // The wall face at the point (in world coordinates after the transform); the wall id given
    // restricts the search to that line. False when no wall line passes through the point.
    static bool getWallFaceWithConnectingWalls(AcDbObjectId wallId, const AcGePoint3d& point,
                                               const AcGeMatrix3d& transform, bool aecAvailable, ArchWallFace& face);
    // The same for a single wall: the face of the wall at the point (WallFaceAtBody.cpp).
    static bool getWallFace(AcDbObjectId wallId, const AcGePoint3d& point, const AcGeMatrix3d& transform,
                            bool aecAvailable, ArchWallFace& face);
    // The vertical face of a body (polyface mesh) passing the point in plan, one reaching the
    // point's height first; with a null id the first body of the drawing that has one.
    static bool getBodyWallFace(AcDbObjectId bodyId, const AcGePoint3d& point, const AcGeMatrix3d& transform,
                                ArchWallFace& face);
    // The plane of a vertical face: its axes are the horizontal direction along the face (the
    // first axis; first x second = the outward normal) and the world Z axis.
    static AcGePlane facePlane(const AcGePoint3d& origin, const AcGeVector3d& outward);

    // The wall layers searched when a caller names none: the layer masks of trade "A" with
    // "WÄNDE" and "LWÄNDE", and "MSVWAND", "LBWAND".
    static std::vector<std::wstring> defaultWallLayers();
};
