/*
 * Turns drawables into line segments in client coordinates and paints them. regenerate records the
 * drawables, has collectLines break each primitive into polylines, projects these on a screen
 * plane, fits them to the client area and stores them in m_segments. OnPaint only replays that
 * list, so an added drawable appears after the next zoomExtents or onModified, and the fit is to
 * the client size at that moment.
 */
#include "CGsPreviewCtrl.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "AcGiDrawRecorder.h"
#include "CDC.h"

BEGIN_MESSAGE_MAP(CGsPreviewCtrl, CStatic)
    ON_WM_PAINT()
END_MESSAGE_MAP()

CGsPreviewCtrl::CGsPreviewCtrl() = default;

CGsPreviewCtrl::~CGsPreviewCtrl()
{
    clearDrawables();
}

bool CGsPreviewCtrl::init(bool withInstance)
{
    (void)withInstance;
    m_initialized = true;
    return true;
}

void CGsPreviewCtrl::addDrawable(AcGiDrawable* drawable)
{
    // A drawable added twice is held once, otherwise its geometry would be recorded twice.
    if (drawable && std::find(m_drawables.begin(), m_drawables.end(), drawable) == m_drawables.end())
        m_drawables.push_back(drawable);
}

void CGsPreviewCtrl::clearDrawables()
{
    m_drawables.clear();
    m_record = DrawRecord();
    m_segments.clear();
}

void CGsPreviewCtrl::zoomExtents(const AcGeVector3d& viewDirection)
{
    // A vector of no length gives no direction; the last one stays in use.
    if (viewDirection.length() > 1e-12) m_direction = viewDirection;
    regenerate();
}

void CGsPreviewCtrl::onModified()
{
    regenerate();
}

namespace {
// The polylines of one primitive in world coordinates.
void collectLines(const DrawPrimitive& p, std::vector<std::vector<AcGePoint3d>>& lines)
{
    const std::vector<AcGePoint3d> points = worldPoints(p);
    switch (p.kind) {
    case PrimitiveKind::Polyline: lines.push_back(points); break;
    case PrimitiveKind::Polygon: {
        std::vector<AcGePoint3d> closed = points;
        if (!closed.empty()) closed.push_back(closed.front());
        lines.push_back(closed);
        break;
    }
    case PrimitiveKind::Circle:
    case PrimitiveKind::CircularArc: {
        const bool circle = p.kind == PrimitiveKind::Circle;
        // A circle has no start point, so any vector perpendicular to its normal will do; an arc
        // has to begin at its own startVector.
        AcGeVector3d x = circle ? p.normal.perpVector() : p.startVector;
        if (x.length() < 1e-12) break;
        x = x.normal() * p.radius;
        // y has the length of x and completes the plane, so the sweep turns counterclockwise about
        // the normal: with normal (0, 0, 1) and x (5, 0, 0), y is (0, 5, 0).
        const AcGeVector3d y = p.normal.normal().crossProduct(x);
        const double sweep = circle ? 2 * M_PI : p.sweepAngle;
        std::vector<AcGePoint3d> arc;
        // 33 points make 32 chords, 11.25 degrees each for a circle, whose last point falls on the
        // first and closes it. The points are computed in model coordinates, so each is
        // transformed here.
        for (int i = 0; i <= 32; ++i) {
            const double a = sweep * i / 32;
            arc.push_back((p.centre + x * std::cos(a) + y * std::sin(a)).transformBy(p.modelToWorld));
        }
        lines.push_back(arc);
        break;
    }
    case PrimitiveKind::Shell: {
        std::vector<ShellFace> faces;
        // A face list that does not parse drops the whole shell.
        if (!parseShellFaces(p.faceList.data(), p.faceList.size(), points.size(), faces)) break;
        for (const ShellFace& face : faces) {
            std::vector<AcGePoint3d> loop;
            for (Adesk::Int32 i : face.outer) loop.push_back(points[static_cast<std::size_t>(i)]);
            if (!loop.empty()) loop.push_back(loop.front());
            lines.push_back(loop);
        }
        break;
    }
    // Mesh points lie row by row. With 3 rows of 4 columns, row 1 takes points 4 to 7 and column 1
    // takes points 1, 5 and 9, which gives 7 lines in all.
    case PrimitiveKind::Mesh:
        for (Adesk::UInt32 r = 0; r < p.rows; ++r)
            lines.emplace_back(points.begin() + r * p.columns, points.begin() + (r + 1) * p.columns);
        for (Adesk::UInt32 c = 0; c < p.columns; ++c) {
            std::vector<AcGePoint3d> column;
            for (Adesk::UInt32 r = 0; r < p.rows; ++r) column.push_back(points[r * p.columns + c]);
            lines.push_back(column);
        }
        break;
    default: break;
    }
}
}  // namespace

void CGsPreviewCtrl::regenerate()
{
    m_segments.clear();
    AcGiDrawRecorder recorder;
    for (AcGiDrawable* drawable : m_drawables) recorder.drawEntity(drawable);
    m_record = recorder.record();
    std::vector<std::vector<AcGePoint3d>> lines;
    for (const DrawPrimitive& p : m_record.primitives) collectLines(p, lines);
    // Screen axes: right = view direction x world Z (or X when looking straight down), up
    // completes the right-handed frame.
    const AcGeVector3d view = m_direction.normal();
    AcGeVector3d right = view.crossProduct(AcGeVector3d(0, 0, 1));
    if (right.length() < 1e-9) right = AcGeVector3d(1, 0, 0);
    right = right.normal();
    // Looking straight down, view (0, 0, -1) and right (1, 0, 0) give up (0, 1, 0), the usual plan
    // view.
    const AcGeVector3d up = right.crossProduct(view).normal();
    // The bounds start inverted so that the first point replaces them all; minX still above maxX
    // later means there was no point.
    double minX = DBL_MAX, minY = DBL_MAX, maxX = -DBL_MAX, maxY = -DBL_MAX;
    std::vector<std::vector<std::pair<double, double>>> flat;
    for (const auto& line : lines) {
        std::vector<std::pair<double, double>> f;
        for (const AcGePoint3d& pt : line) {
            const AcGeVector3d v = pt.asVector();
            const double sx = v.dotProduct(right), sy = v.dotProduct(up);
            minX = std::min(minX, sx), maxX = std::max(maxX, sx), minY = std::min(minY, sy), maxY = std::max(maxY, sy);
            f.emplace_back(sx, sy);
        }
        flat.push_back(f);
    }
    // m_segments was emptied above, so the repaint wipes the old picture.
    if (flat.empty() || minX > maxX) {
        if (m_hWnd) Invalidate();
        return;
    }
    CRect client(0, 0, 100, 100);
    if (m_hWnd) GetClientRect(&client);
    const int margin = 4;
    // The lower limit avoids a division by zero when the view is flat, as for a single horizontal
    // line.
    const double w = std::max(maxX - minX, 1e-9), h = std::max(maxY - minY, 1e-9);
    // The smaller ratio makes both directions fit. Extents of 200 by 50 in a 100 by 100 client
    // give 92 / 200 = 0.46 and 92 / 50 = 1.84, so 0.46 is used; the height becomes 23 and offY
    // 38.5.
    const double scale = std::min((client.Width() - 2 * margin) / w, (client.Height() - 2 * margin) / h);
    const double offX = client.left + (client.Width() - w * scale) / 2, offY = client.top + (client.Height() - h * scale) / 2;
    auto toScreen = [&](const std::pair<double, double>& q) {
        // Client y grows downwards, so it is measured from maxY.
        return POINT{static_cast<LONG>(std::lround(offX + (q.first - minX) * scale)),
                     static_cast<LONG>(std::lround(offY + (maxY - q.second) * scale))};
    };
    for (const auto& f : flat)
        for (std::size_t i = 1; i < f.size(); ++i) m_segments.emplace_back(toScreen(f[i - 1]), toScreen(f[i]));
    if (m_hWnd) Invalidate();
}

void CGsPreviewCtrl::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, RGB(255, 255, 255));
    for (const auto& [from, to] : m_segments) {
        dc.MoveTo(from);
        dc.LineTo(to);
    }
}
