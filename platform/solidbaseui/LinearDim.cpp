/*
 * Builds an aligned dimension from a record, in model coordinates when the viewport id is null and
 * otherwise in the coordinates of the sheet that owns the viewport. Both ways reduce the record's
 * direction to a unit vector and scale it by row and spacing. On the sheet, the points are
 * projected while the viewport is open, and the entity is then appended to the sheet's block.
 */
#include "LinearDim.h"

#include "AcDbAlignedDimension.h"
#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcDbViewport.h"
#include "CDynDimUtil.h"
#include "nvkDrawingUtil.h"

AcDbObjectId LinearDim::FromAlignedDim(const CNvkAlignedDim& record, AcDbObjectId, AcDbObjectId viewport, int row)
{
    // Rows below 1 count as the first, so row 0 gives 250 in the model and row 2 gives 500.
    const int rows = row < 1 ? 1 : row;
    AcGeVector3d side = record.direction();
    if (viewport.isNull()) {
        side = side.isZeroLength() ? AcGeVector3d::kYAxis : side.normal();
        auto* dimension = new AcDbAlignedDimension(record.firstPoint(), record.secondPoint(),
                                                   record.firstPoint() + side * (kModelRowSpacing * rows),
                                                   record.text().c_str());
        dimension->setTextHeight(kModelTextHeight);
        return ObjektEinfuegen(dimension);
    }
    AcDbViewport* view = nullptr;
    if (acdbOpenObject(view, viewport, AcDb::kForRead) != Acad::eOk) return AcDbObjectId::kNull;
    const AcDbObjectId sheet = view->ownerId();
    AcGePoint3d first = view->modelToPaper(record.firstPoint());
    AcGePoint3d second = view->modelToPaper(record.secondPoint());
    // The direction is projected as a second point and subtracted again; normalising then removes
    // the viewport's scale from it.
    AcGePoint3d sideEnd = view->modelToPaper(record.firstPoint() + side);
    view->close();
    first.z = second.z = sideEnd.z = 0.0;
    AcGeVector3d onSheet = sideEnd - first;
    onSheet = onSheet.isZeroLength() ? AcGeVector3d::kYAxis : onSheet.normal();
    auto* dimension = new AcDbAlignedDimension(first, second, first + onSheet * (kSheetRowSpacing * rows),
                                               record.text().c_str());
    dimension->setTextHeight(kSheetTextHeight);
    AcDbBlockTableRecord* block = nullptr;
    if (sheet.isNull() || acdbOpenObject(block, sheet, AcDb::kForWrite) != Acad::eOk) {
        // The dimension has no owner until it is appended, so each failure before that deletes it.
        delete dimension;
        return AcDbObjectId::kNull;
    }
    AcDbObjectId id;
    if (block->appendAcDbEntity(id, dimension) == Acad::eOk) {
        dimension->close();
    } else {
        delete dimension;
        id = AcDbObjectId::kNull;
    }
    block->close();
    return id;
}
