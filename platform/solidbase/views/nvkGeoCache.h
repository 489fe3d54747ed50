// A part's cached tessellation for one view configuration: the meshes a view drew, recorded
// so that the next draw replays them instead of rebuilding, and the analytic surfaces that
// neighbouring parts trim against. The cache turns valid once something was recorded; a
// change of the part resets it, a transform of the part transforms it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "AcGePoint3d.h"
#include "Adesk.h"

class AcGiGeometry;
class AcGiEdgeData;
class AcGeMatrix3d;
class AcGeSurface;

class nvkGeoCache {
public:
    nvkGeoCache();
    ~nvkGeoCache();
    nvkGeoCache(const nvkGeoCache& other);
    nvkGeoCache& operator=(const nvkGeoCache& other);

    bool isValid() const { return m_valid; }
    void setValid(bool valid) { m_valid = valid; }

    // Records a mesh (vertices row by row; edge visibilities as the geometry takes them) and
    // draws it through the geometry when one is given; answers what the geometry answered
    // (false: go on). The cache is valid afterwards.
    bool mesh(AcGiGeometry* geometry, Adesk::UInt32 rows, Adesk::UInt32 columns, const AcGePoint3d* points,
              const AcGiEdgeData* edgeData);
    // Replays every recorded mesh in order; answers true as soon as the geometry does (the
    // regeneration was aborted). An invalid cache draws nothing and answers false.
    bool draw(AcGiGeometry* geometry) const;

    // Takes a copy of an analytic surface (cylinder, torus, cone) of the part.
    void addSurface(const AcGeSurface& surface);
    int surfaceCount() const { return static_cast<int>(m_surfaces.size()); }
    const AcGeSurface* surfaceAt(int index) const;

    int meshCount() const { return static_cast<int>(m_meshes.size()); }
    // Transforms every recorded point and surface.
    void transformBy(const AcGeMatrix3d& transform);
    // Forgets everything; invalid afterwards.
    void reset();

private:
    struct Mesh {
        Adesk::UInt32 rows = 0;
        Adesk::UInt32 columns = 0;
        std::vector<AcGePoint3d> points;
        std::vector<std::uint8_t> edgeVisibility;  // empty: no edge data given
    };
    std::vector<Mesh> m_meshes;
    std::vector<std::unique_ptr<AcGeSurface>> m_surfaces;
    bool m_valid = false;
};
