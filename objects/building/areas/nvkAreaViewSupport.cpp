/*
 * Puts an area's traits, its filled shell and its view record into the form the stream and the
 * filer expect. Traits apply to geometry drawn after them, so they have to be set before the shell
 * is sent. The two filing functions mirror each other: base fields first, then one 32-bit version.
 */
#include "nvkAreaViewSupport.h"

#include "AcDbDwgFiler.h"
#include "AcDbEntity.h"
#include "AcGi.h"
#include "NvkDbDispRep.h"
#include "NvkStreamAcad.h"

void zonecoreSetAreaTraits(NvkStreamAcad* stream, const AcDbEntity* entity)
{
    AcGiSubEntityTraits& traits = stream->subEntityTraits();
    traits.setLineType(entity->linetypeId());
    traits.setLineWeight(entity->lineWeight());
    traits.setMaterial(entity->materialId());
    traits.setFillType(kAcGiFillAlways);
    traits.setTrueColor(entity->entityColor());
}

void zonecoreDrawAreaShell(NvkStreamAcad* stream, const AcGePoint3dArray& outline,
                           const std::vector<AcGePoint3dArray>& holes, int holeEntryForEmpty,
                           std::vector<std::uint8_t>& visibility)
{
    // A 4-point outline with a 3-point hole gives the face list 4, 0, 1, 2, 3, -3, 4, 5, 6 over 7
    // vertices; the negative count marks a hole in the face before it.
    const int n = outline.length();
    std::vector<AcGePoint3d> vertices(outline.begin(), outline.end());
    std::vector<Adesk::Int32> faces;
    faces.reserve(static_cast<std::size_t>(n) + 1);
    faces.push_back(n);
    for (int i = 0; i < n; ++i) faces.push_back(i);
    for (const AcGePoint3dArray& hole : holes) {
        const int count = hole.length();
        if (count == 0) {
            if (holeEntryForEmpty >= 0) faces.push_back(holeEntryForEmpty);
            continue;
        }
        faces.push_back(-count);
        for (const AcGePoint3d& point : hole) {
            // The index is the size before the push, so it must be taken first to name the point
            // added next.
            faces.push_back(static_cast<Adesk::Int32>(vertices.size()));
            vertices.push_back(point);
        }
    }
    // Closed loops have as many edges as points, so one entry per vertex covers every edge.
    visibility.assign(vertices.size(), kAcGiVisible);
    AcGiEdgeData edges;
    edges.setVisibility(visibility.data());
    stream->shell(static_cast<Adesk::UInt32>(vertices.size()), vertices.data(),
                  static_cast<Adesk::UInt32>(faces.size()), faces.data(), &edges);
}

Acad::ErrorStatus zonecoreViewDwgOut(const NvkDbDispRep* view, AcDbDwgFiler* filer, Adesk::Int32 version)
{
    // The qualified call bypasses virtual dispatch; a plain one would run the view's override,
    // which calls this function again.
    Acad::ErrorStatus es = view->NvkDbDispRep::dwgOutFields(filer);
    if (es != Acad::eOk) return es;
    filer->writeInt32(version);
    return filer->filerStatus();
}

Acad::ErrorStatus zonecoreViewDwgIn(NvkDbDispRep* view, AcDbDwgFiler* filer, Adesk::Int32 version)
{
    Acad::ErrorStatus es = view->NvkDbDispRep::dwgInFields(filer);
    if (es != Acad::eOk) return es;
    Adesk::Int32 stored = 0;
    if (filer->readInt32(&stored) != Acad::eOk) return filer->filerStatus();
    // Any other number, lower or higher, is refused, and the version read is then not set.
    if (stored != version) return Acad::eNewerVersion;
    view->setVersionRead(stored);
    return filer->filerStatus();
}
