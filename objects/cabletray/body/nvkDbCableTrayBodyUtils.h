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

#include <vector>

#include "AcGePoint3d.h"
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
    int circleSegments = 32;
    int displayMode = 1;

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
    // Bends, angles, tees, crosses and rounded corners get their bodies with the views that
    // draw them; the builder answers 1 and adds nothing for them yet.
    virtual int buildRichtungsaenderung(bool isBogen, NvkStreamAcad* stream, NvkDispRepTData* drawData);
    virtual int buildAbzweig();
    virtual int buildDoppelabzweig();
    virtual int buildRoundedCorner();

    // --- Mesh primitives (all append) ---
    void addRingStrip(int ringA, int ringB, int n, int edgeA, int edgeB);
    void addQuad(int a, int b, int c, int d, int ea, int eb, int ec, int ed);
    void addQuadPoints(const AcGePoint3d& p, const AcGePoint3d& q, const AcGePoint3d& r, const AcGePoint3d& s);
    void addPolygonPoints(const std::vector<AcGePoint3d>& points);
    void addFaceFromIndices(const std::vector<int>& indices, const std::vector<int>& flags);
    int addExtensionRing(const nvkDbCableTrayAnschluss& port, double extension, int ringStart);
    int ringIndexOf(int port) const;
    void addAusschnittHole(int index);
    void projectRingOnPlane(int port, const AcGePlane& plane);

    // The extension of a port in drawing units by the part's kind.
    static double extensionOf(const nvkDbCableTray& part, int port);

private:
    bool sideDrawn(int side) const;
    void addHolesOfSide(int side);
};
