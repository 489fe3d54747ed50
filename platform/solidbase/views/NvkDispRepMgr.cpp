/*
 * Keeps one view object per registered pair of entity class and view name, and draws entities
 * through them. A draw builds a stream, takes the view list of the entity's class and calls
 * drawView on each view that belongs to the current pass. Lists are cached per class and share the
 * view objects by raw pointer, so each change of the registrations has to go through
 * forgetViewLists. The generation number tells a running draw that its list may name views that
 * are gone.
 */
#include "NvkDispRepMgr.h"

#include "AcDbEntity.h"
#include "AcGi.h"
#include "AcRxClass.h"
#include "NvkDbDispRep.h"
#include "NvkDispRepTData.h"
#include "NvkStreamAcad.h"
#include "nvkDispCfgManager.h"
#include "nvkVpDispCfg.h"

namespace {

// Regenerations that get only a world draw from the host.
bool worldDrawOnly(AcGiRegenType type) { return type == kAcGiForExplode || type == kAcGiSaveWorldDrawForProxy; }

}  // namespace

NvkDispRepMgr* NvkDispRepMgr::instance()
{
    static NvkDispRepMgr manager;
    return &manager;
}

Acad::ErrorStatus NvkDispRepMgr::registerView(const AcRxClass* viewClass, const AcRxClass* entityClass,
                                              const std::wstring& viewName, const std::wstring& displayName)
{
    if (!viewClass || !entityClass || viewName.empty()) return Acad::eInvalidInput;
    if (!viewClass->isDerivedFrom(NvkDbDispRep::desc())) return Acad::eNotThatKindOfClass;
    if (hasView(entityClass, viewName)) return Acad::eDuplicateKey;
    AcRxObject* created = viewClass->create();
    auto* view = NvkDbDispRep::cast(created);
    // Null when the class cannot create an object or creates something other than a view; deleting
    // a null pointer does nothing.
    if (!view) {
        delete created;
        return Acad::eNotThatKindOfClass;
    }
    Entry entry;
    entry.object.reset(view);
    // The raw pointer stays valid when m_entries grows or the entry is moved, because the view
    // itself lives on the heap under the unique_ptr.
    entry.view = View{viewClass, entityClass, viewName, displayName, view};
    m_entries.push_back(std::move(entry));
    forgetViewLists();
    return Acad::eOk;
}

Acad::ErrorStatus NvkDispRepMgr::unregisterView(const AcRxClass* entityClass, const std::wstring& viewName)
{
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (it->view.entityClass == entityClass && it->view.viewName == viewName) {
            // Erasing the entry deletes the view object, so View copies handed out earlier then
            // hold a dangling pointer.
            m_entries.erase(it);
            forgetViewLists();
            return Acad::eOk;
        }
    }
    return Acad::eKeyNotFound;
}

Acad::ErrorStatus NvkDispRepMgr::unregisterAllViews(const AcRxClass* entityClass)
{
    if (!entityClass) return Acad::eInvalidInput;
    std::erase_if(m_entries, [entityClass](const Entry& e) { return e.view.entityClass == entityClass; });
    // Runs even when nothing was erased, so the call always costs the cached lists and graphics.
    forgetViewLists();
    return Acad::eOk;
}

std::vector<NvkDispRepMgr::View> NvkDispRepMgr::getRegisteredViews(const AcRxClass* entityClass) const
{
    std::vector<View> views;
    for (const Entry& entry : m_entries) {
        if (entry.view.entityClass == entityClass) views.push_back(entry.view);
    }
    return views;
}

std::vector<NvkDispRepMgr::View> NvkDispRepMgr::getViews(const AcRxClass* entityClass) const
{
    // Bounded like the registry's own walk: a damaged parent chain must not hang a draw.
    const AcRxClass* current = entityClass;
    for (int depth = 0; current && depth < 256; ++depth) {
        std::vector<View> views = getRegisteredViews(current);
        // The first class with views supplies the whole list; nothing is merged. A class with one
        // view of its own draws that one, even if its parent has three.
        if (!views.empty()) return views;
        current = current->myParent();
    }
    return {};
}

std::shared_ptr<const std::vector<NvkDispRepMgr::View>> NvkDispRepMgr::viewsOf(const AcRxClass* entityClass) const
{
    auto found = m_viewLists.find(entityClass);
    if (found != m_viewLists.end()) return found->second;
    auto views = std::make_shared<const std::vector<View>>(getViews(entityClass));
    // An empty list is kept too, so a class without views walks its parents only once.
    m_viewLists.emplace(entityClass, views);
    return views;
}

void NvkDispRepMgr::forgetViewLists()
{
    ++m_generation;
    // A running draw keeps its vector through its own shared_ptr, but not the view objects the
    // vector points to.
    m_viewLists.clear();
    // Other views draw other graphics: what the graphics cache kept is stale.
    acgiNoteDisplayConfigurationChanged();
}

bool NvkDispRepMgr::hasView(const AcRxClass* entityClass, const std::wstring& viewName) const
{
    for (const Entry& entry : m_entries) {
        if (entry.view.entityClass == entityClass && entry.view.viewName == viewName) return true;
    }
    return false;
}

int NvkDispRepMgr::drawViews(NvkStreamAcad& stream, bool viewportPass, bool* viewportViewsPending)
{
    // Set before the early return, so the caller gets a defined answer even without an entity.
    if (viewportViewsPending) *viewportViewsPending = false;
    AcDbEntity* entity = stream.entity();
    if (!entity) return 0;
    const nvkVpDispCfg* config = stream.getVpDispCfg();
    const bool everything = !viewportPass && worldDrawOnly(stream.regenType());
    // Held for the whole draw: a view's drawing may register or remove views.
    const std::shared_ptr<const std::vector<View>> views = viewsOf(entity->isA());
    const unsigned long generation = m_generation;
    int drawn = 0;
    int index = 0;
    for (const View& view : *views) {
        // Counted before any view is skipped: with the second of three views hidden, the third
        // still gets position 2.
        const int position = index++;
        if (config && !config->isDispRepTypeActive(view.viewName)) continue;
        // A view removed by an earlier view's drawing has lost its object.
        if (m_generation != generation && !hasView(view.entityClass, view.viewName)) continue;
        const bool inViewport = view.view->canDrawInViewport() != 0;
        // A view able to draw in viewports waits for that pass even if it can draw in the world
        // too. In the viewport pass world-only views are skipped without a note, as the world pass
        // handles them.
        if (!everything && inViewport != viewportPass) {
            if (inViewport && viewportViewsPending) *viewportViewsPending = true;
            continue;
        }
        if (!everything && !viewportPass && !view.view->canDrawInWorld()) continue;
        // Holds pointers to the names inside the list, which the shared_ptr above keeps alive
        // during the drawing.
        NvkDispRepTData data(&view.viewName, &view.displayName, view.entityClass, position);
        AcGiSubEntityTraits& traits = stream.subEntityTraits();
        // Each view starts from the entity's own traits, whatever the view before it set.
        const Adesk::UInt16 color = traits.color();
        const AcCmEntityColor trueColor = traits.trueColor();
        const AcDbObjectId layer = traits.layerId(), linetype = traits.lineTypeId(), material = traits.materialId();
        const AcDb::LineWeight weight = traits.lineWeight();
        view.view->drawView(&stream, &data);
        traits.setTrueColor(trueColor);
        // An RGB colour is left to setTrueColor alone, since setColor would replace it with an
        // index colour.
        if (trueColor.isByACI() || trueColor.isByLayer() || trueColor.isByBlock()) traits.setColor(color);
        traits.setLayer(layer);
        traits.setLineType(linetype);
        traits.setMaterial(material);
        traits.setLineWeight(weight);
        traits.setSelectionMarker(0);
        // Counts the views that were called, including those whose drawView answered 0.
        ++drawn;
    }
    return drawn;
}

bool NvkDispRepMgr::worldDraw(AcDbEntity* entity, AcGiWorldDraw* draw, const nvkVpDispCfg* config)
{
    // True here means that no view waits for a viewport draw.
    if (!entity || !draw) return true;
    NvkStreamAcad stream(entity, draw, config);
    bool pending = false;
    drawViews(stream, false, &pending);
    return !pending;
}

void NvkDispRepMgr::viewportDraw(AcDbEntity* entity, AcGiViewportDraw* draw, const nvkVpDispCfg* config)
{
    if (!entity || !draw) return;
    NvkStreamAcad stream(entity, draw, config);
    drawViews(stream, true);
}
