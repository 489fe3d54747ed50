/*
 * Places a block reference by chaining BlockRefErstellen, which builds it outside the drawing,
 * with ObjektEinfuegen, which appends it and yields the id that the extended data needs.
 * getBlockname goes the other way, from a reference to its block's name.
 */
#include "BlockRefEinfuegen.h"

#include "AcDbBlockReference.h"
#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcDbObjectPointer.h"
#include "AcGePlane.h"
#include "AcGeScale3d.h"
#include "BlockRefErstellen.h"
#include "RESBUFCLASS.h"
#include "nvkDrawingUtil.h"

AcDbObjectId BlockRefEinfuegen(const std::wstring& fileOrBlock, const std::wstring& layer, const AcGePlane& plane,
                               const AcGeScale3d& scale, const RESBUFCLASS* xdata)
{
    AcDbBlockReference* reference = BlockRefErstellen(fileOrBlock, layer, plane, scale, nullptr);
    if (!reference) return AcDbObjectId();
    const AcDbObjectId id = ObjektEinfuegen(reference);
    if (id.isNull() || !xdata || xdata->isEmpty()) return id;
    // Extended data is accepted only for an application the drawing has registered, so the name is
    // registered before attachTo.
    const std::wstring application = xdata->FindString(1001);
    if (AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase(); db && !application.empty())
        db->registerApplication(application.c_str());
    xdata->attachTo(id);
    return id;
}

std::wstring getBlockname(AcDbObjectId reference)
{
    AcDbObjectPointer<AcDbBlockReference> block(reference, AcDb::kForRead);
    // The status is tested before the pointer is used; both objects close themselves when the
    // function returns.
    if (block.openStatus() != Acad::eOk) return {};
    AcDbObjectPointer<AcDbBlockTableRecord> record(block->blockTableRecord(), AcDb::kForRead);
    if (record.openStatus() != Acad::eOk) return {};
    return record->name();
}
