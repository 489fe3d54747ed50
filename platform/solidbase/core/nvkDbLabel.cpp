/*
 * Draws a block as a label and fills its attribute definitions with texts from a name-to-value map
 * the label holds. blockTexts reads the definitions from the block whenever they are needed and
 * getVar looks up their tags, so nothing about the block is cached here. frame() turns position,
 * the two directions and the extra scale into the block-to-world transform that drawing and
 * extents share. setPlacement and setExtraScale ignore values that would make this transform
 * degenerate.
 */
#include "nvkDbLabel.h"

#include <cmath>

#include "AcDbAttributeDefinition.h"
#include "AcDbBlockTableRecord.h"
#include "AcDbDwgFiler.h"
#include "AcDbExtents.h"
#include "AcGi.h"
#include "AcRxMembers.h"
#include "FilingVersion.h"
#include "HostLog.h"

ACRX_DXF_DEFINE_MEMBERS(nvkDbLabel, AcDbEntity, 25, 0, 1, NvkDbLabel, Solidbase)

namespace {

// Attribute definitions of the block with their tag, position and text values in block
// coordinates.
struct LabelText {
    // The key under which the label's variables are searched for the text to show.
    std::wstring tag;
    AcGePoint3d position;
    AcGeVector3d direction;
    AcGeVector3d normal;
    double height = 1.0;
    double widthFactor = 1.0;
};

// Collects the non-constant attribute definitions in the block's own order. When extents is given,
// it grows by every entity that reports extents, not just the definitions. A null or unopenable
// block gives an empty list and leaves extents untouched.
std::vector<LabelText> blockTexts(AcDbObjectId blockId, AcDbExtents* extents)
{
    std::vector<LabelText> texts;
    AcDbBlockTableRecord* block = nullptr;
    if (blockId.isNull() || acdbOpenObject(block, blockId, AcDb::kForRead) != Acad::eOk || !block) return texts;
    AcDbBlockTableRecordIterator* it = nullptr;
    if (block->newIterator(it) == Acad::eOk && it) {
        for (; !it->done(); it->step()) {
            AcDbEntity* entity = nullptr;
            if (it->getEntity(entity, AcDb::kForRead) != Acad::eOk || !entity) continue;
            if (extents) {
                AcDbExtents part;
                if (entity->getGeomExtents(part) == Acad::eOk) extents->addExt(part);
            }
            // The cast gives null for entities of other classes. Constant definitions are left out
            // because their text is fixed in the block and takes no value from the label.
            if (auto* definition = AcDbAttributeDefinition::cast(entity); definition && !definition->isConstant()) {
                // The values are copied while the definition is open; the tag in particular must
                // be in its own string before close().
                texts.push_back({definition->tagConst(), definition->position(), definition->direction(),
                                 definition->normal(), definition->height(), definition->widthFactor()});
            }
            entity->close();
        }
        // newIterator hands ownership to the caller, so the iterator has to be deleted here.
        delete it;
    }
    block->close();
    return texts;
}

}  // namespace

// The accessors assert the open mode first. For the setters this is more than a check:
// assertWriteEnabled also marks the label as modified and lets undo record its state, so it has to
// come before the change.
std::wstring nvkDbLabel::labelClass() const { assertReadEnabled(); return m_class; }
void nvkDbLabel::setLabelClass(const std::wstring& name) { assertWriteEnabled(); m_class = name; }
int nvkDbLabel::labelType() const { assertReadEnabled(); return m_type; }
void nvkDbLabel::setLabelType(int type) { assertWriteEnabled(); m_type = type; }
int nvkDbLabel::mode() const { assertReadEnabled(); return m_mode; }
void nvkDbLabel::setMode(int mode) { assertWriteEnabled(); m_mode = mode; }
AcDbObjectId nvkDbLabel::blockId() const { assertReadEnabled(); return m_block; }
void nvkDbLabel::setBlockId(AcDbObjectId id) { assertWriteEnabled(); m_block = id; }
AcDbObjectId nvkDbLabel::labelledObjectId() const { assertReadEnabled(); return m_object; }
void nvkDbLabel::setLabelledObjectId(AcDbObjectId id) { assertWriteEnabled(); m_object = id; }
AcDbObjectId nvkDbLabel::viewportId() const { assertReadEnabled(); return m_viewport; }
void nvkDbLabel::setViewportId(AcDbObjectId id) { assertWriteEnabled(); m_viewport = id; }
AcGePoint3d nvkDbLabel::anchor() const { assertReadEnabled(); return m_anchor; }
AcGePoint3d nvkDbLabel::position() const { assertReadEnabled(); return m_position; }
AcGeVector3d nvkDbLabel::direction() const { assertReadEnabled(); return m_direction; }
AcGeVector3d nvkDbLabel::secondDirection() const { assertReadEnabled(); return m_second; }
double nvkDbLabel::extraScale() const { assertReadEnabled(); return m_extraScale; }

void nvkDbLabel::setExtraScale(double scale)
{
    assertWriteEnabled();
    // Zero, negative, infinite and NaN values are ignored and the old scale stays; a zero scale
    // would collapse the frame to a point.
    if (std::isfinite(scale) && scale > 0.0) m_extraScale = scale;
}

void nvkDbLabel::setPlacement(const AcGePoint3d& anchor, const AcGePoint3d& position, const AcGeVector3d& direction,
                              const AcGeVector3d& secondDirection)
{
    assertWriteEnabled();
    m_anchor = anchor;
    m_position = position;
    // A zero-length vector has no direction to normalise, so the previous one is kept. Passing a
    // zero vector thus moves the label without turning it.
    if (!direction.isZeroLength()) m_direction = direction.normal();
    if (!secondDirection.isZeroLength()) m_second = secondDirection.normal();
}

void nvkDbLabel::setVar(const std::wstring& name, const std::wstring& value)
{
    assertWriteEnabled();
    m_vars[name] = value;
}

std::wstring nvkDbLabel::getVar(const std::wstring& name) const
{
    assertReadEnabled();
    auto it = m_vars.find(name);
    return it == m_vars.end() ? std::wstring() : it->second;
}

// Hands out the map itself, not a copy: the reference is tied to the label's lifetime, and later
// setVar calls show through it.
const std::map<std::wstring, std::wstring>& nvkDbLabel::variables() const
{
    assertReadEnabled();
    return m_vars;
}

AcGeMatrix3d nvkDbLabel::frame() const
{
    AcGeVector3d x = m_direction.isZeroLength() ? AcGeVector3d::kXAxis : m_direction.normal();
    // Removes from the second direction its share along x, leaving y square to x. With x (1,0,0)
    // and second (1,1,0) the share is 1, y becomes (0,1,0) and z (0,0,1).
    AcGeVector3d y = m_second - x * m_second.dotProduct(x);
    // If both directions are parallel nothing is left of y, and normalising it would be
    // meaningless; some perpendicular of x is taken instead.
    if (y.length() < 1e-9) y = x.perpVector();
    y = y.normal();
    const AcGeVector3d z = x.crossProduct(y);
    AcGeMatrix3d matrix;
    // The scale sits in the axes, so it enlarges about the position: at scale 2 the block point
    // (1,0,0) lands two units along x from it.
    matrix.setCoordSystem(m_position, x * m_extraScale, y * m_extraScale, z * m_extraScale);
    return matrix;
}

// One entry per attribute definition, in block order. Definitions without a value give an empty
// string here, while subWorldDraw skips them.
std::vector<std::wstring> nvkDbLabel::shownTexts() const
{
    assertReadEnabled();
    std::vector<std::wstring> shown;
    for (const LabelText& text : blockTexts(m_block, nullptr)) shown.push_back(getVar(text.tag));
    return shown;
}

bool nvkDbLabel::subWorldDraw(AcGiWorldDraw* worldDraw)
{
    AcGiWorldGeometry& geometry = worldDraw->geometry();
    // Drawn before the frame is pushed, because anchor and position are world points and would
    // otherwise be transformed a second time. A line of practically no length is left out.
    if ((m_mode & kReferenceLine) && m_anchor.distanceTo(m_position) > 1e-9) {
        const AcGePoint3d line[2] = {m_anchor, m_position};
        geometry.polyline(2, line);
    }
    // Must be matched by popModelTransform below; a return in between would leave the transform on
    // the stack for whatever is drawn next.
    geometry.pushModelTransform(frame());
    AcDbBlockTableRecord* block = nullptr;
    if (!m_block.isNull() && acdbOpenObject(block, m_block, AcDb::kForRead) == Acad::eOk && block) {
        geometry.draw(block);
        block->close();
    }
    for (const LabelText& text : blockTexts(m_block, nullptr)) {
        const std::wstring value = getVar(text.tag);
        if (value.empty()) continue;
        geometry.text(text.position, text.normal, text.direction, text.height, text.widthFactor, 0.0, value.c_str());
    }
    geometry.popModelTransform();
    return true;
}

Acad::ErrorStatus nvkDbLabel::subTransformBy(const AcGeMatrix3d& transform)
{
    assertWriteEnabled();
    m_anchor = transform * m_anchor;
    m_position = transform * m_position;
    // Directions go through as vectors, so a move leaves them alone. They are normalised again, so
    // a scaling shifts the points but does not change the label's size, which depends on
    // extraScale.
    const AcGeVector3d x = transform * m_direction;
    const AcGeVector3d y = transform * m_second;
    if (!x.isZeroLength()) m_direction = x.normal();
    if (!y.isZeroLength()) m_second = y.normal();
    return Acad::eOk;
}

Acad::ErrorStatus nvkDbLabel::subGetGeomExtents(AcDbExtents& extents) const
{
    assertReadEnabled();
    AcDbExtents block;
    blockTexts(m_block, &block);
    // Added unconditionally, so a label without a usable block still has extents.
    extents.addPoint(m_position);
    if (m_mode & kReferenceLine) extents.addPoint(m_anchor);
    // Fresh extents are inverted, with minimum above maximum, until something is added; the test
    // skips a block that contributed nothing.
    if (block.minPoint().x <= block.maxPoint().x) {
        const AcGeMatrix3d matrix = frame();
        const AcGePoint3d lo = block.minPoint();
        const AcGePoint3d hi = block.maxPoint();
        // All eight corners are needed: under a rotated frame the transformed minimum and maximum
        // alone would not enclose the block.
        for (int corner = 0; corner < 8; ++corner) {
            extents.addPoint(matrix * AcGePoint3d(corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y,
                                                  corner & 4 ? hi.z : lo.z));
        }
    }
    return Acad::eOk;
}

void nvkDbLabel::subList() const
{
    AcDbEntity::subList();
    acutPrintf(L"\n  Label class: %ls  Position: %.3f,%.3f,%.3f", m_class.c_str(), m_position.x, m_position.y,
               m_position.z);
    for (const auto& [name, value] : m_vars) acutPrintf(L"\n  %ls = %ls", name.c_str(), value.c_str());
}

Acad::ErrorStatus nvkDbLabel::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    Acad::ErrorStatus es = AcDbEntity::dwgOutFields(filer);
    if (es != Acad::eOk) return es;
    filer->writeInt32(kCurrentVersion);
    filer->writeString(m_class);
    filer->writeInt32(m_type);
    filer->writeInt32(m_mode);
    // The hard pointer keeps the block from being purged while a label uses it. Object and
    // viewport are soft pointers, so the label does not hold on to them.
    filer->writeHardPointerId(AcDbHardPointerId(m_block));
    filer->writeSoftPointerId(AcDbSoftPointerId(m_object));
    filer->writeSoftPointerId(AcDbSoftPointerId(m_viewport));
    filer->writePoint3d(m_anchor);
    filer->writePoint3d(m_position);
    filer->writeVector3d(m_direction);
    filer->writeVector3d(m_second);
    filer->writeDouble(m_extraScale);
    filer->writeInt32(static_cast<Adesk::Int32>(m_vars.size()));
    for (const auto& [name, value] : m_vars) {
        filer->writeString(name);
        filer->writeString(value);
    }
    return filer->filerStatus();
}

Acad::ErrorStatus nvkDbLabel::dwgInFields(AcDbDwgFiler* filer)
{
    assertWriteEnabled();
    Acad::ErrorStatus es = AcDbEntity::dwgInFields(filer);
    if (es != Acad::eOk) return es;
    Adesk::Int32 version = 0;
    es = readFilingVersion(filer, kCurrentVersion, version);
    if (es != Acad::eOk) return es;
    Adesk::Int32 type = 0;
    Adesk::Int32 mode = 0;
    AcDbHardPointerId block;
    AcDbSoftPointerId object;
    AcDbSoftPointerId viewport;
    filer->readString(m_class);
    filer->readInt32(&type);
    filer->readInt32(&mode);
    filer->readHardPointerId(&block);
    filer->readSoftPointerId(&object);
    filer->readSoftPointerId(&viewport);
    filer->readPoint3d(&m_anchor);
    filer->readPoint3d(&m_position);
    filer->readVector3d(&m_direction);
    filer->readVector3d(&m_second);
    filer->readDouble(&m_extraScale);
    Adesk::Int32 count = 0;
    filer->readInt32(&count);
    if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
    // Bounds the count before the loop trusts it; 0 to 100000 pass, anything else is reported as
    // corrupt.
    if (count < 0 || count > 100000) return Acad::eDwgCorrupt;
    // The label may already hold variables when it is read again; without this, names missing from
    // the data would survive.
    m_vars.clear();
    for (Adesk::Int32 i = 0; i < count; ++i) {
        std::wstring name;
        std::wstring value;
        filer->readString(name);
        filer->readString(value);
        if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
        m_vars[name] = value;
    }
    m_type = type;
    m_mode = mode;
    m_block = block;
    m_object = object;
    m_viewport = viewport;
    // Written as a negated comparison so that NaN is caught with 0 and negative values; infinity
    // needs the second test. Each of them becomes 1.0, which keeps frame() usable.
    if (!(m_extraScale > 0.0) || !std::isfinite(m_extraScale)) m_extraScale = 1.0;
    return filer->filerStatus();
}
