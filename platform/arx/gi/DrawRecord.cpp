/*
 * Answers questions about recorded draw primitives: how many there are of a kind, where their
 * points lie in the world, and how many edges or faces a mesh or shell has. It also decodes shell
 * face lists, finds the first difference between two records and prints primitives for
 * diagnostics. A comparison runs from the record's settings down to its primitives, then to their
 * fields and single numbers, and the first mismatch is passed back up as text. The functions share
 * no state and leave the records they are given unchanged.
 */
#include "DrawRecord.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ostream>

// The names are string literals, so the pointer stays valid for the whole run. They also appear in
// the difference messages and the stream output, so changing one changes those texts.
const char* primitiveKindName(PrimitiveKind kind)
{
    switch (kind) {
    case PrimitiveKind::Polyline: return "polyline";
    case PrimitiveKind::Polypoint: return "polypoint";
    case PrimitiveKind::Polygon: return "polygon";
    case PrimitiveKind::Circle: return "circle";
    case PrimitiveKind::CircularArc: return "circularArc";
    case PrimitiveKind::Mesh: return "mesh";
    case PrimitiveKind::Shell: return "shell";
    case PrimitiveKind::Text: return "text";
    case PrimitiveKind::Xline: return "xline";
    case PrimitiveKind::Ray: return "ray";
    case PrimitiveKind::Drawable: return "drawable";
    }
    // Reached only when the kind holds a value outside the cases above; callers still get a
    // printable string, not null.
    return "?";
}

// Scale and thickness are compared with plain equality here, and primitiveDifference relies on
// this operator even when it is given a tolerance.
bool DrawTraits::operator==(const DrawTraits& other) const
{
    return colorIndex == other.colorIndex && trueColor == other.trueColor && layerId == other.layerId &&
           linetypeId == other.linetypeId && lineWeight == other.lineWeight &&
           linetypeScale == other.linetypeScale && materialId == other.materialId &&
           selectionMarker == other.selectionMarker && fillType == other.fillType &&
           transparency == other.transparency && thickness == other.thickness;
}

// Unit vector from the target towards the camera, not the way the camera looks: a camera at (0, 0,
// 5) with its target at the origin gives (0, 0, 1).
AcGeVector3d ViewportState::viewDirection() const
{
    AcGeVector3d direction = cameraLocation - cameraTarget;
    double length = direction.length();
    // When camera and target coincide there is no direction to normalise; +Z stands in, which also
    // avoids dividing by zero.
    if (length <= 1e-300) return AcGeVector3d(0.0, 0.0, 1.0);
    return direction / length;
}

std::size_t DrawRecord::count(PrimitiveKind kind) const
{
    std::size_t n = 0;
    for (const DrawPrimitive& primitive : primitives)
        if (primitive.kind == kind) ++n;
    return n;
}

// The indices come out in ascending order and refer to positions in primitives, so inserting or
// removing a primitive makes them stale.
std::vector<std::size_t> DrawRecord::indicesOf(PrimitiveKind kind) const
{
    std::vector<std::size_t> indices;
    for (std::size_t i = 0; i < primitives.size(); ++i)
        if (primitives[i].kind == kind) indices.push_back(i);
    return indices;
}

// Applies modelToWorld to the points only; centre, radius and normals stay as recorded, so a
// caller that needs those in world space must transform them itself.
std::vector<AcGePoint3d> worldPoints(const DrawPrimitive& primitive)
{
    std::vector<AcGePoint3d> points;
    points.reserve(primitive.points.size());
    for (const AcGePoint3d& point : primitive.points) points.push_back(primitive.modelToWorld * point);
    return points;
}

std::size_t meshEdgeCount(Adesk::UInt32 rows, Adesk::UInt32 columns)
{
    // The counts are unsigned, so 0 - 1 below would wrap to a huge number; an empty grid has to
    // leave first.
    if (rows == 0 || columns == 0) return 0;
    // Edges along the rows plus edges along the columns: 3 rows by 4 columns give 3 * 3 + 4 * 2 =
    // 17. A single row of 4 gives 3 + 0 = 3.
    return static_cast<std::size_t>(rows) * (columns - 1) + static_cast<std::size_t>(columns) * (rows - 1);
}

std::size_t meshFaceCount(Adesk::UInt32 rows, Adesk::UInt32 columns)
{
    // A cell needs two rows and two columns. This also keeps the unsigned subtractions from
    // wrapping; 3 by 4 gives 2 * 3 = 6 faces.
    if (rows < 2 || columns < 2) return 0;
    return static_cast<std::size_t>(rows - 1) * (columns - 1);
}

// The list is a run of loops, each a count followed by that many zero-based vertex indices. A
// positive count starts a face, a negative one adds a hole to the latest face: {4, 0, 1, 2, 3, -3,
// 4, 5, 6} with 7 vertices yields one face with four outer vertices and one hole of three. An
// empty list succeeds with no faces.
bool parseShellFaces(const Adesk::Int32* faceList, std::size_t faceListSize, std::size_t vertexCount,
                     std::vector<ShellFace>& faces)
{
    // Cleared before the first check and filled only at the end, so a false return leaves the
    // caller with no faces, not a partial list.
    faces.clear();
    if (faceListSize > 0 && !faceList) return false;
    std::vector<ShellFace> parsed;
    std::size_t position = 0;
    while (position < faceListSize) {
        Adesk::Int32 count = faceList[position++];
        // INT32_MIN has no positive counterpart; treat it like any oversized count.
        if (count == 0 || count == INT32_MIN) return false;
        std::size_t loopSize = static_cast<std::size_t>(std::abs(count));
        // Compares with what remains instead of adding to position, so the sum cannot overflow.
        // position never exceeds faceListSize here, so the subtraction does not wrap. With a list
        // of size 3, a leading count of 5 meets 2 remaining entries and is refused.
        if (loopSize > faceListSize - position) return false;
        std::vector<Adesk::Int32> loop(faceList + position, faceList + position + loopSize);
        position += loopSize;
        for (Adesk::Int32 index : loop)
            if (index < 0 || static_cast<std::size_t>(index) >= vertexCount) return false;
        if (count > 0) {
            parsed.push_back(ShellFace{std::move(loop), {}});
        } else {
            // A hole needs an outer loop before it, so a list that opens with a negative count is
            // refused; back() on an empty vector would be undefined.
            if (parsed.empty()) return false;
            parsed.back().holes.push_back(std::move(loop));
        }
    }
    faces = std::move(parsed);
    return true;
}

// A closed loop has as many edges as vertices. Edges are not matched between faces, so two quads
// sharing a side count 8, not 7.
std::size_t shellEdgeCount(const std::vector<ShellFace>& faces)
{
    std::size_t edges = 0;
    for (const ShellFace& face : faces) {
        edges += face.outer.size();
        for (const auto& hole : face.holes) edges += hole.size();
    }
    return edges;
}

namespace {

// Exact when tolerance is 0; else two numbers are alike within tolerance times the larger
// magnitude (at least 1), so a point transformed in place and one computed afresh agree.
bool near(double a, double b, double tolerance)
{
    // Settles exact comparison, and lets equal infinities pass, whose difference would be NaN. A
    // NaN is unlike everything, itself included.
    if (a == b) return true;
    if (tolerance <= 0.0) return false;
    // With tolerance 1e-9, values around 1000000 may differ by about 0.001, while values below 1
    // in magnitude may differ by 1e-9.
    return std::fabs(a - b) <= tolerance * std::max({1.0, std::fabs(a), std::fabs(b)});
}

// Each coordinate is judged by itself, not the distance between the points. Without a tolerance
// argument the comparison is exact.
bool samePoint(const AcGePoint3d& a, const AcGePoint3d& b, double tolerance = 0.0)
{
    return near(a.x, b.x, tolerance) && near(a.y, b.y, tolerance) && near(a.z, b.z, tolerance);
}
bool sameVector(const AcGeVector3d& a, const AcGeVector3d& b, double tolerance = 0.0)
{
    return near(a.x, b.x, tolerance) && near(a.y, b.y, tolerance) && near(a.z, b.z, tolerance);
}

bool samePoints(const std::vector<AcGePoint3d>& a, const std::vector<AcGePoint3d>& b, double tolerance)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!samePoint(a[i], b[i], tolerance)) return false;
    return true;
}

bool sameVectors(const std::vector<AcGeVector3d>& a, const std::vector<AcGeVector3d>& b, double tolerance)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!sameVector(a[i], b[i], tolerance)) return false;
    return true;
}

bool sameMatrix(const AcGeMatrix3d& a, const AcGeMatrix3d& b, double tolerance)
{
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            if (!near(a(row, column), b(row, column), tolerance)) return false;
    return true;
}

// The name of the first field in which two primitives differ, or null. With a tolerance the
// drawable's address is not compared: a record kept from an earlier draw names the object
// that drew then.
const char* primitiveDifference(const DrawPrimitive& a, const DrawPrimitive& b, double tol)
{
    // The tests after this one run whatever the kind is, so fields a kind makes no use of must
    // match too. Their order decides which name is reported when several fields differ, and a new
    // field goes unnoticed until it is tested here.
    if (a.kind != b.kind) return "kind";
    if (a.traits != b.traits) return "traits";
    if (!sameMatrix(a.modelToWorld, b.modelToWorld, tol)) return "modelToWorld";
    if (a.transformDepth != b.transformDepth) return "transformDepth";
    if (a.nestingDepth != b.nestingDepth) return "nestingDepth";
    if (a.parent != b.parent) return "parent";
    if (a.fromViewportDraw != b.fromViewportDraw) return "fromViewportDraw";
    if (!samePoints(a.points, b.points, tol)) return "points";
    if (!sameVector(a.normal, b.normal, tol) || a.hasNormal != b.hasNormal) return "normal";
    if (a.subEntityMarker != b.subEntityMarker) return "subEntityMarker";
    if (!sameVectors(a.pointNormals, b.pointNormals, tol)) return "pointNormals";
    if (a.pointMarkers != b.pointMarkers) return "pointMarkers";
    if (!samePoint(a.centre, b.centre, tol)) return "centre";
    if (!near(a.radius, b.radius, tol)) return "radius";
    if (!sameVector(a.startVector, b.startVector, tol) || !near(a.sweepAngle, b.sweepAngle, tol)) return "arc";
    if (a.arcType != b.arcType || a.threePointForm != b.threePointForm) return "arcType";
    if (a.rows != b.rows || a.columns != b.columns) return "rows/columns";
    if (a.faceList != b.faceList) return "faceList";
    if (a.edgeVisibility != b.edgeVisibility) return "edgeVisibility";
    if (a.edgeColors != b.edgeColors) return "edgeColors";
    if (a.edgeMarkers != b.edgeMarkers) return "edgeMarkers";
    if (a.faceColors != b.faceColors) return "faceColors";
    if (!sameVectors(a.faceNormals, b.faceNormals, tol)) return "faceNormals";
    if (a.faceVisibility != b.faceVisibility) return "faceVisibility";
    if (!sameVectors(a.vertexNormals, b.vertexNormals, tol)) return "vertexNormals";
    if (a.autoGenerateNormals != b.autoGenerateNormals) return "autoGenerateNormals";
    if (!sameVector(a.direction, b.direction, tol) || !near(a.height, b.height, tol) ||
        !near(a.widthFactor, b.widthFactor, tol) || !near(a.obliqueAngle, b.obliqueAngle, tol) || a.text != b.text)
        return "text";
    // Several fields share this one name. endIndex is compared as a plain number, so both records
    // must count their primitives from the same start.
    if (a.className != b.className || a.drawableFlags != b.drawableFlags || a.worldDrawResult != b.worldDrawResult ||
        a.viewportDrawCalled != b.viewportDrawCalled || a.endIndex != b.endIndex ||
        (tol <= 0.0 && a.drawable != b.drawable))
        return "drawable";
    return nullptr;
}

}  // namespace

std::string firstDifference(const DrawRecord& a, const DrawRecord& b) { return firstDifferenceWithin(a, b, 0.0); }

// Returns an empty string when the records agree, otherwise a text for the first difference met.
// Settings come before primitives.
std::string firstDifferenceWithin(const DrawRecord& a, const DrawRecord& b, double tolerance)
{
    if (a.regenType != b.regenType) return "regenType";
    if (a.plotGeneration != b.plotGeneration) return "plotGeneration";
    const ViewportState& va = a.viewport;
    const ViewportState& vb = b.viewport;
    // No tolerance is passed on here: the camera must match exactly even in a tolerant comparison.
    if (!samePoint(va.cameraLocation, vb.cameraLocation) || !samePoint(va.cameraTarget, vb.cameraTarget) ||
        !sameVector(va.upVector, vb.upVector) ||
        va.perspective != vb.perspective || va.clipFront != vb.clipFront || va.clipBack != vb.clipBack ||
        va.frontClip != vb.frontClip || va.backClip != vb.backClip)
        return "viewport";
    // Equal counts are settled first because the loop below indexes b by the size of a.
    if (a.primitives.size() != b.primitives.size())
        return "primitive count " + std::to_string(a.primitives.size()) + " vs " + std::to_string(b.primitives.size());
    // Stops at the first primitive that differs, giving for example "primitive 2 (circle):
    // radius".
    for (std::size_t i = 0; i < a.primitives.size(); ++i)
        if (const char* field = primitiveDifference(a.primitives[i], b.primitives[i], tolerance))
            return "primitive " + std::to_string(i) + " (" + primitiveKindName(a.primitives[i].kind) + "): " + field;
    // What a draw asked on its way is no part of the picture: a replay of kept graphics asks
    // less than the draw that made them.
    if (tolerance <= 0.0) {
        if (a.deviationQueries.size() != b.deviationQueries.size()) return "deviation query count";
        for (std::size_t i = 0; i < a.deviationQueries.size(); ++i) {
            const DeviationQuery& qa = a.deviationQueries[i];
            const DeviationQuery& qb = b.deviationQueries[i];
            if (qa.type != qb.type || !samePoint(qa.point, qb.point) || qa.answer != qb.answer)
                return "deviation query " + std::to_string(i);
        }
    }
    if (a.rejectedCalls != b.rejectedCalls) return "rejected calls";
    if (a.unmatchedPops != b.unmatchedPops || a.unpoppedTransforms != b.unpoppedTransforms) return "transform pops";
    return {};
}

std::ostream& operator<<(std::ostream& out, PrimitiveKind kind) { return out << primitiveKindName(kind); }

std::ostream& operator<<(std::ostream& out, const DrawTraits& traits)
{
    // std::hex stays in force on the stream, so each hexadecimal value is followed by std::dec;
    // otherwise later numbers would print in hexadecimal too.
    out << "{color " << traits.colorIndex << ", trueColor 0x" << std::hex << traits.trueColor.color() << std::dec
        << ", layer " << traits.layerId.asOldId() << ", linetype " << traits.linetypeId.asOldId() << ", lineWeight "
        << static_cast<int>(traits.lineWeight) << ", material " << traits.materialId.asOldId() << ", marker "
        << traits.selectionMarker << ", fill " << static_cast<int>(traits.fillType) << ", transparency 0x"
        << std::hex << traits.transparency.serializeOut() << std::dec << "}";
    return out;
}

std::ostream& operator<<(std::ostream& out, const DrawPrimitive& primitive)
{
    out << primitive.kind << " depth " << primitive.nestingDepth << " transforms " << primitive.transformDepth;
    if (primitive.kind == PrimitiveKind::Drawable) {
        // Copies the name element by element without any encoding conversion, which suits plain
        // ASCII class names.
        std::string name(primitive.className.begin(), primitive.className.end());
        out << " " << name << " flags " << primitive.drawableFlags << " up to " << primitive.endIndex;
    }
    if (primitive.kind == PrimitiveKind::Circle || primitive.kind == PrimitiveKind::CircularArc)
        out << " centre (" << primitive.centre.x << ", " << primitive.centre.y << ", " << primitive.centre.z
            << ") radius " << primitive.radius << " sweep " << primitive.sweepAngle;
    if (primitive.kind == PrimitiveKind::Mesh) out << " " << primitive.rows << "x" << primitive.columns;
    out << " points [";
    // At most eight points are written out; with 12 points the list ends in "... 12 in all".
    const std::size_t shown = std::min<std::size_t>(primitive.points.size(), 8);
    for (std::size_t i = 0; i < shown; ++i)
        out << (i ? " " : "") << "(" << primitive.points[i].x << ", " << primitive.points[i].y << ", "
            << primitive.points[i].z << ")";
    if (shown < primitive.points.size()) out << " ... " << primitive.points.size() << " in all";
    out << "]";
    if (!primitive.edgeVisibility.empty()) {
        out << " edges ";
        // The cast prints numbers, since a std::uint8_t would normally be streamed as a character.
        // Values follow each other without separators: 1, 0, 1 appears as 101.
        for (std::uint8_t v : primitive.edgeVisibility) out << static_cast<int>(v);
    }
    return out << " traits " << primitive.traits;
}
