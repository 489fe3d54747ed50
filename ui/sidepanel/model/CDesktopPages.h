// CDesktopPage, CDesktopSubPage and their collections: the tree of the side panel. A page holds
// sub-pages and one part of its own; a sub-page holds exactly three parts (head, body, foot).
#pragma once

#include "CDesktopPart.h"

#include <memory>

class CDesktopSubPage : public CDesktopCollectionItem {
public:
    CDesktopSubPage();
    ~CDesktopSubPage() override;

    Sidedeck::tImage m_image;
    DesktopSubPageSelectedCallback m_selected = nullptr;
    std::unique_ptr<CDesktopPart> m_parts[3];

    CDesktopPart* GetPart(int id) const { return id >= 0 && id < 3 ? m_parts[id].get() : nullptr; }
    bool AllPartsEmpty() const;
    // Names the parts after their page and sub-page (the expanding panels' registry keys).
    void SetPlace(const CString& page);
    void Refresh();
    void UpdateData();
};

class CDesktopSubPages : public CDesktopCollection<CDesktopSubPage> {
public:
    int m_current = -1;

    // A sub-page put in before the current one moves the current index up with it.
    int Add(const wchar_t* name, UINT group, const _PlacementInfo& placement, const DesktopItemFactory& factory,
            CDesktopCollectionItem*& item) override;
    using CDesktopCollectionBase::RemoveGroup;
    // The group leaves the sub-page's controls; the sub-page loses it only when its three
    // parts are then empty.
    int RemoveGroup(int index, UINT group) override;
};

class CDesktopPage : public CDesktopCollectionItem {
public:
    CDesktopPage();
    ~CDesktopPage() override;

    Sidedeck::tImage m_image;
    DesktopPageSelectedCallback m_selected = nullptr;
    CDesktopSubPages m_subPages;
    std::unique_ptr<CDesktopPart> m_part;

    CDesktopSubPage* CurrentSubPage() const { return m_subPages.GetAt(m_subPages.m_current); }
    void Refresh();
};

class CDesktopPages : public CDesktopCollection<CDesktopPage> {
public:
    // Refuses the reserved top-level name (0); otherwise the collection's Add.
    int AddPage(const wchar_t* name, const CString& rootName, UINT group, const _PlacementInfo& placement,
                CDesktopPage*& page);

    using CDesktopCollectionBase::RemoveGroup;
    // Sub-pages last to first, then the page's own part; the page loses the group only when no
    // sub-page is left.
    int RemoveGroup(int index, UINT group) override;
};
