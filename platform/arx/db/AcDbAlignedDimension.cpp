/*
 * Stores three points, a text and a text height, and derives the rest of the dimension from them
 * on demand. geometry() turns the points into line ends and unit directions, and both subWorldDraw
 * and subGetGeomExtents start from it, so drawing and extents follow the same layout.
 * measurement() feeds shownText(), which supplies the drawn and the listed text. The point and
 * height setters and dwgInFields apply the same limits before a value reaches a member. The filing
 * methods must keep one field order between them.
 */
#include "AcDbAlignedDimension.h"

#include <cmath>
#include <cstdio>

#include "AcDbDwgFiler.h"
#include "AcDbExtents.h"
#include "AcGeMatrix3d.h"
#include "AcGi.h"
#include "AcRxMembers.h"
#include "FilingVersion.h"
#include "HostLog.h"
#include "sformat.h"

ACRX_DXF_DEFINE_MEMBERS(AcDbAlignedDimension, AcDbEntity, 25, 0, 0, DIMENSION, AcDb)

namespace {
// Coordinates and heights beyond these are damage, not drawings.
constexpr double kLargest = 1e12;
// Shared by the three point setters and dwgInFields. The comparison is strict, so a coordinate of
// exactly 1e12 is refused, as are NaN and infinity.
bool finitePoint(const AcGePoint3d& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) && std::abs(p.x) < kLargest &&
           std::abs(p.y) < kLargest && std::abs(p.z) < kLargest;
}
}  // namespace

AcDbAlignedDimension::AcDbAlignedDimension() = default;

AcDbAlignedDimension::AcDbAlignedDimension(const AcGePoint3d& xLine1Point, const AcGePoint3d& xLine2Point,
                                           const AcGePoint3d& dimLinePoint, const wchar_t* dimText)
    : m_xLine1(xLine1Point), m_xLine2(xLine2Point), m_dimLine(dimLinePoint), m_text(dimText ? dimText : L"")
{
}

Acad::ErrorStatus AcDbAlignedDimension::setXLine1Point(const AcGePoint3d& point)
{
    // A refused point returns before assertWriteEnabled and the assignment, so the object stays
    // untouched.
    if (!finitePoint(point)) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_xLine1 = point;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbAlignedDimension::setXLine2Point(const AcGePoint3d& point)
{
    if (!finitePoint(point)) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_xLine2 = point;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbAlignedDimension::setDimLinePoint(const AcGePoint3d& point)
{
    if (!finitePoint(point)) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_dimLine = point;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbAlignedDimension::setDimensionText(const wchar_t* text)
{
    assertWriteEnabled();
    // Null counts as an empty text, which switches shownText() back to the measured distance.
    m_text = text ? text : L"";
    return Acad::eOk;
}

Acad::ErrorStatus AcDbAlignedDimension::setTextHeight(double height)
{
    // Written as !(height > 0.0) so that NaN is refused along with zero and negatives; height <=
    // 0.0 would let NaN through.
    if (!(height > 0.0) || !std::isfinite(height) || height > kLargest) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_textHeight = height;
    return Acad::eOk;
}

double AcDbAlignedDimension::measurement() const
{
    assertReadEnabled();
    return m_xLine1.distanceTo(m_xLine2);
}

std::wstring AcDbAlignedDimension::shownText() const
{
    assertReadEnabled();
    if (!m_text.empty()) return m_text;
    // Rounds for display only: a distance of 12.4 shows as "12" while measurement() still returns
    // 12.4.
    return sformat(L"%.0f", measurement());
}

// Worked example: points (0,0,0) and (10,0,0) with the dimension line through (4,3,0) give along
// (1,0,0), offset (0,3,0), start (0,3,0), end (10,3,0), normal (0,0,1) and up (0,1,0).
void AcDbAlignedDimension::geometry(AcGePoint3d& start, AcGePoint3d& end, AcGeVector3d& along, AcGeVector3d& up,
                                    AcGeVector3d& normal) const
{
    along = m_xLine2 - m_xLine1;
    // Coinciding points have no direction, so world X stands in and the later steps still have a
    // unit vector to work with.
    along = along.isZeroLength() ? AcGeVector3d::kXAxis : along.normal();
    AcGeVector3d offset = m_dimLine - m_xLine1;
    // Takes out the part of the offset that runs along the measured line. What is left is
    // perpendicular, so adding it to both points gives a dimension line parallel to that line,
    // wherever along it the third point lies.
    offset -= along * offset.dotProduct(along);
    normal = along.crossProduct(offset);
    // The cross product vanishes when the dimension line lies on the measured line, because the
    // offset is then zero. World Y is needed only when the line itself runs along world Z.
    if (normal.isZeroLength()) {
        AcGeVector3d z = AcGeVector3d::kZAxis - along * along.z;
        normal = z.isZeroLength() ? AcGeVector3d::kYAxis : z;
    }
    normal = normal.normal();
    start = m_xLine1 + offset;
    end = m_xLine2 + offset;
    // With a non-zero offset this points the same way as the offset, from the measured points
    // towards the dimension line.
    up = normal.crossProduct(along).normal();
}

bool AcDbAlignedDimension::subWorldDraw(AcGiWorldDraw* worldDraw)
{
    AcGePoint3d start, end;
    AcGeVector3d along, up, normal;
    geometry(start, end, along, up, normal);
    AcGiGeometry& g = worldDraw->geometry();
    const AcGePoint3d ext1[2] = {m_xLine1, start};
    const AcGePoint3d ext2[2] = {m_xLine2, end};
    const AcGePoint3d line[2] = {start, end};
    g.polyline(2, ext1);
    g.polyline(2, ext2);
    g.polyline(2, line);
    // Half a stroke, drawn to both sides of the line end at 45 degrees. The full length is 2 x
    // 0.35 x sqrt(2), about 0.99 text heights.
    const AcGeVector3d tick = (along + up) * (m_textHeight * 0.35);
    const AcGePoint3d tick1[2] = {start - tick, start + tick};
    const AcGePoint3d tick2[2] = {end - tick, end + tick};
    g.polyline(2, tick1);
    g.polyline(2, tick2);
    // Text never upside down or mirrored: it reads from left to right seen from the side its
    // plane faces (world Z, or the viewer of a plan), on the side away from the measured points.
    AcGeVector3d facing = normal;
    // The tolerance keeps rounding noise in z from deciding the side when the plane is vertical; y
    // decides there instead.
    if (facing.z < -1e-9 || (std::abs(facing.z) <= 1e-9 && facing.y < 0.0)) facing = -facing;
    AcGeVector3d reading = along;
    AcGeVector3d textUp = facing.crossProduct(reading).normal();
    // Reversing both directions turns the text by half a turn within its plane. Reversing only one
    // would mirror it.
    if (textUp.y < -1e-9 || (std::abs(textUp.y) <= 1e-9 && textUp.x > 0.0)) {
        reading = -reading;
        textUp = -textUp;
    }
    const std::wstring text = shownText();
    // An estimate of 0.6 text heights per character, used only to centre the text: four characters
    // at height 2.5 count as 6 units, so the text starts 3 before the middle.
    const double width = 0.6 * m_textHeight * static_cast<double>(text.size());
    const AcGePoint3d middle = start + (end - start) / 2.0;
    // The position is on the baseline and the text rises from it along textUp. If textUp opposes
    // up, the baseline must go a full text height further out to leave the same gap: at height 2.5
    // the lift is 1.25 or -3.75, and both put the text between 1.25 and 3.75 from the line.
    const double lift = textUp.dotProduct(up) >= 0.0 ? 0.5 * m_textHeight : -1.5 * m_textHeight;
    const AcGePoint3d position = middle - reading * (width / 2.0) + textUp * lift;
    g.text(position, facing, reading, m_textHeight, 1.0, 0.0, text.c_str());
    return true;
}

Acad::ErrorStatus AcDbAlignedDimension::subTransformBy(const AcGeMatrix3d& transform)
{
    // Only the points need moving, since the directions are derived from them afresh at each use.
    m_xLine1 = transform * m_xLine1;
    m_xLine2 = transform * m_xLine2;
    m_dimLine = transform * m_dimLine;
    const double scale = transform.scale();
    // Skipping a zero, negative or non-finite scale keeps such a factor from spoiling the height,
    // which must stay positive.
    if (scale > 0.0 && std::isfinite(scale)) m_textHeight *= scale;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbAlignedDimension::subGetGeomExtents(AcDbExtents& extents) const
{
    AcGePoint3d start, end;
    AcGeVector3d along, up, normal;
    geometry(start, end, along, up, normal);
    extents.addPoint(m_xLine1);
    extents.addPoint(m_xLine2);
    extents.addPoint(start);
    extents.addPoint(end);
    // 1.5 text heights is the outer edge of the text: the gap of 0.5 plus the height itself.
    extents.addPoint(start + up * (m_textHeight * 1.5));
    extents.addPoint(end + up * (m_textHeight * 1.5));
    return Acad::eOk;
}

void AcDbAlignedDimension::subList() const
{
    AcDbEntity::subList();
    acutPrintf(L"    linear dimension %ls from X=%10.4f Y=%10.4f Z=%10.4f to X=%10.4f Y=%10.4f Z=%10.4f\n",
               shownText().c_str(), m_xLine1.x, m_xLine1.y, m_xLine1.z, m_xLine2.x, m_xLine2.y, m_xLine2.z);
}

Acad::ErrorStatus AcDbAlignedDimension::dwgOutFields(AcDbDwgFiler* filer) const
{
    Acad::ErrorStatus es = AcDbEntity::dwgOutFields(filer);
    if (es != Acad::eOk) return es;
    // The version comes ahead of the fields so that dwgInFields can check it first. The order
    // below must match the reads there.
    filer->writeInt32(kVersion);
    filer->writePoint3d(m_xLine1);
    filer->writePoint3d(m_xLine2);
    filer->writePoint3d(m_dimLine);
    filer->writeString(m_text);
    filer->writeDouble(m_textHeight);
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbAlignedDimension::dwgInFields(AcDbDwgFiler* filer)
{
    Acad::ErrorStatus es = AcDbEntity::dwgInFields(filer);
    if (es != Acad::eOk) return es;
    Adesk::Int32 version = 0;
    if ((es = readFilingVersion(filer, kVersion, version)) != Acad::eOk) return es;
    // Everything is read into locals and checked before the members change, so a damaged record
    // leaves this class's fields as they were. The base class has already read its own part by
    // then.
    AcGePoint3d p1, p2, p3;
    std::wstring text;
    double height = 0.0;
    filer->readPoint3d(&p1);
    filer->readPoint3d(&p2);
    filer->readPoint3d(&p3);
    filer->readString(text);
    filer->readDouble(&height);
    if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
    if (!finitePoint(p1) || !finitePoint(p2) || !finitePoint(p3) || !(height > 0.0) || !std::isfinite(height) ||
        height > kLargest)
        return Acad::eFilerError;
    m_xLine1 = p1;
    m_xLine2 = p2;
    m_dimLine = p3;
    m_text = text;
    m_textHeight = height;
    return Acad::eOk;
}
