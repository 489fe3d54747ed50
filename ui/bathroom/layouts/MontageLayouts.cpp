/*
 * Brings a montage sheet from a template drawing into the working drawing and turns its viewports
 * towards one wall, with zoom and layer visibility to match. What a viewport should show is kept
 * with it as one text under kViewportIwProps: view keyword, item number flag and dimension flag,
 * separated by bars. cmdDefineIwVpProps writes that text, importLayoutFromTemplate carries it from
 * each template viewport to its copy, and createWallViewport reads it back through
 * readViewportIwProps. The layout therefore has to be imported before createWallViewport can work
 * on its id. View directions are stored in the wall's own frame and become world directions only
 * when they are applied.
 */
#include "MontageLayouts.h"

#include <cwchar>
#include <cwctype>
#include <memory>
#include <vector>

#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcDbDictionary.h"
#include "AcDbEntity.h"
#include "AcDbExtents.h"
#include "AcDbIdMapping.h"
#include "AcDbLayout.h"
#include "AcDbLayoutManager.h"
#include "AcDbObjectPointer.h"
#include "AcDbPlotSettings.h"
#include "AcDbLayerTableRecord.h"
#include "AcDbSymbolTables.h"
#include "AcDbViewport.h"
#include "AcEdInput.h"
#include "AcGeMatrix3d.h"
#include "AcGePlane.h"
#include "CDlgStringSelect.h"
#include "CDialog.h"
#include "DialogTemplate.h"
#include "FrameworkHelpers.h"
#include "setFromPlaneToPlane.h"
#include "NORVAKVARS.h"
#include "NvkAppDbx.h"
#include "WashplanModule.h"
#include "nvkFrameworkManager.h"
#include "nvkLayerUtil.h"
#include "nvkPlanartenManager.h"
#include "sformat.h"

namespace {

// Deny-write sharing: others may read the template while it is open here.
constexpr int kShareDenyWrite = 0x20;

// The direction points from the target towards the viewer, in the wall's frame: Z is up and -Y is
// the side the wall direction points to.
struct ViewKeyword {
    const wchar_t* keyword;
    AcGeVector3d direction;
};

// The diagonal entries are not unit vectors, SW for instance has the length √3;
// readViewportIwProps normalizes what it takes from here.
const ViewKeyword kViewKeywords[] = {
    {L"TOP", {0, 0, 1}},   {L"FRONT", {0, -1, 0}}, {L"BACK", {0, 1, 0}},  {L"LEFT", {-1, 0, 0}},
    {L"RIGHT", {1, 0, 0}}, {L"SW", {-1, -1, 1}},   {L"SO", {1, -1, 1}},   {L"NW", {-1, 1, 1}},
    {L"NO", {1, 1, 1}},
};

// Cuts at each bar. A closing bar adds no empty field, but an empty field between two bars is kept
// so that later ones hold their index: "FRONT|1|0|" gives three fields, "|1|" gives an empty one
// and "1".
std::vector<std::wstring> splitFields(const std::wstring& text)
{
    std::vector<std::wstring> fields;
    std::size_t start = 0;
    for (std::size_t bar = text.find(L'|'); bar != std::wstring::npos; bar = text.find(L'|', start)) {
        fields.push_back(text.substr(start, bar - start));
        start = bar + 1;
    }
    if (start < text.size()) fields.push_back(text.substr(start));
    return fields;
}

// A missing, empty or non-numeric field counts as off, since wcstol yields 0 for the latter two;
// so does a negative number.
bool flagOf(const std::vector<std::wstring>& fields, std::size_t index)
{
    if (index >= fields.size()) return false;
    return std::wcstol(fields[index].c_str(), nullptr, 10) > 0;
}

// The layout names of a drawing's layout dictionary, in dictionary order, and their ids.
std::vector<std::pair<std::wstring, AcDbObjectId>> layoutsOf(AcDbDatabase* database)
{
    std::vector<std::pair<std::wstring, AcDbObjectId>> layouts;
    AcDbObjectPointer<AcDbDictionary> dictionary(AcDbLayoutManager::layoutDictionaryId(database, false),
                                                 AcDb::kForRead);
    // An empty list makes importLayoutFromTemplate find no id for a given template name and return
    // false.
    if (dictionary.openStatus() != Acad::eOk) return layouts;
    std::unique_ptr<AcDbDictionaryIterator> it(dictionary->newIterator());
    for (; it && !it->done(); it->next()) layouts.emplace_back(it->name(), it->objectId());
    return layouts;
}

bool equalsNoCase(const std::wstring& a, const std::wstring& b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::towupper(a[i]) != std::towupper(b[i])) return false;
    }
    return true;
}

// The wall's texts layer as the viewports know it: no storey or plant, trade "S", the wall's
// installation type, component "TEXTE", medium "$OHNE$".
std::wstring wallTextsLayer(int wallNumber)
{
    std::wstring planType;
    // The type stays empty for a wall without a positive number or with a key the manager does not
    // find. The key has at least two digits: 7 becomes "07".
    if (wallNumber > 0) {
        std::wstring key = sformat(L"%02i", wallNumber);
        if (nvkPlanartenManager::instance()->getAtDictkuerzel(key)) planType = key;
    }
    return nvkFrameworkManager::instance()->getLayername(L"", L"", L"S", planType, L"TEXTE", L"$OHNE$");
}

// The layers of the table with their names.
std::vector<std::pair<AcDbObjectId, std::wstring>> layerNames(const AcDbLayerTable* layers)
{
    // Names are copied out, so no layer record stays open while callers work through the list.
    // Records that cannot be opened are left out.
    std::vector<std::pair<AcDbObjectId, std::wstring>> names;
    for (const AcDbObjectId& id : layers->recordIds()) {
        AcDbObjectPointer<AcDbLayerTableRecord> record(id, AcDb::kForRead);
        if (record.openStatus() == Acad::eOk) names.emplace_back(id, record->name());
    }
    return names;
}

// Sorts the drawing's layers into those to freeze and those to thaw in the wall's viewports.
void classifyLayers(const AcDbLayerTable* layers, int wallNumber, AcDbObjectIdArray& freeze, AcDbObjectIdArray& thaw)
{
    // Converted once ahead of the loop, because the parts of a decomposed layer name are compared
    // with these converted forms.
    const std::wstring wallTrade = FrameworkHelpers::DKeyToLKey(L"A", 2);
    const std::wstring bodies = FrameworkHelpers::DKeyToLKey(L"VWÄNDE", 4);
    const std::wstring accessories = FrameworkHelpers::DKeyToLKey(L"BTZUB", 4);
    for (const auto& [id, name] : layerNames(layers)) {
        std::wstring storey, plant, trade, planType, component, medium;
        if (!nvkFrameworkManager::instance()->deComposeLayername(name, storey, plant, trade, planType, component,
                                                                 medium))
            continue;  // not one of the scheme's layers: left as it is
        // Tested before the wall number, so a body or accessory layer is frozen even when it
        // carries this wall's own type.
        if (trade == wallTrade || component == bodies || component == accessories) {
            freeze.append(id);  // wall bodies and their accessories
        } else if (std::wcstol(planType.c_str(), nullptr, 10) == wallNumber && !planType.empty()) {
            // Compared as numbers, so "07" matches wall 7. The test for an empty type is needed
            // because wcstol turns empty text into 0, which would match a wall number 0.
            thaw.append(id);
        } else {
            // Layers of the scheme that have no installation type end up here as well.
            freeze.append(id);  // another wall's
        }
    }
}

void removeId(AcDbObjectIdArray& ids, AcDbObjectId id)
{
    AcDbObjectIdArray kept;
    for (const AcDbObjectId& each : ids) {
        if (each != id) kept.append(each);
    }
    ids = kept;
}

}  // namespace

// Without the registered application the result is empty, and getMontageLayout then uses the bare
// template file name.
std::wstring getAppPathKind7()
{
    const NvkAppDbx* app = NvkAppDbx::findApp(kWashplanModuleName);
    return app ? app->Get(7) : std::wstring();
}

// The comparison is exact, including case. An unknown or empty keyword falls back to the FRONT
// direction.
AcGeVector3d viewKeywordDirection(const std::wstring& keyword)
{
    for (const ViewKeyword& entry : kViewKeywords) {
        if (keyword == entry.keyword) return entry.direction;
    }
    return AcGeVector3d(0, -1, 0);
}

// The frame's axes are Z × wallDirection, -wallDirection and Z. For the wall direction (0,-1,0)
// they coincide with the world axes; for (1,0,0) FRONT (0,-1,0) becomes (1,0,0) and RIGHT (1,0,0)
// becomes (0,1,0). A vertical wall direction would make the first axis null.
AcGeVector3d wallFrameToWorld(const AcGeVector3d& direction, const AcGeVector3d& wallDirection)
{
    const AcGeVector3d xAxis = AcGeVector3d::kZAxis.crossProduct(wallDirection);
    return xAxis * direction.x - wallDirection * direction.y + AcGeVector3d::kZAxis * direction.z;
}

bool setCurrentLayout(AcDbObjectId layoutId)
{
    return acdbLayoutManager()->setCurrentLayoutId(layoutId) == Acad::eOk;
}

// With create set, a missing layout is imported and the user picks the template sheet. The
// import's own result is not looked at: the second lookup decides, so a cancelled pick yields a
// null id.
AcDbObjectId getMontageLayout(const std::wstring& name, bool create)
{
    AcDbObjectId id = acdbLayoutManager()->findLayoutNamed(name.c_str());
    if (!id.isNull() || !create) return id;
    const std::wstring path = getAppPathKind7() + kMontageTemplateName;
    importLayoutFromTemplate(name, L"", path);
    return acdbLayoutManager()->findLayoutNamed(name.c_str());
}

// Reads the template into a side database, finds the sheet there, creates a layout called newName,
// then copies page settings, entities and viewport texts across. An empty templateLayoutName asks
// the user. The working drawing is not changed until the template sheet has been found and opened.
bool importLayoutFromTemplate(const std::wstring& newName, std::wstring templateLayoutName,
                              const std::wstring& templatePath)
{
    CMfcResourceScope resources(washplanInstance());  // back to the caller's resources on every way out
    AcDbDatabase* drawing = acdbHostApplicationServices()->workingDatabase();
    if (!drawing) return false;
    // Declared before any holder of its objects, so that they are closed before it goes.
    std::unique_ptr<AcDbDatabase> templateDb(new AcDbDatabase(false, true));
    if (templateDb->readDwgFile(templatePath.c_str(), kShareDenyWrite) != Acad::eOk) return false;
    const std::vector<std::pair<std::wstring, AcDbObjectId>> layouts = layoutsOf(templateDb.get());
    if (templateLayoutName.empty()) {
        std::vector<CString> names;
        for (const auto& [name, id] : layouts) {
            // The model tab is an entry of the layout dictionary too, but it is no sheet to
            // choose.
            if (!equalsNoCase(name, L"Model")) names.emplace_back(name.c_str());
        }
        std::wstring title = sformat(L"%ls: %ls", washplanText(L"Vorlage wählen").c_str(), newName.c_str());
        CString picked;
        if (!CDlgStringSelect::ShowSelection(names, picked, CString(title))) return false;
        templateLayoutName = picked.GetString();
    }
    AcDbObjectId templateLayoutId;
    for (const auto& [name, id] : layouts) {
        if (name == templateLayoutName) templateLayoutId = id;
    }
    if (templateLayoutId.isNull()) return false;
    AcDbObjectPointer<AcDbLayout> templateLayout(templateLayoutId, AcDb::kForRead);
    if (templateLayout.openStatus() != Acad::eOk) return false;
    const AcDbObjectId templateBlock = templateLayout->getBlockTableRecordId();

    AcDbLayoutManager* manager = acdbLayoutManager();
    // Switched on only around createLayout, so that the new layout gets its own paper-space
    // viewport; it is switched off again before the result is checked, so a failure does not leave
    // it on.
    manager->setCreateViewports(true);
    const AcDbObjectId layout1 = manager->findLayoutNamed(L"Layout1", drawing);
    if (!layout1.isNull()) {
        // The working copy takes a name no layout holds, and only a copy that was made is
        // deleted: a planner's own layout of that name stays with its sheet.
        std::wstring working = L"LayoutTmp";
        // With "LayoutTmp" taken, "LayoutTmp1" is tried, and so on up to 999. If all are taken,
        // the check below skips the cloning.
        for (int n = 1; n < 1000 && manager->layoutExists(working.c_str(), drawing); ++n)
            working = L"LayoutTmp" + std::to_wstring(n);
        AcDbObjectId clone;
        if (!manager->layoutExists(working.c_str(), drawing) &&
            manager->cloneLayout(layout1, working.c_str(), 1, &clone, drawing) == Acad::eOk && !clone.isNull()) {
            const AcDbObjectId same = manager->findLayoutNamed(templateLayoutName.c_str(), drawing);
            if (!same.isNull()) manager->setCurrentLayoutId(same);
            // Deletion goes by name, so the name must still lead to the clone's id.
            if (manager->findLayoutNamed(working.c_str(), drawing) == clone) manager->deleteLayout(working.c_str(), drawing);
        }
    }
    AcDbObjectId layoutId, blockId;
    Acad::ErrorStatus es = manager->createLayout(newName.c_str(), layoutId, blockId, drawing);
    manager->setCreateViewports(false);
    if (es != Acad::eOk) return false;
    {
        AcDbObjectPointer<AcDbLayout> layout(layoutId, AcDb::kForWrite);
        if (layout.openStatus() == Acad::eOk) {
            layout->copyFrom(templateLayout.object());
            // Brings the device and paper lists in line with the page settings just copied.
            acdbPlotSettingsValidator()->refreshLists(layout.object());
        }
    }
    templateLayout.close();

    // Everything on the template's sheet but its own paper-space viewport: the new layout has
    // its own.
    AcDbObjectIdArray ids;
    {
        // Closed before the copy below reads the sheet.
        AcDbObjectPointer<AcDbBlockTableRecord> block(templateBlock, AcDb::kForRead);
        if (block.openStatus() == Acad::eOk) {
            for (const AcDbObjectId& id : block->entityIds()) {
                if (id.isErased()) continue;
                AcDbObjectPointer<AcDbViewport> viewport(id, AcDb::kForRead);
                // Opening anything but a viewport as AcDbViewport fails, so ordinary entities pass
                // this test and are copied.
                if (viewport.openStatus() == Acad::eOk && viewport->isPaperSpaceViewport()) continue;
                ids.append(id);
            }
        }
    }
    AcDbIdMapping map;
    // On a name clash, such as a layer present in both drawings, the working drawing keeps its own
    // definition. The map then pairs each template object with its copy.
    templateDb->wblockCloneObjects(ids, blockId, map, AcDb::kDrcIgnore, false);
    NORVAKVARS* vars = GetNorvakVarsPtr();
    AcDbIdMappingIter it(map);
    // The key is the template object and the value its copy, so the text is read from the template
    // database, which has to be alive here. Pairs without a text are passed over.
    for (it.start(); !it.done(); it.next()) {
        AcDbIdPair pair;
        if (!it.getMap(pair)) continue;
        std::wstring value;
        if (!vars->get(kViewportIwProps, value, 4, pair.key())) continue;
        vars->make(kViewportIwProps, std::wstring(), 4, pair.value());
        vars->set(kViewportIwProps, value, 4, pair.value());
    }
    manager->updateLayoutTabs();
    manager->setCurrentLayoutId(layoutId);
    return true;
}

// Centres the view on the box and picks the smallest height that shows all of it at the viewport's
// proportions. The view direction must be set beforehand, because the box is measured in the plane
// of that view.
void zoomViewportToExtents(AcDbViewport* viewport, const AcDbExtents& extents)
{
    // The viewport's display frame (its view direction as normal) is the plane the view sees.
    AcGeVector3d xAxis, yAxis;
    viewport->viewFrame(xAxis, yAxis);
    AcGeMatrix3d toView;
    toView.setCoordSystem(AcGePoint3d::kOrigin, xAxis, yAxis, viewport->viewDirection());
    // The matrix built from the axes leads from view to world coordinates; measuring the box needs
    // the opposite way.
    toView = toView.inverse();
    AcDbExtents seen = extents;
    seen.transformBy(toView);
    const AcGePoint3d low = seen.minPoint(), high = seen.maxPoint();
    const AcGePoint3d target = viewport->viewTarget();
    const AcGePoint3d targetSeen = toView * target;
    // The view centre counts from the target, not from the origin. A box seen from (0,0) to
    // (2000,1000) with the target seen at (500,0) gives the centre (500,500).
    viewport->setViewCenter(AcGePoint2d((low.x + high.x) / 2.0 - targetSeen.x, (low.y + high.y) / 2.0 - targetSeen.y));
    const double dx = high.x - low.x, dy = high.y - low.y;
    // A box without width or height has no usable ratio, so its one positive size becomes the view
    // height; a mere point leaves the height alone.
    if (!(dy > 0.0) || !(dx > 0.0)) {
        const double size = dx > 0.0 ? dx : dy;
        if (size > 0.0) viewport->setViewHeight(size);
        return;
    }
    const double ratio = dx / dy;
    const double viewportRatio = viewport->width() / viewport->height();
    // In a 200 × 100 viewport (ratio 2), a box of 4000 × 1000 (ratio 4) is limited by its width:
    // 1000 · 4 / 2 = 2000 high, hence 4000 wide. A box of 1000 × 1000 is limited by its height and
    // gets 1000.
    viewport->setViewHeight(ratio < viewportRatio ? dy : dy * ratio / viewportRatio);
}

// The direction comes back in the wall's frame. Without a stored text both flags are false and the
// direction keeps the caller's value. "SW|1|0|" gives (-1,-1,1) scaled to length 1, item numbers
// on and dimensions off.
void readViewportIwProps(AcDbObjectId viewport, AcGeVector3d& direction, bool& itemNumbers, bool& dimensions)
{
    itemNumbers = dimensions = false;
    std::wstring value;
    if (viewport.isNull() || !GetNorvakVarsPtr()->get(kViewportIwProps, value, 4, viewport)) return;
    const std::vector<std::wstring> fields = splitFields(value);
    direction = viewKeywordDirection(fields.empty() ? std::wstring() : fields[0]);
    if (!direction.isZeroLength()) direction = direction.normal();
    itemNumbers = flagOf(fields, 1);
    dimensions = flagOf(fields, 2);
}

// Every return of false comes before a texts layer is requested or a viewport changed. Once the
// loop is reached the result is true, even if single viewports could not be opened.
bool createWallViewport(AcDbObjectId layoutId, const AcGeVector3d& wallDirection, AcDbObjectId wallEntity,
                        int wallNumber)
{
    AcDbObjectIdArray viewports;
    {
        AcDbObjectPointer<AcDbLayout> layout(layoutId, AcDb::kForRead);
        if (layout.openStatus() != Acad::eOk) return false;
        viewports = layout->getViewportArray();
    }
    if (viewports.isEmpty()) return false;

    AcDbExtents extents;
    bool hasExtents = false;
    {
        AcDbObjectPointer<AcDbEntity> wall(wallEntity, AcDb::kForRead);
        if (wall.openStatus() != Acad::eOk) return false;
        hasExtents = wall->getGeomExtents(extents) == Acad::eOk;
    }
    if (hasExtents) {
        // A tenth more room on each side: first towards the maximum, then towards the minimum.
        const AcGeVector3d size = extents.maxPoint() - extents.minPoint();
        // A wall from 0 to 2000 first grows to 2200; a tenth of that new size then moves the
        // minimum to -220.
        extents.addPoint(extents.maxPoint() + size / 10.0);
        const AcGeVector3d grown = extents.maxPoint() - extents.minPoint();
        extents.addPoint(extents.minPoint() - grown / 10.0);
    }

    AcDbDatabase* drawing = wallEntity.database();
    if (!drawing) return false;
    AcDbObjectIdArray freeze, thaw;
    {
        // Closed before the layers below are looked up and made.
        AcDbObjectPointer<AcDbLayerTable> layers(drawing->layerTableId(), AcDb::kForRead);
        if (layers.openStatus() != Acad::eOk) return false;
        // If one of these conditions fails, both lists stay empty and only the texts layers are
        // handled below.
        if (FrameworkHelpers::CheckLayerMask(L"P") && wallNumber > 0) {
            std::wstring key = sformat(L"%02i", wallNumber);
            if (nvkPlanartenManager::instance()->getAtDictkuerzel(key))
                classifyLayers(layers.object(), wallNumber, freeze, thaw);
        }
    }
    // The wall's texts layer, and the same layer of any storey and plant: the labels lie on the
    // wall's texts layer of its own storey and plant.
    AcDbObjectIdArray textsLayers;
    // Stays at index 0, where the scan below compares against it to avoid listing the layer twice.
    textsLayers.append(nvkLayerUtil::getLayerId(wallTextsLayer(wallNumber).c_str(), 7, drawing));
    if (wallNumber > 0) {
        std::wstring key = sformat(L"%02i", wallNumber);
        // The labels made after this lie on the texts layer of the current storey and plant.
        const nvkFrameworkManager* framework = nvkFrameworkManager::instance();
        // The returned id is not needed: the call ensures that the layer is there before the table
        // is scanned, so the viewports can freeze it too.
        nvkLayerUtil::getLayerId(framework
                                     ->getLayername(framework->currentStorey(), framework->currentPlant(), L"S", key,
                                                    L"TEXTE", L"$OHNE$")
                                     .c_str(),
                                 7, drawing);
        AcDbObjectPointer<AcDbLayerTable> current(drawing->layerTableId(), AcDb::kForRead);
        if (current.openStatus() == Acad::eOk) {
            for (const auto& [id, name] : layerNames(current.object())) {
                std::wstring storey, plant, trade, planType, component, medium;
                if (framework->deComposeLayername(name, storey, plant, trade, planType, component, medium) &&
                    trade == L"S" && component == L"TEXTE" && planType == key && id != textsLayers[0])
                    textsLayers.append(id);
            }
        }
    }

    // Uses the same axes as wallFrameToWorld, so it turns a stored direction into a world
    // direction.
    AcGeMatrix3d toWall;
    setFromPlaneToPlane(toWall, AcGePlane(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis),
                        AcGePlane(AcGePoint3d::kOrigin, AcGeVector3d::kZAxis.crossProduct(wallDirection), -wallDirection));
    // Index 0 is the sheet's own paper-space viewport, which shows no model.
    for (int i = 1; i < viewports.length(); ++i) {
        // Fresh copies per viewport, because the item number flag changes the lists differently
        // for each one.
        AcDbObjectIdArray viewportFreeze = freeze, viewportThaw = thaw;
        AcGeVector3d direction(0, 0, 0);
        bool itemNumbers = false, dimensions = false;
        readViewportIwProps(viewports[i], direction, itemNumbers, dimensions);
        for (const AcDbObjectId& textsLayer : textsLayers) {
            if (itemNumbers || textsLayer.isNull()) continue;
            viewportFreeze.append(textsLayer);
            // Thawing runs after freezing, so a texts layer left in the thaw list would become
            // visible again.
            removeId(viewportThaw, textsLayer);
        }
        AcDbObjectPointer<AcDbViewport> viewport(viewports[i], AcDb::kForWrite);
        if (viewport.openStatus() != Acad::eOk) continue;
        viewport->freezeLayersInViewport(viewportFreeze);
        viewport->thawLayersInViewport(viewportThaw);
        // A viewport without data gets the null direction, which the viewport refuses: its view stays.
        viewport->setViewDirection(toWall * direction);
        // Has to follow the view direction, from which the zoom takes its viewing plane.
        if (hasExtents) zoomViewportToExtents(viewport.object(), extents);
        viewport->setOn();
    }
    return true;
}

// Asks for a viewport, a view and two flags, and stores them only after the last answer.
// Cancelling or an empty answer at any step leaves the viewport's previous text untouched.
void cmdDefineIwVpProps()
{
    AcDbObjectId picked;
    for (;;) {
        ads_name name = {0, 0};
        ads_point point = {0, 0, 0};
        if (acedEntSel(washplanText(L"Ansichtsfenster selektieren: ").c_str(), name, point) != RTNORM) return;
        AcDbObjectId id;
        acdbGetObjectId(id, name);
        // The temporary pointer closes the viewport again at the end of the condition.
        if (AcDbObjectPointer<AcDbViewport>(id, AcDb::kForRead).openStatus() == Acad::eOk) {
            picked = id;
            break;
        }
        AfxMessageBox(washplanText(L"Sie haben kein Ansichtsfenster selektiert.").c_str(), MB_OK);
    }
    wchar_t view[64] = {0};
    // The keyword list holds only for the next input call, which is why it is set anew before each
    // question.
    acedInitGet(0, L"TOP FRONT BACK LEFT RIGHT SW SO NW NO");
    if (acedGetKword(L"Ansicht: TOP FRONT BACK LEFT RIGHT SW SO NW NO", view, 64) != RTNORM || !*view) return;
    wchar_t numbers[8] = {0};
    acedInitGet(0, L"0 1");
    if (acedGetKword(washplanText(L"Soll das Ansichtsfenster Positionsnummern erhalten? (1=Ja, 0=Nein)").c_str(),
                     numbers, 8) != RTNORM ||
        !*numbers)
        return;
    wchar_t dimensions[8] = {0};
    acedInitGet(0, L"0 1");
    if (acedGetKword(washplanText(L"Soll im Ansichtsfenster vermaßt werden? (1=Ja, 0=Nein)").c_str(), dimensions, 8) !=
            RTNORM ||
        !*dimensions)
        return;
    // The order must match the field indexes in readViewportIwProps: view 0, item numbers 1,
    // dimensions 2. An example is "FRONT|1|0|".
    const std::wstring value = std::wstring(view) + L"|" + numbers + L"|" + dimensions + L"|";
    NORVAKVARS* vars = GetNorvakVarsPtr();
    vars->make(kViewportIwProps, std::wstring(), 4, picked);
    vars->set(kViewportIwProps, value, 4, picked);
}
