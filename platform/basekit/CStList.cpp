/*
 * Keeps borrowed article pointers in the order added; Add ignores null, and GetAt answers null
 * outside the list.
 */
#include "CStList.h"

CStList::CStList(int blockSize)
{
    if (blockSize > 0) m_articles.reserve(static_cast<std::size_t>(blockSize));
}

void CStList::Add(CArticle* article)
{
    if (article) m_articles.push_back(article);
}

CArticle* CStList::GetAt(int index) const
{
    if (index < 0 || index >= GetSize()) return nullptr;
    return m_articles[static_cast<std::size_t>(index)];
}
