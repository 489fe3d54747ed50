/*
 * Creates labels on pipe parts and refreshes their texts. A label name leads to a block drawing,
 * loaded under a name per print language, and to a label class, by which existing labels are found
 * again. Placement then runs one of two ways: placeLabel asks for a part and lets a jig position
 * the label, while autoLabelObject computes the position from the part's extents, its connections
 * and the view. Both take the texts from the part's info variables, and updateLabelFromObject
 * later writes the same variables into existing labels.
 */
#include "nvkPipeLabels.h"

#include <algorithm>
#include <cmath>
#include <cwctype>
#include <map>
#include <vector>

#include "AcDbBlockReference.h"
#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcDbExtents.h"
#include "AcDbViewportTableRecord.h"
#include "AcEdInput.h"
#include "AcEdOsnap.h"
#include "AcEditor.h"
#include "AcEdSelectionSet.h"
#include "AcEdUcs.h"
#include "CDynDimUtil.h"
#include "CLocalizer.h"
#include "CTranslationManager.h"
#include "HostLog.h"
#include "NORVAKVARS.h"
#include "NvkAnschluss.h"
#include "SolidbaseDbData.h"
#include "SolidbaseUiWrapper.h"
#include "ViewUtil.h"
#include "nvkAppPaths.h"
#include "nvkDbBogen.h"
#include "nvkDbEndbauteil.h"
#include "nvkDbFlansch.h"
#include "nvkDbLabel.h"
#include "nvkDbNetComponent.h"
#include "nvkDbPipeBaseObject.h"
#include "nvkDbRohr.h"
#include "nvkDbTStueck.h"
#include "nvkDbUebergang.h"
#include "nvkFrameworkManager.h"
#include "nvkKomponentenManager.h"
#include "nvkLabelJig.h"
#include "nvkLabelManager.h"
#include "nvkTubeplanModule.h"

namespace {

const wchar_t* const kLabelKind = L"nvkDbPipeLabels";

// A setting that exists but holds the unset marker also gives the fallback. Callers test the
// result as a switch, so the marker must not get through and count as on.
int intSetting(const wchar_t* key, int fallback = 0)
{
    NORVAKVARS vars;
    const int value = vars.getInt(key, fallback, VST_DECLARED);
    return value == kVarUnsetInt ? fallback : value;
}

std::wstring textSetting(const wchar_t* key)
{
    NORVAKVARS vars;
    return vars.getString(key, std::wstring(), VST_DECLARED);
}

std::wstring labelClassName(const std::wstring& labelName)
{
    return std::wstring(kLabelKind) + L"_" + labelName;
}

// Front and back clip planes of the active view, refreshed before every interactive placement.
struct ClipPlanes {
    bool front = false;
    bool back = false;
    AcGeVector3d view = AcGeVector3d::kZAxis;
    AcGePoint3d frontPoint;
    AcGePoint3d backPoint;
};
// Written by prepareViewClipPlanes and read by clipPointToView, so the first has to run before
// points are clipped. In its default state no plane is on and points stay as they are.
ClipPlanes g_clip;

void prepareViewClipPlanes()
{
    // Reset first, so that a viewport record that cannot be opened leaves both planes off instead
    // of those of an earlier placement.
    g_clip = ClipPlanes();
    AcDbViewportTableRecord* record = nullptr;
    if (acdbOpenObject(record, acedActiveViewportId(), AcDb::kForRead) != Acad::eOk || !record) return;
    SolidbaseDbData* data = SolidbaseDbData::instance();
    const double u = data ? data->zeinh() : 1.0;
    g_clip.view = record->viewDirection().normal();
    const AcGePoint3d target = record->target();
    g_clip.front = record->frontClipEnabled();
    g_clip.back = record->backClipEnabled();
    // The point lies on the line through the target along the view direction, u short of the clip
    // distance: a distance of 100 with u = 1 puts it 99 from the target.
    g_clip.frontPoint = target + g_clip.view * (record->frontClipDistance() - u);
    g_clip.backPoint = target + g_clip.view * (record->backClipDistance() - u);
    record->close();
}

bool clipPointToView(AcGePoint3d& point)
{
    // With both planes enabled only the front one is used; with neither the point is left alone
    // and the result is false.
    const AcGePoint3d* plane = g_clip.front ? &g_clip.frontPoint : (g_clip.back ? &g_clip.backPoint : nullptr);
    if (!plane) return false;
    // Moves the point along the view direction alone until it lies in the plane. With the view
    // along Z and a plane at height 99, (5, 7, 20) becomes (5, 7, 99), so its place across the
    // view does not change.
    point += g_clip.view * (*plane - point).dotProduct(g_clip.view);
    return true;
}

// Takes, axis by axis, the side of the box the view direction points to; a zero component takes
// the lower side. For a box from 0 to 10 on each axis and the view (0, 0, 1) this is (0, 0, 10).
AcGePoint3d cornerToward(const AcDbExtents& extents, const AcGeVector3d& view)
{
    const AcGePoint3d lo = extents.minPoint();
    const AcGePoint3d hi = extents.maxPoint();
    return AcGePoint3d(view.x > 0 ? hi.x : lo.x, view.y > 0 ? hi.y : lo.y, view.z > 0 ? hi.z : lo.z);
}

// The plain file name a label name must be: no separators, no "..".
bool isPlainName(const std::wstring& name)
{
    return !name.empty() && name.find_first_of(L"\\/:") == std::wstring::npos && name.find(L"..") == std::wstring::npos;
}

bool blockExtents(AcDbObjectId blockId, AcDbExtents& extents)
{
    AcDbBlockTableRecord* block = nullptr;
    if (acdbOpenObject(block, blockId, AcDb::kForRead) != Acad::eOk || !block) return false;
    bool any = false;
    AcDbBlockTableRecordIterator* it = nullptr;
    if (block->newIterator(it) == Acad::eOk && it) {
        for (; !it->done(); it->step()) {
            AcDbEntity* entity = nullptr;
            if (it->getEntity(entity, AcDb::kForRead) != Acad::eOk || !entity) continue;
            AcDbExtents part;
            if (entity->getGeomExtents(part) == Acad::eOk) {
                extents.addExt(part);
                any = true;
            }
            entity->close();
        }
        delete it;
    }
    block->close();
    return any;
}

// The setting that decides whether an object of this kind is labelled automatically; null for
// kinds never labelled.
const wchar_t* autoLabelSetting(const AcDbEntity* entity)
{
    if (nvkDbRohr::cast(entity)) return L"3DT_CHECK_AUTOLABEL_ROHR";
    if (nvkDbBogen::cast(entity) || nvkDbTStueck::cast(entity) || nvkDbFlansch::cast(entity) ||
        nvkDbEndbauteil::cast(entity))
        return L"3DT_CHECK_AUTOLABEL_FITTING";
    if (const auto* reducer = nvkDbUebergang::cast(entity)) {
        // Kind 3 has a switch of its own, kinds 0, 1, 2 and 4 go with the fittings, and a value
        // outside 0 to 4 is not labelled.
        const int kind = reducer->getUebergangArt();
        if (kind == 3) return L"3DT_CHECK_AUTOLABEL_TINY";
        return kind >= 0 && kind <= 4 ? L"3DT_CHECK_AUTOLABEL_FITTING" : nullptr;
    }
    if (nvkDbNetComponent::cast(entity)) {
        std::wstring storey, plant, trade, planType, component, medium;
        // The layer name comes as a buffer the caller has to free, so it is copied before the
        // delete; a null name becomes an empty string.
        wchar_t* layerName = entity->layer();
        const std::wstring layer = layerName ? layerName : L"";
        delete[] layerName;
        if (!nvkFrameworkManager::instance()->deComposeLayername(layer, storey, plant, trade, planType, component,
                                                                medium))
            return nullptr;
        if (component == L"GERAET" || component == L"GGERAET" || component == L"ARMATUR")
            return L"3DT_CHECK_AUTOLABEL_ARMATUR";
    }
    return nullptr;
}

// Holds the print language for as long as the object lives. The destructor resets it, so an early
// return from the command cannot leave the wrong language set.
struct LanguageSwitch {
    LanguageSwitch()
    {
        CTranslationManager* manager = CTranslationManager::GetInstance();
        manager->SetLanguage(manager->GetActualPrintLanguage());
    }
    ~LanguageSwitch() { CTranslationManager::GetInstance()->ResetLanguage(); }
};

}  // namespace

// Adds up independent bits: 1 for the reference line, 4 for automatic positioning, 8 for 3D
// orientation. All three on give 13. autoLabelObject tests the 8 again when it orients tall
// blocks.
int labelModeFromSettings()
{
    int mode = 0;
    if (intSetting(L"LABEL_BEZUGSLINIE")) mode += 1;
    if (intSetting(L"LABEL_AUTOPOSITION")) mode += 4;
    if (intSetting(L"LABEL_3DORIENTATION")) mode += 8;
    return mode;
}

// A block 100 wide and 30 high is tall, since 120 exceeds 100; at a height of 25 both sides are
// equal and it is not.
bool isTallLabelBlock(const AcGePoint3d& minPoint, const AcGePoint3d& maxPoint)
{
    // The height counts four times against the width, wherever the block lies.
    return 4.0 * (maxPoint.y - minPoint.y) > maxPoint.x - minPoint.x;
}

AcDbObjectId loadLabelBlock(const std::wstring& labelName)
{
    // A name from a received drawing must not reach outside the label folder.
    if (!isPlainName(labelName)) return AcDbObjectId();
    const std::wstring language = CTranslationManager::GetInstance()->GetActualPrintLanguage();
    // The language is part of the block name, so the same label in two print languages gives two
    // block definitions that do not replace each other.
    const std::wstring blockName = L"PIPING_" + labelName + L"_" + language;
    std::wstring file = CLocalizer::GetLocalizedFile(getAppPathKind7() + L"Labels\\" + labelName + L".dwg", 0);
    // The drawing reader takes host paths.
    std::replace(file.begin(), file.end(), L'\\', L'/');
    return SolidbaseUiWrapper::BlockDefLoad(file, blockName);
}

// The outputs are set to X and Z before anything is checked, so a caller may use them even when
// the result is false.
bool labelDirections(const nvkDbConnectedObject* object, AcGeVector3d& direction, AcGeVector3d& second)
{
    direction = AcGeVector3d::kXAxis;
    second = AcGeVector3d::kZAxis;
    if (!object || object->anschlussAnzahl(false) < 1) return false;
    const NvkAnschluss* first = object->getAnschluss(0);
    if (!first) return false;
    if (nvkDbRohr::cast(object)) {
        direction = -first->getNormal();
    } else if (nvkDbPipeBaseObject::cast(object) && object->anschlussAnzahl(false) > 1 && object->getAnschluss(1)) {
        // Parts with at least two connections are directed from the first to the second. If both
        // lie on one point there is no such direction, and the reversed normal of the first is
        // used as for a pipe.
        const AcGeVector3d along = object->getAnschluss(1)->getPosition() - first->getPosition();
        direction = along.isZeroLength() ? -first->getNormal() : along.normal();
    } else {
        direction = -first->getNormal();
    }
    second = first->getYVec();
    return true;
}

std::wstring labelComponentName(const std::wstring& labelName)
{
    if (!intSetting(L"LABEL_KOMP_TYPE_DEPENDENT")) return L"TEXTE";
    const std::wstring mask = textSetting(L"SLDB_LAYERMASKE");
    const std::size_t open = mask.find(L"<K");
    if (open == std::wstring::npos) return L"TEXTE";
    const std::size_t close = mask.find(L"K>", open + 1);
    if (close == std::wstring::npos || close - open < 4) return L"TEXTE";
    // The code gets as many characters as the mask has K's: for "<KKKKKK>" the distance from open
    // to close is 6, so three characters follow "TXT". The label name "DN" gives "TXTDNX", a
    // longer name is cut. Fewer than four K's leave no room for the name and were turned away
    // above.
    std::wstring code = L"TXT";
    for (std::size_t i = 0; i < close - open - 3; ++i)
        code += i < labelName.size() ? static_cast<wchar_t>(std::towupper(labelName[i])) : L'X';
    nvkKomponentenManager* components = nvkKomponentenManager::instance();
    // An unknown code is registered once. Its display name uses the part of the label name before
    // the first underscore; without one, or with one in first place, the code itself serves.
    if (!components->findKomponente(code)) {
        const std::size_t underscore = labelName.find(L'_');
        const std::wstring name = underscore != std::wstring::npos && underscore > 0
                                      ? nvkTubeplanText(L"Beschriftung") + L" " + labelName.substr(0, underscore)
                                      : code;
        components->addKomponente(code, 256, name);
    }
    return code;
}

// Writes variable by variable, so a label variable the object does not supply keeps its value. The
// function is also registered with the label manager as the update callback, which is why it
// accepts any object and ignores those that are not connected parts.
void updateLabelFromObject(const AcDbObject* object, nvkDbLabel* label)
{
    const auto* connected = nvkDbConnectedObject::cast(object);
    if (!connected || !label) return;
    std::map<std::wstring, std::wstring> variables;
    connected->getInfoVariables(variables);
    for (const auto& [key, value] : variables) label->setVar(key, value);
}

// With an object given, one label is placed at most. With a null id it keeps asking for parts
// until a pick fails or is cancelled. Block, view direction and clip planes are read once, before
// the first round, and hold for all of them.
void placeLabel(const std::wstring& labelName, int mode, AcDbObjectId object, const AcGePoint3d& pickPoint)
{
    const AcDbObjectId block = loadLabelBlock(labelName);
    const std::wstring labelClass = labelClassName(labelName);
    const AcGeVector3d view = ViewUtil::getViewDir(0);
    prepareViewClipPlanes();
    const bool given = !object.isNull();
    for (;;) {
        AcDbObjectId target = object;
        AcGePoint3d pick = pickPoint;
        if (!given) {
            ads_name entity;
            ads_point point;
            if (acedNEntSelP(nvkTubeplanText(L"\nZu beschriftendes Bauteil wählen: ").c_str(), entity, point, 0,
                             nullptr, nullptr) != RTNORM)
                return;
            if (acdbGetObjectId(target, entity) != Acad::eOk) return;
            // The pick on the object's nearest point, from the user's coordinates to the world.
            ads_point snapped;
            if (acedOsnap(point, L"_NEA", snapped) == RTNORM)
                for (int k = 0; k < 3; ++k) point[k] = snapped[k];
            // For acedTrans the code 1 means the current user coordinate system and 0 the world
            // system.
            resbuf ucs{}, world{};
            ucs.restype = world.restype = RTSHORT;
            ucs.resval.rint = 1;
            world.resval.rint = 0;
            ads_point inWorld;
            if (acedTrans(point, &ucs, &world, 0, inWorld) == RTNORM)
                for (int k = 0; k < 3; ++k) point[k] = inWorld[k];
            pick = AcGePoint3d(point[0], point[1], point[2]);
        }
        clipPointToView(pick);
        const nvkEntPropsContainer properties =
            nvkFrameworkManager::instance()->getEntityPropsFor(labelComponentName(labelName), L"");
        AcGePoint3d reference;
        std::map<std::wstring, std::wstring> variables;
        AcGeVector3d d;
        AcGeVector3d u;
        // All the jig needs is read into locals and the part is closed again, so it is not held
        // open here during the interactive step. A pick that does not open as a connected part
        // places nothing, and the prompt comes back.
        bool opened = false;
        {
            nvkDbConnectedObject* part = nullptr;
            if (acdbOpenObject(part, target, AcDb::kForRead) == Acad::eOk && part) {
                opened = true;
                AcDbExtents extents;
                part->getGeomExtents(extents);
                reference = cornerToward(extents, view);
                clipPointToView(reference);
                part->getInfoVariables(variables);
                labelDirections(part, d, u);
                part->close();
            }
        }
        if (opened) {
            const AcGeVector3d axes[6] = {AcGeVector3d::kZAxis, -AcGeVector3d::kZAxis, AcGeVector3d::kXAxis,
                                          -AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, -AcGeVector3d::kYAxis};
            AcGeVector3d a = AcGeVector3d::kZAxis;
            for (int i = 0; i < 6; ++i) {
                const double dot = axes[i].dotProduct(view);
                // Both Z axes come first and accept exactly 0.5, so Z wins over a stronger X or Y:
                // the view (0.8, 0, 0.6) picks +Z.
                if (i < 2 ? dot >= 0.5 : dot > 0.5) {
                    a = axes[i];
                    break;
                }
            }
            // u is kept while it points roughly along the chosen axis a. Otherwise it is rebuilt:
            // the double cross product gives the part of a at right angles to d, so d = X and a =
            // Z give u = Z. That fails for d parallel to a, where a is taken itself and a d lying
            // close to the view direction is turned aside.
            if (a.dotProduct(u) < 0.5) {
                if (d.isParallelTo(a, NvkAnschluss::getTol())) {
                    u = a;
                    if (std::fabs(d.dotProduct(view)) > 0.75) d = u.perpVector();
                } else {
                    u = d.crossProduct(a).crossProduct(d);
                }
            }
            // Reverses d where needed so that u, d and the view keep one handedness. The next line
            // replaces a u still parallel to d, which the branch above can leave when it takes a
            // without turning d.
            if (u.crossProduct(d).dotProduct(view) < 0) d = -d;
            if (d.isParallelTo(u)) u = d.perpVector();
            nvkLabelJig jig(labelClass, mode, variables, block, target, properties, pick, reference, d, u, 1.0, -1);
            jig.setOptions(1, 0, L"");
            jig.doIt();
        }
        if (given) return;
    }
}

// Returns the number of labels created. An empty name and a mode of -1 are taken from the
// settings, a null object asks for a selection, and a null viewport means the active one.
int autoLabelObject(const std::wstring& name, int modeIn, AcDbObjectId object, AcDbObjectId viewportIn)
{
    const std::wstring labelName = name.empty() ? textSetting(L"PIPING_LABEL_NAME") : name;
    const int mode = modeIn == -1 ? labelModeFromSettings() : modeIn;
    // No label chosen (the drawing's label name is empty): nothing to label, nothing refused.
    if (labelName.empty()) return 0;
    const AcDbObjectId block = loadLabelBlock(labelName);
    if (block.isNull()) {
        acutPrintError(L"\n%ls \"%ls\"\n", nvkTubeplanText(L"Kein Beschriftungsblock für").c_str(), labelName.c_str());
        return 0;
    }
    const std::wstring labelClass = labelClassName(labelName);
    AcDbExtents extents;
    blockExtents(block, extents);
    const AcGePoint3d lo = extents.minPoint();
    const AcGePoint3d hi = extents.maxPoint();
    const bool tall = isTallLabelBlock(lo, hi);
    // Half the block's extent towards the part: half the height for a flat block, half the
    // diagonal for a tall one. A block 120 by 30 gives 15, one 30 wide and 40 high gives 25.
    const double size = 0.5 * (tall ? lo.distanceTo(hi) : hi.y - lo.y);

    std::vector<AcDbObjectId> objects;
    if (!object.isNull()) {
        objects.push_back(object);
    } else {
        ads_name set;
        if (acedSSGet(nullptr, nullptr, nullptr, nullptr, set) != RTNORM) return 0;
        Adesk::Int32 length = 0;
        acedSSLength(set, &length);
        for (Adesk::Int32 i = 0; i < length; ++i) {
            ads_name entity;
            AcDbObjectId id;
            if (acedSSName(set, i, entity) == RTNORM && acdbGetObjectId(id, entity) == Acad::eOk) objects.push_back(id);
        }
        acedSSFree(set);
    }
    const AcDbObjectId viewport = viewportIn.isNull() ? acedActiveViewportId() : viewportIn;
    AcGeVector3d view;
    AcGeVector3d up;
    double scale = 1.0;
    nvkLabelManager::getViewInformation(viewport, view, up, scale);

    int made = 0;
    // The list can grow inside the loop, so it is walked by index with the size read anew each
    // round, and the id is copied because push_back may move the elements.
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const AcDbObjectId id = objects[i];
        {
            AcDbBlockReference* reference = nullptr;
            if (acdbOpenObject(reference, id, AcDb::kForRead) == Acad::eOk && reference) {
                AcDbBlockTableRecord* definition = nullptr;
                if (acdbOpenObject(definition, reference->blockTableRecord(), AcDb::kForRead) == Acad::eOk &&
                    definition) {
                    // A block reference gets no label itself. The entities of an external
                    // reference are queued at the end of the list and take the same path, nested
                    // references included; ordinary blocks are passed over with their contents.
                    if (definition->isFromExternalReference()) {
                        AcDbBlockTableRecordIterator* it = nullptr;
                        if (definition->newIterator(it) == Acad::eOk && it) {
                            for (; !it->done(); it->step()) {
                                AcDbObjectId inner;
                                if (it->getEntityId(inner) == Acad::eOk) objects.push_back(inner);
                            }
                            delete it;
                        }
                    }
                    definition->close();
                }
                reference->close();
                continue;
            }
        }
        AcDbObjectIdArray existing;
        // One label per class, part and viewport: a second run over the same parts, or an id
        // listed twice, adds nothing.
        if (nvkLabelManager::getLabelsFor(id, labelClass, viewport, existing) > 0) continue;
        const nvkEntPropsContainer properties =
            nvkFrameworkManager::instance()->getEntityPropsFor(labelComponentName(labelName), L"");
        nvkDbConnectedObject* part = nullptr;
        if (acdbOpenObject(part, id, AcDb::kForRead) != Acad::eOk || !part) continue;
        const wchar_t* settingKey = autoLabelSetting(part);
        if (!settingKey || !intSetting(settingKey, 0)) {
            part->close();
            continue;
        }
        std::map<std::wstring, std::wstring> variables;
        part->getInfoVariables(variables);
        AcDbExtents partExtents;
        part->getGeomExtents(partExtents);
        AcGeVector3d d;
        AcGeVector3d u;
        labelDirections(part, d, u);
        const AcGePoint3d corner = cornerToward(partExtents, view);
        // n is the direction in which the label moves away from the part, across both the view and
        // d: view Z and d = X give n = Y. When d runs along the view the product vanishes, and a
        // perpendicular of the view stands in.
        AcGeVector3d n = view.crossProduct(d);
        n = n.length() < 1e-9 ? view.perpVector() : n.normal();
        AcGeVector3d e = n.crossProduct(d);
        // The turn has to come before the offset is computed, because the part's thickness is
        // asked for along the final n.
        if (CDynDimUtil::isVectorOnCorrectDimSide(n, view, up)) {
            n = -n;
            e = -e;
            d = -d;
        }
        // A tall block without the 3D orientation bit follows the view instead of the part: up = Y
        // and view = Z give d = X. n stays as it is, so only the orientation changes, not the
        // position.
        if (!(mode & 8) && tall) {
            e = view;
            d = up.crossProduct(view);
        }
        // The distance adds the block's half size with a tenth to spare, scaled to the viewport:
        // size 15 at scale 2 adds 33 to the thickness.
        const double offset = part->thicknessToAxisFrom(-n) + size * 1.1 * scale;
        part->close();
        const AcGePoint3d centre = partExtents.minPoint() + (partExtents.maxPoint() - partExtents.minPoint()) * 0.5;
        // Shifts the centre of the extents along the view until it is level with the corner. A box
        // from 0 to 10 seen along Z gives (5, 5, 10).
        const AcGePoint3d anchor = centre + view * (corner - centre).dotProduct(view);
        const AcGePoint3d position = anchor + n * offset;
        acedVports2VportTableRecords();
        if (!nvkLabelManager::createLabel(labelClass, 11, block, id, anchor, position, d, e, variables, viewport,
                                          properties, mode)
                 .isNull())
            ++made;
    }
    return made;
}

void cmdP3dBeschriften()
{
    const int mode = labelModeFromSettings();
    const std::wstring labelName = textSetting(L"PIPING_LABEL_NAME");
    // Lives to the end of the command, so both branches load the block and make labels under the
    // print language.
    LanguageSwitch language;
    if (intSetting(L"LABEL_AUTO")) {
        const int made = autoLabelObject(labelName, mode, AcDbObjectId(), AcDbObjectId());
        acutPrintf(L"\n%d %ls\n", made, nvkTubeplanText(L"Beschriftung(en) erzeugt.").c_str());
    } else {
        placeLabel(labelName, mode, AcDbObjectId(), AcGePoint3d::kOrigin);
    }
}

void cmdP3dAktualisieren()
{
    ads_name set;
    // The "X" mode selects from the whole drawing without asking, so the loop has to sort out the
    // labels itself: an entity that does not open as a label is skipped.
    if (acedSSGet(L"X", nullptr, nullptr, nullptr, set) != RTNORM) return;
    Adesk::Int32 length = 0;
    acedSSLength(set, &length);
    int refreshed = 0;
    for (Adesk::Int32 i = 0; i < length; ++i) {
        ads_name entity;
        AcDbObjectId id;
        if (acedSSName(set, i, entity) != RTNORM || acdbGetObjectId(id, entity) != Acad::eOk) continue;
        nvkDbLabel* label = nullptr;
        if (acdbOpenObject(label, id, AcDb::kForWrite) != Acad::eOk || !label) continue;
        nvkDbConnectedObject* object = nullptr;
        // A label whose object cannot be opened keeps its texts and is not counted.
        if (acdbOpenObject(object, label->labelledObjectId(), AcDb::kForRead) == Acad::eOk && object) {
            updateLabelFromObject(object, label);
            object->close();
            ++refreshed;
        }
        label->close();
    }
    acedSSFree(set);
    acutPrintf(L"\n%d %ls\n", refreshed, nvkTubeplanText(L"Beschriftung(en) aktualisiert.").c_str());
}

void nvkPipeLabelsAttach()
{
    nvkLabelManager::setLabelUpdateFunc(kLabelKind, &updateLabelFromObject);
}

void nvkPipeLabelsDetach()
{
    // Removes the callback only if it is still this one, so a function registered later for the
    // same kind stays in place.
    if (nvkLabelManager::labelUpdateFunc(kLabelKind) == &updateLabelFromObject)
        nvkLabelManager::removeLabelUpdateFunc(kLabelKind);
}
