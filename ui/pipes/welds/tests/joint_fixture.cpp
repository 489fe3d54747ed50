/*
 * Builds small drawings for the joint tests and reads back what the commands left in them. addPart
 * turns two port descriptions into a component in model space; the other functions query by part
 * class, by the list kept at a port or by block name, and return plain vectors that a test can
 * compare with ==.
 */
#include "joint_fixture.h"

#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcDbObjectPointer.h"
#include "AcDbSymbolTables.h"
#include "NvkAnschluss.h"
#include "TestDrawing.h"
#include "nvkDbNetComponent.h"

namespace jointtest {

namespace {

NvkAnschluss* port(const PortSpec& spec)
{
    // x is square to the normal and y is n × x, so x × y points along n again and a test need only
    // state the normal.
    const AcGeVector3d n = spec.normal.normal();
    const AcGeVector3d x = n.perpVector();
    auto* result = new NvkAnschluss(spec.type, 16.0, spec.dn, x, n.crossProduct(x));
    result->setPosition(spec.position);
    result->data().setDurchmesser(spec.diameter);
    result->data().setScrewCount(spec.screws);
    result->data().setFlanschDicke(spec.thickness);
    return result;
}

}  // namespace

AcDbObjectId addPart(AcDbDatabase* db, const PortSpec& a, const PortSpec& b)
{
    auto* part = new nvkDbNetComponent();
    AcArray<NvkAnschluss*> ports;
    // The order fixes the numbering the tests use: a is port 0, b is port 1.
    ports.append(port(a)).append(port(b));
    part->appendNewAnschluesse(ports);
    return addToModelSpace(db, part);
}

std::vector<AcDbObjectId> jointPartsIn(AcDbDatabase* db)
{
    std::vector<AcDbObjectId> parts;
    AcDbObjectPointer<AcDbBlockTableRecord> space(db->modelSpaceId(), AcDb::kForRead);
    for (AcDbObjectId id : space->entityIds()) {
        AcDbObjectPointer<nvkDbNetComponent> part(id, AcDb::kForRead);
        // Opening as nvkDbNetComponent fails for entities of other classes, so the status is
        // checked before the class number is read.
        if (part.openStatus() == Acad::eOk && part->getBauteilKlasse() == 1510) parts.push_back(id);
    }
    return parts;
}

std::vector<AcDbObjectId> jointList(AcDbObjectId partId, int portIndex, const wchar_t* key)
{
    AcDbObjectPointer<nvkDbConnectedObject> part(partId, AcDb::kForRead);
    AcDbObjectIdArray ids;
    part->getExtIdArrayData(portIndex, key, ids);
    return std::vector<AcDbObjectId>(ids.begin(), ids.end());
}

std::vector<std::wstring> blockNamesWith(AcDbDatabase* db, const std::wstring& part)
{
    std::vector<std::wstring> names;
    AcDbBlockTable* table = nullptr;
    if (db->getBlockTable(table, AcDb::kForRead) != Acad::eOk) return names;
    for (const AcDbObjectId& id : table->recordIds()) {
        AcDbObjectPointer<AcDbBlockTableRecord> block(id, AcDb::kForRead);
        if (block.openStatus() == Acad::eOk && std::wstring(block->name()).find(part) != std::wstring::npos)
            names.push_back(block->name());
    }
    // A raw table pointer has to be closed by hand; the records above close when their
    // AcDbObjectPointer leaves scope.
    table->close();
    return names;
}

}  // namespace jointtest
