/*
 * Moves wall geometry between plain lists and polyface mesh entities. Writing goes through
 * makePNet, which checks the geometry with fault(), fills a new mesh by fillPNet and hands it on
 * for insertion; getPNet goes the other way through prepare and addFace. Both directions keep the
 * 1-based numbering, so face corners are copied without an offset.
 */
#include "tNetGeometry.h"

#include <cmath>
#include <cstdlib>

#include "AcDbPolyFaceMesh.h"
#include "nvkDrawingUtil.h"
#include "nvkLayerUtil.h"

void tNetGeometry::clear()
{
    vertexCount = 0;
    faceCount = 0;
    // The unused entry 0 stays even when empty, because fault() expects vertexCount + 1 entries.
    vertices.assign(1, AcGePoint3d());
    faces.clear();
}

void tNetGeometry::prepare(int vertexCountWanted)
{
    clear();
    if (vertexCountWanted < 0) vertexCountWanted = 0;
    vertexCount = vertexCountWanted;
    vertices.assign(static_cast<std::size_t>(vertexCountWanted) + 1, AcGePoint3d());
}

void tNetGeometry::addFace(int a, int b, int c, int d)
{
    faces.push_back({a, b, c, d});
    faceCount = static_cast<int>(faces.size());
}

const wchar_t* tNetGeometry::fault() const
{
    // Face corners are cast to 16-bit signed numbers in fillPNet, so 32767 is the highest vertex a
    // face can name.
    if (vertexCount < 1 || vertexCount > 32767) return L"vertex count out of range";
    if (static_cast<int>(vertices.size()) != vertexCount + 1) return L"vertex count and list differ";
    if (faceCount < 1 || static_cast<int>(faces.size()) != faceCount) return L"face count and list differ";
    for (int k = 1; k <= vertexCount; ++k) {
        const AcGePoint3d& p = vertices[static_cast<std::size_t>(k)];
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return L"vertex not finite";
    }
    for (const auto& face : faces)
        for (int corner : face)
            if (corner == 0 || std::abs(corner) > vertexCount) return L"face names no vertex";
    return nullptr;
}

bool fillPNet(AcDbPolyFaceMesh* mesh, const tNetGeometry& geometry)
{
    // The geometry is checked before the mesh is cleared, so bad input leaves the old mesh
    // untouched. A failure while appending leaves it partly filled.
    if (!mesh || geometry.fault()) return false;
    if (mesh->clearMesh() != Acad::eOk) return false;
    for (int k = 1; k <= geometry.vertexCount; ++k)
        if (mesh->appendVertex(geometry.vertices[static_cast<std::size_t>(k)]) != Acad::eOk) return false;
    for (const auto& f : geometry.faces) {
        if (mesh->appendFace(static_cast<Adesk::Int16>(f[0]), static_cast<Adesk::Int16>(f[1]),
                             static_cast<Adesk::Int16>(f[2]), static_cast<Adesk::Int16>(f[3])) != Acad::eOk)
            return false;
    }
    return true;
}

AcDbObjectId makePNet(const tNetGeometry& geometry, const wchar_t* layer, int colorIndex)
{
    if (geometry.fault()) return AcDbObjectId::kNull;
    auto* mesh = new AcDbPolyFaceMesh();
    if (!fillPNet(mesh, geometry)) {
        // The mesh is not in a database yet, so it must be deleted here.
        delete mesh;
        return AcDbObjectId::kNull;
    }
    if (layer && *layer && !nvkLayerUtil::getLayerId(layer).isNull()) mesh->setLayer(layer);
    mesh->setColorIndex(static_cast<Adesk::UInt16>(colorIndex >= 0 && colorIndex <= 256 ? colorIndex : 256));
    return ObjektEinfuegen(mesh);
}

bool getPNet(AcDbObjectId id, tNetGeometry& geometry)
{
    geometry.clear();
    AcDbPolyFaceMesh* mesh = nullptr;
    if (acdbOpenObject(mesh, id, AcDb::kForRead) != Acad::eOk) return false;
    geometry.prepare(mesh->numVertices());
    // prepare has already sized the list, so each vertex is read straight into its entry.
    for (int k = 1; k <= geometry.vertexCount; ++k) mesh->getVertexAt(k, geometry.vertices[static_cast<std::size_t>(k)]);
    for (int i = 0; i < mesh->numFaces(); ++i) {
        Adesk::Int16 corners[4] = {0, 0, 0, 0};
        mesh->getFaceAt(i, corners);
        geometry.addFace(corners[0], corners[1], corners[2], corners[3]);
    }
    mesh->close();
    return true;
}
