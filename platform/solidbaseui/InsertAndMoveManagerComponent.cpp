// Insert side of the insert-and-move manager for a catalogue component: the run is picked
// first, the component is laid onto the run's axis, then placed along it as any part.
#include <cmath>
#include "SanePointInput.h"

#include "AcDbObjectId.h"
#include "AcEdInput.h"
#include "AcGeMatrix3d.h"
#include "InsertAndMoveComponentRequest.h"
#include "InsertAndMoveManager.h"
#include "NvkAnschluss.h"
#include "nvkDbConnectedObject.h"
#include "nvkDrawingUtil.h"
#include "nvkFrameworkManager.h"
#include "nvkLayerUtil.h"

namespace {

InsertAndMoveComponentRequest g_lastRequest;

// Flag of the component insert: set the component into a picked run (else placed freely).
constexpr int kIntoRun = 128;

void say(CString* message, const wchar_t* text)
{
    if (message) *message = text;
}

// A new component goes on the layer of its insert class (the component part of the layer
// scheme, "GERAET" ...) in the current storey, plant and plan type, as the construction puts
// its parts on theirs; one already on a layer of its own keeps it.
void layOnInsertClassLayer(nvkDbConnectedObject* component, const wchar_t* insertClass)
{
    if (!component->objectId().isNull() || !component->layerId().isNull()) return;
    const nvkEntPropsContainer props = nvkFrameworkManager::instance()->getEntityPropsFor(insertClass, L"");
    if (props.layer.empty()) return;
    const AcDbObjectId layer = nvkLayerUtil::getLayerId(props.layer.c_str(), props.color);
    if (!layer.isNull()) component->setLayer(layer);
}

// Turns the component so that its run (port 0 to port 1) points along the run's axis and
// moves its middle onto the axis; false when the component has no run.
bool layOntoRun(nvkDbConnectedObject* component, const AcGePoint3d& start, const AcGePoint3d& end)
{
    const NvkAnschluss* in = component->getAnschluss(0);
    const NvkAnschluss* out = component->getAnschluss(1);
    if (!in || !out) return false;
    const AcGeVector3d own = out->getPosition() - in->getPosition();
    const AcGeVector3d axis = end - start;
    if (own.length() < 1e-9 || axis.length() < 1e-9) return false;
    const AcGeVector3d from = own.normal();
    const AcGeVector3d to = axis.normal();
    const AcGePoint3d middle = in->getPosition() + own / 2.0;
    AcGeMatrix3d turn;
    const AcGeVector3d pivot = from.crossProduct(to);
    const double angle = std::atan2(pivot.length(), from.dotProduct(to));
    if (pivot.length() > 1e-12) {
        turn = AcGeMatrix3d::rotation(angle, pivot.normal(), middle);
    } else if (from.dotProduct(to) < 0) {
        // Turned round: half a turn about an axis across the run.
        AcGeVector3d across = from.crossProduct(AcGeVector3d::kZAxis);
        if (across.length() < 1e-9) across = from.crossProduct(AcGeVector3d::kXAxis);
        turn = AcGeMatrix3d::rotation(M_PI, across.normal(), middle);
    }
    // Onto the axis: the foot of the middle on the run's line.
    const double along = (middle - start).dotProduct(to);
    const AcGePoint3d foot = start + to * along;
    component->transformBy(AcGeMatrix3d::translation(foot - middle) * turn);
    return true;
}

// Free placement: the component's origin goes to the picked point; a component that is already
// in a drawing is only moved.
AcDbObjectId placeFreely(nvkDbConnectedObject* component)
{
    ads_point picked;
    if (nvkGetSanePoint(nullptr, L"\nEinfügepunkt wählen: ", picked) != RTNORM) {
        if (component->objectId().isNull()) delete component;
        return AcDbObjectId();
    }
    const AcGePoint3d target(picked[0], picked[1], picked[2]);
    component->transformBy(AcGeMatrix3d::translation(target - AcGePoint3d::kOrigin));
    if (!component->objectId().isNull()) return component->objectId();
    return ObjektEinfuegen(component);
}

}  // namespace

const InsertAndMoveComponentRequest& insertAndMoveLastComponentRequest() { return g_lastRequest; }

void insertAndMoveClearComponentRequest() { g_lastRequest = InsertAndMoveComponentRequest(); }

AcDbObjectId InsertAndMoveManager::startInsert(nvkDbConnectedObject* component, const wchar_t* insertClass,
                                               int flags, int position, int possiblePositions, CString* message)
{
    say(message, L"");
    if (!component) return AcDbObjectId();
    if (!insertClass || !*insertClass) insertClass = L"GERAET";
    g_lastRequest = {insertClass, position, possiblePositions};
    layOnInsertClassLayer(component, insertClass);
    if (!(flags & kIntoRun)) return placeFreely(component);
    ads_name picked;
    ads_point at;
    AcDbObjectId pipeId;
    if (acedEntSel(L"\nRohrleitung wählen: ", picked, at) != RTNORM || acdbGetObjectId(pipeId, picked) != Acad::eOk) {
        if (component->objectId().isNull()) delete component;
        return AcDbObjectId();
    }
    AcGePoint3d start, end;
    {
        nvkDbConnectedObject* pipe = nullptr;
        if (acdbOpenObject(pipe, pipeId, AcDb::kForRead) != Acad::eOk) {
            say(message, L"Rohrleitung kann nicht geöffnet werden.");
            if (component->objectId().isNull()) delete component;
            return AcDbObjectId();
        }
        start = pipe->startPoint();
        end = pipe->endPoint();
        pipe->close();
    }
    if (!layOntoRun(component, start, end)) {
        say(message, L"Das Bauteil hat keinen Durchgang.");
        if (component->objectId().isNull()) delete component;
        return AcDbObjectId();
    }
    return startInsert(component, pipeId, true, L"ROHRE", message);
}
