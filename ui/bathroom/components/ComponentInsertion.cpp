#include "ComponentInsertion.h"

#include <cfloat>
#include <memory>

#include "AcDbBlockReference.h"
#include "AcDbBlockTableRecord.h"
#include "AcDbDatabase.h"
#include "AcDbGroup.h"
#include "AcDbObjectPointer.h"
#include "AcEdInput.h"
#include "AcEdSelectionSet.h"
#include "AcEdUcs.h"
#include "AcEditor.h"
#include "AcGePlane.h"
#include "CAdsCollect.h"
#include "CDialog.h"
#include "CIWProduct.h"
#include "CInstWandModulVariante.h"
#include "CInstwand.h"
#include "WallKinds.h"
#include "CModulVariantenDlg.h"
#include "CNvkSubStr.h"
#include "CVorwand.h"
#include "CurrentLayerKeeper.h"
#include "Catabase.h"
#include "FrameworkHelpers.h"
#include "HostLog.h"
#include "NORVAKVARS.h"
#include "NorvakPasteToCommandLine.h"
#include "NvkBlockRefInsert.h"
#include "NvkModulInsert.h"
#include "NvkUcs.h"
#include "RESBUFCLASS.h"
#include "SystemVariables.h"
#include "WashplanModule.h"
#include "WashplanSettings.h"
#include "nvkCatalogCmds.h"
#include "nvkCatalogManager.h"
#include "nvkLayerUtil.h"
#include "nvkDispCfgManager.h"
#include "nvkVisLockedLayers.h"
#include "nvkCatalogDlg.h"
#include "FrameConstruction.h"
#include "FramePlannerBoxes.h"
#include "CIwKonstruktion.h"

namespace {

constexpr const wchar_t* kProductDict = L"NVK_PRODUCT_DICT";

void makeCurrentAndVisible(const std::wstring& layer)
{
    if (layer.empty()) return;
    nvkLayerUtil::ensureLayerVisibility(layer.c_str(), true);
    const AcDbObjectId id = nvkLayerUtil::getLayerId(layer.c_str(), 7);
    if (AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase(); db && !id.isNull()) db->setClayer(id);
}

// Opens the block for writing and hands it to the step; a block that does not open skips the step.
template <class Step>
void withBlock(AcDbObjectId id, Step step)
{
    AcDbObjectPointer<AcDbBlockReference> block(id, AcDb::kForWrite);
    if (block.openStatus() == Acad::eOk) step(block.object());
}

void setLayer(AcDbEntity* entity, const std::wstring& layer)
{
    if (!layer.empty()) entity->setLayer(nvkLayerUtil::getLayerId(layer.c_str(), 7));
}

void markBarrierFree(AcDbObjectId id)
{
    if (NORVAKVARS* vars = GetNorvakVarsPtr()) vars->make_set(L"BARRIEREFREI", 1, VST_OBJECT, id);
}

std::wstring blockName(AcDbBlockReference* block)
{
    AcDbObjectPointer<AcDbBlockTableRecord> record(block->blockTableRecord(), AcDb::kForRead);
    if (record.openStatus() != Acad::eOk) return std::wstring();
    const wchar_t* name = nullptr;
    record->getName(name);
    return name ? name : L"";
}

// The data version of an article in the material database (row "UpdateIds", sub 0, column 0).
std::wstring currentDataVersion(const std::wstring& article)
{
    // The article number is looked up as a value, never spliced into a query.
    const unsigned long id = matIdOfKey(article.c_str());
    if (!id) return std::wstring();
    CMatTable* table = nullptr;
    if (matFindTable(&table, nullptr, L"UpdateIds") != 0 || !table) return std::wstring();
    std::wstring text;
    matGetText(text, table, id, 0, 0);
    return text;
}

std::wstring dateOf(const std::wstring& field)
{
    if (field.size() < 4) return field;
    return field.substr(0, 2) + L"." + field.substr(3 < field.size() ? 3 : field.size(), 2) + L"." +
           field.substr(field.size() - 4);
}

void reportWeight(AcDbObjectId wallId, const std::wstring& wallName)
{
    if (wallId.isNull()) return;
    AcDbObjectId id = wallId;
    FramePlannerBoxes planner;
    CIwKonstruktion* construction = createKonstruktionForId(id, &planner);
    if (!construction) return;
    // The construction names the wall object the driver opened for it: both are ours to delete.
    std::unique_ptr<CInstwand> constructedWall(construction->wall);
    std::unique_ptr<CIwKonstruktion> owned(construction);
    const double weight = construction->getWeight();
    acutPrintf((washplanText(L"\nWandgewicht %s: %.1f kg") + L"\n").c_str(), wallName.c_str(), weight);
    // The limit holds for pre-assembled walls only.
    std::unique_ptr<CInstwand> wall(openInstwand(wallId, 0));
    if (wall && wall->preAssembly) {
        const double maximum = getIwMaxWandgewicht();
        if (weight > maximum) {
            CString message;
            message.Format(washplanText(L"Das Gewicht der Installationswand übersteigt mit %.1f kg\ndas Maximalgewicht "
                                        L"für die Vormontage von %.1f kg um %.1f kg.")
                               .c_str(),
                           weight, maximum, weight - maximum);
            AfxMessageBox(message, MB_ICONWARNING | MB_OK);
        }
    }
}

// The wall a component is placed at, as the command carries it.
struct ComponentWall {
    AcDbObjectId id;
    RESBUFCLASS xdata;
    int kind = kKindMassiveWall;
    std::wstring name, componentLayer, fasteningLayer;

    bool attached() const { return !xdata.isEmpty(); }
};

// What one run of the command has placed so far.
struct InsertedComponent {
    CIWProduct* product = nullptr;
    AcDbObjectId block;
    std::vector<AcDbObjectId> insertedIds;
    AcGePoint3d referencePoint;
    AcGePlane referencePlane;
    ComponentWall wall;
    std::wstring catalogueKey, article;
};

// The current catalogue product; null (after saying why) for one without a drawing of its own.
CIWProduct* currentDrawableProduct()
{
    CIWProduct* product = dynamic_cast<CIWProduct*>(nvkCatalogCmds::getCurCatalogProduct());
    if (!product) return nullptr;
    if (product->flags & PF_NO_DRAWING) {
        AfxMessageBox(washplanText(L"Diesem Produkt ist keine Zeichnung direkt zugeordnet.\nEventuell ist es Teil eines "
                                   L"Leitungsystems, das mit den\nentsprechenden Werkzeugen eingebaut wird.")
                          .c_str(),
                      MB_ICONINFORMATION | MB_OK);
        return nullptr;
    }
    return product;
}

// Wall mounting on (also when never stored): the jig's first input picks the reference.
void pasteWallMountingOption()
{
    const int wallMounting = GetNorvakVarsPtr() ? GetNorvakVarsPtr()->getInt(L"BP_WANDMONTAGE", kVarUnsetInt, VST_DECLARED)
                                                : kVarUnsetInt;
    if (wallMounting != 0) NorvakPasteToCommandLine((washplanText(L"@CmdOption@bezugsObjekt") + L"\r").c_str(), 0, 0);
}

// The pre-wall layers are shown in the current viewport for the pick.
void showPreWallLayers()
{
    const std::wstring preWalls = FrameworkHelpers::ComposeLayerMaskFor(L"*", L"VWÄNDE", L"$OHNE$");
    if (nvkLayerUtil::isLayerVisible(preWalls.c_str())) return;
    removeVisLockedLayerComponent(nvkDispCfgManager::instance().getVpDispCfgForWrite(), preWalls);
    nvkLayerUtil::ensureLayerVisibility(preWalls.c_str(), true);
    updateQuickLayerBar();
}

// The block's used insertion point and its own plane.
void readReference(InsertedComponent& component)
{
    AcDbObjectPointer<AcDbBlockReference> reference(component.block, AcDb::kForRead);
    if (reference.openStatus() != Acad::eOk) return;
    component.referencePoint = getUsedSwpPoint(reference.object());
    AcGePoint3d origin;
    AcGeVector3d axisX, axisY, axisZ;
    reference->blockTransform().getCoordSystem(origin, axisX, axisY, axisZ);
    component.referencePlane = AcGePlane(origin, axisX.normal(), axisY.normal());
}

// The wall the jig remembered from a wall face pick; without one, the base library's component layer.
void readPickedWall(ComponentWall& wall)
{
    std::unique_ptr<CInstwand> picked{openInstwand(blockInsertState().pickedWallId, 1)};
    if (!picked) {
        wall.componentLayer = FrameworkHelpers::GetLayerNameFor(L"BTZUB", L"");
        return;
    }
    wall.id = picked->entityId;
    wall.xdata = picked->xdata;
    wall.kind = picked->wallKind;
    wall.name = picked->getDisplayName();
    wall.componentLayer = picked->composeLayerName(L"S", L"BTZUB", true);
    wall.fasteningLayer = picked->composeLayerName(L"S", L"BEFEST", true);
}

// A component set into a wall sits behind the cladding.
void setIntoWall(const InsertedComponent& component)
{
    if (component.product->mountingKind != INWAND || !component.wall.attached()) return;
    AcGePoint3d origin;
    AcGeVector3d axisX, axisY;
    component.referencePlane.getCoordSystem(origin, axisX, axisY);
    withBlock(component.block, [&](AcDbBlockReference* block) {
        block->transformBy(AcGeMatrix3d::translation(axisY.normal() * getIwVerkleidungsdicke()));
    });
}

void attachToWall(AcDbObjectId block, const ComponentWall& wall)
{
    if (!wall.attached()) return;
    withBlock(block, [&](AcDbBlockReference* reference) {
        reference->setXData(wall.xdata.chain());
        setLayer(reference, wall.componentLayer);
    });
}

// Explodes the block; the block references among its parts belong to the wall.
void explodeOntoWall(AcDbObjectId block, const ComponentWall& wall)
{
    std::vector<AcDbObjectId> parts;
    explodeBlockReference(block, parts);
    if (!wall.attached()) return;
    for (const AcDbObjectId& part : parts) {
        AcDbObjectPointer<AcDbBlockReference> reference(part, AcDb::kForWrite);
        if (reference.openStatus() != Acad::eOk) continue;
        reference->setXData(wall.xdata.chain());
        setLayer(reference.object(), wall.componentLayer);
    }
}

// The data version of the manufacturer's catalogue, checked against the drawing's or stored in it.
void checkDataVersion(const CIWProduct& product, const std::wstring& kdx, const std::wstring& article)
{
    if (!product.dataVersionCheck) return;
    const std::wstring current = currentDataVersion(article);
    NORVAKVARS store(nullptr, kProductDict);
    if (store.exists(kdx, VST_DRAWING)) checkProductDataVersion(kdx, current);
    else store.make(kdx, current, VST_DRAWING);
}

// The article record on the block, the data-version check and the barrier-free mark.
void markArticle(InsertedComponent& component)
{
    CIWProduct& product = *component.product;
    const std::wstring kdx = product.getKDXKzl();
    component.catalogueKey = product.getRootItem() ? product.getRootItem()->getArtNr() : std::wstring();
    component.article = product.getArtNr();
    checkDataVersion(product, kdx, component.article);
    withBlock(component.block,
              [&](AcDbBlockReference* block) { setProductRecord(block, component.catalogueKey, component.article); });
    if (product.flags & PF_BARRIEREFREI) markBarrierFree(component.block);
}

// The module variant for the component: the only one, or the planner's choice; none puts the
// block on the fastening layer.
CInstWandModulVariante* chooseVariant(const InsertedComponent& component)
{
    std::vector<CInstWandModulVariante*> variants;
    findVariants(variants, component.catalogueKey + L"\\" + component.article, component.wall.kind, -1, -1);
    if (variants.empty()) {
        // Without a wall there is no fastening layer: the block stays on the component layer.
        if (!component.wall.fasteningLayer.empty())
            withBlock(component.block, [&](AcDbBlockReference* block) { setLayer(block, component.wall.fasteningLayer); });
        return nullptr;
    }
    if (variants.size() == 1) return variants[0];
    CModulVariantenDlg dialog;
    dialog.m_variants = variants;
    // A refused choice, or one outside the list, places no modules.
    if (dialog.DoModal() != IDOK || dialog.m_selected < 0 || dialog.m_selected >= static_cast<int>(variants.size()))
        return nullptr;
    return variants[static_cast<std::size_t>(dialog.m_selected)];
}

// The component belongs to the wall of its first module: its block follows that wall.
void followFirstModuleWall(InsertedComponent& component, AcDbObjectId firstModule)
{
    std::unique_ptr<CInstwand> moduleWall{openInstwand(firstModule, 0)};
    if (!moduleWall || moduleWall->entityId == component.wall.id) return;
    component.wall.name = moduleWall->getDisplayName();
    component.wall.id = moduleWall->entityId;
    // The block keeps the component layer of the wall it was placed at.
    withBlock(component.block, [&](AcDbBlockReference* block) {
        block->setXData(moduleWall->xdata.chain());
        setLayer(block, component.wall.componentLayer);
    });
}

// Places the variant's modules, marks those of a barrier-free product and adds them to the group.
void placeVariantModules(InsertedComponent& component, CInstWandModulVariante& variant)
{
    const bool barrierFree = (component.product->flags & PF_BARRIEREFREI) != 0;
    NvkModulInsert jig;
    std::vector<AcDbObjectId> modules;
    insertVariantModules(&jig, modules, &variant, component.catalogueKey + component.article, &component.referencePlane,
                         &component.referencePoint, component.wall.fasteningLayer,
                         component.wall.attached() ? component.wall.xdata.chain() : nullptr);
    for (const AcDbObjectId& id : modules) {
        withBlock(id, [&](AcDbBlockReference* block) {
            const std::wstring name = blockName(block);
            if (barrierFree && (name == L"beh_wtl" || name == L"beh_wtr")) setLayer(block, component.wall.componentLayer);
        });
        if (barrierFree) markBarrierFree(id);
    }
    component.insertedIds.insert(component.insertedIds.end(), modules.begin(), modules.end());
    if (!modules.empty()) followFirstModuleWall(component, modules[0]);
}

}  // namespace

int checkProductDataVersion(std::wstring key, std::wstring currentVersion)
{
    NORVAKVARS store(nullptr, kProductDict);
    const std::wstring stored = store.getString(key, std::wstring(), VST_DRAWING);
    const std::wstring now = substr(currentVersion, L':', 2);
    const std::wstring before = substr(stored, L':', 2);
    if (now == before) return 1;
    CString question;
    question.Format(washplanText(L"Die Datanorm-Version des Herstellers %s ist vom %s.\nDie bis Dato in der Zeichnung "
                                 L"verwendete Version ist vom %s.\nZum Fortfahren ist eine Umstellung aller Bauteile in "
                                 L"der Zeichnung\nerforderlich!\n\nSollen alle Bauteile auf die jetzige Herstellerdatei "
                                 L"verweisen ?")
                        .c_str(),
                    key.c_str(), dateOf(now).c_str(), dateOf(before).c_str());
    if (AfxMessageBox(question, MB_YESNO | MB_ICONQUESTION) != IDYES) return 0;
    store.set(key, currentVersion, VST_DRAWING);
    return 1;
}

bool explodeBlockReference(AcDbObjectId block, std::vector<AcDbObjectId>& out)
{
    ads_name name = {0, 0};
    if (acdbGetAdsName(name, block) != Acad::eOk) return false;
    ads_name set = {0, 0};
    acedSSAdd(name, nullptr, set);
    CAdsCollect collector(1);
    acedCommand(RTSTR, L"._EXPLODE", RTPICKS, set, RTSTR, L"", RTNONE);
    acedSSFree(set);
    std::vector<AcDbObjectId> made = collector.collect();
    // Where the host has no explode command, the block is exploded here the same way.
    AcDbObjectPointer<AcDbBlockReference> reference;
    if (made.empty() && reference.open(block, AcDb::kForWrite) == Acad::eOk) {
        AcDbVoidPtrArray parts;
        if (reference->explode(parts) == Acad::eOk) {
            AcDbObjectPointer<AcDbBlockTableRecord> space(reference->ownerId(), AcDb::kForWrite);
            // Each part is closed once it is in the drawing, deleted when it could not be added.
            std::vector<AcDbObjectPointer<AcDbEntity>> held(static_cast<std::size_t>(parts.length()));
            for (int i = 0; i < parts.length(); ++i) {
                auto* entity = static_cast<AcDbEntity*>(parts[i]);
                held[static_cast<std::size_t>(i)].acquire(entity);
            }
            if (space.openStatus() == Acad::eOk) {
                for (AcDbObjectPointer<AcDbEntity>& part : held) {
                    AcDbObjectId id;
                    if (space->appendAcDbEntity(id, part.object()) == Acad::eOk) made.push_back(id);
                    part.close();
                }
                space.close();
                reference->erase();
            }
        }
    }
    out.insert(out.end(), made.begin(), made.end());
    return true;
}

void createAnonymousGroup(AcDbObjectId& out, const std::vector<AcDbObjectId>& ids, const wchar_t* name)
{
    out = AcDbObjectId();
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    if (!db) return;
    auto* made = new AcDbGroup(L"", true);
    AcDbObjectPointer<AcDbGroup> group;
    group.acquire(made);
    for (const AcDbObjectId& id : ids) group->append(id);
    AcDbObjectId id;
    // Closed once in the dictionary, deleted when it could not be added.
    if (AcDbGroup::addToGroupDictionary(db, group.object(), name, id) != Acad::eOk) return;
    out = id;
}

void cmdInsertComponent()
{
    NvkUcs ucs;
    ucs.save();
    CIWProduct* product = currentDrawableProduct();
    if (!product) return;
    pasteWallMountingOption();
    if (CWnd* view = acedGetAcadDwgView()) view->SendMessage(WM_SETFOCUS, 0, 0);
    CBefestLayerGuard fastening;
    showPreWallLayers();

    const AcDbObjectId block = insertComponentBlock(product);
    // Cancelled, or no drawing to insert into: nothing was inserted.
    if (block.isNull()) return;
    InsertedComponent component;
    component.product = product;
    component.block = block;
    component.insertedIds.push_back(block);
    readReference(component);
    readPickedWall(component.wall);

    CurrentLayerKeeper keepLayer;
    makeCurrentAndVisible(component.wall.componentLayer);
    setIntoWall(component);
    attachToWall(block, component.wall);
    if (product->flags & PF_EXPLODE) {
        // An exploded product keeps no article and gets no variant and no group.
        explodeOntoWall(block, component.wall);
        reportWeight(component.wall.id, component.wall.name);
        return;
    }
    markArticle(component);
    ensureModulVariantenLoaded();
    if (CInstWandModulVariante* variant = chooseVariant(component)) placeVariantModules(component, *variant);
    AcDbObjectId group;
    createAnonymousGroup(group, component.insertedIds, L"*");
    reportWeight(component.wall.id, component.wall.name);
}
