/*
 * Turns calculated frame parts into block references in the working drawing. Rails, single
 * connectors, clamps and brackets all go through insertPartBlock, which sets the plane, the
 * mirroring and the extended data. Hinged connectors first need a block definition for their
 * angle, built on first use and found again by its name. A double connector is placed as separate
 * references, which are then copied into a new block and replaced by one reference to it. Drawing
 * files and layer come from the shared frameDrawings(), which must be filled before any part is
 * inserted.
 */
#include "FrameBlocks.h"

#include <cmath>

#include "AcDbBlockReference.h"
#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcDbObjectPointer.h"
#include "AcDbSymbolTables.h"
#include "AcGePlane.h"
#include "BlockRefEinfuegen.h"
#include "BlockRefErstellen.h"
#include "CIwKonsConnector.h"
#include "CIwKonsDoubleConnector.h"
#include "CIwKonsGeo.h"
#include "CIwKonsKlammer.h"
#include "CIwKonsProfil.h"
#include "CIwKonsWinkel.h"
#include "FrameDrawings.h"
#include "GeometryConstants.h"
#include "HostLog.h"
#include "RESBUFCLASS.h"
#include "nvkDrawingUtil.h"
#include "sformat.h"

namespace {

constexpr double kHingeHalfWidth = 61.0;  // from the hinge to a half's insertion edge, mm

bool hasBlock(AcDbBlockTable* table, const std::wstring& name)
{
    AcDbObjectId id;
    return table->getAt(name.c_str(), id) == Acad::eOk;
}

// Gives the lowest free number, gaps included: with 1 and 3 taken the result is
// Parallelverbinder2. The name stays free only as long as the caller keeps others from adding
// blocks.
std::wstring freeParallelName(AcDbBlockTable* table)
{
    const std::wstring base = L"Parallelverbinder";
    if (!hasBlock(table, base + L"1")) return base + L"1";
    for (int n = 2;; ++n) {
        const std::wstring name = base + std::to_wstring(n);
        if (!hasBlock(table, name)) return name;
    }
}

// The hinged block of the angle in the working drawing, defined on first use from two halves
// and the screw; null when the block table does not open.
AcDbObjectId hingedBlock(double angle)
{
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    if (!db) return AcDbObjectId();
    AcDbObjectPointer<AcDbBlockTableRecord> record;
    AcDbObjectId blockId;
    {
        AcDbObjectPointer<AcDbBlockTable> table(db->blockTableId(), AcDb::kForWrite);
        if (table.openStatus() != Acad::eOk) return AcDbObjectId();
        const std::wstring name = hingedBlockName(angle);
        // Angles that give the same name share one definition, so a later call returns here
        // without building anything.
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
    const double h = kHingeHalfWidth / std::tan((kPi / 2.0 - angle) / 2.0);
    const AcGeMatrix3d lift = AcGeMatrix3d::translation(AcGeVector3d(0.0, 0.0, h));
    AcGePoint3d anchorA;
    // A drawing that gave no reference is left out, and the block is built from the others.
    for (AcDbBlockReference* reference : {halfA, halfB, screw})
        if (reference) reference->transformBy(lift);
    if (halfA) {
        anchorA = halfA->position();
        // The anchor is read after the lift, so the half turn about X keeps this half at its
        // raised insertion point.
        halfA->transformBy(AcGeMatrix3d::rotation(kPi, AcGeVector3d::kXAxis, anchorA));
    } else {
        // Stands in for the raised insertion point, so the second half can still be placed.
        anchorA = AcGePoint3d(0.0, 0.0, h);
    }
    if (halfB)
        halfB->transformBy(AcGeMatrix3d::rotation(angle + kPi / 2.0, -AcGeVector3d::kYAxis,
                                                  anchorA + AcGeVector3d(kHingeHalfWidth, 0.0, 0.0)));
    if (screw) screw->transformBy(AcGeMatrix3d::translation(AcGeVector3d(kHingeHalfWidth, 0.0, 0.0)));
    for (AcDbBlockReference* reference : {halfA, halfB, screw}) {
        if (!reference) continue;
        // Not appended, the reference is the holder's to delete; appended, it closes it.
        AcDbObjectPointer<AcDbBlockReference> held;
        held.acquire(reference);
        record->appendAcDbEntity(held.object());
    }
    return blockId;
}

}  // namespace

AcDbObjectId insertPartBlock(const CIwKonsGeo& part, const std::wstring& blockSource, const std::wstring& layer,
                             const AcGeScale3d& scale, const RESBUFCLASS& xdata)
{
    // The mirror flips the sign of the given Z scale and does not set it to -1, so a part already
    // scaled by -1 comes out at +1.
    AcGeScale3d placed = scale;
    if (part.mirrored) placed.sz = -placed.sz;
    return BlockRefEinfuegen(blockSource, layer, AcGePlane(part.position, part.direction, part.side), placed, &xdata);
}

void insertProfile(const CIwKonsProfil& profile, const RESBUFCLASS& xdata)
{
    if (!profile.active) return;
    // The number of blocks follows from the length: one that is no number or beyond any frame
    // would never end the loop (a huge length minus one block is the same length).
    if (!(profile.length <= CIwKonsProfil::kLongestProfile)) {
        // The comparison is written in the negative because NaN fails every comparison: a NaN
        // length ends up here too and not in the loop.
        HostLog::instance().error(L"Fehler: Profil mit unzulässiger Länge nicht gezeichnet.");
        return;
    }
    const FrameDrawings& drawings = frameDrawings();
    double laid = 0.0;
    double rest = profile.length;
    // The small deduction keeps rounding noise from adding a block. With blocks of 5 m, a rail of
    // 12 m gives 2.4 and so 3 blocks, while 10 m plus a trace of noise stays at 2. A length of
    // zero or less gives no block.
    const int blocks = static_cast<int>(std::ceil(profile.length / CIwKonsProfil::kMaxBlockLength - 1e-10));
    for (int i = 0; i < blocks && rest > 1e-10; ++i) {
        const double piece = rest > CIwKonsProfil::kMaxBlockLength ? CIwKonsProfil::kMaxBlockLength : rest;
        CIwKonsGeo block;
        // Each block starts where the last one ended: 0, 5 and 10 m for the rail of 12 m, with
        // pieces of 5, 5 and 2 m.
        block.position = profile.position + profile.direction * laid;
        block.direction = profile.direction;
        block.side = profile.side;
        block.mirrored = profile.mirrored;
        // The piece length is the X scale, so the profile drawing has to be one unit long in X.
        insertPartBlock(block, drawings.profile, drawings.layer, AcGeScale3d(piece, 1.0, 1.0), xdata);
        laid += piece;
        rest -= piece;
    }
    for (const CIwKonsConnector* connector : profile.connectors)
        if (connector) insertConnector(*connector, xdata);
}

std::wstring hingedBlockName(double angle)
{
    // Cut, not rounded: 0.5 gives Kwixverbinder_5000, and 0.78545 gives Kwixverbinder_7854. Angles
    // closer than the fourth decimal may therefore share a block.
    return sformat(L"Kwixverbinder_%d", static_cast<int>(std::trunc(angle * 10000.0)));
}

AcDbObjectId insertConnector(const CIwKonsConnector& connector, const RESBUFCLASS& xdata)
{
    if (!connector.active) return AcDbObjectId();
    const FrameDrawings& drawings = frameDrawings();
    if (connector.isStraight())
        return insertPartBlock(connector, drawings.connector, drawings.layer, AcGeScale3d(1.0), xdata);
    if (connector.isRigid45())
        return insertPartBlock(connector, drawings.connector45, drawings.layer, AcGeScale3d(1.0), xdata);
    // The definition must exist before the next line refers to it by name.
    if (hingedBlock(connector.angle).isNull()) return AcDbObjectId();
    return insertPartBlock(connector, hingedBlockName(connector.angle), drawings.layer, AcGeScale3d(1.0), xdata);
}

AcDbObjectId insertClamp(const CIwKonsKlammer& clamp, const RESBUFCLASS& xdata)
{
    if (!clamp.active) return AcDbObjectId();
    return insertPartBlock(clamp, frameBlockFile(clamp.blockName), frameDrawings().layer, AcGeScale3d(1.0), xdata);
}

AcDbObjectId insertBracket(const CIwKonsWinkel& bracket, const RESBUFCLASS& xdata)
{
    if (!bracket.active) return AcDbObjectId();
    return insertPartBlock(bracket, frameBlockFile(bracket.blockName), frameDrawings().layer, AcGeScale3d(1.0),
                           xdata);
}

std::wstring nextParallelBlockName()
{
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    if (!db) return {};
    AcDbObjectPointer<AcDbBlockTable> table(db->blockTableId(), AcDb::kForRead);
    // An empty name means there was no table to look in. The name returned is not reserved;
    // insertDoubleConnector picks its own when it adds the block.
    if (table.openStatus() != Acad::eOk) return {};
    return freeParallelName(table.object());
}

// The parts are first placed in the drawing like any others, because that is where the insert
// functions put them. Their copies then go into the new block, the originals are erased, and one
// reference takes their place.
AcDbObjectId insertDoubleConnector(const CIwKonsDoubleConnector& parallel, const RESBUFCLASS& xdata)
{
    if (!parallel.active) return AcDbObjectId();
    const std::wstring& layer = frameDrawings().layer;
    AcDbObjectId parts[3];
    // Index 0 is the connector and 1 and 2 are its clamps; the layer is later taken from index 0.
    parts[0] = insertPartBlock(parallel, frameBlockFile(parallel.blockName), layer,
                               AcGeScale3d(1.0, 1.0, parallel.zScale()), xdata);
    for (int i = 0; i < 2; ++i)
        if (parallel.clamps[i]) parts[i + 1] = insertClamp(*parallel.clamps[i], xdata);

    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    // Declared outside the scope below, so the record stays open for the copies after the table
    // has closed.
    AcDbObjectPointer<AcDbBlockTableRecord> record;
    AcDbObjectId recordId;
    {
        if (!db) return AcDbObjectId();
        AcDbObjectPointer<AcDbBlockTable> table(db->blockTableId(), AcDb::kForWrite);
        if (table.openStatus() != Acad::eOk) return AcDbObjectId();
        auto* made = new AcDbBlockTableRecord();
        // Chosen while the table is held for write, so the name cannot be taken before the record
        // is added.
        made->setName(freeParallelName(table.object()).c_str());
        // Not added, the record is the holder's to delete; added, it closes it.
        record.acquire(made);
        if (table->add(recordId, record.object()) != Acad::eOk) return AcDbObjectId();
    }

    AcDbObjectPointer<AcDbBlockReference> opened[3];
    for (int i = 0; i < 3; ++i)
        if (opened[i].open(parts[i], AcDb::kForWrite) != Acad::eOk) return AcDbObjectId();
    AcDbObjectId connectorLayer;
    for (int i = 0; i < 3; ++i) {
        // Not appended, the copy is the holder's to delete; appended, it closes it.
        auto* made = static_cast<AcDbEntity*>(opened[i]->clone());
        AcDbObjectPointer<AcDbEntity> copy;
        copy.acquire(made);
        if (copy.object() && record->appendAcDbEntity(copy.object()) == Acad::eOk)
            copy->setVisibility(AcDb::kVisible, true);
        if (i == 0) connectorLayer = opened[i]->layerId();
    }
    for (AcDbObjectPointer<AcDbBlockReference>& reference : opened) {
        // The originals go once copied; otherwise the connector would be drawn twice.
        reference->erase();
        reference.close();
    }
    // Closed before a reference to the block is created and inserted.
    record.close();

    // The copies keep the coordinates of the originals, so a reference at the origin shows them
    // exactly where they were placed.
    auto* block = new AcDbBlockReference(AcGePoint3d::kOrigin, recordId);
    block->setDatabaseDefaults(db);
    // Set after the database defaults, which would otherwise put the block on the current layer.
    if (!connectorLayer.isNull()) block->setLayer(connectorLayer);
    const AcDbObjectId id = ObjektEinfuegen(block);
    // The new reference is an entity of its own and needs the link itself, whatever the copies
    // inside carry.
    if (!id.isNull() && !xdata.isEmpty()) xdata.attachTo(id);
    return id;
}

// The inserter keeps no state, so parts may come in any order and one object can serve several
// constructions.
void FrameBlockInserter::profile(const CIwKonsProfil& part, const RESBUFCLASS& link)
{
    insertProfile(part, link);
}

// For connectors handed over on their own; those in a rail's list are drawn by insertProfile, so
// handing them over here too would draw them twice.
void FrameBlockInserter::connector(const CIwKonsConnector& part, const RESBUFCLASS& link)
{
    insertConnector(part, link);
}

void FrameBlockInserter::doubleConnector(const CIwKonsDoubleConnector& part, const RESBUFCLASS& link)
{
    insertDoubleConnector(part, link);
}

void FrameBlockInserter::bracket(const CIwKonsWinkel& part, const RESBUFCLASS& link)
{
    insertBracket(part, link);
}
