// CVorwandBody: the polyface mesh of a pre-wall element built from its outline and its openings.
//
// The outline points stand in the wall's vertex list under their numbers (1 and 2 bottom at the
// start on the reference face and the depth face, 3 and 4 bottom at the end, 5 to 8 the same at
// the top, 9 to 12 the ridge points). Each of the two large faces gets a planar point net with
// its outline ring and the four corners of every opening; vertical cut lines from the opening
// corners divide the faces into pieces, which are traced and written as hidden fans; the mantle
// around the outline, the reveals of the openings and the caps and backs of niches close the
// body. Form 3 (a steeply inclined top) has a fixed face table and no openings.
//
// The passes run in the order of build(); a pass answering 0 ends the build (the wall is then
// not drawn). The nets, line lists and vertex numbers stay for the stored data, which records
// the depth-face corners of every opening by their vertex numbers.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "AcGePoint3d.h"
#include "AcGeVector3d.h"
#include "CNet.h"
#include "CNetLine.h"
#include "tNetGeometry.h"

// One opening or niche of a pre-wall, mm.
struct tOpening {
    double position = 0.0;     // left edge from the wall start, along the wall
    double sill = 0.0;         // bottom edge above the wall base
    double width = 0.0;
    double height = 0.0;
    double recessDepth = 0.0;  // a niche's depth; 0 for an opening through the wall
    int recessSide = 0;        // 0: the niche opens on the depth face; else on the reference face
    int openFlags = 0;         // sides on the outline: 1 start side, 2 far side, 4 bottom, 8 top

    bool operator==(const tOpening& other) const;
};

using CNetLineList = std::vector<std::unique_ptr<CNetLine>>;

class CVorwandBody {
public:
    // What the wall gives before a build.
    int formCode = 0;  // WallFormCode: the roof forms and the steep form have bodies of their own
    int freeStanding = 0;  // 1: both faces exposed (niches get caps and backs)
    double depth = 0.0;

    // Runs every pass on the geometry (its outline points already in place) and the openings.
    // 1 when the body was built.
    int build(tNetGeometry& geometry, const std::vector<tOpening>& openings);

    // --- The passes, in the order of build() ---
    int buildOutlineRings();
    int buildOpeningRings();
    int splitFacesAtOpenings();
    int cutOpeningEdges();
    int collectNetVertices();
    int traceNetFaces();
    int addOpeningFaces();
    int buildSideFaces();
    void setForm3Faces();

    // --- Face writers ---
    void addPolygonFace(const CNetFace& face);
    void addSideQuad(CNetPoint* p, CNetPoint* q, CNetPoint* qBack, CNetPoint* pBack, bool firstEdgeVisible);
    // One record from four points (p0, -p1, p2, p3; -p3 without the edge flag), a triangle from
    // three (p0, p1, p2, p0), a fan for more.
    void addFace(const std::vector<CNetPoint*>& points, bool edgeFlag);

    // Number of outline points of one face (4, 5 or 6) and of the whole outline (8, 10, 12).
    static int ringSize(int formCode);
    static int outlineVertexCount(int formCode);
    static int vertexNumberOf(const CNetPoint* point) { return point && point->number > 0 ? point->number : 0; }

    // The nets: the depth face, the reference face (the base-line face), the niche backs.
    CNet depthNet, refNet, nicheNet;
    CNetLineList depthOutlineLines, refOutlineLines, depthOpeningLines, refOpeningLines, depthRays, refRays;
    int firstCornerIndex = 0;
    // Each cut line tested against every outline and opening line instead of those the index
    // finds near it (what the index's answers are held to).
    bool scanEveryLine = false;

private:
    struct Face {
        CNet* net;
        CNetLineList* outline;
        CNetLineList* openingLines;
        CNetLineList* rays;
    };
    int splitFace(const Face& face);
    // The connection angle in the face plane (right turns positive).
    double turn(const CNetPoint* from, const CNetPoint* at, const CNetPoint* to) const;
    // The neighbour of the point straight above it; null when there is none.
    CNetPoint* upwardNeighbour(const CNetPoint* point) const;
    // Each point of a net with its place in the net's list.
    using NetPlaces = std::unordered_map<const CNetPoint*, std::size_t>;
    // The partner of a point of one large face on the other (same place in its net).
    CNetPoint* partner(const NetPlaces& places, const CNet& other, const CNetPoint* point) const;
    void writeFace(int a, int b, int c, int d);

    tNetGeometry* m_geometry = nullptr;
    const std::vector<tOpening>* m_openings = nullptr;
    AcGePoint3d m_origin;
    AcGeVector3d m_across, m_along, m_up{0, 0, 1};
};
