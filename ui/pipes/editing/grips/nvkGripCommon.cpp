/*
 * Builds the grips of pipe parts, reads them back and tells neighbours about changes made through
 * them. appendGrip turns a GripSpec into a record and a host grip; recordOf leads from a host grip
 * back to its record, and named and portOfGrip read the record's name to find out which handle or
 * port it stands for. The tool tip functions share positionText and optionHint. No state is kept
 * here, so the functions need no order of calls.
 */
#include "nvkGripCommon.h"

#include <cmath>
#include <memory>

#include "AcDbEntity.h"
#include "CDialog.h"
#include "NvkAnschluss.h"
#include "NvkBasisBauteilEditing.h"
#include "connectedObjectModifyFlags.h"
#include "nvkApplicationManager.h"
#include "nvkBauteildaten.h"
#include "nvkDbBaseObject.h"
#include "nvkDbConnectedObject.h"
#include "nvkGeschossManager.h"
#include "nvkInsertMoveHooks.h"
#include "nvkPipeGrips.h"
#include "nvkTubeplanModule.h"

namespace nvkGrips {

void appendGrip(const AcDbEntity* entity, AcDbGripDataPtrArray& grips, const GripSpec& spec,
                const AcGeVector3d& viewDirection)
{
    const nvkDbBaseObject* part = nvkDbBaseObject::cast(entity);
    // A part makes its own record through createGrip; an entity that does not cast to
    // nvkDbBaseObject gets a plain record carrying its object id.
    CGripUtil* record = part ? part->createGrip(spec.name) : new CGripUtil(spec.name, entity->objectId());
    record->viewDirection = viewDirection;
    grips.append(record->createGripData(spec.kind, spec.point, spec.base, spec.direction, spec.normal, spec.toolTip,
                                        spec.hotGrip, nullptr, spec.dimension, spec.value, spec.status,
                                        nvkPipeGripColour()));
}

void glyphAtPort(const nvkDbConnectedObject* part, int port, const AcGeVector3d& viewDirection,
                 AcGeVector3d& direction, AcGeVector3d& normal)
{
    const NvkAnschluss* p = part->getAnschluss(port);
    // Without a port both outputs are still set, X as direction and Z as normal, so the caller has
    // axes to draw with.
    if (!p) {
        direction = AcGeVector3d::kXAxis;
        normal = AcGeVector3d::kZAxis;
        return;
    }
    AcGeVector3d x = p->getXVec();
    AcGeVector3d n = p->getNormal();
    AcGeVector3d y = p->getYVec();
    CGripUtil::calcBestRichtAndNormVecForGlyph(x, n, y, viewDirection);
    // Only x and n, as they stand after the call above, go back to the caller; y is dropped.
    direction = x;
    normal = n;
}

CGripUtil* recordOf(AcDbGripData* grip)
{
    return grip ? CGripUtil::fromAppData(grip->appData()) : nullptr;
}

bool named(const CGripUtil* grip, const wchar_t* fullName)
{
    return grip && grip->gripName == fullName;
}

int portOfGrip(const CGripUtil* grip)
{
    if (!grip) return -1;
    const std::wstring& name = grip->gripName;
    // Compares the end of the name, so the part kind in front does not matter:
    // "nvkDbBogen::MoveEndGrip" gives 1, while "nvkDbRohr::StretchEndGrip" matches no tail and
    // gives -1.
    auto endsWith = [&](const wchar_t* tail) {
        const std::wstring t(tail);
        return name.size() >= t.size() && name.compare(name.size() - t.size(), t.size(), t) == 0;
    };
    if (endsWith(L"::MoveStartGrip")) return 0;
    if (endsWith(L"::MoveEndGrip")) return 1;
    if (endsWith(L"::MoveTGrip")) return 2;
    return -1;
}

std::wstring optionHint() { return nvkTubeplanText(L"Klick für Optionsmenü..."); }

std::wstring positionText(const AcDbEntity* entity)
{
    const nvkDbBaseObject* part = nvkDbBaseObject::cast(entity);
    if (!part) return std::wstring();
    // The unique_ptr deletes the data object on return, so the text is returned as a string of its
    // own.
    std::unique_ptr<nvkBauteildaten> data(part->getBauteilDaten(nvkDbBaseObject::kBtTextData));
    return data ? data->getPosText() : std::wstring();
}

std::wstring fittingTooltip(const AcDbObjectId& partId)
{
    std::wstring text;
    nvkDbBaseObject* part = nullptr;
    if (acdbOpenObject(part, partId, AcDb::kForRead) == Acad::eOk) {
        // The text is read while the part is still open; close() must follow before the function
        // goes on.
        text = positionText(part) + L"\n\n";
        part->close();
    }
    return text + optionHint();
}

std::wstring pipeTooltip(const AcDbEntity* entity, const AcGeVector3d& direction, const AcGePoint3d& midpoint,
                         double unitFactor)
{
    std::wstring text = positionText(entity);
    // A vertical pipe has no single height to show, so it gets only the blank line.
    if (direction.isParallelTo(AcGeVector3d::kZAxis, NvkAnschluss::getTol())) {
        text += L"\n\n";
    } else {
        // Turns the drawing height into the unit of the height text: z 3000 with factor 1000 gives
        // 3. A factor of 0 or below counts as 1, which rules out a division by zero.
        const double z = unitFactor > 0.0 ? unitFactor : 1.0;
        text += L"\n" + nvkTubeplanText(L"Höhenlage: ") +
                nvkGeschossManager::instance()->getHoehenString(midpoint.z / z, 2, -1) + L"\n\n";
    }
    return text;
}

bool askNeighboursFollow()
{
    return AfxMessageBox(nvkTubeplanText(L"Angeschlossene Bauteile nachführen?").c_str(), MB_YESNO | MB_ICONQUESTION) ==
           IDYES;
}

int neighboursFollow(AcDbObjectId partId, bool dimensionChanged)
{
    connectedObjectModifyFlags flags;
    if (dimensionChanged)
        flags.dimension = 1;
    else
        flags.position = 1;
    return NvkBasisBauteilEditing::changePropsOnNeighboursEx(partId, flags, &propagateToNeighbour, nullptr, 0);
}

void examineChanged(AcDbObjectId partId)
{
    nvkApplicationManager::examineModifiedBauteile(partId.database(), AcDbObjectIdArray());
}

}  // namespace nvkGrips
