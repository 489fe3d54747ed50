/*
 * Walks the entities of the referenced block definition and appends an attribute to the reference
 * for each variable attribute definition. The reference stays open for writing throughout, so
 * callers must not hold it open themselves.
 */
#include "AttributeEinfuegen.h"

#include "AcDbAttribute.h"
#include "AcDbAttributeDefinition.h"
#include "AcDbBlockReference.h"
#include "AcDbBlockTableRecord.h"
#include "AcGeMatrix3d.h"

int AttributeEinfuegen(AcDbObjectId blockReference)
{
    AcDbBlockReference* reference = nullptr;
    if (acdbOpenObject(reference, blockReference, AcDb::kForWrite) != Acad::eOk) return 0;
    AcDbBlockTableRecord* record = nullptr;
    if (acdbOpenObject(record, reference->blockTableRecord(), AcDb::kForRead) != Acad::eOk) {
        reference->close();
        return 0;
    }
    const std::vector<AcDbObjectId> ids = record->entityIds();
    record->close();
    const AcGeMatrix3d transform = reference->blockTransform();
    int added = 0;
    for (const AcDbObjectId& id : ids) {
        AcDbAttributeDefinition* definition = nullptr;
        // Lines, arcs and other entities do not open as attribute definitions and are skipped
        // here.
        if (acdbOpenObject(definition, id, AcDb::kForRead) != Acad::eOk) continue;
        if (!definition->isConstant()) {
            auto* attribute = new AcDbAttribute();
            attribute->setPropertiesFrom(reference);
            // Once appended, the attribute belongs to the reference and is closed; if either step
            // fails it is still owned here and is deleted.
            if (attribute->setAttributeFromBlock(definition, transform) == Acad::eOk &&
                reference->appendAttribute(attribute) == Acad::eOk) {
                attribute->close();
                ++added;
            } else {
                delete attribute;
            }
        }
        definition->close();
    }
    reference->close();
    return added;
}
