/*
 * Tries a transform on one entity after another, has each result read back, and cancels the
 * opening so that the trial leaves no trace, stopping at the first that fails.
 */
#include "TransformLimits.h"

#include "AcDbEntity.h"
#include "AcDbObjectPointer.h"
#include "AcGeMatrix3d.h"
#include "AcRxClass.h"
#include "DrawingFile.h"

bool transformKeepsReadable(const std::vector<AcDbObjectId>& ids, const AcGeMatrix3d& transform, std::wstring& fault)
{
    for (const AcDbObjectId& id : ids) {
        AcDbEntity* entity = nullptr;
        if (acdbOpenObject(entity, id, AcDb::kForWrite) != Acad::eOk) continue;
        std::wstring failure;
        // An entity that refuses the transform leaves failure empty and does not stop the check.
        if (entity->transformBy(transform) == Acad::eOk) failure = DrawingFile::readBackFailure(*entity);
        // Taken before cancel, which ends the opening this pointer belongs to.
        const std::wstring className = entity->isA() ? entity->isA()->name() : L"?";
        entity->cancel();  // the state before the trial comes back
        if (!failure.empty()) {
            fault = L"object " + id.handle().text() + L" (" + className +
                    L") would lie beyond what its record can hold; opening the drawing again would not read it ("
                    + failure + L")";
            return false;
        }
    }
    return true;
}
