/*
 * Draws, measures, transforms and files a text label with a frame and a leader. One helper derives
 * the frame's half sizes from the text, the height and the frame settings, and both drawing and
 * extents call it, so they work from the same size. The plane of the label comes from the stored
 * normal and direction, which transforming and reading keep at unit length because offsets are
 * multiplied straight onto them. The size setters and the file reader check their values before
 * they change a member, so a refused value leaves the label's own fields as they were.
 */
#include "NvkPosNr.h"

#include <algorithm>
#include <cmath>

#include "AcDbDwgFiler.h"
#include "AcDbExtents.h"
#include "AcGeMatrix3d.h"
#include "AcGi.h"
#include "AcRxMembers.h"
#include "FilingVersion.h"
#include "HostLog.h"

ACRX_DXF_DEFINE_MEMBERS(NvkPosNr, AcDbEntity, 25, 0, 1, NvkPosNr, Solidbase)

namespace {
constexpr double kLargest = 1e12;
constexpr double kCellWidth = 0.6;  // text width per character, in text heights
// The sign is not looked at, so callers that need a positive or non-negative value test that
// separately. NaN and infinity fail, as does 1e12 itself.
bool saneValue(double value) { return std::isfinite(value) && std::abs(value) < kLargest; }
bool finitePoint(const AcGePoint3d& p) { return saneValue(p.x) && saneValue(p.y) && saneValue(p.z); }
}  // namespace

void NvkPosNr::setText(const std::wstring& text) { assertWriteEnabled(); m_text = text; }
void NvkPosNr::setTextStyle(AcDbObjectId style) { assertWriteEnabled(); m_style = style; }
void NvkPosNr::setPosition(const AcGePoint3d& position) { assertWriteEnabled(); m_position = position; }
void NvkPosNr::setAlignmentPoint(const AcGePoint3d& point) { assertWriteEnabled(); m_alignment = point; }
void NvkPosNr::setAimPoint(const AcGePoint3d& point) { assertWriteEnabled(); m_aim = point; }
void NvkPosNr::setFrameKind(int kind) { assertWriteEnabled(); m_frameKind = kind; }
void NvkPosNr::setFrameColor(int colorIndex) { assertWriteEnabled(); m_frameColor = colorIndex; }
void NvkPosNr::setLeaderColor(int colorIndex) { assertWriteEnabled(); m_leaderColor = colorIndex; }
void NvkPosNr::setFrameLinetype(const std::wstring& name) { assertWriteEnabled(); m_frameLinetype = name; }
void NvkPosNr::setLeaderLinetype(const std::wstring& name) { assertWriteEnabled(); m_leaderLinetype = name; }

Acad::ErrorStatus NvkPosNr::setHeight(double height)
{
    // Written as a negated comparison so that NaN, for which every comparison is false, is refused
    // too. The test comes before the write check, so a refused call does not touch the object.
    if (!(height > 0.0) || !saneValue(height)) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_height = height;
    return Acad::eOk;
}

Acad::ErrorStatus NvkPosNr::setFrameSize(double factor, double width, double height)
{
    // All three values must pass before one is stored, so the frame never ends up with a mix of
    // old and new sizes. A factor of 0 is valid and switches to the explicit width and height.
    if (!(factor >= 0.0) || !(width >= 0.0) || !(height >= 0.0) || !saneValue(factor) || !saneValue(width) ||
        !saneValue(height))
        return Acad::eInvalidInput;
    assertWriteEnabled();
    m_frameFactor = factor;
    m_frameWidth = width;
    m_frameHeight = height;
    return Acad::eOk;
}

void NvkPosNr::frameHalfSize(double& halfWidth, double& halfHeight) const
{
    // An empty text counts as one character, which keeps a factor-sized frame from shrinking to
    // nothing. With height 3.5, "12" gives 0.6 x 3.5 x 2 = 4.2.
    const double textWidth = kCellWidth * m_height * static_cast<double>(std::max<std::size_t>(m_text.size(), 1));
    if (m_frameKind == 0) {
        // The height is the lower bound for short texts: at height 3.5 and factor 1.3, "1" is 2.1
        // wide, so the diameter is 1.3 x 3.5 = 4.55, while "12" gives 1.3 x 4.2 = 5.46. With
        // factor 0 the width alone is the diameter and the frame height has no effect.
        const double diameter =
            m_frameFactor > 0.0 ? m_frameFactor * std::max(textWidth, m_height) : m_frameWidth;
        halfWidth = halfHeight = diameter / 2.0;
        return;
    }
    // Kinds that draw no frame also get these sizes, since the leader and the extents still depend
    // on them.
    halfWidth = (m_frameFactor > 0.0 ? m_frameFactor * textWidth : m_frameWidth) / 2.0;
    halfHeight = (m_frameFactor > 0.0 ? m_frameFactor * m_height : m_frameHeight) / 2.0;
}

bool NvkPosNr::subWorldDraw(AcGiWorldDraw* worldDraw)
{
    AcGiGeometry& g = worldDraw->geometry();
    // Normal cross direction gives the upward axis of the text: Z cross X is Y.
    const AcGeVector3d x = m_direction, y = m_normal.crossProduct(m_direction).normal();
    double halfWidth = 0.0, halfHeight = 0.0;
    frameHalfSize(halfWidth, halfHeight);
    AcGiSubEntityTraits& traits = worldDraw->subEntityTraits();
    // Kept so that the text, drawn last, gets the entity's own colour back after the frame and
    // leader colours.
    const Adesk::UInt16 own = traits.color();
    traits.setColor(static_cast<Adesk::UInt16>(m_frameColor));
    if (m_frameKind == 0) {
        g.circle(m_position, halfWidth, m_normal);
    } else if (m_frameKind == 1) {
        // The first corner is repeated as the fifth point to close the outline.
        const AcGePoint3d corners[5] = {m_position - x * halfWidth - y * halfHeight,
                                        m_position + x * halfWidth - y * halfHeight,
                                        m_position + x * halfWidth + y * halfHeight,
                                        m_position - x * halfWidth + y * halfHeight,
                                        m_position - x * halfWidth - y * halfHeight};
        g.polyline(5, corners);
    }
    AcGeVector3d toAim = m_aim - m_position;
    // Removes the part along the normal, so the distance to the aim point is measured in the
    // label's plane. The leader still ends at the real aim point, even when that lies off the
    // plane.
    toAim -= m_normal * toAim.dotProduct(m_normal);
    // The small margin avoids a leader of practically no length and ensures the vector can be
    // normalised. With a half width of 2.73 and the aim point 10 away along the direction, the
    // leader runs from 2.73 to 10.
    if (toAim.length() > halfWidth + 1e-9) {
        traits.setColor(static_cast<Adesk::UInt16>(m_leaderColor));
        const AcGePoint3d leader[2] = {m_position + toAim.normal() * halfWidth, m_aim};
        g.polyline(2, leader);
    }
    traits.setColor(own);
    // Centring relies on the estimated width, not on measured glyphs: "12" at height 3.5 starts
    // 2.1 to the left of the position and 1.75 below it.
    const double textWidth = kCellWidth * m_height * static_cast<double>(m_text.size());
    g.text(m_position - x * (textWidth / 2.0) - y * (m_height / 2.0), m_normal, x, m_height, 1.0, 0.0,
           m_text.c_str());
    return true;
}

Acad::ErrorStatus NvkPosNr::subTransformBy(const AcGeMatrix3d& transform)
{
    m_position = transform * m_position;
    m_alignment = transform * m_alignment;
    m_aim = transform * m_aim;
    AcGeVector3d direction = transform * m_direction;
    AcGeVector3d normal = transform * m_normal;
    // The transformed vector carries the matrix's scale, so it is brought back to unit length; one
    // that collapses to zero is dropped and the old axis stays.
    if (!direction.isZeroLength()) m_direction = direction.normal();
    if (!normal.isZeroLength()) m_normal = normal.normal();
    const double scale = transform.scale();
    // Lengths follow the scale, but the frame factor is a ratio and must stay: at scale 2 the
    // height goes from 3.5 to 7 and a factor-sized frame doubles with it. Scaling the factor as
    // well would make it four times as large.
    if (scale > 0.0 && saneValue(scale)) {
        m_height *= scale;
        m_frameWidth *= scale;
        m_frameHeight *= scale;
    }
    return Acad::eOk;
}

Acad::ErrorStatus NvkPosNr::subGetGeomExtents(AcDbExtents& extents) const
{
    double halfWidth = 0.0, halfHeight = 0.0;
    frameHalfSize(halfWidth, halfHeight);
    const AcGeVector3d x = m_direction, y = m_normal.crossProduct(m_direction).normal();
    extents.addPoint(m_position - x * halfWidth - y * halfHeight);
    extents.addPoint(m_position + x * halfWidth + y * halfHeight);
    // The aim point counts even when it is too close for a leader to be drawn.
    extents.addPoint(m_aim);
    return Acad::eOk;
}

void NvkPosNr::subList() const
{
    AcDbEntity::subList();
    acutPrintf(L"    item number \"%ls\" at X=%10.4f Y=%10.4f Z=%10.4f\n", m_text.c_str(), m_position.x, m_position.y,
               m_position.z);
}

Acad::ErrorStatus NvkPosNr::dwgOutFields(AcDbDwgFiler* filer) const
{
    Acad::ErrorStatus es = AcDbEntity::dwgOutFields(filer);
    if (es != Acad::eOk) return es;
    // The version goes first so that the reader can judge it before it reads a field. The order of
    // the writes below is the stored format and must match the reads in dwgInFields one for one.
    filer->writeInt32(kCurrentVersion);
    filer->writeString(m_text);
    filer->writeHardPointerId(m_style);
    filer->writeDouble(m_height);
    filer->writePoint3d(m_position);
    filer->writePoint3d(m_alignment);
    filer->writePoint3d(m_aim);
    filer->writeVector3d(m_normal);
    filer->writeVector3d(m_direction);
    filer->writeInt32(m_frameKind);
    filer->writeInt32(m_frameColor);
    filer->writeInt32(m_leaderColor);
    filer->writeString(m_frameLinetype);
    filer->writeString(m_leaderLinetype);
    filer->writeDouble(m_frameFactor);
    filer->writeDouble(m_frameWidth);
    filer->writeDouble(m_frameHeight);
    return filer->filerStatus();
}

Acad::ErrorStatus NvkPosNr::dwgInFields(AcDbDwgFiler* filer)
{
    Acad::ErrorStatus es = AcDbEntity::dwgInFields(filer);
    if (es != Acad::eOk) return es;
    Adesk::Int32 version = 0;
    if ((es = readFilingVersion(filer, kCurrentVersion, version)) != Acad::eOk) return es;
    // Everything is read into locals first; the members change only after the status and the
    // values have passed. The base class's fields have already been read by then.
    std::wstring text, frameLinetype, leaderLinetype;
    AcDbHardPointerId style;
    double height = 0, factor = 0, width = 0, frameHeight = 0;
    AcGePoint3d position, alignment, aim;
    AcGeVector3d normal, direction;
    Adesk::Int32 kind = 0, frameColor = 0, leaderColor = 0;
    filer->readString(text);
    filer->readHardPointerId(&style);
    filer->readDouble(&height);
    filer->readPoint3d(&position);
    filer->readPoint3d(&alignment);
    filer->readPoint3d(&aim);
    filer->readVector3d(&normal);
    filer->readVector3d(&direction);
    filer->readInt32(&kind);
    filer->readInt32(&frameColor);
    filer->readInt32(&leaderColor);
    filer->readString(frameLinetype);
    filer->readString(leaderLinetype);
    filer->readDouble(&factor);
    filer->readDouble(&width);
    filer->readDouble(&frameHeight);
    if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
    // Zero-length vectors are refused because both are normalised below and give the label its
    // plane. The size limits are the same as in setHeight and setFrameSize.
    if (!(height > 0.0) || !saneValue(height) || !finitePoint(position) || !finitePoint(alignment) ||
        !finitePoint(aim) || normal.isZeroLength() || direction.isZeroLength() || !(factor >= 0.0) ||
        !saneValue(factor) || !(width >= 0.0) || !saneValue(width) || !(frameHeight >= 0.0) || !saneValue(frameHeight))
        return Acad::eFilerError;
    m_text = text;
    m_style = style;
    m_height = height;
    m_position = position;
    m_alignment = alignment;
    m_aim = aim;
    m_normal = normal.normal();
    m_direction = direction.normal();
    m_frameKind = kind;
    m_frameColor = frameColor;
    m_leaderColor = leaderColor;
    m_frameLinetype = frameLinetype;
    m_leaderLinetype = leaderLinetype;
    m_frameFactor = factor;
    m_frameWidth = width;
    m_frameHeight = frameHeight;
    return Acad::eOk;
}
