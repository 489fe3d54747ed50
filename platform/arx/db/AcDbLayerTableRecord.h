// A layer: colour, line type, line weight, material, transparency and its on, frozen,
// locked and hidden states.
#pragma once

#include "AcCmColor.h"
#include "AcDbSymbolTableRecord.h"

// Each setter calls assertWriteEnabled before it touches its field, so the layer must be open for
// write. The setters that return a status always answer eOk and check no value, ids included. The
// five states are independent of each other: freezing a layer does not turn it off or lock it. A
// new stored property needs a place in both dwgOutFields and dwgInFields.
class AcDbLayerTableRecord : public AcDbSymbolTableRecord {
public:
    ACRX_DECLARE_MEMBERS(AcDbLayerTableRecord);

    AcCmColor color() const { assertReadEnabled(); return m_color; }
    void setColor(const AcCmColor& color) { assertWriteEnabled(); m_color = color; }
    AcDbObjectId linetypeObjectId() const { return m_linetypeId; }
    void setLinetypeObjectId(AcDbObjectId id) { assertWriteEnabled(); m_linetypeId = id; }
    AcDb::LineWeight lineWeight() const { return m_lineWeight; }
    Acad::ErrorStatus setLineWeight(AcDb::LineWeight weight) { assertWriteEnabled(); m_lineWeight = weight; return Acad::eOk; }
    AcDbObjectId materialId() const { return m_materialId; }
    Acad::ErrorStatus setMaterialId(AcDbObjectId id) { assertWriteEnabled(); m_materialId = id; return Acad::eOk; }
    AcCmTransparency transparency() const { return m_transparency; }
    Acad::ErrorStatus setTransparency(const AcCmTransparency& t) { assertWriteEnabled(); m_transparency = t; return Acad::eOk; }
    bool isOff() const { return m_off; }
    void setIsOff(bool off) { assertWriteEnabled(); m_off = off; }
    bool isFrozen() const { return m_frozen; }
    Acad::ErrorStatus setIsFrozen(bool frozen) { assertWriteEnabled(); m_frozen = frozen; return Acad::eOk; }
    bool isLocked() const { return m_locked; }
    void setIsLocked(bool locked) { assertWriteEnabled(); m_locked = locked; }
    bool isHidden() const { return m_hidden; }
    Acad::ErrorStatus setIsHidden(bool hidden) { assertWriteEnabled(); m_hidden = hidden; return Acad::eOk; }
    bool isPlottable() const { return m_plottable; }
    Acad::ErrorStatus setIsPlottable(bool plottable) { assertWriteEnabled(); m_plottable = plottable; return Acad::eOk; }

    Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
    Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;

private:
    // The lambda is called on the spot because the colour index is set by a separate call, which a
    // plain initializer could not make.
    AcCmColor m_color = [] { AcCmColor c; c.setColorIndex(7); return c; }();
    AcDbObjectId m_linetypeId;
    AcDb::LineWeight m_lineWeight = AcDb::kLnWtByLwDefault;
    AcDbObjectId m_materialId;
    // The cast hands the constructor an eight-bit value instead of an int, which matters for the
    // choice of overload.
    AcCmTransparency m_transparency{static_cast<std::uint8_t>(255)};
    bool m_off = false;
    bool m_frozen = false;
    bool m_locked = false;
    bool m_hidden = false;
    // The one state that starts as true: a new layer is on, thawed, unlocked, visible and plotted.
    bool m_plottable = true;
};
