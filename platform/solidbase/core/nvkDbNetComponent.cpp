/*
 * Places a component in the drawing by showing a block under a transform, with an optional
 * insulation block under the same transform. Setting the blocks also rebuilds the ports: free
 * ports and connection points found in the full body's block are copied, moved by the transform
 * and swapped in for the old set, while links to neighbouring parts are carried over or released
 * on both sides. Drawing and extents choose the same block, so they agree on what is shown. The
 * DWG methods store the blocks, transform, class and insulation after the base class's fields;
 * reading them does not rebuild the ports.
 */
#include "nvkDbNetComponent.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "AcDbAnschluss.h"
#include "AcDbBlockTableRecord.h"
#include "AcDbDwgFiler.h"
#include "AcDbExtents.h"
#include "AcGi.h"
#include "AcRxMembers.h"
#include "FilingVersion.h"
#include "HostLog.h"
#include "NvkAnschluss.h"

// Drawings identify stored objects by the DXF name given here, so changing it would cut existing
// drawings off from this class.
ACRX_DXF_DEFINE_MEMBERS(nvkDbNetComponent, nvkDbMediumObject, 25, 0, 1, NVKDBNETCOMPONENT, Solidbase)

namespace {

// The block's entities drawn under the transform; a block that does not open draws nothing.
void drawBlock(AcGiWorldGeometry& geometry, AcDbObjectId blockId, const AcGeMatrix3d& transform)
{
    AcDbBlockTableRecord* block = nullptr;
    if (blockId.isNull() || acdbOpenObject(block, blockId, AcDb::kForRead) != Acad::eOk) return;
    // Push and pop must stay paired, or whatever is drawn next would carry this transform too.
    geometry.pushModelTransform(transform);
    geometry.draw(block);
    geometry.popModelTransform();
    block->close();
}

void addBlockExtents(AcDbExtents& extents, AcDbObjectId blockId, const AcGeMatrix3d& transform, bool& found)
{
    // Adds the box of each entity in the block and sets found once a box has been added. The flag
    // is never cleared here, so the caller can use one flag over several blocks.
    AcDbBlockTableRecord* block = nullptr;
    if (blockId.isNull() || acdbOpenObject(block, blockId, AcDb::kForRead) != Acad::eOk) return;
    for (const AcDbObjectId& id : block->entityIds()) {
        AcDbEntity* entity = nullptr;
        if (id.isErased() || acdbOpenObject(entity, id, AcDb::kForRead) != Acad::eOk) continue;
        AcDbExtents part;
        if (entity->getGeomExtents(part) == Acad::eOk && part.isValid()) {
            // The box is moved, not the geometry, so a turned part can get a larger box than it
            // needs: a sphere of radius 1 has a box 2 wide, which turned by 45 degrees about Z
            // becomes about 2.83 wide.
            part.transformBy(transform);
            extents.addExt(part);
            found = true;
        }
        entity->close();
    }
    block->close();
}

void writeData(AcDbDwgFiler* filer, const nvkBauteildaten& data)
{
    // The order of these fields is the file format; readData must read them in the same order and
    // with the same types. A change to either needs a new version in dwgOutFields.
    filer->writeInt32(data.getBauteilKlasse());
    filer->writeInt32(data.getBauteilArt());
    filer->writeInt32(data.getSubCode());
    filer->writeString(data.getHersteller());
    filer->writeString(data.getKDXKuerzel());
    filer->writeString(data.getArtikelNummer());
    filer->writeDouble(data.getStlMenge());
    filer->writeString(data.getStlEinheit());
    filer->writeDouble(data.getPoslMenge());
    filer->writeString(data.getPoslEinheit());
    filer->writeDouble(data.getGewicht());
    filer->writeString(data.getKurztext());
    filer->writeString(data.getLangtext());
    filer->writeString(data.getPlText());
    filer->writeString(data.getDimText());
}

bool readData(AcDbDwgFiler* filer, nvkBauteildaten& data)
{
    Adesk::Int32 klasse = 0, art = 0, sub = 0;
    std::wstring maker, kdx, article, stlUnit, poslUnit, shortText, longText, plText, dimText;
    double stl = 0.0, posl = 0.0, weight = 0.0;
    // The chain stops at the first failed read, so data is still untouched when false is returned.
    if (filer->readInt32(&klasse) != Acad::eOk || filer->readInt32(&art) != Acad::eOk ||
        filer->readInt32(&sub) != Acad::eOk || filer->readString(maker) != Acad::eOk ||
        filer->readString(kdx) != Acad::eOk || filer->readString(article) != Acad::eOk ||
        filer->readDouble(&stl) != Acad::eOk || filer->readString(stlUnit) != Acad::eOk ||
        filer->readDouble(&posl) != Acad::eOk || filer->readString(poslUnit) != Acad::eOk ||
        filer->readDouble(&weight) != Acad::eOk || filer->readString(shortText) != Acad::eOk ||
        filer->readString(longText) != Acad::eOk || filer->readString(plText) != Acad::eOk ||
        filer->readString(dimText) != Acad::eOk)
        return false;
    // Starting from an empty object drops whatever the target held that the three setters do not
    // cover.
    data = nvkBauteildaten();
    data.setHeadData(klasse, art, sub, maker);
    data.setMainData(kdx, article, stl, stlUnit, posl, poslUnit, weight);
    data.setTextData(shortText, longText, plText, dimText);
    return true;
}

// The free ports of the parts in the full body's block become the component's (see the header).
void adoptBlockPorts(nvkDbNetComponent* component);

}  // namespace

nvkDbNetComponent::nvkDbNetComponent() = default;

Acad::ErrorStatus nvkDbNetComponent::setMainData(AcDbObjectId fullBlock, AcDbObjectId simpleBlock,
                                                 AcDbObjectId block3, AcDbObjectId block4, AcDbObjectId block5)
{
    // The blocks must be stored before the ports are adopted, because adoptBlockPorts asks the
    // component for block 0. The transform the component has at this moment decides where the new
    // ports lie.
    assertWriteEnabled();
    m_blocks[0] = fullBlock;
    m_blocks[1] = simpleBlock;
    m_blocks[2] = block3;
    m_blocks[3] = block4;
    m_blocks[4] = block5;
    adoptBlockPorts(this);
    return Acad::eOk;
}

namespace {

// Works in three stages: collect copies of the ports the block offers, match them with the joined
// ports of the old set, then replace the set. A position in adopted becomes the port's number, so
// the order of collection decides the numbering that partners refer to.
void adoptBlockPorts(nvkDbNetComponent* component)
{
    const AcDbObjectId fullBlock = component->getBlockId(0);
    const AcGeMatrix3d transform = component->getTransform();
    AcDbBlockTableRecord* block = nullptr;
    // Without a full block that opens, the existing ports and their links stay as they are.
    if (fullBlock.isNull() || acdbOpenObject(block, fullBlock, AcDb::kForRead) != Acad::eOk) return;
    AcArray<NvkAnschluss*> adopted;
    // Connection points stand for connections no part of the block makes (a threaded end on a
    // face): each becomes a port with its place, axes and connection data, after the parts'
    // ports, in the order of their switch-point numbers.
    std::vector<std::pair<int, NvkAnschluss*>> points;
    // Tells a block of plain geometry, which leaves the old ports alone, from one whose parts have
    // no free port, which empties the set.
    bool holdsParts = false;
    for (const AcDbObjectId& id : block->entityIds()) {
        if (id.isErased()) continue;
        AcDbAnschluss* point = nullptr;
        // The typed open fails for an object of another class, so this doubles as the class test;
        // the entity is then tried as a connected part.
        if (acdbOpenObject(point, id, AcDb::kForRead) == Acad::eOk) {
            holdsParts = true;
            auto* own = new NvkAnschluss();
            own->setPosition(point->position());
            own->setCoords(point->xAxis(), point->yAxis());
            own->setData(point->getBauteilData());
            // The point is given in the block's coordinates; the transform takes the port to the
            // component's place in the drawing.
            own->doTransformBy(transform);
            points.emplace_back(point->getSwpNr(), own);
            point->close();
            continue;
        }
        nvkDbConnectedObject* part = nullptr;
        if (acdbOpenObject(part, id, AcDb::kForRead) != Acad::eOk) continue;
        holdsParts = true;
        const int count = part->anschlussAnzahl(true);
        for (int i = 0; i < count; ++i) {
            const NvkAnschluss* port = part->getAnschluss(i);
            // A port already joined inside the block is not an open end of the component, so only
            // free ones are taken over.
            if (!port || !port->isFree()) continue;
            auto* own = new NvkAnschluss(*port);
            own->clearConnection();
            own->setTemporaryOccupied(false);
            own->doTransformBy(transform);
            adopted.append(own);
        }
        part->close();
    }
    block->close();
    // The sort is stable, so points with equal numbers keep the block's order. After two ports
    // from parts, points numbered 20, 10, 20 become ports 2, 3 and 4 in the order 10, first 20,
    // second 20.
    std::stable_sort(points.begin(), points.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& point : points) adopted.append(point.second);
    if (!holdsParts) return;

    // Joined ports of the old set keep their partner where a new port takes their place.
    struct Joined {
        // A copy, since the originals go with removeAllAnschluesse while place, normal and partner
        // are still needed; index remembers the number the partner knows the port by.
        NvkAnschluss port;
        int index;
    };
    std::vector<Joined> joined;
    for (int i = 0; i < component->anschlussAnzahl(true); ++i) {
        const NvkAnschluss* port = component->getAnschluss(i);
        if (port && port->isConnected()) joined.push_back({*port, i});
    }
    component->removeAllAnschluesse();
    // Marks the old ports that found a successor. Each can be taken once, so two new ports at the
    // same place do not both claim one partner.
    std::vector<bool> kept(joined.size(), false);
    for (int j = 0; j < adopted.length(); ++j) {
        for (std::size_t k = 0; k < joined.size(); ++k) {
            const Joined& old = joined[k];
            // Place and normal must both agree within the default tolerance; a port at the same
            // place that faces another way is not a successor.
            if (kept[k] || !adopted[j]->getPosition().isEqualTo(old.port.getPosition()) ||
                !adopted[j]->getNormal().isEqualTo(old.port.getNormal()))
                continue;
            kept[k] = true;
            adopted[j]->setConnection(old.port.getConBauteilId(), old.port.getConAnsNr());
            // The partner needs a change only when the number moved: if old port 3 is now port 1,
            // the partner's link is rewritten from 3 to 1. A component without an object id has
            // nothing a partner's link could name.
            if (old.index != j && !component->objectId().isNull()) {
                nvkDbConnectedObject* partner = nullptr;
                if (acdbOpenObject(partner, old.port.getConBauteilId(), AcDb::kForWrite) == Acad::eOk) {
                    if (NvkAnschluss* back = partner->getAnschluss(old.port.getConAnsNr()))
                        back->setConnection(component->objectId(), j);
                    partner->close();
                }
            }
            break;
        }
    }
    // A joined port that no new port takes the place of (its nozzle moved or went) is gone: its
    // partner is freed too, so the network shows two open ends instead of a link one side holds.
    for (std::size_t k = 0; k < joined.size(); ++k) {
        if (kept[k] || component->objectId().isNull()) continue;
        const Joined& old = joined[k];
        nvkDbConnectedObject* partner = nullptr;
        if (acdbOpenObject(partner, old.port.getConBauteilId(), AcDb::kForWrite) != Acad::eOk) continue;
        NvkAnschluss* back = partner->getAnschluss(old.port.getConAnsNr());
        // The partner's port is cleared only if it still points at this component and the old
        // number; one that is joined elsewhere keeps its link.
        if (back && back->getConBauteilId() == component->objectId() && back->getConAnsNr() == old.index)
            back->clearConnection();
        partner->close();
    }
    // Appended last, with links already set, to a set that was emptied above, so port j is
    // adopted[j] as the partners were told.
    component->appendNewAnschluesse(adopted);
}

}  // namespace

AcDbObjectId nvkDbNetComponent::getBlockId(int index) const
{
    assertReadEnabled();
    // Index 0 is the full body and 1 the simple one; an index outside the array gives a null id
    // instead of reading past it.
    return index >= 0 && index < kBlockCount ? m_blocks[index] : AcDbObjectId();
}

int nvkDbNetComponent::getBauteilKlasse() const
{
    assertReadEnabled();
    return m_bauteilKlasse;
}

Acad::ErrorStatus nvkDbNetComponent::setBauteilKlasse(int partClass)
{
    assertWriteEnabled();
    m_bauteilKlasse = partClass;
    return Acad::eOk;
}

AcGeMatrix3d nvkDbNetComponent::getTransform() const
{
    assertReadEnabled();
    return m_transform;
}

Acad::ErrorStatus nvkDbNetComponent::setInsulation(AcDbObjectId blockId, const nvkBauteildaten& data)
{
    // A null block is refused because the block id alone marks the component as insulated; the
    // data by itself would not count.
    if (blockId.isNull()) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_insulationBlock = blockId;
    m_insulationData = data;
    return Acad::eOk;
}

Acad::ErrorStatus nvkDbNetComponent::removeInsulation()
{
    assertWriteEnabled();
    // Block and data are cleared together, so no data of the former insulation is left to be
    // filed.
    m_insulationBlock = AcDbObjectId();
    m_insulationData = nvkBauteildaten();
    return Acad::eOk;
}

bool nvkDbNetComponent::isInsulated() const
{
    assertReadEnabled();
    return !m_insulationBlock.isNull();
}

AcDbObjectId nvkDbNetComponent::getInsulationBlockId() const
{
    assertReadEnabled();
    return m_insulationBlock;
}

const nvkBauteildaten& nvkDbNetComponent::getInsulationData() const
{
    assertReadEnabled();
    return m_insulationData;
}

nvkBauteildaten* nvkDbNetComponent::getBauteilDaten(int requestBits) const
{
    assertReadEnabled();
    // The caller owns the returned object and must delete it. Each request bit fills its own
    // group; without a matching bit the group keeps its defaults.
    auto* data = new nvkBauteildaten();
    // The group type takes the first place and the component's own class the second, which
    // readData treats as class and kind.
    if (requestBits & kBtHeadData) data->setHeadData(getBauteilGruppenTyp(), m_bauteilKlasse, 0, getHerstellerName());
    if (requestBits & kBtMainData)
        data->setMainData(getKDXKuerzel(), getArtikelNummer(), 1.0, L"St.", 1.0, L"St.", 0.0);
    if (requestBits & kBtTextData) data->setTextData(getKurztext(), L"", getKurztext(), L"");
    // The insulation is added as a child whichever bits were requested, as a copy that later
    // changes to the component do not reach.
    if (!m_insulationBlock.isNull()) data->addChild(new nvkBauteildaten(m_insulationData));
    return data;
}

bool nvkDbNetComponent::subWorldDraw(AcGiWorldDraw* worldDraw)
{
    assertReadEnabled();
    AcGiWorldGeometry& geometry = worldDraw->geometry();
    // The simple block stands in only when no full block is set; a full block that is set but does
    // not open draws nothing.
    drawBlock(geometry, m_blocks[0].isNull() ? m_blocks[1] : m_blocks[0], m_transform);
    drawBlock(geometry, m_insulationBlock, m_transform);
    // True tells the graphics system that drawing is complete, so no separate drawing for each
    // viewport follows.
    return true;
}

Acad::ErrorStatus nvkDbNetComponent::subTransformBy(const AcGeMatrix3d& transform)
{
    assertWriteEnabled();
    // The base class goes first, and if it fails the component's own transform stays unchanged.
    Acad::ErrorStatus es = nvkDbMediumObject::subTransformBy(transform);
    if (es != Acad::eOk) return es;
    // The new transform stands on the left because it applies after the present one. A component
    // at (10,0) turned by 90 degrees about the world origin lands at (0,10); the reverse order
    // would turn it on the spot at (10,0).
    m_transform = transform * m_transform;
    return Acad::eOk;
}

Acad::ErrorStatus nvkDbNetComponent::subGetGeomExtents(AcDbExtents& extents) const
{
    assertReadEnabled();
    bool found = false;
    // The choice of block must match subWorldDraw, or the extents would describe something other
    // than what is drawn.
    addBlockExtents(extents, m_blocks[0].isNull() ? m_blocks[1] : m_blocks[0], m_transform, found);
    addBlockExtents(extents, m_insulationBlock, m_transform, found);
    if (!found) {
        // With nothing to measure, the component's origin serves as a single point, so the call
        // still returns usable extents.
        AcGePoint3d origin = AcGePoint3d::kOrigin;
        extents.addPoint(origin.transformBy(m_transform));
    }
    return Acad::eOk;
}

void nvkDbNetComponent::subList() const
{
    nvkDbMediumObject::subList();
    AcGePoint3d origin;
    AcGeVector3d x, y, z;
    m_transform.getCoordSystem(origin, x, y, z);
    acutPrintf(L"\n  Part class: %d  Origin: %.3f,%.3f,%.3f%ls", m_bauteilKlasse, origin.x, origin.y, origin.z,
               m_insulationBlock.isNull() ? L"" : L"  insulated");
}

Acad::ErrorStatus nvkDbNetComponent::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    Acad::ErrorStatus es = nvkDbMediumObject::dwgOutFields(filer);
    if (es != Acad::eOk) return es;
    filer->writeInt32(kCurrentVersion);
    // Hard pointers keep the blocks from being purged while the component refers to them. Null ids
    // are written too, so the record has the same number of pointers for each component.
    for (const AcDbObjectId& id : m_blocks) filer->writeHardPointerId(id);
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col) filer->writeDouble(m_transform.entry[row][col]);
    filer->writeInt32(m_bauteilKlasse);
    filer->writeHardPointerId(m_insulationBlock);
    // Written even without insulation, so that the reader finds the same fields in either case.
    writeData(filer, m_insulationData);
    return filer->filerStatus();
}

Acad::ErrorStatus nvkDbNetComponent::dwgInFields(AcDbDwgFiler* filer)
{
    assertWriteEnabled();
    Acad::ErrorStatus es = nvkDbMediumObject::dwgInFields(filer);
    if (es != Acad::eOk) return es;
    Adesk::Int32 version = 0;
    if ((es = readFilingVersion(filer, kCurrentVersion, version)) != Acad::eOk) return es;
    // Everything is read into locals first; a record that breaks off midway leaves this class's
    // members as they were.
    AcDbObjectId blocks[kBlockCount];
    for (AcDbObjectId& id : blocks) {
        AcDbHardPointerId pointer;
        if (filer->readHardPointerId(&pointer) != Acad::eOk) return filer->filerStatus();
        id = pointer;
    }
    AcGeMatrix3d transform;
    // Row by row, in the same order as dwgOutFields; swapping the loops would transpose the
    // matrix.
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            if (filer->readDouble(&transform.entry[row][col]) != Acad::eOk) return filer->filerStatus();
    Adesk::Int32 partClass = 0;
    AcDbHardPointerId insulation;
    nvkBauteildaten data;
    if (filer->readInt32(&partClass) != Acad::eOk || filer->readHardPointerId(&insulation) != Acad::eOk ||
        !readData(filer, data))
        return filer->filerStatus();
    // The blocks are assigned directly and not through setMainData, which would rebuild the ports
    // and write to partner objects during loading.
    for (int i = 0; i < kBlockCount; ++i) m_blocks[i] = blocks[i];
    m_transform = transform;
    m_bauteilKlasse = partClass;
    m_insulationBlock = insulation;
    m_insulationData = data;
    return Acad::eOk;
}
