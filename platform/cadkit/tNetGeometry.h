// tNetGeometry: the geometry of a wall body handed to and read from the drawing as a polyface
// mesh: vertex k is entry k of the vertex list (entry 0 is no vertex), faces are four signed
// 1-based vertex numbers (negative: the edge starting there is hidden; a triangle repeats its
// first vertex).
//
// makePNet(geometry, layer, colour): a new polyface mesh in the working drawing's model space
// on that layer (made when missing) with that colour index (256 by layer); the id, or null when
// the geometry is not a mesh (counts that disagree with the lists, a face naming a vertex that
// does not exist, a vertex that is not finite) or nothing could be appended.
// getPNet(id, geometry): the mesh of a polyface mesh entity; false (geometry emptied) when the
// id does not open as one. Repeated face corners are kept, so a triangle reads back as it was
// written.
#pragma once

#include <array>
#include <vector>

#include "AcDbObjectId.h"
#include "AcGePoint3d.h"

class AcDbPolyFaceMesh;

struct tNetGeometry {
    int vertexCount = 0;
    int faceCount = 0;
    std::vector<AcGePoint3d> vertices{AcGePoint3d()};  // entry 0 unused
    std::vector<std::array<int, 4>> faces;

    void clear();
    // Room for n vertices (entries 1..n, all at the origin) and no faces.
    void prepare(int vertexCountWanted);
    void addFace(int a, int b, int c, int d);
    // The reason the geometry is no mesh, or null when it is one.
    const wchar_t* fault() const;
};

AcDbObjectId makePNet(const tNetGeometry& geometry, const wchar_t* layer, int colorIndex = 256);
bool getPNet(AcDbObjectId id, tNetGeometry& geometry);
// Fills a mesh open for write with the geometry (previous vertices and faces removed).
bool fillPNet(AcDbPolyFaceMesh* mesh, const tNetGeometry& geometry);
