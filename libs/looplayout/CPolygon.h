// CPolygon: the one shape type of the layout library, a closed ring of 2D points with its
// bounding box, orientation, inward unit normal per edge, place in the tree of nested
// rings, entry and exit locations and the wormholes joining it to neighbouring rings.
// Vertices are addressed by their list POSITION; the ring closes implicitly.
#pragma once

#include "Angle.h"
#include "CArray.h"
#include "CList.h"
#include "CMap.h"
#include "GeometryPrimitives.h"
#include "nvkBasePoint2d.h"

#include <cfloat>
#include <memory>
#include <utility>
#include <vector>

class CWormhole;
class CWormholeLocation;

using PointList = CList<nvkBasePoint2d, const nvkBasePoint2d&>;
using PointArray = CArray<nvkBasePoint2d, const nvkBasePoint2d&>;

class CPolygon {
public:
    CPolygon();
    CPolygon(const CPolygon&) = delete;
    CPolygon& operator=(const CPolygon&) = delete;
    ~CPolygon();

    // --- vertices, orientation and normals
    POSITION addPoint(const nvkBasePoint2d& p);
    void removeAllPoints();
    void copyFrom(const CPolygon& other);
    void disableAutoUpdate() { autoUpdate = false; }
    void enableAutoUpdate();
    void updateOrientation();
    bool isClockwise() const { return clockwise; }
    bool calculateNormals();
    bool getOrthogonalVectorPointingInside(const nvkBasePoint2d& start, const nvkBasePoint2d& end,
                                           nvkBasePoint2d& out) const;
    nvkBasePoint2d getEdgeNormal(POSITION pos, double scale) const;

    std::intptr_t GetCount() const { return points.GetCount(); }
    POSITION GetHeadPosition() const { return points.GetHeadPosition(); }
    POSITION GetTailPosition() const { return points.GetTailPosition(); }
    const nvkBasePoint2d& GetAt(POSITION pos) const { return points.GetAt(pos); }
    const nvkBasePoint2d& GetNext(POSITION& pos) const { return points.GetNext(pos); }
    const nvkBasePoint2d& GetPrev(POSITION& pos) const { return points.GetPrev(pos); }

    void stepForward(POSITION& pos) const;
    void stepBackward(POSITION& pos) const;
    void getNextEdge(POSITION& pos, nvkBasePoint2d& start, nvkBasePoint2d& end) const;
    void getEdge(POSITION pos, nvkBasePoint2d& start, nvkBasePoint2d& end) const;
    void getEdgeStepBack(POSITION& pos, nvkBasePoint2d& start, nvkBasePoint2d& end) const;
    double getPerimeter() const;

    // --- ring tree and debug drawing
    void setParent(CPolygon* parent);
    void detachFromParent();
    void drawEdges(unsigned int colour, const nvkBasePoint2d& offset) const;
    void drawWithChildren(unsigned int colour) const;
    void drawRootWithChildren(unsigned int colour) const;
    void drawNormals(unsigned int colour);

    // --- inward offset
    double getInnerAngle(POSITION pos) const;
    nvkBasePoint2d getVertexOffset(POSITION pos, double distance = DBL_MAX) const;
    Angle& getVertexAngle(Angle& out, POSITION pos) const;
    CPolygon* createOffsetPolygon(double distance, bool raw) const;
    // The same ring; where the offset falls apart into separate rings (rooms joined only by a
    // strip narrower than twice the distance), the others are appended to otherPieces
    // instead of being lost: each loop-free, at the distance inside this polygon, turning as
    // it does and apart from the returned ring and from each other.
    CPolygon* createOffsetPolygon(double distance, bool raw, std::vector<CPolygon*>* otherPieces) const;
    void removeSelfIntersections();
    void getSelfIntersections(PointArray& out) const;
    bool hasSelfIntersections() const;
    // The meander's test of this ring as the loop polygon that replaces current: true when
    // it crosses itself (hasSelfIntersections), or when a track of it comes closer than 0.6
    // spacings to another and current had no gap as small (smallestTrackGap). The answer is
    // that of checking the whole ring; what the test found on current (whether its edges
    // cross, which of them lie near each other, its gap) lets it check only the edges that
    // are not edges of current, so that a loop costs what the ring's length costs and not a
    // search of all its edges. What it finds is kept on this ring when the answer is false,
    // for the loop after it; current then gives up what it kept. A gap no smaller than
    // cornerGap, the one the room's own sharpest corner imposes (cornerTrackGap), is the
    // room's and not held against the ring.
    bool refusedAsLoopAfter(const CPolygon& current, double spacing, double cornerGap = DBL_MAX) const;
    void joinEdges();
    bool isWideEnough(double width = DBL_MAX) const;

    // --- wormholes
    bool isBetweenWormholes(const nvkBasePoint2d& p) const;
    void getParallelEdges(POSITION pos, CArray<CPolygon*, CPolygon*>& rings,
                          CArray<POSITION, POSITION>& positions) const;

    // --- cutting
    CPolygon* cutAlongPath(const nvkBasePoint2d& start, const PointArray& path) const;
    CPolygon* cutAlongSegment(const nvkBasePoint2d& start, const nvkBasePoint2d& a, const nvkBasePoint2d& b) const;

    // --- boundary walks and queries
    bool getSurroundingNodesForNode(const nvkBasePoint2d& p, nvkBasePoint2d& a, nvkBasePoint2d& b) const;
    bool getNodesBetweenTwoPoints(PointArray& out, const nvkBasePoint2d& a, const nvkBasePoint2d& b,
                                  bool forward) const;
    bool getAllNodesBetweenTwoPointsByGreaterDistance(PointArray& out, const nvkBasePoint2d& a,
                                                      const nvkBasePoint2d& b) const;
    double getDistanceAlongBoundary(const nvkBasePoint2d& a, const nvkBasePoint2d& b, bool forward) const;
    double getShortestDistanceAlongBoundary(const nvkBasePoint2d& a, const nvkBasePoint2d& b) const;
    bool chooseDirectionInside(const CPolygon& other, const nvkBasePoint2d& a, const nvkBasePoint2d& b) const;
    bool findCrossingsFromPoint(const nvkBasePoint2d& p, const nvkBasePoint2d& a, const nvkBasePoint2d& b,
                                nvkBasePoint2d& backward, nvkBasePoint2d& forward, bool boundAB) const;
    bool getExtremePoint(nvkBasePoint2d& out, const nvkBasePoint2d& primary, const nvkBasePoint2d& secondary) const;

    // --- fields, in the order of the working model
    PointList points{10};
    double minX = DBL_MAX;
    double minY = DBL_MAX;
    double maxX = -DBL_MAX;
    double maxY = -DBL_MAX;
    double spacing = -1.0;
    bool autoUpdate = true;
    CMap<POSITION, POSITION, nvkBasePoint2d, const nvkBasePoint2d&> edgeNormals{10};
    bool clockwise = false;
    CPolygon* pParent = nullptr;
    CArray<CPolygon*, CPolygon*> children;
    CWormholeLocation* pStartLocation = nullptr;
    CWormholeLocation* pEndLocation = nullptr;
    int level = 0;
    nvkBasePoint2d entryPoint{DBL_MAX, DBL_MAX};
    CArray<CWormhole*, CWormhole*> wormholes;

private:
    void removeAt(POSITION pos);
    bool normalsStillHold(POSITION anchor, const nvkBasePoint2d& anchorNormal) const;
    // The first edge whose inside can be told, and the inside normal there (null when none);
    // false for a ring with a zero-length edge. Draws random samples.
    bool findNormalAnchor(POSITION& anchor, nvkBasePoint2d& anchorNormal) const;
    // For rings whose normals are worked out afresh before anyone reads them (a ring about
    // to be tidied by joinEdges, a ring that is only a copy on the way): the orientation and
    // the anchor's random samples as updateOrientation takes them, without the normals.
    void updateOrientationWithoutNormals();
    void updateOrientation(bool withNormals);
    void copyPointsFrom(const CPolygon& other, bool withNormals);
    void enableAutoUpdateBeforeTidying();
    // removeSelfIntersections, leaving the normals to the caller's next updateOrientation
    // when withNormals is false.
    void removeSelfIntersections(bool withNormals);
    // And the other closed traces, when asked for: the rings the longest one left out.
    void removeSelfIntersections(bool withNormals, std::vector<std::vector<nvkBasePoint2d>>* otherTraces);
    // Drops each vertex of ring nearer than distance to an edge of this polygon, or outside it.
    void dropVerticesNearerThan(CPolygon* ring, double distance) const;

    // What the last complete calculateNormals worked from and gave (the ring is often asked
    // again, unchanged, while it is being tidied): vertices with their positions in ring
    // order, the anchor edge and its normal, the normals in ring order.
    struct NormalsSource {
        bool known = false;
        POSITION anchor = nullptr;
        nvkBasePoint2d anchorNormal;
        std::vector<std::pair<POSITION, nvkBasePoint2d>> vertices;
        std::vector<nvkBasePoint2d> normals;
    };
    NormalsSource m_normalsSource;

    // What refusedAsLoopAfter found on a ring; it holds while the ring has the same vertices.
    struct LoopRecord;
    LoopRecord& loopRecord(double spacing, double limit) const;
    mutable std::shared_ptr<LoopRecord> m_loopRecord;
};

// Allocates a polygon owned by the object registry.
CPolygon* createPolygon();

// The smallest distance, below limit, between two boundary points of ring at least two
// spacings apart along the boundary; limit when there is none.
double smallestTrackGap(const CPolygon& ring, double spacing, double limit);

// The gap a corner of the room imposes on the tracks laid in it: two boundary points two
// spacings apart along a ring, one on each side of a corner of inner angle a, lie at least
// 2 s sin(a/2) apart, and every ring inside keeps a convex corner's angle. The smallest over
// the polygon's convex corners (zero-width slivers left out); DBL_MAX when it has none.
double cornerTrackGap(const CPolygon& room, double spacing);

// Removes leaf rings below root that are not wide enough (or so pointed that their sides
// come closer than 0.6 of root's spacing, and closer than the room's own sharpest corner
// makes them: a room with a sharp corner is filled ring by ring up to its tip); false when
// root itself went.
bool pruneNarrowRings(CPolygon* root, CArray<CPolygon*, CPolygon*>& rings, const CPolygon* room = nullptr);

bool isPointOnBoundaryBetween(const nvkBasePoint2d& p, const CPolygon& polygon, const nvkBasePoint2d& a,
                              const nvkBasePoint2d& b, bool forward);
bool getNearestIntersection(nvkBasePoint2d& out, const nvkBasePoint2d& a, const nvkBasePoint2d& b, int kind,
                            bool boundA, const CPolygon& polygon, POSITION& pos);
bool projectOntoPolygon(const nvkBasePoint2d& p, const CPolygon& polygon, nvkBasePoint2d& out);
double getClosestPointOnPolygon(const nvkBasePoint2d& p, const CPolygon& polygon, POSITION& pos,
                                nvkBasePoint2d& out, const CPolygon* avoid);
nvkBasePoint2d& getFirstIntersectionWithPolyFromPoint(nvkBasePoint2d& out, const nvkBasePoint2d& p,
                                                      const CPolygon& polygon, const nvkBasePoint2d& dir);
bool getConnectionPointOnPolygon(const nvkBasePoint2d& p, CPolygon& polygon, const CPolygon& other,
                                 nvkBasePoint2d& out);
