/*
 * Holds a layout's name, tab order and block record id, files them with the sheet size, and finds
 * the viewports on the sheet through the block. The layout stores only the id of its block, so the
 * viewport list is gathered afresh on each call.
 */
#include "AcDbLayout.h"

#include "AcDbBlockTableRecord.h"
#include "AcDbDwgFiler.h"
#include "AcDbViewport.h"
#include "AcRxClass.h"
#include "AcRxMembers.h"
#include "FilingVersion.h"

ACRX_DXF_DEFINE_MEMBERS(AcDbLayout, AcDbPlotSettings, 25, 0, 0, LAYOUT, AcDb)


AcDbLayout::AcDbLayout() = default;

Acad::ErrorStatus AcDbLayout::getLayoutName(const wchar_t*& name) const
{
    assertReadEnabled();
    // The pointer leads into m_name, so it is good only until the name changes or the layout is
    // destroyed.
    name = m_name.c_str();
    return Acad::eOk;
}

Acad::ErrorStatus AcDbLayout::setLayoutName(const wchar_t* name)
{
    if (!name || !*name) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_name = name;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbLayout::setTabOrder(int order)
{
    if (order < 0) return Acad::eInvalidInput;
    assertWriteEnabled();
    m_tabOrder = order;
    return Acad::eOk;
}

Acad::ErrorStatus AcDbLayout::setBlockTableRecordId(AcDbObjectId id)
{
    assertWriteEnabled();
    m_blockId = id;
    return Acad::eOk;
}

AcDbObjectIdArray AcDbLayout::getViewportArray() const
{
    assertReadEnabled();
    AcDbObjectIdArray ids;
    AcDbBlockTableRecord* block = nullptr;
    // A block id that is null or cannot be opened gives an empty array, not an error.
    if (acdbOpenObject(block, m_blockId, AcDb::kForRead) != Acad::eOk) return ids;
    const std::vector<AcDbObjectId> entities = block->entityIds();
    block->close();
    for (const AcDbObjectId& id : entities) {
        AcDbViewport* viewport = nullptr;
        // The typed open fails for an entity that is not a viewport, and this is how the others
        // are filtered out.
        if (acdbOpenObject(viewport, id, AcDb::kForRead) != Acad::eOk) continue;
        viewport->close();
        ids.append(id);
    }
    return ids;
}

Acad::ErrorStatus AcDbLayout::dwgOutFields(AcDbDwgFiler* filer) const
{
    Acad::ErrorStatus es = AcDbObject::dwgOutFields(filer);
    if (es != Acad::eOk) return es;
    // The sheet size is written here with the layout's own fields; dwgInFields expects this same
    // order.
    filer->writeInt32(kVersion);
    filer->writeString(m_name);
    filer->writeInt32(m_tabOrder);
    filer->writeHardPointerId(m_blockId);
    filer->writeDouble(m_paperWidth);
    filer->writeDouble(m_paperHeight);
    return filer->filerStatus();
}

Acad::ErrorStatus AcDbLayout::dwgInFields(AcDbDwgFiler* filer)
{
    Acad::ErrorStatus es = AcDbObject::dwgInFields(filer);
    if (es != Acad::eOk) return es;
    Adesk::Int32 version = 0;
    if ((es = readFilingVersion(filer, kVersion, version)) != Acad::eOk) return es;
    std::wstring name;
    Adesk::Int32 tabOrder = 0;
    AcDbHardPointerId block;
    double width = 0.0, height = 0.0;
    filer->readString(name);
    filer->readInt32(&tabOrder);
    filer->readHardPointerId(&block);
    filer->readDouble(&width);
    filer->readDouble(&height);
    if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
    // Writing the test as !(width > 0.0) also refuses NaN, which width <= 0.0 would let through.
    // The tab order follows the same rule as setTabOrder, and nothing is assigned until all values
    // pass.
    if (tabOrder < 0 || !(width > 0.0) || !(height > 0.0) || width > kLargestPaper || height > kLargestPaper)
        return Acad::eFilerError;
    m_name = name;
    m_tabOrder = tabOrder;
    m_blockId = block;
    m_paperWidth = width;
    m_paperHeight = height;
    return Acad::eOk;
}
