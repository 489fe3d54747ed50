#include "CIwKonsDoubleConnector.h"

#include "AcDbBlockReference.h"
#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcDbObjectPointer.h"
#include "AcDbSymbolTables.h"
#include "CIwKonsKlammer.h"
#include "FrameDrawings.h"
#include "RESBUFCLASS.h"
#include "nvkDrawingUtil.h"

namespace {

bool hasBlock(AcDbBlockTable* table, const std::wstring& name)
{
    AcDbObjectId id;
    return table->getAt(name.c_str(), id) == Acad::eOk;
}

std::wstring freeParallelName(AcDbBlockTable* table)
{
    const std::wstring base = L"Parallelverbinder";
    if (!hasBlock(table, base + L"1")) return base + L"1";
    for (int n = 2;; ++n) {
        const std::wstring name = base + std::to_wstring(n);
        if (!hasBlock(table, name)) return name;
    }
}

}  // namespace

CIwKonsDoubleConnector::CIwKonsDoubleConnector(const AcGePoint3d& at, const AcGeVector3d& along,
                                               const AcGeVector3d& reference, double halfOffset, double railDistance)
{
    init(at, along, reference, railDistance);
    clamps[0] = new CIwKonsKlammer(at + reference * halfOffset, along, reference);
    clamps[1] = new CIwKonsKlammer(at - reference * halfOffset, along, reference);
}

CIwKonsDoubleConnector::~CIwKonsDoubleConnector()
{
    delete clamps[0];
    delete clamps[1];
}

void CIwKonsDoubleConnector::init(const AcGePoint3d& at, const AcGeVector3d& along, const AcGeVector3d& reference,
                                  double railDistance)
{
    CIwKonsGeo::init(at, along, reference);
    distance = railDistance;
}

void CIwKonsDoubleConnector::transformBy(const AcGeMatrix3d& matrix)
{
    CIwKonsGeo::transformBy(matrix);
    for (CIwKonsKlammer* clamp : clamps)
        if (clamp) clamp->transformBy(matrix);
}

double CIwKonsDoubleConnector::zScale() const
{
    return distance > kDrawnDistance ? 1.0 : distance / kDrawnDistance;
}

std::wstring nextParallelBlockName()
{
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    AcDbBlockTable* opened = nullptr;
    if (!db || db->getBlockTable(opened, AcDb::kForRead) != Acad::eOk) return {};
    AcDbObjectPointer<AcDbBlockTable> table;
    table.acquire(opened);
    return freeParallelName(table.object());
}

void CIwKonsDoubleConnector::insert(AcDbObjectId& id, const RESBUFCLASS& xdata) const
{
    id = AcDbObjectId();
    if (!active) return;
    const std::wstring& layer = frameDrawings().layer;
    AcDbObjectId parts[3];
    parts[0] = insertBlock(frameBlockFile(blockName), layer, AcGeScale3d(1.0, 1.0, zScale()), xdata);
    for (int i = 0; i < 2; ++i)
        if (clamps[i]) clamps[i]->insert(parts[i + 1], xdata);

    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    AcDbObjectPointer<AcDbBlockTableRecord> record;
    AcDbObjectId recordId;
    {
        AcDbBlockTable* openedTable = nullptr;
        if (!db || db->getBlockTable(openedTable, AcDb::kForWrite) != Acad::eOk) return;
        AcDbObjectPointer<AcDbBlockTable> table;
        table.acquire(openedTable);
        auto* made = new AcDbBlockTableRecord();
        made->setName(freeParallelName(table.object()).c_str());
        // Not added, the record is the holder's to delete; added, it closes it.
        record.acquire(made);
        if (table->add(recordId, record.object()) != Acad::eOk) return;
    }

    AcDbObjectPointer<AcDbBlockReference> opened[3];
    for (int i = 0; i < 3; ++i)
        if (opened[i].open(parts[i], AcDb::kForWrite) != Acad::eOk) return;
    AcDbObjectId connectorLayer;
    for (int i = 0; i < 3; ++i) {
        auto* copy = static_cast<AcDbEntity*>(opened[i]->clone());
        if (copy && record->appendAcDbEntity(copy) == Acad::eOk) {
            copy->setVisibility(AcDb::kVisible, true);
            copy->close();
        } else {
            delete copy;
        }
        if (i == 0) connectorLayer = opened[i]->layerId();
    }
    for (AcDbObjectPointer<AcDbBlockReference>& reference : opened) {
        reference->erase();
        reference.close();
    }
    record.close();

    auto* block = new AcDbBlockReference(AcGePoint3d::kOrigin, recordId);
    block->setDatabaseDefaults(db);
    if (!connectorLayer.isNull()) block->setLayer(connectorLayer);
    id = ObjektEinfuegen(block);
    if (!id.isNull() && !xdata.isEmpty()) xdata.attachTo(id);
}
