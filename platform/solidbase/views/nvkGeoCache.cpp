/*
 * Records meshes while they are drawn so that they can be replayed later without being computed
 * again, and keeps copies of surfaces beside them. Recording a mesh makes the cache valid, and
 * reset empties it and makes it invalid. Copies of a cache own their surfaces separately, so
 * transforming one leaves the other unchanged.
 */
#include "nvkGeoCache.h"

#include "AcGeMatrix3d.h"
#include "AcGeSurface.h"
#include "AcGi.h"
#include "DrawRecord.h"

nvkGeoCache::nvkGeoCache() = default;
nvkGeoCache::~nvkGeoCache() = default;

nvkGeoCache::nvkGeoCache(const nvkGeoCache& other) : m_meshes(other.m_meshes), m_valid(other.m_valid)
{
    for (const auto& surface : other.m_surfaces) addSurface(*surface);
}

nvkGeoCache& nvkGeoCache::operator=(const nvkGeoCache& other)
{
    // Without this test, self-assignment would clear the surfaces before copying them.
    if (this == &other) return *this;
    m_meshes = other.m_meshes;
    m_valid = other.m_valid;
    m_surfaces.clear();
    for (const auto& surface : other.m_surfaces) addSurface(*surface);
    return *this;
}

bool nvkGeoCache::mesh(AcGiGeometry* geometry, Adesk::UInt32 rows, Adesk::UInt32 columns, const AcGePoint3d* points,
                       const AcGiEdgeData* edgeData)
{
    if (!points || rows == 0 || columns == 0) return false;
    Mesh recorded;
    recorded.rows = rows;
    recorded.columns = columns;
    // The cast widens the product: with a 64-bit size_t, 65536 rows by 65536 columns does not wrap
    // to 0.
    recorded.points.assign(points, points + static_cast<std::size_t>(rows) * columns);
    if (edgeData && edgeData->visibility()) {
        const std::size_t edges = meshEdgeCount(rows, columns);
        // The caller's array must hold one entry for each mesh edge; other edge data is not
        // recorded.
        recorded.edgeVisibility.assign(edgeData->visibility(), edgeData->visibility() + edges);
    }
    m_meshes.push_back(std::move(recorded));
    m_valid = true;
    // The mesh is already recorded here, so a null geometry fills the cache without drawing.
    if (!geometry) return false;
    return geometry->mesh(rows, columns, points, edgeData);
}

bool nvkGeoCache::draw(AcGiGeometry* geometry) const
{
    // Surfaces alone do not make the cache valid, so a cache without meshes draws nothing.
    if (!m_valid || !geometry) return false;
    for (const Mesh& recorded : m_meshes) {
        AcGiEdgeData edges;
        if (!recorded.edgeVisibility.empty()) edges.setVisibility(recorded.edgeVisibility.data());
        const bool aborted = geometry->mesh(recorded.rows, recorded.columns, recorded.points.data(),
                                            recorded.edgeVisibility.empty() ? nullptr : &edges);
        // True from the geometry is a request to stop, so the remaining meshes are skipped and the
        // answer is passed on.
        if (aborted) return true;
    }
    return false;
}

void nvkGeoCache::addSurface(const AcGeSurface& surface)
{
    // The cache keeps its own copy, so the caller's surface may change or go away afterwards.
    m_surfaces.emplace_back(static_cast<AcGeSurface*>(surface.copy()));
}

const AcGeSurface* nvkGeoCache::surfaceAt(int index) const
{
    if (index < 0 || index >= surfaceCount()) return nullptr;
    return m_surfaces[static_cast<std::size_t>(index)].get();
}

void nvkGeoCache::transformBy(const AcGeMatrix3d& transform)
{
    for (Mesh& recorded : m_meshes) {
        for (AcGePoint3d& point : recorded.points) point.transformBy(transform);
    }
    for (auto& surface : m_surfaces) surface->transformBy(transform);
}

void nvkGeoCache::reset()
{
    m_meshes.clear();
    m_surfaces.clear();
    m_valid = false;
}
