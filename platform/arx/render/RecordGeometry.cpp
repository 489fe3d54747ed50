/*
 * Turns recorded primitives into what the writers need: resolved styles, arcs and texts in world
 * coordinates, and the visible edges of meshes and shells. resolveStyle settles by-block and
 * by-layer values by climbing the parent links of the record, and each climb only goes to lower
 * indexes, so it ends even when a link is bad. The geometry functions work on one primitive at a
 * time and apply its model-to-world transform where positions are needed. At the end,
 * makeRecordWriter picks the writer for a format, and renderRecord feeds it a complete record in
 * one go.
 */
#include "RecordGeometry.h"

#include <algorithm>
#include <array>
#include <map>
#include <cmath>
#include <cwctype>
#include <system_error>

#include <unistd.h>

namespace {

constexpr double kTwoPi = 6.283185307179586476925286766559;
// Each segment of a curve spans 360 / 96 = 3.75 degrees.
constexpr int kSegmentsPerTurn = 96;

// Packs the colour as 0xRRGGBB: red 255, green 128, blue 0 gives 0xFF8000. A colour that is
// neither a true colour nor an index comes out black, so by-layer and by-block must be settled
// before the call.
std::uint32_t drawnRgb(const AcCmEntityColor& color)
{
    if (color.isByColor()) return (color.red() << 16) | (color.green() << 8) | color.blue();
    if (color.isByACI()) {
        Adesk::Int16 index = color.colorIndex();
        if (index == 7) return 0x000000;  // white on a white ground would vanish
        return AcCmEntityColor::lookUpRGB(index);
    }
    return 0x000000;
}

bool isNamed(const std::wstring& name, const wchar_t* expected)
{
    // Only name is converted, so expected has to be given in capitals.
    std::wstring upper;
    for (wchar_t c : name) upper += static_cast<wchar_t>(std::towupper(c));
    return upper == expected;
}

// Follows by-block linetypes up the enclosing drawables; by layer stops with `fromLayer`.
void resolveLinetype(const DrawRecord& record, std::size_t index, const RenderOptions& options,
                     const LinetypeInfo& layerLinetype, ResolvedStyle& style)
{
    // Each early return below leaves this default linetype in place: no lookup, a null or unknown
    // id, or by block with nothing around it.
    style.linetype = LinetypeInfo();
    style.linetypeFromLayer = false;
    if (!options.linetypeLookup) return;
    int below = static_cast<int>(index);
    AcDbObjectId id = record.primitives[index].traits.linetypeId;
    int parent = record.primitives[index].parent;
    for (;;) {
        LinetypeInfo info;
        if (id.isNull() || !options.linetypeLookup(id, info)) return;
        if (isNamed(info.name, L"BYLAYER")) {
            // This is the linetype of the layer resolveStyle settled for the primitive, even when
            // BYLAYER was found on an enclosing drawable.
            style.linetype = layerLinetype;
            style.linetypeFromLayer = true;
            return;
        }
        if (!isNamed(info.name, L"BYBLOCK")) {
            style.linetype = info;
            return;
        }
        // below is the index visited last. A parent that is not smaller would let the climb run in
        // circles, so it ends here.
        if (parent < 0 || parent >= below) return;
        id = record.primitives[parent].traits.linetypeId;
        below = parent;
        parent = record.primitives[parent].parent;
    }
}

AcGeVector3d unitOrZero(const AcGeVector3d& v)
{
    double length = v.length();
    // Vectors too short to divide by become exactly zero, which callers test for to choose a
    // fallback axis.
    return length > 1e-300 ? v / length : AcGeVector3d();
}

}  // namespace

// Compares squared distances in red, green and blue over the indexes 1 to 255. The comparison is
// strict, so of two equally near entries the lower index wins.
int nearestColorIndex(std::uint32_t rgb)
{
    int best = 7;
    long bestDistance = -1;
    const int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    for (int index = 1; index <= 255; ++index) {
        std::uint32_t candidate = AcCmEntityColor::lookUpRGB(static_cast<Adesk::Int16>(index));
        long dr = static_cast<long>((candidate >> 16) & 0xFF) - r;
        long dg = static_cast<long>((candidate >> 8) & 0xFF) - g;
        long db = static_cast<long>(candidate & 0xFF) - b;
        long distance = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || distance < bestDistance) {
            bestDistance = distance;
            best = index;
        }
    }
    return best;
}

ResolvedStyle resolveStyle(const DrawRecord& record, std::size_t index, const RenderOptions& options)
{
    ResolvedStyle style;
    const DrawPrimitive& primitive = record.primitives[index];

    LayerInfo layer;
    bool knownLayer = false;
    if (options.layerLookup && !primitive.traits.layerId.isNull())
        knownLayer = options.layerLookup(primitive.traits.layerId, layer);
    // What a block holds on layer "0" takes the layer of the drawable it is drawn in.
    if (knownLayer && layer.name == L"0") {
        int below = static_cast<int>(index);
        // A line on "0" inside an insert on "Walls" ends up on "Walls". Parents with no layer, an
        // unknown one or "0" again are passed over and the climb goes on; if none is left, the
        // primitive stays on "0".
        for (int parent = primitive.parent; parent >= 0 && parent < below; parent = record.primitives[parent].parent) {
            below = parent;
            LayerInfo outer;
            const AcDbObjectId outerId = record.primitives[parent].traits.layerId;
            if (outerId.isNull() || !options.layerLookup(outerId, outer) || outer.name == L"0") continue;
            layer = outer;
            break;
        }
    }
    if (knownLayer && !layer.name.empty()) style.layerName = layer.name;
    style.visible = !knownLayer || layer.visible;
    // By-layer colours are taken from here, so an unknown layer, or one whose colour is neither an
    // index nor a true colour, is given colour 7.
    if (!knownLayer || !(layer.color.isByACI() || layer.color.isByColor())) layer.color.setColorIndex(7);
    style.layerColor = layer.color;

    // By block takes the colour of the drawable it is drawn in, up to the top.
    AcCmEntityColor color = primitive.traits.trueColor;
    int parent = primitive.parent;
    int below = static_cast<int>(index);
    // This must come before the by-layer test, because an enclosing drawable can itself be by
    // layer. The layer used is then still the one settled above.
    while (color.isByBlock() && parent >= 0 && parent < below) {
        color = record.primitives[parent].traits.trueColor;
        below = parent;
        parent = record.primitives[parent].parent;
    }

    if (color.isByLayer()) {
        // 256 is the index for by layer, while rgb already holds the colour the layer gives.
        style.colorIndex = 256;
        style.rgb = drawnRgb(layer.color);
    } else if (color.isByACI() && color.colorIndex() >= 1 && color.colorIndex() <= 255) {
        style.colorIndex = color.colorIndex();
        style.rgb = drawnRgb(color);
    } else if (color.isByColor()) {
        style.rgb = drawnRgb(color);
        // rgb keeps the exact colour; the index is only its nearest match.
        style.colorIndex = nearestColorIndex(style.rgb);
    } else {
        // This is reached, for example, by a by-block colour with no enclosing drawable to supply
        // one.
        style.colorIndex = 7;
        style.rgb = 0x000000;
    }

    if (primitive.traits.transparency.isByAlpha()) style.alpha = primitive.traits.transparency.alphaPercent();

    if (knownLayer && options.linetypeLookup && !layer.linetypeId.isNull()) {
        LinetypeInfo layerLinetype;
        // A layer whose linetype is itself named BYLAYER or BYBLOCK leads nowhere further, so the
        // default stays.
        if (options.linetypeLookup(layer.linetypeId, layerLinetype) && !isNamed(layerLinetype.name, L"BYLAYER") &&
            !isNamed(layerLinetype.name, L"BYBLOCK"))
            style.layerLinetype = layerLinetype;
    }
    // The layer's linetype has to be settled before this call, which copies it for by-layer
    // primitives.
    resolveLinetype(record, index, options, style.layerLinetype, style);
    style.linetypeScale = primitive.traits.linetypeScale > 0.0 ? primitive.traits.linetypeScale : 1.0;

    // Line weight: by block from the enclosing drawables, by layer from the layer.
    int weight = static_cast<int>(primitive.traits.lineWeight);
    below = static_cast<int>(index);
    parent = primitive.parent;
    while (weight == AcDb::kLnWtByBlock && parent >= 0 && parent < below) {
        weight = static_cast<int>(record.primitives[parent].traits.lineWeight);
        below = parent;
        parent = record.primitives[parent].parent;
    }
    if (weight == AcDb::kLnWtByLayer && knownLayer) weight = static_cast<int>(layer.lineWeight);
    // Weights count hundredths of a millimetre, so 35 becomes 0.35 mm. Zero and the negative
    // special values leave the style's default width.
    if (weight > 0) style.lineWeightMm = weight / 100.0;
    return style;
}

// Builds the curve from two perpendicular radius vectors, so the same steps serve circles and
// arcs, and arcs a transform has stretched into ellipses. It fails for a radius that is not
// positive and finite, or for an arc without a usable sweep.
bool worldArc(const DrawPrimitive& primitive, WorldArc& arc)
{
    // Written as a negated comparison so that a radius that is not a number is refused too.
    if (!(primitive.radius > 0.0) || !std::isfinite(primitive.radius)) return false;
    AcGeVector3d normal = unitOrZero(primitive.normal);
    if (normal.lengthSqrd() == 0.0) normal = AcGeVector3d(0.0, 0.0, 1.0);

    double sweep = kTwoPi;
    AcGeVector3d first;
    if (primitive.kind == PrimitiveKind::CircularArc) {
        sweep = primitive.sweepAngle;
        // Takes out the part of the start vector along the normal, so the arc lies in its plane:
        // with normal (0, 0, 1), the start (3, 0, 4) becomes (3, 0, 0) and then (1, 0, 0).
        first = unitOrZero(primitive.startVector - normal * primitive.startVector.dotProduct(normal));
    }
    // A circle has no start of its own, and an arc's start may be parallel to the normal; any
    // direction in the plane then serves.
    if (first.lengthSqrd() == 0.0) first = normal.perpVector();
    if (!std::isfinite(sweep) || sweep == 0.0) return false;
    sweep = std::clamp(sweep, -kTwoPi, kTwoPi);

    const AcGeMatrix3d& m = primitive.modelToWorld;
    const AcGeVector3d e1 = first * primitive.radius;
    // A point at angle t is centre + e1 * cos t + e2 * sin t. A linear transform keeps that
    // formula, so it is enough to transform the centre and the two vectors.
    const AcGeVector3d e2 = normal.crossProduct(first) * primitive.radius;
    const AcGePoint3d centre = m * primitive.centre;
    const AcGeVector3d u = m * e1;
    const AcGeVector3d w = m * e2;

    arc = WorldArc();
    arc.fullCircle = std::fabs(sweep) >= kTwoPi - 1e-12;
    // Half a turn gets 48 segments. Ten degrees would get 3 and is raised to 8. There is one point
    // more than segments, because both ends are stored.
    int segments = std::max(8, static_cast<int>(std::ceil(std::fabs(sweep) / kTwoPi * kSegmentsPerTurn)));
    arc.points.reserve(segments + 1);
    for (int i = 0; i <= segments; ++i) {
        double angle = sweep * i / segments;
        arc.points.push_back(centre + u * std::cos(angle) + w * std::sin(angle));
    }

    const double lu = u.length(), lw = w.length();
    AcGeVector3d worldNormal = unitOrZero(u.crossProduct(w));
    // The curve is still a circle only if both transformed vectors are equally long and
    // perpendicular, within a relative 1e-9. Lengths 2 and 1 mean an ellipse: the points then
    // still follow it, but radius is just the length of u.
    arc.round = lu > 0.0 && std::fabs(lu - lw) <= 1e-9 * std::max(lu, lw) &&
                std::fabs(u.dotProduct(w)) <= 1e-9 * lu * lw && worldNormal.lengthSqrd() > 0.0;
    arc.centre = centre;
    arc.radius = lu;
    arc.startVector = u;
    // A negative sweep becomes a positive one about the opposite normal: -90 degrees about +z is
    // the same arc as 90 degrees about -z. The start vector does not change.
    arc.normal = sweep < 0.0 ? -worldNormal : worldNormal;
    arc.sweepAngle = std::fabs(sweep);
    return true;
}

std::vector<WorldEdge> meshEdges(const DrawPrimitive& mesh)
{
    std::vector<WorldEdge> edges;
    const int rows = static_cast<int>(mesh.rows), columns = static_cast<int>(mesh.columns);
    if (rows <= 0 || columns <= 0 || mesh.points.size() != static_cast<std::size_t>(rows) * columns) return edges;
    edges.reserve(meshEdgeCount(mesh.rows, mesh.columns));
    // Edges along the rows come first, then those along the columns. The visibility flags are
    // matched by position, so this order must stay. A mesh of 3 rows and 4 columns has 3 * 3 + 4 *
    // 2 = 17 edges.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c + 1 < columns; ++c) edges.push_back({r * columns + c, r * columns + c + 1, kAcGiVisible});
    for (int c = 0; c < columns; ++c)
        for (int r = 0; r + 1 < rows; ++r) edges.push_back({r * columns + c, (r + 1) * columns + c, kAcGiVisible});
    // Flags are used only when there is one for each edge; otherwise all edges stay visible.
    if (mesh.edgeVisibility.size() == edges.size())
        for (std::size_t i = 0; i < edges.size(); ++i) edges[i].visibility = mesh.edgeVisibility[i];
    return edges;
}

std::vector<WorldEdge> shellEdges(const DrawPrimitive& shell)
{
    std::vector<WorldEdge> edges;
    std::vector<ShellFace> faces;
    if (!parseShellFaces(shell.faceList.data(), shell.faceList.size(), shell.points.size(), faces)) return edges;
    auto addLoop = [&edges](const std::vector<Adesk::Int32>& loop) {
        // The remainder joins the last corner to the first: four corners give 0-1, 1-2, 2-3 and
        // 3-0. An edge shared by two faces is listed once for each, which the flag count has to
        // match.
        for (std::size_t i = 0; i < loop.size(); ++i)
            edges.push_back({loop[i], loop[(i + 1) % loop.size()], kAcGiVisible});
    };
    for (const ShellFace& face : faces) {
        addLoop(face.outer);
        for (const auto& hole : face.holes) addLoop(hole);
    }
    if (shell.edgeVisibility.size() == edges.size())
        for (std::size_t i = 0; i < edges.size(); ++i) edges[i].visibility = shell.edgeVisibility[i];
    return edges;
}

namespace {

// Newell's normal of a loop: robust for non-planar and degenerate (repeated corner) loops.
AcGeVector3d loopNormal(const std::vector<AcGePoint3d>& points, const std::vector<int>& loop)
{
    // The sum is twice the loop's area along its normal: the unit square (0,0), (1,0), (1,1),
    // (0,1) gives (0, 0, 2). A repeated corner adds nothing, as its differences are zero.
    AcGeVector3d normal;
    for (std::size_t i = 0; i < loop.size(); ++i) {
        const AcGePoint3d& a = points[loop[i]];
        const AcGePoint3d& b = points[loop[(i + 1) % loop.size()]];
        normal.x += (a.y - b.y) * (a.z + b.z);
        normal.y += (a.z - b.z) * (a.x + b.x);
        normal.z += (a.x - b.x) * (a.y + b.y);
    }
    return normal;
}

// Numbers the distinct corner positions, so that faces meeting at coinciding corners are
// neighbours even when the surface repeats its vertices along a seam.
std::vector<int> cornerNumbers(const std::vector<AcGePoint3d>& points)
{
    double extent = 1.0;
    for (const AcGePoint3d& p : points)
        extent = std::max({extent, std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
    // The grid grows with the largest coordinate: at 1000 the step is 0.000001. This also keeps
    // the rounded quotients near 1e9 at most, well within long long.
    const double step = extent * 1e-9;
    std::map<std::array<long long, 3>, int> numbers;
    std::vector<int> result;
    result.reserve(points.size());
    for (const AcGePoint3d& p : points) {
        std::array<long long, 3> key{std::llround(p.x / step), std::llround(p.y / step), std::llround(p.z / step)};
        // emplace leaves an existing entry alone and returns its number, while a new position
        // takes the next free one. If the first and third points coincide, the result is 0, 1, 0.
        result.push_back(numbers.emplace(key, static_cast<int>(numbers.size())).first->second);
    }
    return result;
}

}  // namespace

// Drops invisible edges, and silhouette edges whose two neighbouring faces are turned the same way
// with respect to the view. The faces are worked out only if some edge is marked as silhouette,
// since the rest does not depend on the view.
std::vector<WorldEdge> edgesSeenFrom(const DrawPrimitive& primitive, const AcGeVector3d& viewDirection)
{
    const bool isMesh = primitive.kind == PrimitiveKind::Mesh;
    std::vector<WorldEdge> edges = isMesh ? meshEdges(primitive) : shellEdges(primitive);
    bool anySilhouette = false;
    for (const WorldEdge& edge : edges) anySilhouette = anySilhouette || edge.visibility == kAcGiSilhouette;
    if (!anySilhouette) {
        std::erase_if(edges, [](const WorldEdge& edge) { return edge.visibility == kAcGiInvisible; });
        return edges;
    }

    const std::vector<AcGePoint3d> points = worldPoints(primitive);
    std::vector<std::vector<int>> faces;
    if (isMesh) {
        const int rows = static_cast<int>(primitive.rows), columns = static_cast<int>(primitive.columns);
        for (int r = 0; r + 1 < rows; ++r)
            for (int c = 0; c + 1 < columns; ++c)
                faces.push_back({r * columns + c, r * columns + c + 1, (r + 1) * columns + c + 1, (r + 1) * columns + c});
    } else {
        std::vector<ShellFace> shellFaces;
        parseShellFaces(primitive.faceList.data(), primitive.faceList.size(), points.size(), shellFaces);
        for (const ShellFace& face : shellFaces) faces.emplace_back(face.outer.begin(), face.outer.end());
    }

    const std::vector<int> corner = cornerNumbers(points);
    auto key = [&corner](int a, int b) {
        int ca = corner[a], cb = corner[b];
        // Neighbouring faces may run along their common edge in opposite directions; putting the
        // smaller number first gives 5-2 and 2-5 the same key.
        return std::make_pair(std::min(ca, cb), std::max(ca, cb));
    };
    std::map<std::pair<int, int>, std::vector<double>> sidesOfEdge;  // facing of each face along the edge
    for (const std::vector<int>& face : faces) {
        const AcGeVector3d normal = loopNormal(points, face);
        const double length = normal.length();
        // A face without area has no direction and counts as edge-on.
        const double facing = length > 0.0 ? normal.dotProduct(viewDirection) / length : 0.0;
        for (std::size_t i = 0; i < face.size(); ++i) {
            const int a = face[i], b = face[(i + 1) % face.size()];
            // An edge whose ends coincide has no length and separates no faces.
            if (corner[a] != corner[b]) sidesOfEdge[key(a, b)].push_back(facing);
        }
    }

    std::vector<WorldEdge> shown;
    for (const WorldEdge& edge : edges) {
        if (edge.visibility == kAcGiInvisible) continue;
        if (edge.visibility == kAcGiSilhouette) {
            auto sides = sidesOfEdge.find(key(edge.from, edge.to));
            // Only exactly two faces can be compared. A silhouette edge at a border, or where
            // three faces meet, is kept.
            if (sides != sidesOfEdge.end() && sides->second.size() == 2) {
                const double first = sides->second[0], second = sides->second[1];
                const bool edgeOn = std::fabs(first) < 1e-9 || std::fabs(second) < 1e-9;
                // Facings of 0.8 and 0.3 are on the same side, so the edge is hidden; 0.8 and -0.3
                // mark the outline. If either face is edge-on, its sign means little and the edge
                // is kept.
                if (!edgeOn && (first > 0.0) == (second > 0.0)) continue;
            }
        }
        shown.push_back(edge);
    }
    return shown;
}

bool worldText(const DrawPrimitive& primitive, WorldText& text)
{
    if (primitive.points.empty() || !(primitive.height > 0.0)) return false;
    const AcGeMatrix3d& m = primitive.modelToWorld;
    AcGeVector3d normal = unitOrZero(primitive.normal);
    if (normal.lengthSqrd() == 0.0) normal = AcGeVector3d(0.0, 0.0, 1.0);
    // The direction is made perpendicular to the normal, so that the up vector from the cross
    // product has length one and the height below scales correctly.
    AcGeVector3d direction = unitOrZero(primitive.direction - normal * primitive.direction.dotProduct(normal));
    if (direction.lengthSqrd() == 0.0) direction = normal.perpVector();
    AcGeVector3d up = normal.crossProduct(direction);

    AcGeVector3d worldDirection = m * direction;
    AcGeVector3d worldUp = m * up;
    text.position = m * primitive.points[0];
    // The height follows the stretch along the up vector only: 2.5 under a scale of 4 becomes 10.
    text.height = primitive.height * worldUp.length();
    text.direction = unitOrZero(worldDirection);
    text.up = unitOrZero(worldUp);
    // Worked out anew from the transformed axes, so it stays perpendicular to both under a skew
    // and turns over under a mirroring.
    text.normal = unitOrZero(text.direction.crossProduct(text.up));
    // A transform that flattens the text to a line or a point leaves no height or no normal, and
    // the text is refused.
    return text.height > 0.0 && text.normal.lengthSqrd() > 0.0;
}

// The result is false in every case, so that a caller can fail by returning this call.
bool cannotWrite(const std::filesystem::path& path, const std::wstring& reason, std::wstring& error)
{
    error = L"Cannot write \"" + path.wstring() + L"\"" + (reason.empty() ? L"" : L": " + reason);
    return false;
}

// Takes over the writer, which is destroyed on return. A null writer counts as failure and leaves
// error as the caller set it.
bool writeWholeRecord(const DrawRecord& record, std::unique_ptr<RecordWriter> writer, std::wstring& error)
{
    if (!writer) return false;
    writer->add(record);
    return writer->finish(error);
}

std::unique_ptr<RecordWriter> makeRecordWriter(OutputFormat format, const RenderOptions& options,
                                               const std::filesystem::path& path, std::wstring& error)
{
    switch (format) {
    case OutputFormat::Png:
    case OutputFormat::Svg:
    case OutputFormat::Pdf: return makePictureWriter(format, options, path, error);
    case OutputFormat::Dxf: return makeDxfWriter(options, path);
    }
    // Reached only by a value outside the four formats above.
    error = L"Unknown output format";
    return nullptr;
}

// For a record that is already complete; renderModelSpace adds its records entity by entity
// instead.
bool renderRecord(const DrawRecord& record, OutputFormat format, const RenderOptions& options,
                  const std::filesystem::path& path, std::wstring& error)
{
    return writeWholeRecord(record, makeRecordWriter(format, options, path, error), error);
}
