// The view manager: which views (view class, view name, display name) each part class has,
// and the drawing of an entity through them. An entity draws every view registered for its
// class, in registration order, that the viewport configuration shows. A class without views
// of its own draws the views of its nearest registered parent class.
//
// Choices where callers leave behaviour open:
// - registerView creates one view object of the view class and keeps it; it answers
//   eInvalidInput for null classes or an empty view name, eNotThatKindOfClass for a class
//   that is not a view (not derived from NvkDbDispRep) or has no constructor, and
//   eDuplicateKey when the part class already has a view of that name (the first stays).
// - unregisterAllViews answers eOk also when the class had none.
// - A world draw draws the views that cannot draw in viewports and answers false when any
//   view waits for the viewport draw; explode and proxy regenerations draw every view
//   through the world draw.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "Acad.h"

class AcDbEntity;
class AcGiViewportDraw;
class AcGiWorldDraw;
class AcRxClass;
class NvkDbDispRep;
class NvkStreamAcad;
class nvkVpDispCfg;

class NvkDispRepMgr {
public:
    struct View {
        const AcRxClass* viewClass = nullptr;
        const AcRxClass* entityClass = nullptr;
        std::wstring viewName;
        std::wstring displayName;
        NvkDbDispRep* view = nullptr;  // owned by the manager
    };

    static NvkDispRepMgr* instance();

    Acad::ErrorStatus registerView(const AcRxClass* viewClass, const AcRxClass* entityClass,
                                   const std::wstring& viewName, const std::wstring& displayName);
    Acad::ErrorStatus unregisterView(const AcRxClass* entityClass, const std::wstring& viewName);
    Acad::ErrorStatus unregisterAllViews(const AcRxClass* entityClass);

    // The views an entity of this class draws (its own, else its nearest parent's).
    std::vector<View> getViews(const AcRxClass* entityClass) const;
    // The same list, kept per class until views are registered or removed (a draw holds it).
    std::shared_ptr<const std::vector<View>> viewsOf(const AcRxClass* entityClass) const;
    // The views registered for exactly this class.
    std::vector<View> getRegisteredViews(const AcRxClass* entityClass) const;
    bool hasView(const AcRxClass* entityClass, const std::wstring& viewName) const;

    // Draws the entity's views of one pass through the stream; answers the number drawn.
    // A world pass notes whether shown views wait for the viewport pass.
    int drawViews(NvkStreamAcad& stream, bool viewportPass, bool* viewportViewsPending = nullptr);
    // The entity's world and viewport draw (see the header note).
    bool worldDraw(AcDbEntity* entity, AcGiWorldDraw* draw, const nvkVpDispCfg* config = nullptr);
    void viewportDraw(AcDbEntity* entity, AcGiViewportDraw* draw, const nvkVpDispCfg* config = nullptr);

private:
    NvkDispRepMgr() = default;
    struct Entry {
        View view;
        std::unique_ptr<NvkDbDispRep> object;
    };
    void forgetViewLists();

    std::vector<Entry> m_entries;
    // Bumped by every registration change; a draw that sees it move re-checks its views.
    unsigned long m_generation = 0;
    mutable std::unordered_map<const AcRxClass*, std::shared_ptr<const std::vector<View>>> m_viewLists;
};
