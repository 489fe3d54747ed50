#include "CIwKonsConnector.h"

#include <cmath>

#include "AcDbBlockReference.h"
#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcDbObjectPointer.h"
#include "AcDbSymbolTables.h"
#include "AcGePlane.h"
#include "BlockRefErstellen.h"
#include "FrameDrawings.h"
#include "GeometryConstants.h"
#include "RESBUFCLASS.h"
#include "sformat.h"

namespace {
constexpr double kHalfWidth = 61.0;  // from the hinge to a half's insertion edge, mm
}  // namespace

CIwKonsConnector::CIwKonsConnector(const AcGePoint3d& at, const AcGeVector3d& along, const AcGeVector3d& reference,
                                   double angleValue, bool rigid45)
{
    init(at, along, reference, angleValue, rigid45);
}

void CIwKonsConnector::init(const AcGePoint3d& at, const AcGeVector3d& along, const AcGeVector3d& reference,
                            double angleValue, bool rigid45)
{
    CIwKonsGeo::init(at, along, reference);
    angle = angleValue;
    fixed45 = rigid45;
}

bool CIwKonsConnector::isStraight() const
{
    return std::fabs(angle) <= kAngleTolerance;
}

bool CIwKonsConnector::isRigid45() const
{
    return fixed45 && std::fabs(angle - kPi / 4.0) <= kAngleTolerance;
}

double CIwKonsConnector::getWeight() const
{
    if (!active) return 0.0;
    return isStraight() || isRigid45() ? 0.137 : 1.164;
}

std::wstring CIwKonsConnector::hingedBlockName(double angleValue)
{
    return sformat(L"Kwixverbinder_%d", static_cast<int>(std::trunc(angleValue * 10000.0)));
}

AcDbObjectId CIwKonsConnector::hingedBlock() const
{
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    if (!db) return AcDbObjectId();
    AcDbObjectPointer<AcDbBlockTableRecord> record;
    AcDbObjectId blockId;
    {
        AcDbBlockTable* opened = nullptr;
        if (db->getBlockTable(opened, AcDb::kForWrite) != Acad::eOk) return AcDbObjectId();
        AcDbObjectPointer<AcDbBlockTable> table;
        table.acquire(opened);
        const std::wstring name = hingedBlockName(angle);
        if (table->getAt(name.c_str(), blockId) == Acad::eOk) return blockId;
        auto* made = new AcDbBlockTableRecord();
        made->setName(name.c_str());
        // Not added, the record is the holder's to delete; added, it closes it.
        record.acquire(made);
        if (table->add(blockId, record.object()) != Acad::eOk) return AcDbObjectId();
    }

    const FrameDrawings& drawings = frameDrawings();
    const AcGeScale3d unit(1.0);
    AcDbBlockReference* halfA = BlockRefErstellen(drawings.connectorHalf, L"0", AcGePlane::kXYPlane, unit, nullptr);
    AcDbBlockReference* halfB = BlockRefErstellen(drawings.connectorHalf, L"0", AcGePlane::kXYPlane, unit, nullptr);
    AcDbBlockReference* screw = BlockRefErstellen(drawings.hingeScrew, L"0", AcGePlane::kXYPlane, unit, nullptr);
    // The halves stand on the hinge: raised so that both open by the angle about it.
    const double h = kHalfWidth / std::tan((kPi / 2.0 - angle) / 2.0);
    const AcGeMatrix3d lift = AcGeMatrix3d::translation(AcGeVector3d(0.0, 0.0, h));
    AcGePoint3d anchorA;
    for (AcDbBlockReference* reference : {halfA, halfB, screw})
        if (reference) reference->transformBy(lift);
    if (halfA) {
        anchorA = halfA->position();
        halfA->transformBy(AcGeMatrix3d::rotation(kPi, AcGeVector3d::kXAxis, anchorA));
    } else {
        anchorA = AcGePoint3d(0.0, 0.0, h);
    }
    if (halfB)
        halfB->transformBy(AcGeMatrix3d::rotation(angle + kPi / 2.0, -AcGeVector3d::kYAxis,
                                                  anchorA + AcGeVector3d(kHalfWidth, 0.0, 0.0)));
    if (screw) screw->transformBy(AcGeMatrix3d::translation(AcGeVector3d(kHalfWidth, 0.0, 0.0)));
    for (AcDbBlockReference* reference : {halfA, halfB, screw}) {
        if (!reference) continue;
        if (record->appendAcDbEntity(reference) == Acad::eOk)
            reference->close();
        else
            delete reference;
    }
    return blockId;
}

void CIwKonsConnector::insert(AcDbObjectId& id, const RESBUFCLASS& xdata) const
{
    id = AcDbObjectId();
    if (!active) return;
    const FrameDrawings& drawings = frameDrawings();
    if (isStraight()) {
        id = insertBlock(drawings.connector, drawings.layer, AcGeScale3d(1.0), xdata);
        return;
    }
    if (isRigid45()) {
        id = insertBlock(drawings.connector45, drawings.layer, AcGeScale3d(1.0), xdata);
        return;
    }
    if (hingedBlock().isNull()) return;
    id = insertBlock(hingedBlockName(angle), drawings.layer, AcGeScale3d(1.0), xdata);
}
