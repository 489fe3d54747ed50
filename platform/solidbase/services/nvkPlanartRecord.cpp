/*
 * Builds a plan type's record and derives its layer key: 7 gives "07", while 123 stays "123".
 */
#include "nvkPlanartRecord.h"
#include "sformat.h"

#include <cwchar>

nvkPlanartRecord::nvkPlanartRecord(int number, const std::wstring& bezeichnung, const AcCmColor& color)
    : m_number(number), m_bezeichnung(bezeichnung), m_color(color)
{
}

std::wstring nvkPlanartRecord::layerKuerzel() const
{
    return sformat(L"%02i", m_number);
}
