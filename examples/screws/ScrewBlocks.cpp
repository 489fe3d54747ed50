/*
 * Builds the block drawings of screw heads, nuts, washers and a shaft, each as a solid-looking
 * mesh and as a simple outline. polygon supplies the corner rings, prism, ring and outline turn
 * them into entities, and the part functions combine these with the measures of a size.
 * writeScrewBlocks goes through the size table and saves each part through saveSampleDrawing,
 * collecting the names written and the problems met.
 */
#include "ScrewBlocks.h"

#include <cmath>

#include "AcDb3dPolyline.h"
#include "AcDbLine.h"
#include "AcDbPolyFaceMesh.h"
#include "SampleDrawing.h"

namespace screwblocks {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kRound = 24;  // segments of a circle

// Points of a regular polygon of n corners on radius r at height z (a hexagon's corners lie
// on the circle through its corners: across flats s gives r = s / sqrt(3)).
std::vector<AcGePoint3d> polygon(int n, double r, double z, double phase = 0.0)
{
    std::vector<AcGePoint3d> points;
    for (int i = 0; i < n; ++i) {
        // With phase 0 the first corner lies on +X and the others follow counterclockwise seen
        // from above; the face orders below rely on this direction.
        const double phi = phase + 2.0 * kPi * i / n;
        points.push_back({r * std::cos(phi), r * std::sin(phi), z});
    }
    return points;
}

// Faces of a polyface mesh count their vertices from 1, while the loops here count from 0.
Adesk::Int16 index(int i) { return static_cast<Adesk::Int16>(i + 1); }

// A closed prism between two rings of the same corner count (caps included when asked).
AcDbPolyFaceMesh* prism(const std::vector<AcGePoint3d>& bottom, const std::vector<AcGePoint3d>& top, bool caps)
{
    auto* mesh = new AcDbPolyFaceMesh();
    const int n = static_cast<int>(bottom.size());
    for (const AcGePoint3d& p : bottom) mesh->appendVertex(p);
    for (const AcGePoint3d& p : top) mesh->appendVertex(p);
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        // Vertices 0 to n-1 are the bottom ring and n to 2n-1 the top. The last side of a hexagon,
        // i = 5, wraps to j = 0 and joins vertices 6, 1, 7 and 12 as the mesh counts them.
        mesh->appendFace(index(i), index(j), index(n + j), index(n + i));
    }
    if (caps) {
        // Fans of triangles from the first corner close bottom and top.
        for (int i = 1; i + 1 < n; ++i) {
            // Each triangle repeats its first corner to fill the four places of a face; a hexagon
            // needs four per cap. The bottom runs the other way round so that both caps face
            // outwards.
            mesh->appendFace(index(0), index(i + 1), index(i), index(0));
            mesh->appendFace(index(n), index(n + i), index(n + i + 1), index(n));
        }
    }
    return mesh;
}

// A ring between two radii from z0 to z1: outer and inner walls and the two faces.
AcDbPolyFaceMesh* ring(double inner, double outer, double z0, double z1)
{
    auto* mesh = new AcDbPolyFaceMesh();
    // The order goes once around the cross-section: outer bottom, outer top, inner top, inner
    // bottom. Neighbouring rings then bound the outer wall, the top face, the inner wall and the
    // bottom face in turn.
    const std::vector<AcGePoint3d> rings[4] = {polygon(kRound, outer, z0), polygon(kRound, outer, z1),
                                               polygon(kRound, inner, z1), polygon(kRound, inner, z0)};
    for (const auto& r : rings)
        for (const AcGePoint3d& p : r) mesh->appendVertex(p);
    for (int k = 0; k < 4; ++k) {
        const int a = k * kRound;
        // The fourth strip joins the last ring to the first, starting at vertices 72 and 0, which
        // closes the ring without caps.
        const int b = ((k + 1) % 4) * kRound;
        for (int i = 0; i < kRound; ++i) {
            const int j = (i + 1) % kRound;
            mesh->appendFace(index(a + i), index(a + j), index(b + j), index(b + i));
        }
    }
    return mesh;
}

AcDb3dPolyline* outline(const std::vector<AcGePoint3d>& points)
{
    AcGePoint3dArray array;
    for (const AcGePoint3d& p : points) array.append(p);
    // The last argument closes the polyline, so the first point need not be repeated at the end.
    return new AcDb3dPolyline(AcDb::k3dSimplePoly, array, true);
}

double hexRadius(double acrossFlats) { return acrossFlats / std::sqrt(3.0); }

std::vector<AcDbEntity*> head(const ScrewSize& size, bool simple)
{
    // A size with s = 16 gets corners at a radius of about 9.24.
    const double r = hexRadius(size.s);
    if (simple) return {outline(polygon(6, r, 0.0)), outline(polygon(6, r, size.k))};
    return {prism(polygon(6, r, 0.0), polygon(6, r, size.k), true)};
}

std::vector<AcDbEntity*> nut(const ScrewSize& size, bool simple)
{
    const double r = hexRadius(size.s);
    if (simple) return {outline(polygon(6, r, 0.0)), outline(polygon(6, r, -size.nut))};
    // The nut hangs below z = 0 where the head stands above it. The lower ring is still passed
    // first, because swapping the two would turn the faces inwards.
    return {prism(polygon(6, r, -size.nut), polygon(6, r, 0.0), true)};
}

std::vector<AcDbEntity*> washer(const ScrewSize& size, bool simple)
{
    if (simple) return {outline(polygon(kRound, size.d2 / 2.0, 0.0)), outline(polygon(kRound, size.d2 / 2.0, size.h))};
    return {ring(size.d1 / 2.0, size.d2 / 2.0, 0.0, size.h)};
}

std::vector<AcDbEntity*> shaft(bool simple)
{
    // Unit diameter and unit length, independent of any size, which is why the shaft is written
    // once per style and not in the loop over the sizes.
    if (simple) return {new AcDbLine({0, 0, 0}, {0, 0, 1}), outline(polygon(kRound, 0.5, 0.0)),
                        outline(polygon(kRound, 0.5, 1.0))};
    return {prism(polygon(kRound, 0.5, 0.0), polygon(kRound, 0.5, 1.0), true)};
}

}  // namespace

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference.
const std::vector<ScrewSize>& screwSizes()
{
    // M, s, k (ISO 4014/4017), m (ISO 4032), d1, d2, h (ISO 7089).
    static const std::vector<ScrewSize> sizes = {
        {10, 16.0, 6.4, 8.4, 10.5, 20.0, 2.0},  {12, 18.0, 7.5, 10.8, 13.0, 24.0, 2.5},
        {16, 24.0, 10.0, 14.8, 17.0, 30.0, 3.0}, {20, 30.0, 12.5, 18.0, 21.0, 37.0, 3.0},
        {24, 36.0, 15.0, 21.5, 25.0, 44.0, 4.0},
    };
    return sizes;
}

bool writeScrewBlocks(const std::wstring& outDir, std::vector<std::wstring>& written,
                      std::vector<std::wstring>& problems)
{
    bool ok = true;
    // A drawing that fails is reported and the rest are still written; the function then returns
    // false. Names are recorded relative to outDir.
    auto drawing = [&](const std::wstring& relative, const std::vector<AcDbEntity*>& entities) {
        if (saveSampleDrawing(entities, outDir + L"/" + relative) == Acad::eOk) {
            written.push_back(relative);
        } else {
            problems.push_back(relative + L": could not be written");
            ok = false;
        }
    };
    const std::wstring full = L"Tubeplan18/blocks/Screws/";
    // Folder and file-name prefix in one: the simple shaft becomes
    // Tubeplan18/blocks/Screws/Simple/SimpleSchaft.dwg.
    const std::wstring simple = full + L"Simple/Simple";
    drawing(full + L"Schaft.dwg", shaft(false));
    drawing(simple + L"Schaft.dwg", shaft(true));
    // Six drawings per size, so the five sizes and the two shafts make 32 files.
    for (const ScrewSize& size : screwSizes()) {
        const std::wstring m = std::to_wstring(size.m) + L".dwg";
        drawing(full + L"km" + m, head(size, false));
        drawing(full + L"sm" + m, washer(size, false));
        drawing(full + L"mm" + m, nut(size, false));
        drawing(simple + L"km" + m, head(size, true));
        drawing(simple + L"sm" + m, washer(size, true));
        drawing(simple + L"mm" + m, nut(size, true));
    }
    return ok;
}

}  // namespace screwblocks
