// Checks on the body mesh shared by the body and display tests: the face list read back face
// by face, index ranges, edge-flag counts, face normals and how often each edge is used.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <utility>
#include <vector>

#include "nvkDbCableTrayBodyUtils.h"

struct MeshFace {
    int count;  // negative: a hole
    std::vector<int> indices;
    std::vector<int> edges;
};

inline std::vector<MeshFace> meshFaces(const nvkTrayBodyMesh& mesh)
{
    std::vector<MeshFace> faces;
    std::size_t edge = 0;
    for (std::size_t i = 0; i < mesh.faces.size();) {
        MeshFace face;
        face.count = mesh.faces[i];
        const int n = std::abs(face.count);
        for (int k = 0; k < n && i + 1 + k < mesh.faces.size(); ++k) {
            face.indices.push_back(mesh.faces[i + 1 + k]);
            face.edges.push_back(edge < mesh.edges.size() ? mesh.edges[edge] : -1);
            ++edge;
        }
        faces.push_back(face);
        i += static_cast<std::size_t>(n) + 1;
    }
    return faces;
}

// Every index names a vertex and every face edge has its visibility entry.
inline void expectMeshIndicesValid(const nvkTrayBodyMesh& mesh)
{
    std::size_t edgeCount = 0;
    for (const MeshFace& face : meshFaces(mesh)) {
        EXPECT_GE(face.indices.size(), 3u);
        for (int index : face.indices) {
            EXPECT_GE(index, 0);
            EXPECT_LT(index, static_cast<int>(mesh.vertices.size()));
        }
        edgeCount += face.indices.size();
    }
    EXPECT_EQ(edgeCount, mesh.edges.size());
}

// Newell normal of a face (not normalised).
inline AcGeVector3d meshFaceNormal(const nvkTrayBodyMesh& mesh, const MeshFace& face)
{
    AcGeVector3d normal(0, 0, 0);
    const std::size_t n = face.indices.size();
    for (std::size_t i = 0; i < n; ++i) {
        const AcGePoint3d& a = mesh.vertices[static_cast<std::size_t>(face.indices[i])];
        const AcGePoint3d& b = mesh.vertices[static_cast<std::size_t>(face.indices[(i + 1) % n])];
        normal.x += (a.y - b.y) * (a.z + b.z);
        normal.y += (a.z - b.z) * (a.x + b.x);
        normal.z += (a.x - b.x) * (a.y + b.y);
    }
    return normal;
}

inline AcGePoint3d meshFaceCentre(const nvkTrayBodyMesh& mesh, const MeshFace& face)
{
    AcGeVector3d sum(0, 0, 0);
    for (int index : face.indices) sum += mesh.vertices[static_cast<std::size_t>(index)].asVector();
    return AcGePoint3d::kOrigin + sum / static_cast<double>(face.indices.size());
}

// Directed use counts of the edges of the first `faceCount` faces (holes left out).
inline std::map<std::pair<int, int>, int> directedEdges(const nvkTrayBodyMesh& mesh, std::size_t faceCount)
{
    std::map<std::pair<int, int>, int> uses;
    const std::vector<MeshFace> faces = meshFaces(mesh);
    for (std::size_t f = 0; f < faces.size() && f < faceCount; ++f) {
        if (faces[f].count < 0) continue;
        const std::vector<int>& idx = faces[f].indices;
        for (std::size_t i = 0; i < idx.size(); ++i) ++uses[{idx[i], idx[(i + 1) % idx.size()]}];
    }
    return uses;
}
