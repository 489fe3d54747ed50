/*
 * Keeps a registry of update functions by label kind, and creates and finds labels in a drawing.
 * An update request looks up the function for its kind, falling back to a registered shorter name,
 * and calls it with the object and the label. Creation fills a new label, turns its directions
 * into the view where needed and hands it over for insertion. The search walks the current space
 * and compares owner, class and viewport.
 */
#include "nvkLabelManager.h"

#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "ViewUtil.h"
#include "nvkDbLabel.h"
#include "nvkDrawingUtil.h"
#include "nvkFrameworkManager.h"

#include <cmath>
#include <map>

namespace {
// A function-local static is built at the first call, so registration works even during the static
// initialisation of another module.
std::map<std::wstring, nvkLabelUpdateFunc>& slots()
{
    static std::map<std::wstring, nvkLabelUpdateFunc> s;
    return s;
}
}  // namespace

void nvkLabelManager::setLabelUpdateFunc(const wchar_t* kind, nvkLabelUpdateFunc function)
{
    if (!kind) return;
    // Registering a null function removes the kind, so a stored entry holds a callable function
    // and the count includes no empty slots.
    if (function)
        slots()[kind] = function;
    else
        slots().erase(kind);
}

void nvkLabelManager::removeLabelUpdateFunc(const wchar_t* kind)
{
    if (kind) slots().erase(kind);
}

// An exact name wins; otherwise the longest registered name that is followed by an underscore in
// the kind. With "AB" and "AB_C" registered, "AB_C_1" gets the function of "AB_C" and "AB_X" that
// of "AB", while "ABX" gets null. An empty registered name matches only an empty kind, as its
// length never exceeds bestLength.
nvkLabelUpdateFunc nvkLabelManager::labelUpdateFunc(const std::wstring& kind)
{
    auto it = slots().find(kind);
    if (it != slots().end()) return it->second;
    nvkLabelUpdateFunc best = nullptr;
    std::size_t bestLength = 0;
    for (const auto& [registered, function] : slots()) {
        if (kind.size() > registered.size() && kind.compare(0, registered.size(), registered) == 0 &&
            kind[registered.size()] == L'_' && registered.size() > bestLength) {
            best = function;
            bestLength = registered.size();
        }
    }
    return best;
}

// False means that no function fits the kind and the label was left alone; what the function
// itself did is not reported.
bool nvkLabelManager::updateLabel(const std::wstring& kind, const AcDbObject* object, nvkDbLabel* label)
{
    nvkLabelUpdateFunc function = labelUpdateFunc(kind);
    if (!function) return false;
    function(object, label);
    return true;
}

int nvkLabelManager::labelUpdateFuncCount()
{
    return static_cast<int>(slots().size());
}

void nvkLabelManager::reset()
{
    slots().clear();
}

namespace {

// A label lies in the plane of its two directions. Callers that orient a label by its normal
// hand the view direction (or a vector along it) as the second direction: such a label would
// be seen edge-on, so it is laid into the view instead, facing the viewer, its text running
// along the given direction turned to read from left to right (bottom to top when it runs
// up the screen).
void faceTheView(AcDbObjectId viewport, AcGeVector3d& direction, AcGeVector3d& second)
{
    AcGeVector3d view, up;
    ViewUtil::getViewVecs(viewport, view, up);
    if (view.isZeroLength() || second.isZeroLength()) return;
    const AcGeVector3d normalOfView = view.normal();
    // Both vectors have length 1, so the product is the cosine of their angle. Below 0.9, more
    // than about 26 degrees off the view axis, the second direction is taken as a real in-plane
    // direction and nothing changes.
    if (std::fabs(second.normal().dotProduct(normalOfView)) < 0.9) return;
    const AcGeVector3d screenUp = up.isZeroLength() ? normalOfView.perpVector() : up.normal();
    // With the view along (0,0,1) and up (0,1,0) this gives (1,0,0).
    const AcGeVector3d screenRight = screenUp.crossProduct(normalOfView).normal();
    // Removes the part along the view axis, so the text direction lies in the screen plane.
    AcGeVector3d x = direction - normalOfView * direction.dotProduct(normalOfView);
    // A direction along the view axis leaves nothing to normalise, so the text runs to the right
    // instead.
    if (x.length() < 1e-9) x = screenRight;
    x = x.normal();
    const double right = x.dotProduct(screenRight);
    // In the view of (0,0,1) with up (0,1,0), a direction (-1,0,0) is turned to (1,0,0). A
    // vertical one has no share to the right, so the up vector decides: (0,-1,0) becomes (0,1,0).
    // The tolerance keeps rounding noise from deciding for vertical text.
    if (right < -1e-9 || (std::fabs(right) <= 1e-9 && x.dotProduct(screenUp) < 0.0)) x = -x;
    direction = x;
    // View normal cross x completes a right-handed frame: (0,0,1) and (1,0,0) give (0,1,0).
    second = normalOfView.crossProduct(x);
}

}  // namespace

AcDbObjectId nvkLabelManager::createLabel(const std::wstring& labelClass, int type, AcDbObjectId block,
                                          AcDbObjectId owner, const AcGePoint3d& anchor, const AcGePoint3d& position,
                                          const AcGeVector3d& direction, const AcGeVector3d& secondDirection,
                                          const std::map<std::wstring, std::wstring>& variables,
                                          AcDbObjectId viewport, const nvkEntPropsContainer& properties, int mode)
{
    auto* label = new nvkDbLabel();
    label->setLabelClass(labelClass);
    label->setLabelType(type);
    label->setMode(mode < 0 ? 0 : mode);
    label->setBlockId(block);
    label->setLabelledObjectId(owner);
    label->setViewportId(viewport);
    // Copies, because faceTheView changes its arguments and the caller's directions are const.
    AcGeVector3d x = direction, y = secondDirection;
    faceTheView(viewport, x, y);
    label->setPlacement(anchor, position, x, y);
    for (const auto& [name, value] : variables) label->setVar(name, value);
    label->setColor(properties.color);
    // Without a layer name the label keeps the layer it already has.
    if (!properties.layer.empty()) label->setLayer(properties.layer.c_str());
    return ObjektEinfuegen(label);
}

int nvkLabelManager::getLabelsFor(AcDbObjectId owner, const std::wstring& labelClass, AcDbObjectId viewport,
                                  AcDbObjectIdArray& labels)
{
    // Emptied before the checks, so an early return leaves no ids from a previous search.
    labels.setLogicalLength(0);
    AcDbDatabase* db = owner.database() ? owner.database() : acdbHostApplicationServices()->workingDatabase();
    if (!db || owner.isNull()) return 0;
    AcDbBlockTableRecord* space = nullptr;
    if (acdbOpenObject(space, db->currentSpaceId(), AcDb::kForRead) != Acad::eOk || !space) return 0;
    AcDbBlockTableRecordIterator* it = nullptr;
    if (space->newIterator(it) == Acad::eOk && it) {
        for (; !it->done(); it->step()) {
            AcDbEntity* entity = nullptr;
            if (it->getEntity(entity, AcDb::kForRead) != Acad::eOk || !entity) continue;
            if (auto* label = nvkDbLabel::cast(entity)) {
                // A null viewport accepts labels of any viewport; owner and class always have to
                // match exactly.
                if (label->labelledObjectId() == owner && label->labelClass() == labelClass &&
                    (viewport.isNull() || label->viewportId() == viewport))
                    labels.append(label->objectId());
            }
            entity->close();
        }
        // newIterator hands the iterator to the caller, who has to delete it.
        delete it;
    }
    space->close();
    return labels.length();
}

bool nvkLabelManager::getViewInformation(AcDbObjectId viewport, AcGeVector3d& viewDirection,
                                         AcGeVector3d& upDirection, double& scale)
{
    // Set before the view is asked, so the scale is 1.0 whatever the result.
    scale = 1.0;
    return ViewUtil::getViewVecs(viewport, viewDirection, upDirection);
}
