#include "DrawRecord.h"

#include <algorithm>
#include <cstdlib>
#include <ostream>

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
    return "?";
}

bool DrawTraits::operator==(const DrawTraits& other) const
{
    return colorIndex == other.colorIndex && trueColor == other.trueColor && layerId == other.layerId &&
           linetypeId == other.linetypeId && lineWeight == other.lineWeight &&
           linetypeScale == other.linetypeScale && materialId == other.materialId &&
           selectionMarker == other.selectionMarker && fillType == other.fillType &&
           transparency == other.transparency && thickness == other.thickness;
}

AcGeVector3d ViewportState::viewDirection() const
{
    AcGeVector3d direction = cameraLocation - cameraTarget;
    double length = direction.length();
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

std::vector<std::size_t> DrawRecord::indicesOf(PrimitiveKind kind) const
{
    std::vector<std::size_t> indices;
    for (std::size_t i = 0; i < primitives.size(); ++i)
        if (primitives[i].kind == kind) indices.push_back(i);
    return indices;
}

std::vector<AcGePoint3d> worldPoints(const DrawPrimitive& primitive)
{
    std::vector<AcGePoint3d> points;
    points.reserve(primitive.points.size());
    for (const AcGePoint3d& point : primitive.points) points.push_back(primitive.modelToWorld * point);
    return points;
}

std::size_t meshEdgeCount(Adesk::UInt32 rows, Adesk::UInt32 columns)
{
    if (rows == 0 || columns == 0) return 0;
    return static_cast<std::size_t>(rows) * (columns - 1) + static_cast<std::size_t>(columns) * (rows - 1);
}

std::size_t meshFaceCount(Adesk::UInt32 rows, Adesk::UInt32 columns)
{
    if (rows < 2 || columns < 2) return 0;
    return static_cast<std::size_t>(rows - 1) * (columns - 1);
}

bool parseShellFaces(const Adesk::Int32* faceList, std::size_t faceListSize, std::size_t vertexCount,
                     std::vector<ShellFace>& faces)
{
    faces.clear();
    if (faceListSize > 0 && !faceList) return false;
    std::vector<ShellFace> parsed;
    std::size_t position = 0;
    while (position < faceListSize) {
        Adesk::Int32 count = faceList[position++];
        // INT32_MIN has no positive counterpart; treat it like any oversized count.
        if (count == 0 || count == INT32_MIN) return false;
        std::size_t loopSize = static_cast<std::size_t>(std::abs(count));
        if (loopSize > faceListSize - position) return false;
        std::vector<Adesk::Int32> loop(faceList + position, faceList + position + loopSize);
        position += loopSize;
        for (Adesk::Int32 index : loop)
            if (index < 0 || static_cast<std::size_t>(index) >= vertexCount) return false;
        if (count > 0) {
            parsed.push_back(ShellFace{std::move(loop), {}});
        } else {
            if (parsed.empty()) return false;
            parsed.back().holes.push_back(std::move(loop));
        }
    }
    faces = std::move(parsed);
    return true;
}

std::size_t shellEdgeCount(const std::vector<ShellFace>& faces)
{
    std::size_t edges = 0;
    for (const ShellFace& face : faces) {
        edges += face.outer.size();
        for (const auto& hole : face.holes) edges += hole.size();
    }
    return edges;
}

std::ostream& operator<<(std::ostream& out, PrimitiveKind kind) { return out << primitiveKindName(kind); }

std::ostream& operator<<(std::ostream& out, const DrawTraits& traits)
{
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
        std::string name(primitive.className.begin(), primitive.className.end());
        out << " " << name << " flags " << primitive.drawableFlags << " up to " << primitive.endIndex;
    }
    if (primitive.kind == PrimitiveKind::Circle || primitive.kind == PrimitiveKind::CircularArc)
        out << " centre (" << primitive.centre.x << ", " << primitive.centre.y << ", " << primitive.centre.z
            << ") radius " << primitive.radius << " sweep " << primitive.sweepAngle;
    if (primitive.kind == PrimitiveKind::Mesh) out << " " << primitive.rows << "x" << primitive.columns;
    out << " points [";
    const std::size_t shown = std::min<std::size_t>(primitive.points.size(), 8);
    for (std::size_t i = 0; i < shown; ++i)
        out << (i ? " " : "") << "(" << primitive.points[i].x << ", " << primitive.points[i].y << ", "
            << primitive.points[i].z << ")";
    if (shown < primitive.points.size()) out << " ... " << primitive.points.size() << " in all";
    out << "]";
    if (!primitive.edgeVisibility.empty()) {
        out << " edges ";
        for (std::uint8_t v : primitive.edgeVisibility) out << static_cast<int>(v);
    }
    return out << " traits " << primitive.traits;
}
