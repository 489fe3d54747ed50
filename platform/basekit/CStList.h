// CStList: the article list an exporter writes, in order. It refers to the articles and owns
// none of them: the caller keeps them alive while the list is written and frees them.
#pragma once

#include <vector>

class CArticle;

class CStList {
public:
    // The block size is the growth step of the maker's array; here it only reserves room.
    explicit CStList(int blockSize = 10);

    void Add(CArticle* article);
    int GetSize() const { return static_cast<int>(m_articles.size()); }
    CArticle* GetAt(int index) const;
    void RemoveAll() { m_articles.clear(); }

private:
    std::vector<CArticle*> m_articles;
};
