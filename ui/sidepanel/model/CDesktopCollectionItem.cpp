/*
 * Keeps an item's groups as a list without duplicates, so one removal takes a group out fully and
 * an empty list means that nobody holds the item.
 */
#include "CDesktopCollectionItem.h"

#include <algorithm>

bool CDesktopCollectionItem::HasGroup(UINT group) const
{
    return std::find(m_groups.begin(), m_groups.end(), group) != m_groups.end();
}

void CDesktopCollectionItem::AddGroup(UINT group)
{
    if (!HasGroup(group))
        m_groups.push_back(group);
}

bool CDesktopCollectionItem::RemoveGroupHash(UINT group)
{
    auto it = std::find(m_groups.begin(), m_groups.end(), group);
    if (it == m_groups.end())
        return false;
    m_groups.erase(it);
    return true;
}
