// A network component: equipment placed from a catalogue (pumps, valves, vessels) or a small
// part made by a command (a weld), drawn by its block definitions under its own coordinate
// system. It has the ports of a connected part and may carry an insulation body: a block
// drawn under the same coordinate system, with the parts-list data of the insulation.
//
// Main data: five block ids, the first the full body, the second the simple form, three
// more for other views (null when unused). The component draws its full body, or the simple
// form when it has no full body, and the insulation body when it has one.
//
// A full body whose block holds parts with ports (the pipes and flanges of a vessel's nozzles)
// or connection points (markers) gives the component, when the main data are set, the parts'
// free ports (neither joined nor permanently occupied) in block order, then one port per
// marker (its place, axes and connection data) in the order of the switch-point numbers: the
// component's ports are replaced by them, and a new port that lies where an old joined one lay
// (same place and direction) keeps its partner. Only the block's own entities count, not those
// of blocks inserted in it. A block without parts or markers leaves the ports as they are.
//
// Stored fields (after the medium object's): Int32 version 1, five block ids (hard pointers),
// the 16 doubles of the component-to-world transform, Int32 part class, the insulation block
// id (hard pointer) and the insulation's parts-list data (Int32 class, kind, sub-code, maker,
// KDX code, article number, Double parts-list quantity, unit, Double item-list quantity,
// unit, Double weight, short, long, parts-list and dimension texts).
#pragma once

#include "AcGeMatrix3d.h"
#include "nvkBauteildaten.h"
#include "nvkDbMediumObject.h"

class nvkDbNetComponent : public nvkDbMediumObject {
public:
    ACRX_DECLARE_MEMBERS(nvkDbNetComponent);
    static constexpr Adesk::Int32 kCurrentVersion = 1;
    static constexpr int kBlockCount = 5;

    nvkDbNetComponent();

    // --- Main data ---
    Acad::ErrorStatus setMainData(AcDbObjectId fullBlock, AcDbObjectId simpleBlock, AcDbObjectId block3,
                                  AcDbObjectId block4, AcDbObjectId block5);
    // Block index 0..4; null beyond.
    AcDbObjectId getBlockId(int index) const;
    int getBauteilKlasse() const;
    Acad::ErrorStatus setBauteilKlasse(int partClass);
    // Component coordinates to world coordinates (identity for a new one).
    AcGeMatrix3d getTransform() const;

    // --- Insulation body ---
    // Attaches the insulation block with its parts-list data (replaces one there was).
    // eInvalidInput for a null block.
    Acad::ErrorStatus setInsulation(AcDbObjectId blockId, const nvkBauteildaten& data);
    Acad::ErrorStatus removeInsulation();
    bool isInsulated() const;
    AcDbObjectId getInsulationBlockId() const;
    const nvkBauteildaten& getInsulationData() const;

    // Head data (group type, class), main data (catalogue and article codes, one piece), the
    // short text; the insulation as a child when there is one.
    nvkBauteildaten* getBauteilDaten(int requestBits) const override;

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;

protected:
    bool subWorldDraw(AcGiWorldDraw* worldDraw) override;
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& transform) override;
    Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;
    void subList() const override;

private:
    AcDbObjectId m_blocks[kBlockCount];
    AcGeMatrix3d m_transform;
    int m_bauteilKlasse = 0;
    AcDbObjectId m_insulationBlock;
    nvkBauteildaten m_insulationData;
};
