/*
 * Implements the views that the view tests draw with. The tagged views share one draw, which logs
 * the call and uses tag() for both the colour and the position of its line; the subclasses
 * override the tag, and SbWorldView also the pass it draws in. The cached view asks the part for a
 * cache, replays it when valid and otherwise counts a build and records its mesh.
 * registerSbViewClasses has to run before a test hands a view's desc() to the manager.
 */
#include "views_test_support.h"

#include <cmath>

#include "AcGi.h"
#include "AcRxMembers.h"
#include "DrawRecord.h"
#include "NvkDispRepTData.h"
#include "NvkStreamAcad.h"
#include "nvkDbBaseObject.h"
#include "nvkGeoCache.h"
#include "nvkVpDispCfg.h"

ACRX_DXF_DEFINE_MEMBERS(SbTaggedView, NvkDbDispRep, 25, 0, 1, SB_TAGGED_VIEW, SolidbaseTests)
ACRX_DXF_DEFINE_MEMBERS(SbTaggedView2, SbTaggedView, 25, 0, 1, SB_TAGGED_VIEW, SolidbaseTests)
ACRX_DXF_DEFINE_MEMBERS(SbTaggedView3, SbTaggedView, 25, 0, 1, SB_TAGGED_VIEW, SolidbaseTests)
ACRX_DXF_DEFINE_MEMBERS(SbWorldView, SbTaggedView, 25, 0, 1, SB_TAGGED_VIEW, SolidbaseTests)
ACRX_DXF_DEFINE_MEMBERS(SbCachedView, NvkDbDispRep, 25, 0, 1, SB_CACHED_VIEW, SolidbaseTests)

std::vector<std::string>& SbTaggedView::calls()
{
    // One log for all tagged views, kept for the life of the process, so a test that reads it must
    // start from a cleared one.
    static std::vector<std::string> log;
    return log;
}

bool SbTaggedView::preDraw(NvkStreamAcad* stream, NvkDispRepTData* data)
{
    calls().push_back("pre:" + std::to_string(tag()));
    return NvkDbDispRep::preDraw(stream, data);
}

int SbTaggedView::draw(NvkStreamAcad* stream, NvkDispRepTData*)
{
    calls().push_back("draw:" + std::to_string(tag()));
    stream->subEntityTraits().setColor(static_cast<Adesk::UInt16>(tag()));
    const AcGePoint3d line[2] = {{static_cast<double>(tag()), 0, 0}, {static_cast<double>(tag()), 1, 0}};
    stream->polyline(2, line);
    return 1;
}

void SbTaggedView::postDraw(NvkStreamAcad* stream, NvkDispRepTData* data)
{
    calls().push_back("post:" + std::to_string(tag()));
    NvkDbDispRep::postDraw(stream, data);
}

int& SbCachedView::builds()
{
    static int count = 0;
    return count;
}

int SbCachedView::draw(NvkStreamAcad* stream, NvkDispRepTData*)
{
    const nvkDbBaseObject* part = nvkDbBaseObject::cast(stream->entity());
    if (!part) return 0;
    int segments = 0;
    double step = 0.0;
    const double radius = 50.0 * part->objZeinh();
    // The count goes into the cache key only; the mesh below has five columns whatever the count
    // is.
    stream->calcSegments(AcGePoint3d::kOrigin, radius, segments, step);
    nvkGeoCache* cache = part->getGeoCacheFor(isA(), stream->getVpDispCfg()->bauteilDisplayMode(), segments,
                                              stream->viewDirection(), stream->regenType());
    // A true answer from the replay becomes 0 and a false one 1. The return comes before the
    // counter, so replays are not counted.
    if (cache->isValid()) return cache->draw(stream->geometry()) ? 0 : 1;
    ++builds();
    std::vector<AcGePoint3d> points;
    for (int row = 0; row < 2; ++row) {
        // Five columns for four quarter turns: the last, at a full turn, falls on the first and
        // closes the ring. The rows lie at z 0 and 100.
        for (int k = 0; k <= 4; ++k) {
            const double angle = k * 1.5707963267948966;
            points.emplace_back(radius * std::cos(angle), radius * std::sin(angle), row * 100.0);
        }
    }
    // One flag per mesh edge, 2 * 4 along the rows and 5 * 1 across them, 13 in all. The first
    // differs from the rest, so flags lost in a replay would show up in a comparison.
    std::vector<std::uint8_t> edges(meshEdgeCount(2, 5), 0);
    edges[0] = 1;
    AcGiEdgeData edgeData;
    edgeData.setVisibility(edges.data());
    // Records the mesh in the cache and draws it in the same call; edgeData only points to the
    // flags, which must live until then.
    cache->mesh(stream->geometry(), 2, 5, points.data(), &edgeData);
    return 1;
}

void registerSbViewClasses()
{
    SbTaggedView::rxInit();
    SbTaggedView2::rxInit();
    SbTaggedView3::rxInit();
    SbWorldView::rxInit();
    SbCachedView::rxInit();
}

std::vector<int> drawnTags(const DrawRecord& record)
{
    std::vector<int> tags;
    for (const DrawPrimitive& primitive : record.primitives) {
        // Passes over meshes and polylines that do not have exactly two points.
        if (primitive.kind != PrimitiveKind::Polyline || primitive.points.size() != 2) continue;
        tags.push_back(static_cast<int>(primitive.points[0].x));
    }
    return tags;
}
