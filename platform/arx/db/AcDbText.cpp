/*
 * Holds a single line of text as a position, a unit normal and a rotation within the plane of that
 * normal, and derives its drawing, extents, transforms and filing from them. The world reading
 * direction is not stored: direction() computes it from normal and rotation, and drawing, extents
 * and transforming all use it. Setters refuse bad values before asking for write access. Angles
 * are kept in radians and turned into degrees only for listing and DXF output.
 */
#include "AcDbText.h"

#include <cmath>
#include <cwchar>

#include "AcDbCurve.h"
#include "AcDbDwgFiler.h"
#include "AcDbDxfFiler.h"
#include "AcDbExtents.h"
#include "AcDbSymbolTableRecord.h"
#include "AcGeMatrix3d.h"
#include "AcGePlane.h"
#include "AcGi.h"
#include "AcRxMembers.h"
#include "FilingVersion.h"
#include "HostLog.h"

ACRX_DXF_DEFINE_MEMBERS(AcDbText, AcDbEntity, 25, 0, 0, TEXT, AcDb)

namespace {

constexpr Adesk::Int32 kTextFilingVersion = 1;
constexpr double kPi = 3.14159265358979323846;
constexpr double kCellWidth = 0.6;

// A null id or a record that cannot be opened gives "Standard", so callers always have a name to
// write. The name is copied before the record is closed.
std::wstring styleName(AcDbObjectId id)
{
    AcDbSymbolTableRecord* record = nullptr;
    if (id.isNull() || acdbOpenObject(record, id, AcDb::kForRead) != Acad::eOk) return L"Standard";
    std::wstring name = record->name();
    record->close();
    return name;
}

}  // namespace

AcDbText::AcDbText() = default;

// Unusable arguments are replaced, not reported: null text becomes empty and a rotation that is
// not finite becomes 0. The declared default height of 0 fails the test below, which leaves the
// member's 2.5 in place.
AcDbText::AcDbText(const AcGePoint3d& position, const wchar_t* text, AcDbObjectId style, double height,
                   double rotation)
    : m_position(position), m_text(text ? text : L""), m_rotation(std::isfinite(rotation) ? rotation : 0.0),
      m_style(style)
{
    if (height > 0 && std::isfinite(height)) m_height = height;
}

Acad::ErrorStatus AcDbText::setPosition(const AcGePoint3d& position)
{
    assertWriteEnabled();
    m_position = position;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbText::setHeight(double height)
{
    // Written as a negated comparison so that NaN, which compares false with everything, is
    // refused too.
    if (!(height > 0) || !std::isfinite(height)) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_height = height;
    return Acad::eOk;
}

wchar_t* AcDbText::textString() const
{
    assertReadEnabled();
    auto* copy = new wchar_t[m_text.size() + 1];
    std::wmemcpy(copy, m_text.c_str(), m_text.size() + 1);
    return copy;
}

Acad::ErrorStatus AcDbText::setTextString(const wchar_t* text)
{
    if (!text) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_text = text;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbText::setRotation(double rotation)
{
    if (!std::isfinite(rotation)) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_rotation = rotation;
    return Acad::eOk;
}

// The normal is stored with unit length, so (0,0,2) becomes (0,0,1); one too short to give a
// direction is refused. The rotation value stays the same but now counts in the new plane, so the
// reading direction can change.
Acad::ErrorStatus AcDbText::setNormal(const AcGeVector3d& normal)
{
    double length = normal.length();
    if (!(length > 1e-12)) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_normal = normal / length;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbText::setWidthFactor(double factor)
{
    if (!(factor > 0) || !std::isfinite(factor)) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_widthFactor = factor;
    return Acad::eOk;
}

// The angle is in radians, so the limit is about 1.4835. The finite test is needed because a NaN
// would pass the comparison.
Acad::ErrorStatus AcDbText::setOblique(double angle)
{
    // Beyond +-85 degrees a text is unreadable; the host refuses it as well.
    if (!std::isfinite(angle) || std::fabs(angle) > 85.0 * kPi / 180.0) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_oblique = angle;
    return Acad::eOk;
}

// Any id is taken, null included; a null style is later listed and written to DXF as "Standard".
Acad::ErrorStatus AcDbText::setTextStyle(AcDbObjectId style)
{
    assertWriteEnabled();
    m_style = style;
    return Acad::eOk;
}

// Builds the unit vector at the rotation angle in the text's plane and carries it into world
// space. With the normal along Z and a rotation of pi/2 the result is (0,1,0).
AcGeVector3d AcDbText::direction() const
{
    return AcGeMatrix3d::planeToWorld(m_normal) * AcGeVector3d(std::cos(m_rotation), std::sin(m_rotation), 0.0);
}

void AcDbText::drawText(AcGiWorldDraw* worldDraw, const std::wstring& text) const
{
    worldDraw->geometry().text(m_position, m_normal, direction(), m_height, m_widthFactor, m_oblique, text.c_str());
}

bool AcDbText::subWorldDraw(AcGiWorldDraw* worldDraw)
{
    drawText(worldDraw, m_text);
    return true;
}

Acad::ErrorStatus AcDbText::subTransformBy(const AcGeMatrix3d& transform)
{
    AcGeVector3d normal;
    double scale = 1.0;
    // Comes before any member is changed, so a refused transform leaves the text untouched.
    Acad::ErrorStatus es = AcDbCurve::mapPlane(transform, m_normal, normal, scale);
    if (es != Acad::eOk) return es;
    // Must be taken while the old normal and rotation are still in place, since direction() reads
    // both. The new rotation is then measured from this vector in the new plane.
    AcGeVector3d newDirection = transform * direction();
    m_position = transform * m_position;
    // Width factor and oblique angle are relative to the height and stay as they are; with a scale
    // of 2 a height of 2.5 becomes 5.
    m_height *= scale;
    m_normal = normal;
    m_rotation = AcDbCurve::angleInPlane(newDirection, normal);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbText::subGetGeomExtents(AcDbExtents& extents) const
{
    // Five characters at height 2.5 and width factor 1 give 0.6 * 2.5 * 5 = 7.5 units. An empty
    // text has no width, so its box shrinks to a line one height long.
    AcGeVector3d along = direction() * (kCellWidth * m_height * m_widthFactor * static_cast<double>(m_text.size()));
    // Normal cross direction points to the upper side of the text: Z cross X gives Y.
    AcGeVector3d up = m_normal.crossProduct(direction()) * m_height;
    extents.addPoint(m_position);
    extents.addPoint(m_position + along);
    extents.addPoint(m_position + up);
    extents.addPoint(m_position + along + up);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbText::subGetOsnapPoints(AcDb::OsnapMode mode, Adesk::LongPtr, const AcGePoint3d&,
                                              const AcGePoint3d&, const AcGeMatrix3d&, AcGePoint3dArray& snapPoints,
                                              AcDbIntArray&) const
{
    // Other snap modes add no point and still return eOk.
    if (mode == AcDb::kOsModeIns) snapPoints.append(m_position);
    return Acad::eOk;
}

Acad::ErrorStatus AcDbText::subGetStretchPoints(AcGePoint3dArray& stretchPoints) const
{
    stretchPoints.append(m_position);
    return Acad::eOk;
}

// All indices are checked before the move, so a bad one leaves the text in place. The only valid
// index is 0, the single point given by subGetStretchPoints; repeating it still moves the text
// once, and an empty list does nothing.
Acad::ErrorStatus AcDbText::subMoveStretchPointsAt(const AcDbIntArray& indices, const AcGeVector3d& offset)
{
    for (int i = 0; i < indices.length(); ++i) {
        if (indices[i] != 0) return Acad::eInvalidInput;
    }
    if (indices.length() > 0) m_position += offset;
    return Acad::eOk;
}

void AcDbText::subList() const
{
    AcDbEntity::subList();
    acutPrintf(L"    Style = \"%ls\"\n", styleName(m_style).c_str());
    acutPrintf(L"    start point, X=%10.4f  Y=%10.4f  Z=%10.4f\n", m_position.x, m_position.y, m_position.z);
    acutPrintf(L"    height %10.4f\n", m_height);
    acutPrintf(L"    text %ls\n", m_text.c_str());
    acutPrintf(L"    rotation angle %8.2f\n", m_rotation * 180.0 / kPi);
    acutPrintf(L"    width scale factor %10.4f\n", m_widthFactor);
}

// The order of the fields is the file format: dwgInFields reads them in exactly this sequence, so
// a change here needs the same change there.
Acad::ErrorStatus AcDbText::dwgOutFields(AcDbDwgFiler* filer) const
{
    Acad::ErrorStatus es = AcDbEntity::dwgOutFields(filer);
    if (es != Acad::eOk) return es;
    filer->writeInt32(kTextFilingVersion);
    filer->writePoint3d(m_position);
    filer->writeDouble(m_height);
    filer->writeString(m_text);
    filer->writeDouble(m_rotation);
    filer->writeVector3d(m_normal);
    filer->writeDouble(m_widthFactor);
    filer->writeDouble(m_oblique);
    filer->writeHardPointerId(AcDbHardPointerId(m_style));
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbText::dwgInFields(AcDbDwgFiler* filer)
{
    Acad::ErrorStatus es = AcDbEntity::dwgInFields(filer);
    if (es != Acad::eOk) return es;
    Adesk::Int32 version = 0;
    if ((es = readFilingVersion(filer, kTextFilingVersion, version)) != Acad::eOk) return es;
    // The text fields are read into locals and assigned only after the checks, so a failed read
    // does not leave them half replaced.
    AcGePoint3d position;
    double height = 0.0, rotation = 0.0, widthFactor = 0.0, oblique = 0.0;
    std::wstring text;
    AcGeVector3d normal;
    AcDbHardPointerId style;
    filer->readPoint3d(&position);
    filer->readDouble(&height);
    filer->readString(text);
    filer->readDouble(&rotation);
    filer->readVector3d(&normal);
    filer->readDouble(&widthFactor);
    filer->readDouble(&oblique);
    filer->readHardPointerId(&style);
    if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
    // Without a positive height and a usable normal the text cannot be placed, so these fail the
    // read. Bad rotation, width factor or oblique values are replaced by defaults below; a width
    // factor of 0, for example, becomes 1.
    if (!(height > 0) || !std::isfinite(height) || !(normal.length() > 1e-12)) return Acad::eDwgCorrupt;
    m_position = position;
    m_height = height;
    m_text = std::move(text);
    m_rotation = std::isfinite(rotation) ? rotation : 0.0;
    m_normal = normal / normal.length();
    m_widthFactor = widthFactor > 0 && std::isfinite(widthFactor) ? widthFactor : 1.0;
    m_oblique = std::isfinite(oblique) ? oblique : 0.0;
    m_style = style;
    return Acad::eOk;
}

void AcDbText::dxfOutTextFields(AcDbDxfFiler* filer) const
{
    // DXF keeps the insertion point in the text's own coordinate system.
    filer->writePoint3d(10, AcGeMatrix3d::worldToPlane(m_normal) * m_position);
    filer->writeDouble(40, m_height);
    filer->writeItem(AcDb::kDxfText, m_text.c_str());
    // Rotation, width factor, oblique angle and normal are written only when they differ from
    // their defaults. Angles go out in degrees, so pi/2 is written as 90.
    if (m_rotation != 0.0) filer->writeDouble(50, m_rotation * 180.0 / kPi);
    if (m_widthFactor != 1.0) filer->writeDouble(41, m_widthFactor);
    if (m_oblique != 0.0) filer->writeDouble(51, m_oblique * 180.0 / kPi);
    // DXF refers to the style by name, where the DWG fields hold its id.
    filer->writeItem(7, styleName(m_style).c_str());
    if (!m_normal.isEqualTo(AcGeVector3d::kZAxis)) filer->writeVector3d(static_cast<AcDb::DxfCode>(210), m_normal);
}

Acad::ErrorStatus AcDbText::dxfOutFields(AcDbDxfFiler* filer) const
{
    Acad::ErrorStatus es = AcDbEntity::dxfOutFields(filer);
    if (es != Acad::eOk) return es;
    filer->writeItem(AcDb::kDxfSubclass, L"AcDbText");
    dxfOutTextFields(filer);
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbText::subGetPlane(AcGePlane& plane, int& planarity) const
{
    plane = AcGePlane(m_position, m_normal);
    planarity = 1;
    return Acad::eOk;
}
