/*
 * Edits one grip of an entity from command-line answers. arxGripEdit fetches the grip records,
 * picks one by selector, runs its click callback, then prompts until an answer gives an offset or
 * a dimension value. Entities that do not implement grip records take a shorter path that moves a
 * bare grip point. The entity is closed before each prompt and opened again for write only to
 * apply the result.
 */
#include "GripEditor.h"

#include <cwchar>
#include <memory>
#include <vector>

#include "AcDbEntity.h"
#include "AcDbGripData.h"
#include "AcEdInput.h"
#include "AcGeVector3d.h"
#include "HostInput.h"
#include "HostLog.h"

namespace {

// Owns the grip records an entity handed out.
struct GripList {
    AcDbGripDataPtrArray grips;
    // Runs when arxGripEdit returns, whichever way, so the chosen grip stays valid for the last
    // status callback.
    ~GripList()
    {
        for (AcDbGripData* grip : grips) delete grip;
    }
};

// Accepts text only when the number uses it up: "12" passes, "12abc" fails though value is then
// already 12, and empty text fails through the exception stod throws. Read value only on true.
bool parseNumber(const std::wstring& text, double& value)
{
    try {
        std::size_t used = 0;
        value = std::stod(text, &used);
        return used == text.size();
    } catch (...) {
        return false;
    }
}

ArxGripNameFunc g_gripName = nullptr;

// Index of the grip named by number, name or tool tip; -1 when none matches.
int findGrip(AcDbGripDataPtrArray& grips, const std::wstring& selector)
{
    double number = 0;
    // A selector that reads as a number is never tried as a name. With four grips "3" gives 3,
    // while "4", "-1" and "2.5" give -1.
    if (parseNumber(selector, number)) {
        int index = static_cast<int>(number);
        return index >= 0 && index < grips.length() && index == number ? index : -1;
    }
    if (g_gripName) {
        for (int i = 0; i < grips.length(); ++i) {
            if (wcscasecmp(g_gripName(grips[i]).c_str(), selector.c_str()) == 0) return i;
        }
    }
    // Tool tips come after the whole pass over names, so a name on a later grip beats an equal
    // tool tip on an earlier one.
    for (int i = 0; i < grips.length(); ++i) {
        GripToolTipPtr tip = grips[i]->toolTipFunc();
        const wchar_t* text = tip ? tip(grips[i]) : nullptr;
        if (text && wcscasecmp(text, selector.c_str()) == 0) return i;
    }
    return -1;
}

int plainGripEdit(AcDbObjectId entityId, const std::wstring& selector)
{
    AcDbEntity* entity = nullptr;
    if (acdbOpenObject(entity, entityId, AcDb::kForRead) != Acad::eOk) return RTERROR;
    AcGePoint3dArray points;
    AcDbIntArray modes, ids;
    entity->getGripPoints(points, modes, ids);
    // Closed before the prompt, because opening for write below would fail while this read open
    // lasts; points is a separate array and outlives the close.
    entity->close();
    double number = 0;
    if (!parseNumber(selector, number) || number < 0 || number >= points.length()) {
        HostLog::instance().write(L"No grip \"" + selector + L"\".\n");
        return RTERROR;
    }
    int index = static_cast<int>(number);
    ads_point target;
    int rc = acedGetPoint(nullptr, L"Specify stretch point: ", target);
    if (rc != RTNORM) return rc == RTNONE ? RTCAN : rc;
    if (acdbOpenObject(entity, entityId, AcDb::kForWrite) != Acad::eOk) return RTERROR;
    AcDbIntArray indices;
    indices.append(index);
    // The move takes an offset, not a position: grip point 10,0,0 with target 15,2,0 moves by
    // 5,2,0.
    Acad::ErrorStatus es = entity->moveGripPointsAt(indices, AcGePoint3d(target[0], target[1], target[2]) - points[index]);
    entity->close();
    return es == Acad::eOk ? RTNORM : RTERROR;
}

// "#i=value": a value for dimension i.
bool parseIndexedValue(const std::wstring& text, int& index, double& value)
{
    // "#0=5" is the shortest form. "#2=7.5" gives index 2 and value 7.5; "#1.5=3" fails on the
    // fractional index, "#=12" on the empty one.
    if (text.size() < 4 || text[0] != L'#') return false;
    std::size_t eq = text.find(L'=');
    if (eq == std::wstring::npos) return false;
    double number = 0;
    if (!parseNumber(text.substr(1, eq - 1), number) || number < 0 || number != static_cast<int>(number)) return false;
    index = static_cast<int>(number);
    return parseNumber(text.substr(eq + 1), value);
}

// "@dx,dy[,dz]": an offset from the base point; "@" alone is no offset, as at a point prompt.
bool parseOffset(const std::wstring& text, AcGeVector3d& offset)
{
    if (text == L"@") {
        offset = AcGeVector3d();
        return true;
    }
    if (text.size() < 2 || text[0] != L'@') return false;
    std::vector<double> values;
    std::size_t at = 1;
    for (;;) {
        std::size_t comma = text.find(L',', at);
        double value = 0;
        if (!parseNumber(text.substr(at, comma == std::wstring::npos ? std::wstring::npos : comma - at), value))
            return false;
        values.push_back(value);
        if (comma == std::wstring::npos) break;
        at = comma + 1;
    }
    // "@10,5" becomes (10,5,0) and "@10" is refused here. "@1,,2" has already failed above, since
    // an empty piece is no number.
    if (values.size() < 2 || values.size() > 3) return false;
    offset = AcGeVector3d(values[0], values[1], values.size() == 3 ? values[2] : 0.0);
    return true;
}

}  // namespace

void arxSetGripNameFunc(ArxGripNameFunc function) { g_gripName = function; }

int arxGripEdit(AcDbObjectId entityId, const std::wstring& selector)
{
    GripList list;
    AcDbEntity* entity = nullptr;
    if (acdbOpenObject(entity, entityId, AcDb::kForRead) != Acad::eOk) return RTERROR;
    Acad::ErrorStatus es = entity->getGripPoints(list.grips, 1.0, 5, AcGeVector3d::kZAxis, 0);
    entity->close();
    if (es == Acad::eNotImplemented) return plainGripEdit(entityId, selector);
    int index = findGrip(list.grips, selector);
    if (index < 0) {
        HostLog::instance().write(L"No grip \"" + selector + L"\".\n");
        return RTERROR;
    }
    AcDbGripData* grip = list.grips[index];
    auto status = [&](AcDbGripOperations::GripStatus s) {
        if (grip->gripOpStatFunc()) grip->gripOpStatFunc()(grip, entityId, s);
    };
    if (GripOperationPtr hot = grip->hotGripFunc()) {
        AcDbGripOperations::ReturnValue answer = hot(grip, entityId, 0);
        if (answer == AcDbGripOperations::eGripHotToWarm || answer == AcDbGripOperations::eGetNewGripPoints) {
            // The click did its work (or nothing); no drag follows, so the edit is aborted.
            status(AcDbGripOperations::kGripAbort);
            return RTNORM;
        }
        // Only eOk leads on to the drag. kGripStart has not been sent yet, so a callback can hear
        // kGripAbort without a start.
        if (answer != AcDbGripOperations::eOk) {
            status(AcDbGripOperations::kGripAbort);
            return RTERROR;
        }
    }
    status(AcDbGripOperations::kGripStart);
    // Typed positions are measured from the alternate base point if there is one: base 100,50 and
    // answer 110,50 give offset 10,0.
    const AcGePoint3d base = grip->alternateBasePoint() ? *grip->alternateBasePoint() : grip->gripPoint();
    AcGeVector3d offset;
    for (;;) {
        InputToken token;
        if (!HostInput::instance().prompt(L"Specify stretch point or type a value: ", token) || token.isEnter() ||
            wcscasecmp(token.text.c_str(), kEscapeToken) == 0) {
            // Escape ends the edit as it ends any prompt: the host shows "*Cancel*" (an empty
            // queue has shown it already, Enter ends the edit without one).
            if (wcscasecmp(token.text.c_str(), kEscapeToken) == 0)
                HostLog::instance().write(L"*Cancel*\n");
            status(AcDbGripOperations::kGripAbort);
            return RTCAN;
        }
        // Offsets are tried first, positions second, numbers last; an answer that fits none gets
        // the error below and the prompt again.
        if (parseOffset(token.text, offset)) break;
        ads_point point;
        if (!token.text.empty() && token.text[0] != L'@' && arxParsePoint(token.text, point)) {
            offset = AcGePoint3d(point[0], point[1], point[2]) - base;
            break;
        }
        double value = 0;
        int wanted = -1;
        const bool typed = parseNumber(token.text, value) || parseIndexedValue(token.text, wanted, value);
        if (typed && grip->hotGripDimensionFunc()) {
            // A typed value goes to the dimension named, else to the first editable one.
            AcDbDimDataPtrArray dimensions;
            grip->hotGripDimensionFunc()(grip, entityId, 1.0, dimensions);
            AcDbDimData* editable = nullptr;
            for (int i = 0; i < dimensions.length(); ++i) {
                AcDbDimData* dim = dimensions[i];
                if (!dim || !dim->isEditable()) continue;
                // A plain value keeps the first editable dimension, an indexed one needs its exact
                // match. If dimension 0 is not editable and 1 is, "25" goes to 1, while "#0=25"
                // goes nowhere and the prompt returns.
                if (wanted < 0 ? !editable : i == wanted) editable = dim;
            }
            bool applied = false;
            if (editable && editable->dimValueFunc()) {
                AcDbEntity* target = nullptr;
                if (acdbOpenObject(target, entityId, AcDb::kForWrite) == Acad::eOk) {
                    editable->dimValueFunc()(editable, target, value, AcGeVector3d());
                    target->close();
                    applied = true;
                }
            }
            // The filled records belong to this function. They are released in every round, since
            // the next typed value fetches new ones.
            for (AcDbDimData* dim : dimensions) delete dim;
            if (applied) {
                status(AcDbGripOperations::kGripEnd);
                return RTNORM;
            }
        }
        HostLog::instance().error(L"Point or value required. (script line " + std::to_wstring(token.line) + L")");
    }
    AcDbEntity* target = nullptr;
    if (acdbOpenObject(target, entityId, AcDb::kForWrite) != Acad::eOk) {
        status(AcDbGripOperations::kGripAbort);
        return RTERROR;
    }
    AcDbVoidPtrArray appData;
    // The application data is what tells the entity which of its grips moves; no index is passed.
    appData.append(grip->appData());
    es = target->moveGripPointsAt(appData, offset, AcDbGripOperations::kDragging);
    target->close();
    status(AcDbGripOperations::kGripEnd);
    return es == Acad::eOk ? RTNORM : RTERROR;
}
