// PNG and SVG pictures of a draw record through cairo (see RecordRenderer.h).
#include "RecordRenderer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>

#include "DrawRecord.h"
#include "RecordGeometry.h"
#include "ReplacingFile.h"

namespace {

constexpr double kCapHeightPerEm = 0.729;    // DejaVu Sans: the text height is the cap height
constexpr double kAverageAdvancePerEm = 0.6;  // rough width of a character, for the picture's extent
constexpr double kPixelsPerMm = 96.0 / 25.4;
constexpr int kMaxPictureSide = 16384;

struct Point2 {
    double x = 0.0;
    double y = 0.0;
    bool isFinite() const { return std::isfinite(x) && std::isfinite(y); }
};

// Orthographic view: screen right and up as world directions.
class Projection {
public:
    explicit Projection(ViewKind view)
    {
        if (view == ViewKind::Iso) {
            // Seen from (1, -1, 1) towards the origin, world Z up on the screen.
            m_right = AcGeVector3d(1.0, 1.0, 0.0) / std::sqrt(2.0);
            m_up = AcGeVector3d(-1.0, 1.0, 2.0) / std::sqrt(6.0);
        }
    }
    Point2 point(const AcGePoint3d& p) const { return {p.asVector().dotProduct(m_right), p.asVector().dotProduct(m_up)}; }
    Point2 vector(const AcGeVector3d& v) const { return {v.dotProduct(m_right), v.dotProduct(m_up)}; }
    // Towards the viewer.
    AcGeVector3d viewDirection() const { return m_right.crossProduct(m_up); }

private:
    AcGeVector3d m_right{1.0, 0.0, 0.0};
    AcGeVector3d m_up{0.0, 1.0, 0.0};
};

// How a stroke, dot or text is painted: the part of its resolved style a picture uses. A
// drawing has few of them, so the scene keeps each once and its items refer to it by number.
struct Paint {
    std::uint32_t rgb = 0;
    double alpha = 1.0;
    double lineWeightMm = 0.0;
    std::vector<double> dashes;  // the linetype's, in drawing units
    double linetypeScale = 1.0;
};

// A run of projected points in a batch's points.
struct Ring {
    std::uint32_t first = 0;
    std::uint32_t count = 0;
};

struct Stroke {
    Ring ring;
    std::uint32_t paint = 0;
    // Holes of a filled face: further closed rings in the batch's holes, filled even-odd with the first.
    std::uint32_t firstHole = 0;
    std::uint32_t holeCount = 0;
    bool closed = false;
    bool filled = false;
};

struct Dot {
    Point2 at;
    std::uint32_t paint = 0;
};

// Xlines and rays: drawn across the whole picture once its extent is known.
struct EndlessLine {
    Point2 origin;
    Point2 direction;
    bool bothWays = true;
    std::uint32_t paint = 0;
};

struct Label {
    Point2 anchor;
    Point2 direction;  // projected unit text direction (world units per world unit)
    Point2 up;         // projected unit up direction
    double em = 0.0;   // font size in world units
    double widthFactor = 1.0;
    double obliqueAngle = 0.0;
    std::string utf8;
    std::uint32_t paint = 0;
};

struct Bounds {
    double minX = std::numeric_limits<double>::max();
    double minY = std::numeric_limits<double>::max();
    double maxX = -std::numeric_limits<double>::max();
    double maxY = -std::numeric_limits<double>::max();
    void add(const Point2& p)
    {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    bool empty() const { return minX > maxX; }
};

// Strokes in drawing order with the points and holes they index (indices count from the
// batch's own start).
struct StrokeBatch {
    std::vector<Point2> points;
    std::vector<Ring> holes;
    std::vector<Stroke> strokes;

    std::size_t bytes() const
    {
        return points.size() * sizeof(Point2) + holes.size() * sizeof(Ring) + strokes.size() * sizeof(Stroke);
    }
    void clear()
    {
        points.clear();
        holes.clear();
        strokes.clear();
    }
};

template <class T>
bool writeItems(std::FILE* file, const std::vector<T>& items)
{
    const std::uint64_t count = items.size();
    return std::fwrite(&count, sizeof count, 1, file) == 1 &&
           (items.empty() || std::fwrite(items.data(), sizeof(T), items.size(), file) == items.size());
}

template <class T>
bool readItems(std::FILE* file, std::vector<T>& items)
{
    std::uint64_t count = 0;
    if (std::fread(&count, sizeof count, 1, file) != 1 || count > items.max_size()) return false;
    items.resize(static_cast<std::size_t>(count));
    return items.empty() || std::fread(items.data(), sizeof(T), items.size(), file) == items.size();
}

// Full batches of strokes in a temporary file until the picture is drawn, read back in the
// order they were put.
class StrokeSpill {
public:
    StrokeSpill() = default;
    ~StrokeSpill()
    {
        if (m_file) std::fclose(m_file);
    }
    StrokeSpill(const StrokeSpill&) = delete;
    StrokeSpill& operator=(const StrokeSpill&) = delete;

    // Moves the batch to the file and empties it. Without a temporary file the batch stays
    // and grows: the picture still comes out, only its memory is not bounded.
    void put(StrokeBatch& batch)
    {
        if (!m_file && !m_unavailable) {
            m_file = std::tmpfile();
            m_unavailable = !m_file;
        }
        if (!m_file) return;
        if (!m_failed)
            m_failed = !(writeItems(m_file, batch.points) && writeItems(m_file, batch.holes) &&
                         writeItems(m_file, batch.strokes));
        ++m_batches;
        batch.clear();
    }

    bool failed() const { return m_failed; }

    // Hands every batch to `visit`, read into `into`; false when one cannot be read back.
    template <class Visit>
    bool forEach(StrokeBatch& into, Visit visit)
    {
        if (m_failed) return false;
        if (!m_file) return true;
        if (std::fflush(m_file) != 0 || std::fseek(m_file, 0, SEEK_SET) != 0) return false;
        for (std::size_t i = 0; i < m_batches; ++i) {
            if (!readItems(m_file, into.points) || !readItems(m_file, into.holes) || !readItems(m_file, into.strokes))
                return false;
            visit(static_cast<const StrokeBatch&>(into));
        }
        return true;
    }

private:
    std::FILE* m_file = nullptr;
    bool m_unavailable = false;
    bool m_failed = false;
    std::size_t m_batches = 0;
};

// What a picture draws, in projected coordinates and in drawing order; built record by record.
// The strokes, the bulk of a building's picture, are kept a batch at a time (see
// PictureBatching); dots, endless lines and texts, which are few, stay in memory.
class Scene {
public:
    Scene(ViewKind view, std::size_t batchBytes) : projection(view), m_batchBytes(batchBytes) {}

    // A batch ends only after a whole record, so an entity keeps its strokes together with
    // the holes and points they index, whatever its size.
    void add(const DrawRecord& record, const RenderOptions& options);

    // Hands every batch of strokes to `visit` in drawing order; false when a batch that went
    // to the temporary file cannot be read back (or could not be written).
    template <class Visit>
    bool forEachStrokeBatch(Visit visit)
    {
        StrokeBatch spilled;
        if (!m_spill.forEach(spilled, visit)) return false;
        visit(static_cast<const StrokeBatch&>(batch));
        return true;
    }

    const Projection projection;
    StrokeBatch batch;  // the batch being filled
    std::vector<Dot> dots;
    std::vector<EndlessLine> lines;
    std::vector<Label> labels;
    std::vector<Paint> paints;
    Bounds bounds;

private:
    void addPrimitives(const DrawRecord& record, const RenderOptions& options);
    std::uint32_t paintOf(const ResolvedStyle& style);
    // Projects the points; false (nothing kept) when one is not a number.
    bool project(const AcGePoint3d* source, std::size_t count, Ring& ring);
    void addStroke(const AcGePoint3d* source, std::size_t count, bool closed, bool filled, std::uint32_t paint);
    void addShellFaces(const DrawPrimitive& primitive, std::uint32_t paint);
    void addEdges(const DrawPrimitive& primitive, const std::vector<WorldEdge>& edges, std::uint32_t paint);

    std::map<std::string, std::uint32_t> m_paintNumbers;  // by the paint's bytes
    std::size_t m_batchBytes;
    StrokeSpill m_spill;
};

template <class T>
void appendBytes(std::string& key, const T& value)
{
    key.append(reinterpret_cast<const char*>(&value), sizeof value);
}

std::uint32_t Scene::paintOf(const ResolvedStyle& style)
{
    // Compared by their bytes, so that a value that is not a number still finds its paint.
    std::string key;
    appendBytes(key, style.rgb);
    appendBytes(key, style.alpha);
    appendBytes(key, style.lineWeightMm);
    appendBytes(key, style.linetypeScale);
    for (double dash : style.linetype.dashes) appendBytes(key, dash);
    auto [found, added] = m_paintNumbers.emplace(std::move(key), static_cast<std::uint32_t>(paints.size()));
    if (added) paints.push_back(Paint{style.rgb, style.alpha, style.lineWeightMm, style.linetype.dashes, style.linetypeScale});
    return found->second;
}

bool Scene::project(const AcGePoint3d* source, std::size_t count, Ring& ring)
{
    ring.first = static_cast<std::uint32_t>(batch.points.size());
    ring.count = static_cast<std::uint32_t>(count);
    for (std::size_t i = 0; i < count; ++i) {
        batch.points.push_back(projection.point(source[i]));
        if (!batch.points.back().isFinite()) {
            batch.points.resize(ring.first);
            return false;
        }
    }
    return true;
}

void Scene::addStroke(const AcGePoint3d* source, std::size_t count, bool closed, bool filled, std::uint32_t paint)
{
    // A point that is not a number would put cairo into its error state: such a stroke is
    // left out rather than losing the whole picture.
    Ring ring;
    if (!project(source, count, ring)) return;
    for (std::uint32_t i = 0; i < ring.count; ++i) bounds.add(batch.points[ring.first + i]);
    if (ring.count == 1) {
        dots.push_back({batch.points[ring.first], paint});
        batch.points.resize(ring.first);
        return;
    }
    if (ring.count > 0) batch.strokes.push_back(Stroke{ring, paint, 0, 0, closed, filled});
}

// The faces of a shell drawn with the fill type "always": one filled ring per face, its holes
// cut out. Faces with an index outside the vertices are left out.
void Scene::addShellFaces(const DrawPrimitive& primitive, std::uint32_t paint)
{
    const std::vector<AcGePoint3d> world = worldPoints(primitive);
    const std::vector<Adesk::Int32>& list = primitive.faceList;
    bool inFace = false;  // the last stroke is the face that holes go with
    std::size_t i = 0;
    while (i < list.size()) {
        const Adesk::Int32 count = list[i++];
        const std::size_t size = static_cast<std::size_t>(count < 0 ? -static_cast<long long>(count) : count);
        if (size > list.size() - i) break;
        Ring ring;
        ring.first = static_cast<std::uint32_t>(batch.points.size());
        bool valid = size >= 3;
        for (std::size_t k = 0; k < size; ++k) {
            const Adesk::Int32 index = list[i + k];
            if (index < 0 || static_cast<std::size_t>(index) >= world.size()) {
                valid = false;
                continue;
            }
            batch.points.push_back(projection.point(world[static_cast<std::size_t>(index)]));
            if (!batch.points.back().isFinite()) valid = false;
        }
        ring.count = static_cast<std::uint32_t>(batch.points.size() - ring.first);
        i += size;
        if (count < 0) {
            if (inFace && valid) {
                batch.holes.push_back(ring);
                ++batch.strokes.back().holeCount;
            } else {
                batch.points.resize(ring.first);
            }
            continue;
        }
        inFace = false;
        if (!valid) {
            batch.points.resize(ring.first);
            continue;
        }
        for (std::uint32_t k = 0; k < ring.count; ++k) bounds.add(batch.points[ring.first + k]);
        batch.strokes.push_back(Stroke{ring, paint, static_cast<std::uint32_t>(batch.holes.size()), 0, true, true});
        inFace = true;
    }
}

void Scene::addEdges(const DrawPrimitive& primitive, const std::vector<WorldEdge>& edges, std::uint32_t paint)
{
    const std::vector<AcGePoint3d> world = worldPoints(primitive);
    for (const WorldEdge& edge : edges) {
        if (edge.visibility == kAcGiInvisible) continue;
        const AcGePoint3d ends[2] = {world[edge.from], world[edge.to]};
        addStroke(ends, 2, false, false, paint);
    }
}

void Scene::add(const DrawRecord& record, const RenderOptions& options)
{
    addPrimitives(record, options);
    if (batch.bytes() >= m_batchBytes) m_spill.put(batch);
}

void Scene::addPrimitives(const DrawRecord& record, const RenderOptions& options)
{
    for (std::size_t i = 0; i < record.primitives.size(); ++i) {
        const DrawPrimitive& primitive = record.primitives[i];
        if (primitive.kind == PrimitiveKind::Drawable) continue;
        const ResolvedStyle style = resolveStyle(record, i, options);
        if (!style.visible) continue;
        const std::uint32_t paint = paintOf(style);
        const bool fill = primitive.traits.fillType == kAcGiFillAlways;
        switch (primitive.kind) {
        case PrimitiveKind::Polyline:
        case PrimitiveKind::Polygon: {
            const std::vector<AcGePoint3d> world = worldPoints(primitive);
            const bool polygon = primitive.kind == PrimitiveKind::Polygon;
            addStroke(world.data(), world.size(), polygon, polygon && fill, paint);
            break;
        }
        case PrimitiveKind::Polypoint:
            for (const AcGePoint3d& p : worldPoints(primitive)) {
                const Point2 at = projection.point(p);
                if (!at.isFinite()) continue;
                dots.push_back({at, paint});
                bounds.add(at);
            }
            break;
        case PrimitiveKind::Circle:
        case PrimitiveKind::CircularArc: {
            WorldArc arc;
            if (!worldArc(primitive, arc)) break;
            bool closedShape = primitive.kind == PrimitiveKind::Circle ||
                               primitive.arcType != AcGiArcType::kAcGiArcSimple;
            if (primitive.kind == PrimitiveKind::CircularArc && primitive.arcType == AcGiArcType::kAcGiArcSector)
                arc.points.push_back(arc.centre);
            addStroke(arc.points.data(), arc.points.size(), closedShape, closedShape && fill, paint);
            break;
        }
        case PrimitiveKind::Mesh:
            addEdges(primitive, edgesSeenFrom(primitive, projection.viewDirection()), paint);
            break;
        case PrimitiveKind::Shell:
            if (fill) addShellFaces(primitive, paint);
            addEdges(primitive, edgesSeenFrom(primitive, projection.viewDirection()), paint);
            break;
        case PrimitiveKind::Xline:
        case PrimitiveKind::Ray: {
            const std::vector<AcGePoint3d> world = worldPoints(primitive);
            EndlessLine line;
            line.origin = projection.point(world[0]);
            Point2 towards = projection.point(world[1]);
            line.direction = {towards.x - line.origin.x, towards.y - line.origin.y};
            line.bothWays = primitive.kind == PrimitiveKind::Xline;
            line.paint = paint;
            if (!line.origin.isFinite() || !line.direction.isFinite()) break;
            bounds.add(line.origin);
            lines.push_back(line);
            break;
        }
        case PrimitiveKind::Text: {
            WorldText text;
            if (!worldText(primitive, text) || primitive.text.empty()) break;
            Label label;
            label.anchor = projection.point(text.position);
            label.direction = projection.vector(text.direction);
            label.up = projection.vector(text.up);
            label.em = text.height / kCapHeightPerEm;
            label.widthFactor = primitive.widthFactor > 0.0 ? primitive.widthFactor : 1.0;
            label.obliqueAngle = primitive.obliqueAngle;
            label.utf8 = toUtf8(primitive.text);
            label.paint = paint;
            if (!label.anchor.isFinite() || !std::isfinite(label.em)) break;
            const double length = label.em * kAverageAdvancePerEm * label.widthFactor * primitive.text.size();
            bounds.add(label.anchor);
            bounds.add({label.anchor.x + label.direction.x * length, label.anchor.y + label.direction.y * length});
            bounds.add({label.anchor.x + label.up.x * text.height, label.anchor.y + label.up.y * text.height});
            labels.push_back(std::move(label));
            break;
        }
        case PrimitiveKind::Drawable:
            break;
        }
    }
}

// World (projected) coordinates to the picture: fitted with a margin, Y downwards.
class Fit {
public:
    Fit(const Bounds& bounds, int width, int height, int margin) : m_width(width), m_height(height)
    {
        if (bounds.empty()) return;
        m_centreX = (bounds.minX + bounds.maxX) / 2.0;
        m_centreY = (bounds.minY + bounds.maxY) / 2.0;
        const double spanX = bounds.maxX - bounds.minX;
        const double spanY = bounds.maxY - bounds.minY;
        const double usableX = std::max(1.0, width - 2.0 * margin);
        const double usableY = std::max(1.0, height - 2.0 * margin);
        double scale = std::numeric_limits<double>::max();
        if (spanX > 0.0) scale = std::min(scale, usableX / spanX);
        if (spanY > 0.0) scale = std::min(scale, usableY / spanY);
        m_scale = scale == std::numeric_limits<double>::max() ? 1.0 : scale;
        m_span = std::hypot(spanX, spanY);
    }
    Point2 map(const Point2& p) const
    {
        return {m_width / 2.0 + (p.x - m_centreX) * m_scale, m_height / 2.0 - (p.y - m_centreY) * m_scale};
    }
    double scale() const { return m_scale; }
    // A world vector on the screen (Y flipped).
    Point2 mapVector(const Point2& v) const { return {v.x * m_scale, -v.y * m_scale}; }
    // Long enough to cross the whole picture from anywhere inside it.
    double endlessLength() const { return 2.0 * (m_span + (m_width + m_height) / m_scale); }

private:
    int m_width;
    int m_height;
    double m_centreX = 0.0;
    double m_centreY = 0.0;
    double m_scale = 1.0;
    double m_span = 0.0;
};

// The linetype's pattern on the screen as cairo wants it: on, off, on, off ... starting with
// a dash. Empty (continuous) when the pattern has no gap or would be too fine to see.
std::vector<double> screenDashes(const Paint& paint, double pixelsPerUnit)
{
    std::vector<std::pair<bool, double>> parts;
    for (double dash : paint.dashes) {
        if (!std::isfinite(dash)) return {};
        const bool on = dash >= 0.0;
        const double length = std::fabs(dash) * paint.linetypeScale * pixelsPerUnit;
        if (!parts.empty() && parts.back().first == on) parts.back().second += length;
        else parts.emplace_back(on, length);
    }
    if (parts.size() > 1 && parts.front().first == parts.back().first) {
        parts.front().second += parts.back().second;
        parts.pop_back();
    }
    if (parts.size() < 2) return {};
    if (!parts.front().first) std::rotate(parts.begin(), parts.begin() + 1, parts.end());
    // Dots (zero-length dashes) get one pixel, taken from the gap after them, since cairo
    // leaves a zero-length dash out.
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        const double grow = std::max(0.0, 1.0 - parts[i].second);
        parts[i].second += grow;
        parts[i + 1].second = std::max(0.0, parts[i + 1].second - grow);
    }
    double total = 0.0;
    std::vector<double> dashes;
    for (const auto& part : parts) {
        dashes.push_back(part.second);
        total += part.second;
    }
    if (total < 4.0 || !std::isfinite(total)) return {};
    return dashes;
}

double lineWidthOf(const Paint& paint) { return std::max(1.0, paint.lineWeightMm * kPixelsPerMm); }

double dotRadiusOf(const Paint& paint) { return std::max(1.5, paint.lineWeightMm * kPixelsPerMm); }

void setPaint(cairo_t* cr, const Paint& paint, const std::vector<double>& dashes)
{
    cairo_set_source_rgba(cr, ((paint.rgb >> 16) & 0xFF) / 255.0, ((paint.rgb >> 8) & 0xFF) / 255.0,
                          (paint.rgb & 0xFF) / 255.0, paint.alpha);
    cairo_set_line_width(cr, lineWidthOf(paint));
    cairo_set_dash(cr, dashes.data(), static_cast<int>(dashes.size()), 0.0);
}

void traceRing(cairo_t* cr, const Fit& fit, const std::vector<Point2>& points, const Ring& ring)
{
    const Point2 first = fit.map(points[ring.first]);
    cairo_move_to(cr, first.x, first.y);
    for (std::uint32_t i = 1; i < ring.count; ++i) {
        const Point2 p = fit.map(points[ring.first + i]);
        cairo_line_to(cr, p.x, p.y);
    }
}

void traceStroke(cairo_t* cr, const Fit& fit, const StrokeBatch& batch, const Stroke& stroke)
{
    traceRing(cr, fit, batch.points, stroke.ring);
    if (stroke.closed) cairo_close_path(cr);
    for (std::uint32_t h = 0; h < stroke.holeCount; ++h) {
        traceRing(cr, fit, batch.points, batch.holes[stroke.firstHole + h]);
        cairo_close_path(cr);
    }
}

void traceDot(cairo_t* cr, const Fit& fit, const Dot& dot, const Paint& paint)
{
    const Point2 p = fit.map(dot.at);
    cairo_arc(cr, p.x, p.y, dotRadiusOf(paint), 0.0, 2.0 * M_PI);
}

// From beyond one edge of the picture to beyond the other; false for a line without direction.
bool traceEndlessLine(cairo_t* cr, const Fit& fit, const EndlessLine& line)
{
    const double length = std::hypot(line.direction.x, line.direction.y);
    if (!(length > 0.0)) return false;
    const double reach = fit.endlessLength() / length;
    Point2 from = line.bothWays
                      ? Point2{line.origin.x - line.direction.x * reach, line.origin.y - line.direction.y * reach}
                      : line.origin;
    Point2 to{line.origin.x + line.direction.x * reach, line.origin.y + line.direction.y * reach};
    Point2 a = fit.map(from), b = fit.map(to);
    cairo_move_to(cr, a.x, a.y);
    cairo_line_to(cr, b.x, b.y);
    return true;
}

// The picture's placement and each paint's dashes at its scale: lines take their linetype's
// dashes, dots and texts are solid.
struct PictureLayout {
    PictureLayout(const Scene& scene, const RenderOptions& options)
        : fit(scene.bounds, options.width, options.height, options.margin)
    {
        for (const Paint& paint : scene.paints) dashes.push_back(screenDashes(paint, fit.scale()));
    }
    const Fit fit;
    std::vector<std::vector<double>> dashes;
    const std::vector<double> solid;
};

void paintBackground(cairo_t* cr)
{
    cairo_set_source_rgb(cr, 1.0, 1.0, 1.0);
    cairo_paint(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
}

void drawStrokes(cairo_t* cr, const Scene& scene, const PictureLayout& layout, const StrokeBatch& batch)
{
    for (const Stroke& stroke : batch.strokes) {
        setPaint(cr, scene.paints[stroke.paint], layout.dashes[stroke.paint]);
        traceStroke(cr, layout.fit, batch, stroke);
        if (stroke.filled) {
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
            cairo_fill_preserve(cr);
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        }
        cairo_stroke(cr);
    }
}

void drawDotsAndLines(cairo_t* cr, const Scene& scene, const PictureLayout& layout)
{
    for (const Dot& dot : scene.dots) {
        const Paint& paint = scene.paints[dot.paint];
        setPaint(cr, paint, layout.solid);
        traceDot(cr, layout.fit, dot, paint);
        cairo_fill(cr);
    }
    for (const EndlessLine& line : scene.lines) {
        cairo_new_path(cr);
        if (!traceEndlessLine(cr, layout.fit, line)) continue;
        setPaint(cr, scene.paints[line.paint], layout.dashes[line.paint]);
        cairo_stroke(cr);
    }
}

void drawLabels(cairo_t* cr, const Scene& scene, const PictureLayout& layout)
{
    const Fit& fit = layout.fit;
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    for (const Label& label : scene.labels) {
        // Text space (x along the text, y down, 1 unit = 1 em) to the screen.
        Point2 along = fit.mapVector({label.direction.x * label.em, label.direction.y * label.em});
        Point2 up = fit.mapVector({label.up.x * label.em, label.up.y * label.em});
        const double slant = std::tan(label.obliqueAngle);
        cairo_matrix_t matrix;
        cairo_matrix_init(&matrix, along.x * label.widthFactor, along.y * label.widthFactor,
                          -slant * along.x - up.x, -slant * along.y - up.y, 0.0, 0.0);
        const double determinant = matrix.xx * matrix.yy - matrix.xy * matrix.yx;
        if (!std::isfinite(determinant) || std::fabs(determinant) < 1e-6) continue;  // seen edge-on
        Point2 anchor = fit.map(label.anchor);
        cairo_save(cr);
        setPaint(cr, scene.paints[label.paint], layout.solid);
        cairo_translate(cr, anchor.x, anchor.y);
        cairo_transform(cr, &matrix);
        cairo_set_font_size(cr, 1.0);
        cairo_move_to(cr, 0.0, 0.0);
        cairo_show_text(cr, label.utf8.c_str());
        cairo_restore(cr);
    }
}

// Strokes (batch by batch), dots, endless lines and texts on white; false when a batch of
// strokes could not be read back.
bool drawScene(cairo_t* cr, Scene& scene, const RenderOptions& options)
{
    paintBackground(cr);
    const PictureLayout layout(scene, options);
    const bool complete = scene.forEachStrokeBatch(
        [&](const StrokeBatch& batch) { drawStrokes(cr, scene, layout, batch); });
    drawDotsAndLines(cr, scene, layout);
    drawLabels(cr, scene, layout);
    return complete;
}

// The few picture elements a scene turns into, written as cairo's SVG surface writes them
// (cairo 1.16: one path element each, the style in one attribute, numbers as cairo prints
// them), with paths cairo itself built: a stroke, a filled face with its stroke, a filled dot.
class SvgElements {
public:
    explicit SvgElements(std::FILE* file)
        : m_file(file), m_ok(file != nullptr), m_decimalPoint(std::localeconv()->decimal_point)
    {
        m_text.reserve(kFlushBytes + 4096);
    }

    void stroke(const Paint& paint, const std::vector<double>& dashes, const cairo_path_t& path)
    {
        if (isClear(paint)) return;  // cairo leaves out what paints nothing
        m_text += "<path style=\"fill:none;";
        strokeStyle(paint, dashes);
        pathData(path);
    }

    // A face filled even-odd and stroked; cairo writes the two as one element, or the stroke
    // alone when the face has no area.
    void fillAndStroke(const Paint& paint, const std::vector<double>& dashes, const cairo_path_t& path)
    {
        if (isClear(paint)) return;
        if (!hasArea(path)) {
            stroke(paint, dashes, path);
            return;
        }
        m_text += "<path style=\"fill-rule:evenodd;";
        colour("fill", paint);
        strokeStyle(paint, dashes);
        pathData(path);
    }

    void fill(const Paint& paint, const cairo_path_t& path)
    {
        if (isClear(paint) || !hasArea(path)) return;
        m_text += "<path style=\" stroke:none;fill-rule:nonzero;";
        colour("fill", paint);
        pathData(path);
    }

    // Writes what is buffered when it is enough, or always; false when the file refuses it.
    bool flush(bool always = false)
    {
        if (!always && m_text.size() < kFlushBytes) return m_ok;
        if (m_ok && !m_text.empty()) m_ok = std::fwrite(m_text.data(), 1, m_text.size(), m_file) == m_text.size();
        m_text.clear();
        return m_ok;
    }

private:
    static constexpr std::size_t kFlushBytes = std::size_t(1) << 20;

    static double unit(double value) { return value < 0.0 ? 0.0 : (value > 1.0 ? 1.0 : value); }

    // cairo keeps a colour's alpha as 16 bits too and drops a source of 255 or less as clear.
    static bool isClear(const Paint& paint)
    {
        const double alpha = unit(paint.alpha);
        if (!(alpha == alpha)) return true;
        return static_cast<std::uint16_t>(alpha * (65536.0 - 1e-5)) <= 0x00FF;
    }

    // A fill whose path spans no width or no height is left out (its extents are empty).
    static bool hasArea(const cairo_path_t& path)
    {
        Bounds box;
        for (int i = 0; i < path.num_data; i += path.data[i].header.length) {
            const cairo_path_data_t& header = path.data[i];
            for (int k = 1; k < header.header.length; ++k) box.add({path.data[i + k].point.x, path.data[i + k].point.y});
        }
        return !box.empty() && box.minX < box.maxX && box.minY < box.maxY;
    }

    // As cairo prints a double: "%f", below 0.1 with six significant digits, trailing zeros and
    // the point dropped, no minus on zero, whatever the locale's decimal point.
    void number(double value)
    {
        if (!appendFixedPointNumber(value)) appendPrintedNumber(value);
    }

    // Path coordinates are cairo's fixed point (multiples of 1/256): those are written with
    // integers, rounded to six places half to even as printf rounds them, since printing was
    // most of a picture's writing time.
    bool appendFixedPointNumber(double value)
    {
        if (value == 0.0) {
            m_text += '0';
            return true;
        }
        const double scaled = value * 256.0;
        if (!(std::fabs(value) >= 0.1) || !(std::fabs(scaled) < 1e15) || scaled != std::trunc(scaled)) return false;
        const auto units = static_cast<std::uint64_t>(std::fabs(scaled));
        std::uint64_t whole = units / 256;
        const std::uint64_t hundredMillionths = (units % 256) * 390625;  // 1/256 = 0.00390625
        std::uint64_t millionths = hundredMillionths / 100;
        const std::uint64_t rest = hundredMillionths % 100;
        if (rest > 50 || (rest == 50 && (millionths & 1))) ++millionths;
        if (millionths == 1000000) {
            millionths = 0;
            ++whole;
        }
        if (value < 0.0) m_text += '-';
        char digits[24];
        m_text.append(digits, std::to_chars(digits, digits + sizeof digits, whole).ptr);
        if (millionths == 0) return true;
        char fraction[7] = {'0', '0', '0', '0', '0', '0', 0};
        for (int i = 5; i >= 0; --i, millionths /= 10) fraction[i] = static_cast<char>('0' + millionths % 10);
        int length = 6;
        while (fraction[length - 1] == '0') --length;
        m_text += '.';
        m_text.append(fraction, static_cast<std::size_t>(length));
        return true;
    }

    void appendPrintedNumber(double value)
    {
        if (value == 0.0) value = 0.0;
        const std::string& point = m_decimalPoint;
        char buffer[512];
        if (std::fabs(value) >= 0.1) {
            std::snprintf(buffer, sizeof buffer, "%f", value);
        } else {
            std::snprintf(buffer, sizeof buffer, "%.18f", value);
            const char* p = buffer;
            if (*p == '+' || *p == '-') ++p;
            while (*p >= '0' && *p <= '9') ++p;
            if (std::strncmp(p, point.c_str(), point.size()) == 0) p += point.size();
            int zeros = 0;
            while (*p++ == '0') ++zeros;
            const int digits = zeros + 6;
            if (digits < 18) std::snprintf(buffer, sizeof buffer, "%.*f", digits, value);
        }
        std::string text = buffer;
        std::size_t at = 0;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
        if (!point.empty() && text.compare(at, point.size(), point) == 0) {
            text.replace(at, point.size(), ".");
            std::size_t last = text.size();
            while (last > at + 1 && text[last - 1] == '0') --last;
            if (last == at + 1) last = at;
            text.resize(last);
        }
        m_text += text;
    }

    void colour(const char* what, const Paint& paint)
    {
        m_text += what;
        m_text += ":rgb(";
        number(unit(((paint.rgb >> 16) & 0xFF) / 255.0) * 100.0);
        m_text += "%,";
        number(unit(((paint.rgb >> 8) & 0xFF) / 255.0) * 100.0);
        m_text += "%,";
        number(unit((paint.rgb & 0xFF) / 255.0) * 100.0);
        m_text += "%);";
        m_text += what;
        m_text += "-opacity:";
        number(unit(paint.alpha));
        m_text += ';';
    }

    // Round caps and joins, the default miter limit, no dash offset: as the scene is drawn.
    void strokeStyle(const Paint& paint, const std::vector<double>& dashes)
    {
        m_text += "stroke-width:";
        number(lineWidthOf(paint));
        m_text += ";stroke-linecap:round;stroke-linejoin:round;";
        colour("stroke", paint);
        if (!dashes.empty()) {
            m_text += "stroke-dasharray:";
            for (std::size_t i = 0; i < dashes.size(); ++i) {
                number(dashes[i]);
                m_text += i + 1 < dashes.size() ? ',' : ';';
            }
        }
        m_text += "stroke-miterlimit:10;";
    }

    void pathData(const cairo_path_t& path)
    {
        m_text += "\" d=\"";
        for (int i = 0; i < path.num_data; i += path.data[i].header.length) {
            const cairo_path_data_t* data = &path.data[i];
            switch (data->header.type) {
            case CAIRO_PATH_MOVE_TO: m_text += "M "; break;
            case CAIRO_PATH_LINE_TO: m_text += "L "; break;
            case CAIRO_PATH_CURVE_TO: m_text += "C "; break;
            case CAIRO_PATH_CLOSE_PATH: m_text += "Z "; break;
            }
            for (int k = 1; k < data->header.length; ++k) {
                number(data[k].point.x);
                m_text += ' ';
                number(data[k].point.y);
                m_text += ' ';
            }
        }
        m_text += "\"/>\n";
    }

    std::FILE* m_file;
    bool m_ok;
    const std::string m_decimalPoint;
    std::string m_text;
};

// The path traced on `cr` as cairo holds it (merged segments, fixed-point coordinates); the
// path on `cr` is cleared.
struct CopiedPath {
    explicit CopiedPath(cairo_t* cr) : path(cairo_copy_path(cr)) { cairo_new_path(cr); }
    ~CopiedPath() { cairo_path_destroy(path); }
    CopiedPath(const CopiedPath&) = delete;
    CopiedPath& operator=(const CopiedPath&) = delete;
    bool ok() const { return path && path->status == CAIRO_STATUS_SUCCESS; }
    cairo_path_t* path;
};

// Where the page's own elements begin in cairo's SVG document: after its first element, the
// white background. npos when the document is not laid out that way.
std::size_t afterBackground(const std::string& document)
{
    const std::size_t page = document.find("<g id=\"surface");
    if (page == std::string::npos) return std::string::npos;
    const std::size_t pageEnd = document.find('\n', page);
    if (pageEnd == std::string::npos || document.compare(pageEnd + 1, 6, "<rect ") != 0) return std::string::npos;
    const std::size_t backgroundEnd = document.find('\n', pageEnd + 1);
    if (backgroundEnd == std::string::npos || document.compare(backgroundEnd - 2, 2, "/>") != 0)
        return std::string::npos;
    return backgroundEnd + 1;
}

cairo_status_t appendToString(void* closure, const unsigned char* data, unsigned int length)
{
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

bool checkOptions(const RenderOptions& options, std::wstring& error)
{
    if (options.width <= 0 || options.height <= 0 || options.width > kMaxPictureSide ||
        options.height > kMaxPictureSide || options.margin < 0) {
        error = L"Picture size out of range (1.." + std::to_wstring(kMaxPictureSide) + L" each side)";
        return false;
    }
    return true;
}

std::wstring cairoMessage(cairo_status_t status) { return fromUtf8(cairo_status_to_string(status)); }

}  // namespace

namespace {

// Collects the scene record by record; the surface is made and drawn when the picture is finished.
class PictureWriter : public RecordWriter {
public:
    PictureWriter(OutputFormat format, const RenderOptions& options, const std::filesystem::path& path,
                  const PictureBatching& batching)
        : m_format(format), m_options(options), m_path(path), m_batching(batching),
          m_scene(options.view, batching.batchBytes)
    {
    }
    void add(const DrawRecord& part) override { m_scene.add(part, m_options); }
    bool finish(std::wstring& error) override
    {
        if (m_format == OutputFormat::Pdf) return writeVector(error, true);
        if (m_format == OutputFormat::Png) return writePng(error);
        return m_batching.streamSvg ? writeStreamedSvg(error) : writeVector(error, false);
    }

private:
    bool failed(cairo_status_t status, std::wstring& error) const
    {
        return cannotWrite(m_path, cairoMessage(status), error);
    }

    bool lostStrokes(std::wstring& error) const
    {
        return cannotWrite(m_path, L"the picture's temporary file cannot be written or read", error);
    }

    bool writePng(std::wstring& error)
    {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, m_options.width, m_options.height);
        cairo_t* cr = cairo_create(surface);
        const bool complete = drawScene(cr, m_scene, m_options);
        cairo_status_t status = cairo_status(cr);
        cairo_destroy(cr);
        if (!complete) {
            cairo_surface_destroy(surface);
            return lostStrokes(error);
        }
        if (status != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(surface);
            return failed(status, error);
        }
        std::wstring reason;
        const bool written = nvkFileWrite::writePng(surface, m_path.string(), &reason);
        cairo_surface_destroy(surface);
        return written || cannotWrite(m_path, reason, error);
    }

    // SVG, or PDF (one page, texts as text so that readers find them), the whole page through
    // cairo.
    bool writeVector(std::wstring& error, bool pdf)
    {
        nvkFileWrite::ReplacingFile target(m_path.string());
        if (!target.open()) return cannotWrite(m_path, target.reason(), error);
        cairo_surface_t* surface = pdf ? nvkFileWrite::createPdfSurface(target, m_options.width, m_options.height)
                                       : nvkFileWrite::createSvgSurface(target, m_options.width, m_options.height);
        cairo_status_t status = cairo_surface_status(surface);
        bool complete = true;
        if (status == CAIRO_STATUS_SUCCESS) {
            cairo_t* cr = cairo_create(surface);
            complete = drawScene(cr, m_scene, m_options);
            status = cairo_status(cr);
            cairo_destroy(cr);
            cairo_surface_finish(surface);
            if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface);
        }
        cairo_surface_destroy(surface);
        if (!complete) return lostStrokes(error);
        if (status != CAIRO_STATUS_SUCCESS) {
            return target.reason().empty() ? failed(status, error) : cannotWrite(m_path, target.reason(), error);
        }
        return target.commit() || cannotWrite(m_path, target.reason(), error);
    }

    // cairo's SVG surface holds the whole page (its drawing commands, then their text) until
    // it is finished: a building's picture took gigabytes. So cairo writes the document
    // without the strokes, dots and endless lines (header, glyphs of the texts, background,
    // texts), and those are written here between the background and the texts, element by
    // element as cairo would write them, batch by batch straight to the file.
    bool writeStreamedSvg(std::wstring& error)
    {
        const PictureLayout layout(m_scene, m_options);
        std::string frame;
        cairo_surface_t* surface =
            cairo_svg_surface_create_for_stream(appendToString, &frame, m_options.width, m_options.height);
        cairo_status_t status = cairo_surface_status(surface);
        cairo_t* paths = nullptr;  // builds the streamed elements' paths; draws nothing
        if (status == CAIRO_STATUS_SUCCESS) {
            cairo_t* cr = cairo_create(surface);
            paths = cairo_create(surface);
            paintBackground(cr);
            drawLabels(cr, m_scene, layout);
            status = cairo_status(cr);
            cairo_destroy(cr);
            cairo_surface_finish(surface);
            if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface);
        }
        const std::size_t bodyAt = status == CAIRO_STATUS_SUCCESS ? afterBackground(frame) : std::string::npos;
        if (status != CAIRO_STATUS_SUCCESS || bodyAt == std::string::npos) {
            if (paths) cairo_destroy(paths);
            cairo_surface_destroy(surface);
            if (status != CAIRO_STATUS_SUCCESS) return failed(status, error);
            return writeVector(error, false);  // a cairo that lays out its document otherwise
        }

        nvkFileWrite::ReplacingFile target(m_path.string());
        if (!target.open()) {
            cairo_destroy(paths);
            cairo_surface_destroy(surface);
            return cannotWrite(m_path, target.reason(), error);
        }
        std::FILE* out = target.stream();
        bool written = out && std::fwrite(frame.data(), 1, bodyAt, out) == bodyAt;
        SvgElements elements(out);
        bool traced = true;
        const bool complete = written && m_scene.forEachStrokeBatch([&](const StrokeBatch& batch) {
            for (const Stroke& stroke : batch.strokes) {
                traceStroke(paths, layout.fit, batch, stroke);
                CopiedPath path(paths);
                if (!(traced = traced && path.ok())) return;
                const Paint& paint = m_scene.paints[stroke.paint];
                if (stroke.filled) elements.fillAndStroke(paint, layout.dashes[stroke.paint], *path.path);
                else elements.stroke(paint, layout.dashes[stroke.paint], *path.path);
                elements.flush();
            }
        });
        for (const Dot& dot : m_scene.dots) {
            const Paint& paint = m_scene.paints[dot.paint];
            traceDot(paths, layout.fit, dot, paint);
            CopiedPath path(paths);
            if (!(traced = traced && path.ok())) break;
            elements.fill(paint, *path.path);
            elements.flush();
        }
        for (const EndlessLine& line : m_scene.lines) {
            if (!traceEndlessLine(paths, layout.fit, line)) continue;
            CopiedPath path(paths);
            if (!(traced = traced && path.ok())) break;
            elements.stroke(m_scene.paints[line.paint], layout.dashes[line.paint], *path.path);
            elements.flush();
        }
        written = written && elements.flush(true) &&
                  std::fwrite(frame.data() + bodyAt, 1, frame.size() - bodyAt, out) == frame.size() - bodyAt;
        const cairo_status_t pathStatus = cairo_status(paths);
        cairo_destroy(paths);
        cairo_surface_destroy(surface);
        if (written && !complete) return lostStrokes(error);
        if (!traced) return failed(pathStatus == CAIRO_STATUS_SUCCESS ? CAIRO_STATUS_NO_MEMORY : pathStatus, error);
        if (!written || !target.commit()) return cannotWrite(m_path, target.reason(), error);
        return true;
    }

    OutputFormat m_format;
    RenderOptions m_options;
    std::filesystem::path m_path;
    PictureBatching m_batching;
    Scene m_scene;
};

}  // namespace

std::unique_ptr<RecordWriter> makePictureWriter(OutputFormat format, const RenderOptions& options,
                                                const std::filesystem::path& path, std::wstring& error,
                                                const PictureBatching& batching)
{
    if (!checkOptions(options, error)) return nullptr;
    return std::make_unique<PictureWriter>(format, options, path, batching);
}

bool renderRecordToPng(const DrawRecord& record, const RenderOptions& options, const std::filesystem::path& path,
                       std::wstring& error)
{
    return writeWholeRecord(record, makePictureWriter(OutputFormat::Png, options, path, error), error);
}

bool renderRecordToSvg(const DrawRecord& record, const RenderOptions& options, const std::filesystem::path& path,
                       std::wstring& error)
{
    return writeWholeRecord(record, makePictureWriter(OutputFormat::Svg, options, path, error), error);
}
