// CDesktopManagerImpl: what the manager handle holds: the top container, the pages, the pool,
// the host window, the current group and the map from control names to controls.
#pragma once

#include "CDesktopManager.h"
#include "CDesktopPages.h"

#include <map>
#include <memory>

class CDesktopTopContainer;

// The tallest control or expanding-panel client in pixels: taller is a caller's mistake, and
// the panel windows add heights up in int, so unbounded heights overflow their layout.
constexpr int kDesktopMaxControlHeight = 10000;

class CDesktopManagerImpl {
public:
    CDesktopManagerImpl();
    ~CDesktopManagerImpl();

    std::map<CString, CDesktopControl*> m_controlMap;
    std::unique_ptr<CDesktopPages> m_pages;
    std::unique_ptr<CDesktopControls> m_pool;
    std::unique_ptr<CDesktopTopContainer> m_top;
    CWnd* m_host = nullptr;
    UINT m_group = 0;

    // The part a path names (null for the pool's empty path and for unknown names).
    CDesktopPart* partOf(const wchar_t* path, int part) const;
    // The collection a control goes into: the pool for an empty path, else the part's controls.
    CDesktopControls* collectionOf(const wchar_t* path, int part) const;
    // The shared steps of every add: find or make the control, record the group, set kind and
    // height, map the name. Null when the path or the placement is refused.
    CDesktopControl* addControl(const wchar_t* name, const wchar_t* path, const _PlacementInfo& placement, int kind);
    // Out of the map and the pool.
    void unregisterName(const CString& name);
    CString rootName() const;
    CDesktopTopContainer* top() const { return m_top.get(); }

    // Drops every map entry that points at the control (names with the same hash share one).
    void forgetControl(CDesktopControl* control);
};
