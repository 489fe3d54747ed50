// CDesktopManager: the process-wide side-panel manager. Modules add, change, find and remove
// pages, sub-pages and controls by name through it; it owns every item and window.
//
// Paths: null or empty names the pool (add operations only); the design's RootName the top
// container's own part; "Page" the page's own part; "Page\Sub" the part (placement's part)
// of that sub-page. The page name is the text before the first backslash (at most 259
// characters); the rest is the sub-page name.
#pragma once

#include "SidedeckTypes.h"

class CDesktopManagerImpl;

class CDesktopManager {
public:
    static CDesktopManager* GetDesktopManager();
    static void Release();

    int Show(int show);
    int IsVisible() const;
    void Attach(CWnd* host);
    CWnd* Detach();
    void SetGroupName(const wchar_t* name);

    int AddPage(const wchar_t* name, const wchar_t* text, const Sidedeck::tImage& image,
                DesktopPageSelectedCallback selected);
    int AddSubpage(const wchar_t* name, const wchar_t* pageName, const wchar_t* text, const Sidedeck::tImage& image,
                   DesktopSubPageSelectedCallback selected);
    int AddButton(const wchar_t* name, const wchar_t* parentPath, const _PlacementInfo& placement, const wchar_t* caption,
                  const wchar_t* tooltip, DesktopClickCallback click);
    int AddLabel(const wchar_t* name, const wchar_t* parentPath, const _PlacementInfo& placement, const wchar_t* caption);
    int AddSeparator(const wchar_t* name, const wchar_t* parentPath, const _PlacementInfo& placement);
    int AddRow(const wchar_t* name, const wchar_t* parentPath, const _PlacementInfo& placement);
    int AddStaticWnd(const wchar_t* name, const wchar_t* parentPath, const _PlacementInfo& placement,
                     const DesktopCreatorFunction& creator);
    int AddStaticWnd(const wchar_t* name, const wchar_t* parentPath, const _PlacementInfo& placement,
                     DesktopCreatorCallback creator);
    int AddExpandWnd(const wchar_t* name, const wchar_t* parentPath, const _PlacementInfo& placement,
                     const wchar_t* caption, const wchar_t* tooltip, DesktopClickCallback click,
                     DesktopCreatorCallback creator, int state);
    int ModifyControl(const wchar_t* name, const wchar_t* caption, const wchar_t* tooltip, int height);
    int CopyControl(const wchar_t* sourceName, const wchar_t* newName, const wchar_t* parentPath,
                    const _PlacementInfo& placement);
    int RepeatControl(const wchar_t* name);
    int RemoveControl(const wchar_t* name, const wchar_t* parentPath, Sidedeck::EPart part);
    void RemoveAll(const wchar_t* groupName);
    void RemoveControls(HINSTANCE module);
    int ControlExists(const wchar_t* name);
    int ShowControls(int show, const wchar_t* parentPath, const wchar_t* groupName, Sidedeck::EPart part);
    void SortControls(const wchar_t* order, const wchar_t* parentPath, Sidedeck::EPart part);
    void SetVisible(const wchar_t* name, int visible);
    int Select(const wchar_t* path);
    int EnsureVisible(const wchar_t* name, const wchar_t* path, Sidedeck::EPart part);
    void DoRefresh(const wchar_t* path);
    void DoUpdateData();
    CWnd* GetControlWindow(const wchar_t* name);
    CWnd* GetControlWindow(const wchar_t* name, const wchar_t* parentPath, Sidedeck::EPart part, const wchar_t* rowName);
    CWnd* GetControlClient(const wchar_t* name);
    CWnd* GetControlClient(const wchar_t* name, const wchar_t* parentPath, Sidedeck::EPart part);
    int GetExpandWndSavedState(const wchar_t* name, int& state) const;
    int SetControlBitmap(const wchar_t* name, const Sidedeck::tImage& image);
    int SetControlBitmap(const wchar_t* name, UINT resourceId, const wchar_t* file, UINT flags);

    // The model and windows behind the handle (the library's own windows and tests).
    CDesktopManagerImpl* impl() const { return m_impl; }

private:
    CDesktopManager();
    ~CDesktopManager();
    CDesktopManagerImpl* m_impl;
};
