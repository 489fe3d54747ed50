// A label of a drawn object: shows a label block at its position, turned to its two
// directions, with the texts of the block's attribute definitions replaced by the label's
// variables (tag = variable name); with the reference-line bit of its mode a line runs from
// the anchor on the object to the label. The label manager makes labels and keeps their
// variables up to date from the labelled object.
//
// Stored fields (after AcDbEntity's): Int32 version 1; String label class; Int32 type, Int32
// mode; hard pointer block; soft pointers labelled object and viewport; Points anchor,
// position; Vectors direction, second direction; Double extra scale; Int32 variable count and
// per variable two Strings (name, value).
//
// Choices of this stand-in:
// - A variable the block has no attribute definition for is kept but not shown; a tag
//   without variable shows nothing.
// - The label's frame: origin at the position, X along the direction, Y along the second
//   direction made perpendicular to it (the second direction is ignored when parallel).
#pragma once

#include <map>
#include <string>

#include "AcDbEntity.h"
#include "AcGePoint3d.h"
#include "AcGeVector3d.h"

class nvkDbLabel : public AcDbEntity {
public:
    ACRX_DECLARE_MEMBERS(nvkDbLabel);
    static constexpr Adesk::Int32 kCurrentVersion = 1;
    // Mode bits.
    static constexpr int kReferenceLine = 1;
    static constexpr int kAutoPosition = 4;
    static constexpr int k3dOrientation = 8;

    nvkDbLabel() = default;

    std::wstring labelClass() const;
    void setLabelClass(const std::wstring& name);
    int labelType() const;
    void setLabelType(int type);
    int mode() const;
    void setMode(int mode);
    AcDbObjectId blockId() const;
    void setBlockId(AcDbObjectId id);
    AcDbObjectId labelledObjectId() const;
    void setLabelledObjectId(AcDbObjectId id);
    AcDbObjectId viewportId() const;
    void setViewportId(AcDbObjectId id);
    AcGePoint3d anchor() const;
    AcGePoint3d position() const;
    AcGeVector3d direction() const;
    AcGeVector3d secondDirection() const;
    void setPlacement(const AcGePoint3d& anchor, const AcGePoint3d& position, const AcGeVector3d& direction,
                      const AcGeVector3d& secondDirection);
    double extraScale() const;
    void setExtraScale(double scale);

    void setVar(const std::wstring& name, const std::wstring& value);
    std::wstring getVar(const std::wstring& name) const;
    const std::map<std::wstring, std::wstring>& variables() const;

    // The texts the label shows, in the block's order (tests, listings).
    std::vector<std::wstring> shownTexts() const;

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;

protected:
    bool subWorldDraw(AcGiWorldDraw* worldDraw) override;
    Acad::ErrorStatus subTransformBy(const AcGeMatrix3d& transform) override;
    Acad::ErrorStatus subGetGeomExtents(AcDbExtents& extents) const override;
    void subList() const override;

private:
    AcGeMatrix3d frame() const;

    std::wstring m_class;
    int m_type = 11;
    int m_mode = 0;
    AcDbObjectId m_block;
    AcDbObjectId m_object;
    AcDbObjectId m_viewport;
    AcGePoint3d m_anchor;
    AcGePoint3d m_position;
    AcGeVector3d m_direction = AcGeVector3d::kXAxis;
    AcGeVector3d m_second = AcGeVector3d::kYAxis;
    double m_extraScale = 1.0;
    std::map<std::wstring, std::wstring> m_vars;
};
