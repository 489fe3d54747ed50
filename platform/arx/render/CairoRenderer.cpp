// PNG and SVG pictures of a draw record through cairo (see RecordRenderer.h).
#include "RecordRenderer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include <cairo-svg.h>
#include <cairo.h>

#include "DrawRecord.h"
#include "RecordGeometry.h"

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

struct Stroke {
    std::vector<Point2> points;
    bool closed = false;
    bool filled = false;
    ResolvedStyle style;
    // Holes of a filled face: further closed rings, filled even-odd with the first.
    std::vector<std::vector<Point2>> holes;
};

struct Dot {
    Point2 at;
    ResolvedStyle style;
};

// Xlines and rays: drawn across the whole picture once its extent is known.
struct EndlessLine {
    Point2 origin;
    Point2 direction;
    bool bothWays = true;
    ResolvedStyle style;
};

struct Label {
    Point2 anchor;
    Point2 direction;  // projected unit text direction (world units per world unit)
    Point2 up;         // projected unit up direction
    double em = 0.0;   // font size in world units
    double widthFactor = 1.0;
    double obliqueAngle = 0.0;
    std::string utf8;
    ResolvedStyle style;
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

struct Scene {
    std::vector<Stroke> strokes;
    std::vector<Dot> dots;
    std::vector<EndlessLine> lines;
    std::vector<Label> labels;
    Bounds bounds;
};

void addStroke(Scene& scene, const Projection& projection, const std::vector<AcGePoint3d>& points, bool closed,
               bool filled, const ResolvedStyle& style)
{
    Stroke stroke;
    stroke.closed = closed;
    stroke.filled = filled;
    stroke.style = style;
    // A point that is not a number would put cairo into its error state: such a stroke is
    // left out rather than losing the whole picture.
    for (const AcGePoint3d& p : points) {
        stroke.points.push_back(projection.point(p));
        if (!stroke.points.back().isFinite()) return;
    }
    for (const Point2& p : stroke.points) scene.bounds.add(p);
    if (stroke.points.size() == 1) {
        scene.dots.push_back({stroke.points[0], style});
        return;
    }
    if (!stroke.points.empty()) scene.strokes.push_back(std::move(stroke));
}

// The faces of a shell drawn with the fill type "always": one filled ring per face, its holes
// cut out. Faces with an index outside the vertices are left out.
void addShellFaces(Scene& scene, const Projection& projection, const DrawPrimitive& primitive,
                   const ResolvedStyle& style)
{
    const std::vector<AcGePoint3d> points = worldPoints(primitive);
    const std::vector<Adesk::Int32>& list = primitive.faceList;
    Stroke* face = nullptr;
    std::size_t i = 0;
    while (i < list.size()) {
        const Adesk::Int32 count = list[i++];
        const std::size_t size = static_cast<std::size_t>(count < 0 ? -static_cast<long long>(count) : count);
        if (size > list.size() - i) break;
        std::vector<Point2> ring;
        bool valid = size >= 3;
        for (std::size_t k = 0; k < size; ++k) {
            const Adesk::Int32 index = list[i + k];
            if (index < 0 || static_cast<std::size_t>(index) >= points.size()) {
                valid = false;
                continue;
            }
            ring.push_back(projection.point(points[static_cast<std::size_t>(index)]));
            if (!ring.back().isFinite()) valid = false;
        }
        i += size;
        if (count < 0) {
            if (face && valid) face->holes.push_back(std::move(ring));
            continue;
        }
        face = nullptr;
        if (!valid) continue;
        Stroke stroke;
        stroke.closed = true;
        stroke.filled = true;
        stroke.style = style;
        stroke.points = std::move(ring);
        for (const Point2& p : stroke.points) scene.bounds.add(p);
        scene.strokes.push_back(std::move(stroke));
        face = &scene.strokes.back();
    }
}

void addEdges(Scene& scene, const Projection& projection, const DrawPrimitive& primitive,
              const std::vector<WorldEdge>& edges, const ResolvedStyle& style)
{
    const std::vector<AcGePoint3d> points = worldPoints(primitive);
    for (const WorldEdge& edge : edges) {
        if (edge.visibility == kAcGiInvisible) continue;
        addStroke(scene, projection, {points[edge.from], points[edge.to]}, false, false, style);
    }
}

Scene buildScene(const DrawRecord& record, const RenderOptions& options)
{
    Scene scene;
    const Projection projection(options.view);
    for (std::size_t i = 0; i < record.primitives.size(); ++i) {
        const DrawPrimitive& primitive = record.primitives[i];
        if (primitive.kind == PrimitiveKind::Drawable) continue;
        const ResolvedStyle style = resolveStyle(record, i, options);
        if (!style.visible) continue;
        const bool fill = primitive.traits.fillType == kAcGiFillAlways;
        switch (primitive.kind) {
        case PrimitiveKind::Polyline:
            addStroke(scene, projection, worldPoints(primitive), false, false, style);
            break;
        case PrimitiveKind::Polygon:
            addStroke(scene, projection, worldPoints(primitive), true, fill, style);
            break;
        case PrimitiveKind::Polypoint:
            for (const AcGePoint3d& p : worldPoints(primitive)) {
                const Point2 at = projection.point(p);
                if (!at.isFinite()) continue;
                scene.dots.push_back({at, style});
                scene.bounds.add(at);
            }
            break;
        case PrimitiveKind::Circle:
        case PrimitiveKind::CircularArc: {
            WorldArc arc;
            if (!worldArc(primitive, arc)) break;
            bool closedShape = primitive.kind == PrimitiveKind::Circle ||
                               primitive.arcType != AcGiArcType::kAcGiArcSimple;
            std::vector<AcGePoint3d> points = arc.points;
            if (primitive.kind == PrimitiveKind::CircularArc && primitive.arcType == AcGiArcType::kAcGiArcSector)
                points.push_back(arc.centre);
            addStroke(scene, projection, points, closedShape, closedShape && fill, style);
            break;
        }
        case PrimitiveKind::Mesh:
            addEdges(scene, projection, primitive, edgesSeenFrom(primitive, projection.viewDirection()), style);
            break;
        case PrimitiveKind::Shell:
            if (fill) addShellFaces(scene, projection, primitive, style);
            addEdges(scene, projection, primitive, edgesSeenFrom(primitive, projection.viewDirection()), style);
            break;
        case PrimitiveKind::Xline:
        case PrimitiveKind::Ray: {
            const std::vector<AcGePoint3d> points = worldPoints(primitive);
            EndlessLine line;
            line.origin = projection.point(points[0]);
            Point2 towards = projection.point(points[1]);
            line.direction = {towards.x - line.origin.x, towards.y - line.origin.y};
            line.bothWays = primitive.kind == PrimitiveKind::Xline;
            line.style = style;
            if (!line.origin.isFinite() || !line.direction.isFinite()) break;
            scene.bounds.add(line.origin);
            scene.lines.push_back(line);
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
            label.style = style;
            if (!label.anchor.isFinite() || !std::isfinite(label.em)) break;
            const double length = label.em * kAverageAdvancePerEm * label.widthFactor * primitive.text.size();
            scene.bounds.add(label.anchor);
            scene.bounds.add({label.anchor.x + label.direction.x * length, label.anchor.y + label.direction.y * length});
            scene.bounds.add({label.anchor.x + label.up.x * text.height, label.anchor.y + label.up.y * text.height});
            scene.labels.push_back(std::move(label));
            break;
        }
        case PrimitiveKind::Drawable:
            break;
        }
    }
    return scene;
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
std::vector<double> screenDashes(const ResolvedStyle& style, double pixelsPerUnit)
{
    std::vector<std::pair<bool, double>> parts;
    for (double dash : style.linetype.dashes) {
        if (!std::isfinite(dash)) return {};
        const bool on = dash >= 0.0;
        const double length = std::fabs(dash) * style.linetypeScale * pixelsPerUnit;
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

void setStyle(cairo_t* cr, const ResolvedStyle& style, double pixelsPerUnit = 0.0)
{
    cairo_set_source_rgba(cr, ((style.rgb >> 16) & 0xFF) / 255.0, ((style.rgb >> 8) & 0xFF) / 255.0,
                          (style.rgb & 0xFF) / 255.0, style.alpha);
    cairo_set_line_width(cr, std::max(1.0, style.lineWeightMm * kPixelsPerMm));
    const std::vector<double> dashes = pixelsPerUnit > 0.0 ? screenDashes(style, pixelsPerUnit) : std::vector<double>();
    cairo_set_dash(cr, dashes.data(), static_cast<int>(dashes.size()), 0.0);
}

void drawScene(cairo_t* cr, const Scene& scene, const RenderOptions& options)
{
    cairo_set_source_rgb(cr, 1.0, 1.0, 1.0);
    cairo_paint(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    const Fit fit(scene.bounds, options.width, options.height, options.margin);

    for (const Stroke& stroke : scene.strokes) {
        setStyle(cr, stroke.style, fit.scale());
        Point2 first = fit.map(stroke.points[0]);
        cairo_move_to(cr, first.x, first.y);
        for (std::size_t i = 1; i < stroke.points.size(); ++i) {
            Point2 p = fit.map(stroke.points[i]);
            cairo_line_to(cr, p.x, p.y);
        }
        if (stroke.closed) cairo_close_path(cr);
        for (const std::vector<Point2>& hole : stroke.holes) {
            Point2 start = fit.map(hole[0]);
            cairo_move_to(cr, start.x, start.y);
            for (std::size_t i = 1; i < hole.size(); ++i) {
                Point2 p = fit.map(hole[i]);
                cairo_line_to(cr, p.x, p.y);
            }
            cairo_close_path(cr);
        }
        if (stroke.filled) {
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
            cairo_fill_preserve(cr);
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        }
        cairo_stroke(cr);
    }
    for (const Dot& dot : scene.dots) {
        setStyle(cr, dot.style);
        Point2 p = fit.map(dot.at);
        cairo_arc(cr, p.x, p.y, std::max(1.5, dot.style.lineWeightMm * kPixelsPerMm), 0.0, 2.0 * M_PI);
        cairo_fill(cr);
    }
    for (const EndlessLine& line : scene.lines) {
        const double length = std::hypot(line.direction.x, line.direction.y);
        if (!(length > 0.0)) continue;
        const double reach = fit.endlessLength() / length;
        Point2 from = line.bothWays ? Point2{line.origin.x - line.direction.x * reach,
                                             line.origin.y - line.direction.y * reach}
                                    : line.origin;
        Point2 to{line.origin.x + line.direction.x * reach, line.origin.y + line.direction.y * reach};
        setStyle(cr, line.style, fit.scale());
        Point2 a = fit.map(from), b = fit.map(to);
        cairo_move_to(cr, a.x, a.y);
        cairo_line_to(cr, b.x, b.y);
        cairo_stroke(cr);
    }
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
        setStyle(cr, label.style);
        cairo_translate(cr, anchor.x, anchor.y);
        cairo_transform(cr, &matrix);
        cairo_set_font_size(cr, 1.0);
        cairo_move_to(cr, 0.0, 0.0);
        cairo_show_text(cr, label.utf8.c_str());
        cairo_restore(cr);
    }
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

bool renderRecordToPng(const DrawRecord& record, const RenderOptions& options, const std::filesystem::path& path,
                       std::wstring& error)
{
    if (!checkOptions(options, error)) return false;
    const Scene scene = buildScene(record, options);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, options.width, options.height);
    cairo_t* cr = cairo_create(surface);
    drawScene(cr, scene, options);
    cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    const std::filesystem::path temporary = temporaryPathFor(path);
    if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_write_to_png(surface, temporary.c_str());
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        error = L"Cannot write \"" + path.wstring() + L"\": " + cairoMessage(status);
        return false;
    }
    return commitTemporaryFile(temporary, path, error);
}

bool renderRecordToSvg(const DrawRecord& record, const RenderOptions& options, const std::filesystem::path& path,
                       std::wstring& error)
{
    if (!checkOptions(options, error)) return false;
    const Scene scene = buildScene(record, options);
    const std::filesystem::path temporary = temporaryPathFor(path);
    cairo_surface_t* surface = cairo_svg_surface_create(temporary.c_str(), options.width, options.height);
    cairo_status_t status = cairo_surface_status(surface);
    if (status == CAIRO_STATUS_SUCCESS) {
        cairo_t* cr = cairo_create(surface);
        drawScene(cr, scene, options);
        status = cairo_status(cr);
        cairo_destroy(cr);
        cairo_surface_finish(surface);
        if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface);
    }
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        error = L"Cannot write \"" + path.wstring() + L"\": " + cairoMessage(status);
        return false;
    }
    return commitTemporaryFile(temporary, path, error);
}

bool renderRecord(const DrawRecord& record, OutputFormat format, const RenderOptions& options,
                  const std::filesystem::path& path, std::wstring& error)
{
    switch (format) {
    case OutputFormat::Png: return renderRecordToPng(record, options, path, error);
    case OutputFormat::Svg: return renderRecordToSvg(record, options, path, error);
    case OutputFormat::Dxf: return writeRecordAsDxf(record, options, path, error);
    }
    error = L"Unknown output format";
    return false;
}
