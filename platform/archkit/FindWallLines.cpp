/*
 * Fetches the LINE entities in the horizontal plane through start once and walks that list twice:
 * first for the line with the given ends, then for its closest parallel partner, whose middle
 * becomes the reference point.
 */
#include "FindWallLines.h"

#include "AcGePlane.h"
#include "Archkit.h"

AcDbObjectId FindWallLines(const AcGePoint3d& start, const AcGePoint3d& end, const AcGePoint3d& pick,
                           const std::vector<std::wstring>& layers, AcGePoint3d& referencePoint, int)
{
    if (start.isEqualTo(end)) return AcDbObjectId::kNull;
    std::vector<ArchLine> lines;
    Archkit::getLineSetInPlane(AcGePlane(start, AcGeVector3d::kZAxis), {{{L"LINE"}, layers}}, {}, lines);
    AcDbObjectId wall;
    for (const ArchLine& line : lines) {
        const bool same = (line.start.isEqualTo(start) && line.end.isEqualTo(end)) ||
                          (line.start.isEqualTo(end) && line.end.isEqualTo(start));
        if (same) {
            wall = line.entityId;
            break;
        }
    }
    if (wall.isNull()) return wall;
    const AcGeVector3d direction = (end - start).normal();
    double nearest = Archkit::kMaxWallThickness;
    referencePoint = pick;
    for (const ArchLine& line : lines) {
        if (line.entityId == wall) continue;
        const AcGeVector3d along = line.end - line.start;
        if (along.length() <= 0.0 || !along.normal().isParallelTo(direction)) continue;
        const AcGeVector3d offset = line.start - start;
        // Taking away the part along the wall leaves the perpendicular distance: offset
        // (-240,-240,0) with direction (1,0,0) leaves (0,-240,0), so 240.
        const double distance = (offset - direction * offset.dotProduct(direction)).length();
        // Collinear pieces, at distance 0, are no opposite face. At equal distances the later line
        // wins.
        if (distance <= Archkit::kOnLineTolerance || distance > nearest) continue;
        nearest = distance;
        referencePoint = line.start + along * 0.5;
    }
    return wall;
}
