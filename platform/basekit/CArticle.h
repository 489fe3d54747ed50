// CArticle: one line of an article list (parts list, saw list, cladding list): position
// number, quantity, unit, text and article number, and a pointer the callers may hang their
// own data on. A new article is empty: position 0, quantity 0, empty texts, no data.
#pragma once

#include "CString.h"

class CArticle {
public:
    CArticle() = default;
    CArticle(int position, double quantity, const CString& unit, const CString& text, const CString& articleNumber)
        : m_position(position), m_quantity(quantity), m_unit(unit), m_text(text), m_articleNumber(articleNumber)
    {
    }

    int m_position = 0;
    double m_quantity = 0.0;
    CString m_unit;
    CString m_text;
    CString m_articleNumber;
    void* m_data = nullptr;
};
