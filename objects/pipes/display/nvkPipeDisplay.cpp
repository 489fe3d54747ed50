/*
 * Gives pipe parts, their axes, insulation and bezug lines their colour, linetype, lineweight and
 * material, and finds, loads and draws block definitions. The trait functions combine the entity,
 * the viewport configuration and the stream's settings and write into the stream's subentity
 * traits, so they have to run before the geometry they are meant for. Shadow pipe blocks are
 * searched in the drawing by name and, in the loading variants, fetched from the module's data
 * folder. drawBlockDef draws a definition whole or entity by entity.
 */
#include "nvkPipeDisplay.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "AcCmColor.h"
#include "AcDbDatabase.h"
#include "AcDbEntity.h"
#include "AcGi.h"
#include "NvkStreamAcad.h"
#include "AcRxClass.h"
#include "nvkDbBaseObject.h"
#include "nvkDbConnectedObject.h"
#include "NvkAnschluss.h"
#include "AcDbBlockTableRecord.h"
#include "AcDbBlockReference.h"
#include "AcDbDictionary.h"
#include "AcDbLayerTableRecord.h"
#include "NvkAppDbx.h"
#include "SolidbaseUiWrapper.h"
#include "AcDbSymbolTables.h"
#include "ArxChangeStamp.h"
#include "nvkFrameworkManager.h"
#include "nvkIsoDictRec.h"
#include "nvkPartsDataDict.h"
#include "nvkPlanartRecord.h"
#include "nvkVpDispCfg.h"

namespace {

// Selection marker the axis carries in solid output, so consumers can tell it from the body.
constexpr Adesk::LongPtr kAxisSelectionMarker = 10000;

// ByLayer and ByBlock only point to a colour held elsewhere; callers treat them as no colour of
// their own and use their fallback.
bool isExplicit(const AcCmColor& color) { return !color.isByBlock() && !color.isByLayer(); }

// An index colour is passed on as its index; anything else, ByLayer included, goes as an entity
// colour, which carries its colour method along.
void setColor(AcGiSubEntityTraits& traits, const AcCmColor& color)
{
    if (color.isByACI())
        traits.setColor(static_cast<Adesk::UInt16>(color.colorIndex()));
    else
        traits.setTrueColor(color.entityColor());
}

// A null id stands for no linetype given and becomes the drawing's continuous one. Without a
// database there is nothing to replace it with, and the null id is passed on.
void setLinetypeOrContinuous(NvkStreamAcad& stream, AcDbObjectId linetypeId)
{
    if (linetypeId.isNull() && stream.database()) linetypeId = stream.database()->continuousLinetype();
    stream.subEntityTraits().setLineType(linetypeId);
}

void setGlobalMaterialUnlessHiding(NvkStreamAcad& stream)
{
    if (stream.regenType() == kAcGiHideOrShadeCommand) return;
    if (AcDbDatabase* db = stream.database()) stream.subEntityTraits().setMaterial(db->globalMaterial());
}

// Material-colour mode: the alternative colour and material of the part win; what is missing
// comes from its catalogue table. A table that cannot be opened leaves what was set so far.
void setMaterialModeTraits(AcDbEntity* entity, NvkStreamAcad& stream, bool withMaterial)
{
    AcGiSubEntityTraits& traits = stream.subEntityTraits();
    const bool hiding = stream.regenType() == kAcGiHideOrShadeCommand;
    auto* part = dynamic_cast<nvkDbBaseObject*>(entity);
    // An entity that is no nvkDbBaseObject has neither alternative values nor a catalogue table,
    // so its own colour is used.
    if (!part) {
        setColor(traits, entity->color());
        return;
    }
    const AcCmColor altColor = part->getAltMatColor();
    const bool hasAltColor = !altColor.isNone();
    const AcDbObjectId altMaterial = part->getAltMatId();
    const bool hasAltMaterial = !altMaterial.isNull();
    if (hasAltColor) setColor(traits, altColor);
    if (withMaterial && hasAltMaterial && !hiding) traits.setMaterial(altMaterial);
    // Nothing is left to look up, so the table is not opened. For single lines, which ask for no
    // material, the alternative colour alone is enough.
    if (hasAltColor && (hasAltMaterial || !withMaterial)) return;
    nvkPartsDataDict* table = nullptr;
    if (part->getPartDictId().isNull() ||
        acdbOpenObject(table, part->getPartDictId(), AcDb::kForRead) != Acad::eOk || !table)
        return;
    if (!hasAltColor && !hasAltMaterial) {
        const AcCmEntityColor tableColor = table->getMaterialColor();
        if (tableColor.isNone())
            setColor(traits, entity->color());
        else if (tableColor.isByACI())
            traits.setColor(static_cast<Adesk::UInt16>(tableColor.colorIndex()));
        else
            traits.setTrueColor(tableColor);
    }
    if (withMaterial && !hasAltMaterial && !hiding) {
        AcDbObjectId material = table->getMaterialId();
        // A table without a material falls back to the drawing's global one.
        if (material.isNull() && stream.database()) material = stream.database()->globalMaterial();
        traits.setMaterial(material);
    }
    table->close();
}

// Climbs from the entity's class through its parents, so derived classes match too. Comparing
// names spares the headers of the part classes; a null entity answers false.
bool isKindOfClassNamed(const AcDbEntity* entity, const wchar_t* className)
{
    for (AcRxClass* cls = entity ? entity->isA() : nullptr; cls; cls = cls->myParent())
        if (std::wstring(cls->name()) == className) return true;
    return false;
}

}  // namespace

// Without a viewport configuration mode 0 applies. Modes other than 0 and 1 set linetype and
// lineweight here but leave colour and material as the traits already hold them.
void setBodyTraits(AcDbEntity* entity, NvkStreamAcad& stream)
{
    if (!entity) return;
    AcGiSubEntityTraits& traits = stream.subEntityTraits();
    // The null id makes the body continuous whatever linetype the entity has.
    setLinetypeOrContinuous(stream, AcDbObjectId());
    traits.setLineWeight(entity->lineWeight());
    const nvkVpDispCfg* config = stream.getVpDispCfg();
    const int surfaceMode = config ? config->oberflaecheDisplayMode() : 0;
    if (surfaceMode == 0) {
        // The layer name is only taken apart when the configuration asks for these colours, which
        // spares the work on other draws.
        const nvkPlanartRecord* planart =
            config && config->isKoerperFarbeNachPlanart() ? findPlanartOfLayer(entity) : nullptr;
        // A planart whose colour is ByLayer or ByBlock does not count; the entity's colour is used
        // instead.
        if (planart && isExplicit(planart->color()))
            setColor(traits, planart->color());
        else
            setColor(traits, entity->color());
        setGlobalMaterialUnlessHiding(stream);
    } else if (surfaceMode == 1) {
        setMaterialModeTraits(entity, stream, true);
    }
}

// Differs from the body in three ways: some parts keep their own linetype, planart colours are not
// considered, and no material is set.
void setSingleLineTraits(AcDbEntity* entity, NvkStreamAcad& stream)
{
    if (!entity) return;
    AcGiSubEntityTraits& traits = stream.subEntityTraits();
    // Matching by class name includes classes derived from these two; all other parts are drawn
    // continuous.
    const bool ownLinetype = isKindOfClassNamed(entity, L"nvkDbRohr") || isKindOfClassNamed(entity, L"nvkDbBogen");
    if (ownLinetype)
        traits.setLineType(entity->linetypeId());
    else
        setLinetypeOrContinuous(stream, AcDbObjectId());
    traits.setLineWeight(entity->lineWeight());
    const nvkVpDispCfg* config = stream.getVpDispCfg();
    const int surfaceMode = config ? config->oberflaecheDisplayMode() : 0;
    // Passing false limits the alternative and catalogue values to the colour.
    if (surfaceMode == 1)
        setMaterialModeTraits(entity, stream, false);
    else
        setColor(traits, entity->color());
}

namespace {

// The linetype of a name in a drawing, kept between draws while the linetype table is
// unchanged (a record renamed, added or erased changes the table's stamp): insulation draws ask
// for the same few names over and over.
AcDbObjectId linetypeNamed(AcDbDatabase* db, const std::wstring& name)
{
    // An unnamed linetype needs no table; the caller turns the null id into the continuous
    // linetype.
    if (name.empty()) return AcDbObjectId();
    // Database, stamp and name together form the key, since the same name can mean another record
    // in another drawing or after a change of the table.
    struct Kept {
        AcDbDatabase* db = nullptr;
        std::wstring name;
        std::uint64_t tableStamp = 0;
        // Stays null for a name the table lacks. That answer is kept too, and adding the linetype
        // changes the stamp, which makes the entry stop matching.
        AcDbObjectId id;
    };
    static std::vector<Kept> kept;
    const std::uint64_t stamp = arxChangeStamp(db->linetypeTableId());
    for (const Kept& entry : kept)
        if (entry.db == db && entry.tableStamp == stamp && entry.name == name) return entry.id;
    AcDbObjectId linetypeId;
    AcDbLinetypeTable* linetypes = nullptr;
    if (db->getLinetypeTable(linetypes, AcDb::kForRead) == Acad::eOk) {
        linetypes->getAt(name.c_str(), linetypeId);
        linetypes->close();
    }
    // Entries of changed tables or closed drawings are dropped as they are met.
    kept.erase(std::remove_if(kept.begin(), kept.end(),
                              [&](const Kept& entry) { return entry.db == db && entry.tableStamp != stamp; }),
               kept.end());
    // Limits the list, which is searched from front to back on every call. New entries go to the
    // end, so the first one is the oldest.
    if (kept.size() >= 64) kept.erase(kept.begin());
    kept.push_back({db, name, stamp, linetypeId});
    return linetypeId;
}

}  // namespace

// Parts without an insulation record, or with one that cannot be opened, leave the traits as they
// were.
void setInsulationTraits(AcDbEntity* part, NvkStreamAcad& stream)
{
    auto* base = dynamic_cast<nvkDbBaseObject*>(part);
    if (!base || base->getIsoDictRecId().isNull()) return;
    nvkIsoDictRec* record = nullptr;
    if (acdbOpenObject(record, base->getIsoDictRecId(), AcDb::kForRead) != Acad::eOk || !record) return;
    AcGiSubEntityTraits& traits = stream.subEntityTraits();
    AcDbDatabase* db = stream.database();
    // The record stores the linetype by name, so it is resolved in the drawing being displayed; a
    // name not found there ends as continuous.
    const AcDbObjectId linetypeId = db ? linetypeNamed(db, record->linetype()) : AcDbObjectId();
    setLinetypeOrContinuous(stream, linetypeId);
    traits.setLineWeight(static_cast<AcDb::LineWeight>(record->lineWeight()));
    const AcCmColor color = record->color();
    setColor(traits, color);
    // In solid output the marker carries the insulation's colour number, whereas the axis uses one
    // fixed marker.
    if (stream.isSolidOutput()) traits.setSelectionMarker(static_cast<Adesk::LongPtr>(color.color()));
    const nvkVpDispCfg* config = stream.getVpDispCfg();
    // Materials matter only in surface mode 1 and outside the hide command.
    if (config && config->oberflaecheDisplayMode() == 1 && stream.regenType() != kAcGiHideOrShadeCommand && db) {
        AcDbObjectId material;
        AcDbDictionary* materials = nullptr;
        if (!record->material().empty() && db->getMaterialDictionary(materials, AcDb::kForRead) == Acad::eOk) {
            materials->getAt(record->material().c_str(), material);
            materials->close();
        }
        // Covers both an empty material name and one missing from the dictionary.
        traits.setMaterial(material.isNull() ? db->globalMaterial() : material);
    }
    record->close();
}

// Takes the layer name apart and compares only its plan type with the short code of each planart;
// the first match wins. The answer is null for a layer name that does not follow the scheme or a
// plan type without a record, and callers then use their ordinary colour.
const nvkPlanartRecord* findPlanartOfLayer(const AcDbEntity* entity)
{
    if (!entity) return nullptr;
    // layer() hands over a string the caller must release; the unique_ptr does that on every way
    // out.
    std::unique_ptr<wchar_t[]> layerName(entity->layer());
    if (!layerName) return nullptr;
    std::wstring storey, plant, trade, planType, component, medium;
    nvkFrameworkManager* manager = nvkFrameworkManager::instance();
    if (!manager->deComposeLayername(layerName.get(), storey, plant, trade, planType, component, medium))
        return nullptr;
    for (const nvkPlanartRecord& record : manager->planarten())
        if (record.layerKuerzel() == planType) return &record;
    return nullptr;
}

// The planart may replace colour and lineweight of the axis settings; the linetype comes from
// those settings in either case.
void setAxisTraits(NvkStreamAcad& stream)
{
    AcGiSubEntityTraits& traits = stream.subEntityTraits();
    if (stream.isSolidOutput()) traits.setSelectionMarker(kAxisSelectionMarker);
    const nvkViewSettings& axis = stream.axisSettings();
    const nvkVpDispCfg* config = stream.getVpDispCfg();
    // The stream carries the entity being drawn, whose layer names the planart, so no part has to
    // be passed in.
    const nvkPlanartRecord* planart =
        config && config->isAchsenFarbeNachPlanart() ? findPlanartOfLayer(stream.entity()) : nullptr;
    if (planart && isExplicit(planart->color())) {
        setColor(traits, planart->color());
        // An installation type carries no lineweight of its own: the layer's governs.
        traits.setLineWeight(AcDb::kLnWtByLayer);
    } else {
        setColor(traits, axis.color);
        traits.setLineWeight(axis.lineWeight);
    }
    setLinetypeOrContinuous(stream, axis.linetypeId);
    setGlobalMaterialUnlessHiding(stream);
}

// Works like the axis without a planart: colour, linetype and lineweight come straight from the
// bezug settings.
void setBezugTraits(NvkStreamAcad& stream)
{
    AcGiSubEntityTraits& traits = stream.subEntityTraits();
    const nvkViewSettings& bezug = stream.bezugSettings();
    setColor(traits, bezug.color);
    setLinetypeOrContinuous(stream, bezug.linetypeId);
    traits.setLineWeight(bezug.lineWeight);
    setGlobalMaterialUnlessHiding(stream);
}

// Picks a vector across the axis that shows in the view, with a steady sign. Take axis (1,0,0) and
// a first side (0,1,0): c is (0,0,-1). Viewed along (0,0,1), h is -1 and the side flips to
// (0,-1,0); viewed along (0,1,0), h is 0 and the side becomes -c, (0,0,1).
void singleLineSideVector(AcGeVector3d& side, const AcGeVector3d& axis, const AcGeVector3d& viewDirection)
{
    side = -axis.perpVector();
    const AcGeVector3d c = side.crossProduct(axis);
    const double h = c.dotProduct(viewDirection);
    // Below the limit c lies nearly across the view and the first side may point along it, so c
    // takes over. h grows with the length of its inputs, so the fixed limit presumes unit vectors.
    if (std::fabs(h) > 0.3) {
        if (h < 0.0) side = -side;
    } else {
        side = h < 0.0 ? c : -c;
    }
}

// Builds the key under which a part keeps its drawn geometry. Null under the hide command means
// there is no cache to use.
nvkGeoCache* viewGeoCache(const nvkDbConnectedObject& part, const AcRxClass* view, int displayMode, int segments,
                          const AcGeVector3d& viewDirection, int regenType, int portStates)
{
    if (regenType == kAcGiHideOrShadeCommand) return nullptr;
    // The free ports as bits above the display mode.
    int mode = displayMode;
    for (int i = 0; i < portStates; ++i) {
        const NvkAnschluss* port = part.getAnschluss(i);
        // Display mode 1 with ports 0 and 2 free gives 1 + 256 + 1024 = 1281, so connecting a port
        // selects another cache entry. The display mode has to stay below 256, or it would run
        // into the port bits.
        if (port && port->isFree()) mode |= 1 << (8 + i);
    }
    return part.getGeoCacheFor(view, mode, segments, viewDirection, regenType);
}

// Turns the viewport's clip distances into planes whose normals point into the visible slab. Only
// the flags and planes of active clips are written, so callers must start with both flags false.
bool viewportClipPlanes(AcGiViewportDraw* draw, bool& frontClip, AcGePlane& frontPlane, bool& backClip,
                        AcGePlane& backPlane)
{
    if (!draw) return false;
    const AcGiViewport& viewport = draw->viewport();
    AcGePoint3d location, target;
    viewport.getCameraLocation(location);
    viewport.getCameraTarget(target);
    bool clipFront = false, clipBack = false;
    double front = 0.0, back = 0.0;
    viewport.getFrontAndBackClipValues(clipFront, clipBack, front, back);
    if (!clipFront && !clipBack) return false;
    // Points from the camera to the target, while clip distances count from the target back
    // towards the camera; hence the minus in both planes.
    const AcGeVector3d d = (target - location).normal();
    if (clipFront) {
        // With the camera at (0,0,10), the target at the origin and front 4, d is (0,0,-1), so the
        // plane lies at z = 4 and faces down, away from the camera.
        frontPlane = AcGePlane(target - d * front, d);
        frontClip = true;
    }
    if (clipBack) {
        // A back distance of -3 in the same view puts the plane at z = -3, behind the target,
        // facing up.
        backPlane = AcGePlane(target - d * back, -d);
        backClip = true;
    }
    return true;
}

// The value the registered application holds wins over the default below the data root. Block file
// names are appended directly, so the folder has to end with a separator.
std::wstring getModuleDataFolder()
{
    if (const NvkAppDbx* app = NvkAppDbx::findApp(L"Tubecore")) return app->Get(7);
    return NvkAppDbx::dataRoot() + L"Tubecore/";
}

namespace {
// The last answer, kept for the module's life (drawing runs on the host's main thread only).
AcDbObjectId g_lastShadowPipeBlock;
}  // namespace

// The caller has to close the block it receives; null means there is nothing to close.
AcDbBlockTableRecord* openLoadedBlock(AcDbObjectId blockId)
{
    AcDbBlockTableRecord* block = nullptr;
    if (blockId.isNull() || acdbOpenObject(block, blockId, AcDb::kForRead) != Acad::eOk) return nullptr;
    return block;
}

namespace {

// An object not yet added to a drawing, or none at all, falls back to the host's working database.
AcDbDatabase* drawingOf(const AcDbObject* object)
{
    AcDbDatabase* db = object ? object->database() : nullptr;
    return db ? db : acdbHostApplicationServices()->workingDatabase();
}

// The same text serves as block name and, with .dwg added, as file name.
const wchar_t* shadowPipePattern(bool hidden) { return hidden ? L"sldshadowPipeHidden" : L"sldshadowPipe"; }

// A block of exactly the pattern's name wins; otherwise the first whose name contains it, such as
// "sldshadowPipe_2", is the answer.
AcDbObjectId searchShadowPipeBlock(AcDbDatabase* db, bool hidden)
{
    if (!db) return AcDbObjectId();
    const std::wstring pattern = shadowPipePattern(hidden);
    AcDbObjectId exact, containing;
    AcDbBlockTable* blocks = nullptr;
    if (db->getBlockTable(blocks, AcDb::kForRead) == Acad::eOk) {
        for (AcDbObjectId id : blocks->recordIds()) {
            AcDbBlockTableRecord* block = nullptr;
            if (acdbOpenObject(block, id, AcDb::kForRead) != Acad::eOk || !block) continue;
            const wchar_t* name = nullptr;
            block->getName(name);
            // Copied before the record is closed, because the name pointer belongs to the record.
            const std::wstring text = name ? name : L"";
            block->close();
            // "sldshadowPipe" is a prefix of the hidden name: the visible shadow must not
            // pick up the hidden block.
            if (!hidden && text.find(L"sldshadowPipeHidden") != std::wstring::npos) continue;
            if (text == pattern) {
                exact = id;
                break;
            }
            // The search goes on after such a match, as an exact name may still follow.
            if (containing.isNull() && text.find(pattern) != std::wstring::npos) containing = id;
        }
        blocks->close();
    }
    return !exact.isNull() ? exact : containing;
}

AcDbObjectId findOrLoadShadowPipeBlock(AcDbDatabase* db, bool hidden)
{
    if (!db) return AcDbObjectId();
    AcDbObjectId answer = searchShadowPipeBlock(db, hidden);
    const std::wstring pattern = shadowPipePattern(hidden);
    // The file is read only when the drawing holds no matching block, so repeated calls do not
    // load it again.
    if (answer.isNull()) answer = SolidbaseUiWrapper::BlockDefLoad(getModuleDataFolder() + pattern + L".dwg", pattern, db);
    g_lastShadowPipeBlock = answer;
    return answer;
}

}  // namespace

// May add a definition to the drawing, so it suits only callers that are allowed to change it.
AcDbObjectId findShadowPipeBlock(const AcDbObject* object, bool hidden)
{
    return findOrLoadShadowPipeBlock(drawingOf(object), hidden);
}

// Only searches; a null answer means the drawing does not hold the block yet.
AcDbObjectId findLoadedShadowPipeBlock(const AcDbObject* object, bool hidden)
{
    const AcDbObjectId answer = searchShadowPipeBlock(drawingOf(object), hidden);
    if (!answer.isNull()) g_lastShadowPipeBlock = answer;
    return answer;
}

// Loads the visible and the hidden shadow; one that is already present costs only a search.
void loadShadowPipeBlocks(AcDbDatabase* db)
{
    for (bool hidden : {false, true}) findOrLoadShadowPipeBlock(db, hidden);
}

namespace {

// The definitions being drawn, outermost first: a damaged block drawing may hold a reference to
// a definition that is already being drawn (itself, or through another), which is skipped.
using BlockChain = std::vector<AcDbObjectId>;

// If A holds a reference to B and B one to A, the inner A is found here and skipped, which ends
// the recursion.
bool isInChain(const BlockChain& chain, AcDbObjectId id)
{
    return std::find(chain.begin(), chain.end(), id) != chain.end();
}

// Moves each entity itself instead of drawing it under a pushed transform, so the geometry
// receives solids already in their final place. Nested definitions are followed down to their
// single entities.
void drawBlockEntitiesAsSolids(AcDbBlockTableRecord* block, const AcGeMatrix3d& transform, AcGiCommonDraw* draw,
                               BlockChain& chain)
{
    AcGiGeometry* geometry = draw->rawGeometry();
    if (!geometry) return;
    chain.push_back(block->objectId());
    AcDbBlockTableRecordIterator* it = nullptr;
    if (block->newIterator(it) != Acad::eOk || !it) return;
    for (; !it->done(); it->step()) {
        AcDbObjectId id;
        it->getEntityId(id);
        AcDbEntity* item = nullptr;
        if (acdbOpenObject(item, id, AcDb::kForRead) != Acad::eOk || !item) continue;
        if (auto* reference = AcDbBlockReference::cast(item)) {
            // The reference's own transform applies first and the outer one after it, so the order
            // of the product matters.
            const AcGeMatrix3d nested = transform * reference->blockTransform();
            AcDbBlockTableRecord* inner = nullptr;
            if (!isInChain(chain, reference->blockTableRecord()) &&
                acdbOpenObject(inner, reference->blockTableRecord(), AcDb::kForRead) == Acad::eOk && inner) {
                drawBlockEntitiesAsSolids(inner, nested, draw, chain);
                inner->close();
            }
            item->close();
            continue;
        }
        // The read access has to end first, as an entity still open for reading cannot be opened
        // for writing.
        item->close();
        AcDbEntity* writable = nullptr;
        if (acdbOpenObject(writable, id, AcDb::kForWrite) == Acad::eOk && writable) {
            writable->transformBy(transform);
            // Each solid carries its own colour number as marker.
            draw->subEntityTraits().setSelectionMarker(static_cast<Adesk::LongPtr>(writable->color().color()));
            geometry->draw(writable);
            // cancel discards the move. With close the definition itself would be changed, and
            // every further draw would shift it again.
            writable->cancel();
            continue;
        }
        // Held open elsewhere: drawn under the transform instead, so it still lies at the part.
        if (acdbOpenObject(item, id, AcDb::kForRead) != Acad::eOk || !item) continue;
        draw->subEntityTraits().setSelectionMarker(static_cast<Adesk::LongPtr>(item->color().color()));
        geometry->pushModelTransform(transform);
        geometry->draw(item);
        geometry->popModelTransform();
        item->close();
    }
    delete it;
    chain.pop_back();
}

// Applies only to a source coloured ByLayer; in other cases the traits keep the colour they have.
void setLayerColourOf(AcDbEntity* source, AcGiSubEntityTraits& traits)
{
    if (!source || !source->color().isByLayer()) return;
    AcDbLayerTableRecord* layer = nullptr;
    if (acdbOpenObject(layer, source->layerId(), AcDb::kForRead) != Acad::eOk || !layer) return;
    setColor(traits, layer->color());
    layer->close();
}

}  // namespace

namespace {

// The definition entity by entity in its own colours (the hide command of a plot), each nested
// definition under its reference's transform with the reference as colour source.
void drawBlockForPlotHiding(AcDbEntity* entity, AcDbBlockTableRecord* block, AcGiCommonDraw* draw, BlockChain& chain)
{
    AcGiGeometry& geometry = *draw->rawGeometry();
    // Set before the loop, so that entities without a colour of their own start with the layer
    // colour of the reference.
    setLayerColourOf(entity, draw->subEntityTraits());
    AcDbBlockTableRecordIterator* it = nullptr;
    if (block->newIterator(it) != Acad::eOk || !it) return;
    chain.push_back(block->objectId());
    for (; !it->done(); it->step()) {
        AcDbEntity* item = nullptr;
        if (it->getEntity(item, AcDb::kForRead) != Acad::eOk || !item) continue;
        if (auto* reference = AcDbBlockReference::cast(item)) {
            AcDbBlockTableRecord* inner = nullptr;
            if (!isInChain(chain, reference->blockTableRecord()) &&
                acdbOpenObject(inner, reference->blockTableRecord(), AcDb::kForRead) == Acad::eOk && inner) {
                // Pushed on top of the transforms already active, so nested references add up;
                // every push needs its pop before the next entity is drawn.
                geometry.pushModelTransform(reference->blockTransform());
                drawBlockForPlotHiding(reference, inner, draw, chain);
                geometry.popModelTransform();
                inner->close();
            }
        } else {
            const AcCmColor color = item->color();
            if (isExplicit(color)) setColor(draw->subEntityTraits(), color);
            geometry.draw(item);
        }
        // The iterator opened the entity for reading, and the nested call still uses the reference
        // as colour source, so it is closed only now.
        item->close();
    }
    delete it;
    chain.pop_back();
}

}  // namespace

// Solid output hands the transform down to the entities; the other two ways push it on the
// geometry once. The entity serves only as colour source when a plot hides lines.
void drawBlockDef(AcDbEntity* entity, AcDbBlockTableRecord* block, const AcGeMatrix3d& transform,
                  AcGiCommonDraw* draw, bool solid)
{
    if (!block || !draw || !draw->rawGeometry()) return;
    BlockChain chain;
    if (solid) {
        drawBlockEntitiesAsSolids(block, transform, draw, chain);
        return;
    }
    AcGiGeometry& geometry = *draw->rawGeometry();
    geometry.pushModelTransform(transform);
    AcGiContext* context = draw->context();
    // The hide command alone is not enough: outside a plot, or without a context to ask, the
    // definition is drawn whole.
    const bool plotHiding =
        draw->regenType() == kAcGiHideOrShadeCommand && context && context->isPlotGeneration();
    if (!plotHiding)
        geometry.draw(block);
    else
        drawBlockForPlotHiding(entity, block, draw, chain);
    geometry.popModelTransform();
}
