#include "RESBUFCLASS.h"

RESBUFCLASS::~RESBUFCLASS() { Clear(); }

void RESBUFCLASS::Append(short groupCode, const wchar_t* text)
{
    resbuf* item = acutNewRb(groupCode);
    acutRbSetString(item, text ? text : L"");
    if (m_tail)
        m_tail->rbnext = item;
    else
        m_head = item;
    m_tail = item;
    ++m_count;
}

void RESBUFCLASS::Clear()
{
    if (m_head) acutRelRb(m_head);
    m_head = m_tail = nullptr;
    m_count = 0;
}
