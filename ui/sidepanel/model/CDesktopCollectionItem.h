// CDesktopCollectionItem: what pages, sub-pages and controls share: name and its hash, a second
// text, the module that added the item, its visible flag and the groups that hold it.
#pragma once

#include "CString.h"
#include "CWndObject.h"

#include <vector>

class CDesktopCollectionItem : public CWndObject {
public:
    UINT m_nameHash = 0;
    CString m_name;
    CString m_text;  // tooltip of a button or panel; text of a page or sub-page
    HINSTANCE m_module = nullptr;
    int m_visible = 1;
    std::vector<UINT> m_groups;  // in the order they were recorded

    bool HasGroup(UINT group) const;
    void AddGroup(UINT group);
    // Takes the group out; true when it was there.
    bool RemoveGroupHash(UINT group);
};
