// The body builder of cable-tray parts: turns a part's ports, parameters and the viewport's
// display settings into one face mesh (vertices, a face list in the shell encoding and one
// edge-visibility entry per face edge) that a view hands to the drawing stream as one shell.
// The body is never stored; it is rebuilt for every draw.
//
// Face list: per face its vertex count and that many vertex indices; a negative count is a
// hole in the face before it. Edge visibility: 1 visible, 0 invisible.
//
// The mesh lives in module-wide storage shared by the views (one part at a time, drawing
// thread only); the lists keep their capacity between draws.
#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "AcGePoint3d.h"
#include "AcGeVector3d.h"
#include "Adesk.h"

class AcGePlane;
class NvkStreamAcad;
class NvkDispRepTData;
class nvkDbCableTray;
class nvkDbCableTrayAnschluss;

struct nvkTrayBodyMesh {
    nvkDbCableTray* part = nullptr;
    std::vector<AcGePoint3d> vertices;
    std::vector<Adesk::Int32> faces;
    std::vector<Adesk::UInt8> edges;
    int portBlockStart[4] = {0, 0, 0, 0};
    int runningTotal = 0;
    int openSide = 2;
    int oppositeSide = 0;
    bool cover = false;
    bool ladder = false;
    double rungSpacing = 0.0;
    double rungWidth = 0.0;
    int circleSegments = 0;
    int displayMode = 1;
    // The viewer's direction (towards the viewer) for the bend silhouettes; world Z unless a
    // stream gives one.
    AcGeVector3d viewDirection{0.0, 0.0, 1.0};

    // Lines a curved or mitred body shows whatever the viewport's edge setting (bend
    // silhouettes and angle seams): point pairs, drawn by the view with the edge traits.
    std::vector<AcGePoint3d> seamLines;
    // Rings between the two end rings of a bend (its h - 1 turned rings) or of an angle (its
    // mitre ring): start indices in order.
    std::vector<int> midRings;
    // The rounded inner corners of tees and crosses: the ring corners the arc leaves (B upper,
    // A lower), its pairs (B then A) from firstPair, and the ring corners it reaches.
    struct CornerArc {
        int startB = 0;
        int startA = 0;
        int firstPair = 0;
        int pairs = 0;
        int endB = 0;
        int endA = 0;
    };
    std::vector<CornerArc> arcs;

    int faceCount() const;
};

// The module's mesh storage.
nvkTrayBodyMesh& nvkTrayMesh();

class nvkDbCableTrayBodyUtils {
public:
    // The part the next build reads (set by the view before it builds).
    static void setCurrentPart(nvkDbCableTray* part);

    // Builds the mesh of the current part for the stream's viewport (display mode 1 when the
    // stream has no configuration). Answers 1.
    int buildBody(NvkStreamAcad* stream, NvkDispRepTData& drawData);
    // The same without a stream, for a display mode (0 simplified, 1 detailed).
    int buildBodyFor(nvkDbCableTray* part, int displayMode);

    virtual int buildKanal(bool isFitting, NvkStreamAcad* stream, NvkDispRepTData* drawData);
    virtual int buildSideFaces(bool withOffset);
    // Bend (swept in segments about the part's normal) or angle (one mitre), with their
    // silhouette or seam lines.
    virtual int buildRichtungsaenderung(bool isBogen, NvkStreamAcad* stream, NvkDispRepTData* drawData);
    // Tee and cross: two flat faces and the walls around them, the inner corners rounded.
    virtual int buildAbzweig();
    virtual int buildDoppelabzweig();
    // The corner at port 0's corners 1 and 2 with the radius of double parameter 11 (kept for
    // callers that ask for it): 0 one strip between the first two rings, below 0 (or a single
    // arc step) a sharp corner, above 0 a rounded one; it sets the part's corner centres 1, 2.
    virtual int buildRoundedCorner();
    int buildBogen(int port0, int port1, int n);
    int buildWinkel(int port0, int port1, int n);
    int buildAbzweigMesh(int port0, int port1, int port2);
    int buildDoppelabzweigMesh(int port0, int port1, int port2, int port3);
    // Rails and rungs of the run of a tee or cross from port 0's ring to port 1's ring.
    void addMainRunLadder(int port0, int port1, bool closingRung);
    // The rail band round a rounded inner corner of a tee or cross (turning by `turn`).
    void cornerBand(const AcGePoint3d& centre, double radius, const AcGeVector3d& along, double turn);
    // The segment count of a bend: the stored count when at least 1, else one per 22.5
    // degrees rounded half up, at least 1 (and never more than kMaxBendSegments).
    static int bendSegmentCount(const nvkDbCableTray& part);
    static constexpr int kMaxBendSegments = 360;
    // The arc steps of a rounded inner corner for the current circle segment count.
    static int cornerArcSteps();

    // The visible body edges by part kind (index pairs into the vertex list), from the port
    // blocks and the rings and arcs the build recorded.
    void collectBodyEdges(std::vector<std::pair<int, int>>& lines) const;

    // --- Mesh primitives (all append) ---
    // Points are taken by value: callers hand in vertices of the mesh these append to, and an
    // append may move that storage.
    void addRingStrip(int ringA, int ringB, int n, int edgeA, int edgeB);
    void addQuad(int a, int b, int c, int d, int ea, int eb, int ec, int ed);
    void addQuadPoints(AcGePoint3d p, AcGePoint3d q, AcGePoint3d r, AcGePoint3d s);
    void addPolygonPoints(const std::vector<AcGePoint3d>& points);
    void addFaceFromIndices(const std::vector<int>& indices, const std::vector<int>& flags);
    int addExtensionRing(const nvkDbCableTrayAnschluss& port, double extension, int ringStart);
    int ringIndexOf(int port) const;
    void addAusschnittHole(int index);
    void projectRingOnPlane(int port, const AcGePlane& plane);

    // --- Ladder rungs and rails (faces all edges visible) ---
    // Rungs of a straight or tapered run from the corner points p1, p2 (start, across the
    // tray) to p3, p4 (end); a pitch (rung width + spacing) that is not above 0 gives no
    // rungs, and never more rungs than the run holds at 1 mm apart. Answers the rung count.
    int addLadderRungs(AcGePoint3d p1, AcGePoint3d p2, AcGePoint3d p3, AcGePoint3d p4,
                       const AcGeVector3d& run, bool closingRung, bool rails);
    void addRailBands(AcGePoint3d p1, AcGePoint3d p2, double length, const AcGeVector3d& run,
                      const AcGeVector3d& across);
    // With an end direction (across the port the band ends on) a mitred band ends along it.
    void addRailBand(const std::vector<AcGePoint3d>& points, double width, const AcGeVector3d& direction,
                     bool translate, const AcGeVector3d* endDirection = nullptr);
    // A band from p1 (as wide as p1 to p2) swept by angle about the axis through the centre.
    void addArcBand(AcGePoint3d p1, AcGePoint3d p2, const AcGeVector3d& axis, AcGePoint3d centre,
                    double angle, int steps);
    // Rails and rungs of a bend ladder from the corners pA, pB of port 0's ring.
    void buildLadderBogen(const AcGePoint3d& pA, const AcGePoint3d& pB, const AcGeVector3d& normal0, double extension0,
                          const AcGeVector3d& normal1, double extension1, const AcGeVector3d& axis,
                          const AcGePoint3d& centre, int segments);
    // How many steps of a pitch a length holds, rounded half up (ladder rungs, section joints);
    // none for a pitch that is not above 0, never more than the length holds at 1 mm (unit)
    // apart and never more than kMaxStepsPerRun, so that damaged catalogue values or a stored
    // leg of kilometres cannot make a loop run for ever.
    static int stepCountFor(double length, double pitch, double unit);
    // How many rungs w wide, m apart (the first m/2 from the start), end within a run of the
    // length; bounded as stepCountFor.
    static int rungsWithin(double runLength, double w, double m, double unit);
    // No sound part comes near it: 10000 rungs are 3 km of ladder at the usual 300 mm pitch,
    // 10000 joints 30 km of tray in 3 m sections.
    static constexpr int kMaxStepsPerRun = 10000;
    // Room for one more face or corner in a list of the mesh: the list grows by half its size
    // at a time (at least 64 entries), so a body of n faces costs about n steps, not n squared.
    template <typename List>
    static void growFor(List& list, std::size_t more)
    {
        if (list.capacity() < list.size() + more)
            list.reserve(std::max(list.size() + more, std::max<std::size_t>(64, list.capacity() + list.capacity() / 2)));
    }

    // The extension of a port in drawing units by the part's kind.
    static double extensionOf(const nvkDbCableTray& part, int port);

private:
    // Ladder rung width and spacing as the rails and rungs can take them (see the .cpp).
    void boundLadderSizes(int ports);
    bool sideDrawn(int side) const;
    void addHolesOfSide(int side);
    struct OutlineWalk;
    void walkCorner(OutlineWalk& walk, const AcGePoint3d& centre, const AcGeVector3d& inward, double straight,
                    int endB, int endA);
    // Turns the pair (pointB, pointA) by the angle in steps about the axis through the centre,
    // appending each pair with its wall from the walk's previous pair.
    void walkArc(OutlineWalk& walk, AcGePoint3d pointB, AcGePoint3d pointA, double angle, int steps,
                 const AcGeVector3d& axis, const AcGePoint3d& centre);
    void addBendSilhouette(double straightLength, const AcGePoint3d& centre, double innerRadius, double angle);
};
