/*
 * Files a layer record as a version number, its properties and one byte of packed states.
 * dwgOutFields and dwgInFields must keep the same field order and types, because nothing in the
 * stream names a field.
 */
#include "AcDbLayerTableRecord.h"

#include "AcDbDwgFiler.h"
#include "AcRxMembers.h"
#include "FilingVersion.h"

ACRX_DXF_DEFINE_MEMBERS(AcDbLayerTableRecord, AcDbSymbolTableRecord, 25, 0, 0, LAYER, AcDb)

Acad::ErrorStatus AcDbLayerTableRecord::dwgOutFields(AcDbDwgFiler* filer) const
{
    AcDbSymbolTableRecord::dwgOutFields(filer);
    filer->writeInt32(1);
    filer->writeUInt32(m_color.color());
    filer->writeHardPointerId(AcDbHardPointerId(m_linetypeId));
    filer->writeInt16(static_cast<Adesk::Int16>(m_lineWeight));
    filer->writeHardPointerId(AcDbHardPointerId(m_materialId));
    filer->writeUInt32(m_transparency.serializeOut());
    // Each state has its own bit: a frozen, locked, plottable layer gives 2 + 4 + 16 = 22.
    // Changing a bit here means changing its test in dwgInFields.
    Adesk::UInt8 flags = (m_off ? 1 : 0) | (m_frozen ? 2 : 0) | (m_locked ? 4 : 0) | (m_hidden ? 8 : 0) |
                         (m_plottable ? 16 : 0);
    filer->writeUInt8(flags);
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbLayerTableRecord::dwgInFields(AcDbDwgFiler* filer)
{
    Acad::ErrorStatus es = AcDbSymbolTableRecord::dwgInFields(filer);
    if (es != Acad::eOk) return es;
    Adesk::Int32 version = 0;
    if ((es = readFilingVersion(filer, 1, version)) != Acad::eOk) return es;
    Adesk::UInt32 color = 0, transparency = 0;
    AcDbHardPointerId linetype, material;
    Adesk::Int16 weight = 0;
    Adesk::UInt8 flags = 0;
    filer->readUInt32(&color);
    filer->readHardPointerId(&linetype);
    filer->readInt16(&weight);
    filer->readHardPointerId(&material);
    filer->readUInt32(&transparency);
    filer->readUInt8(&flags);
    // One status check covers all the reads above; until it passes the values sit in locals, so a
    // failed read does not leave the layer's own fields half replaced.
    if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
    m_color.setColor(color);
    m_linetypeId = linetype;
    m_lineWeight = static_cast<AcDb::LineWeight>(weight);
    m_materialId = material;
    m_transparency.serializeIn(transparency);
    m_off = flags & 1;
    m_frozen = flags & 2;
    m_locked = flags & 4;
    m_hidden = flags & 8;
    m_plottable = flags & 16;
    return Acad::eOk;
}
