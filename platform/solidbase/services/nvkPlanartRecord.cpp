#include "nvkPlanartRecord.h"

#include <cwchar>

nvkPlanartRecord::nvkPlanartRecord(int number, const std::wstring& bezeichnung, const AcCmColor& color)
    : m_number(number), m_bezeichnung(bezeichnung), m_color(color)
{
}

std::wstring nvkPlanartRecord::layerKuerzel() const
{
    wchar_t buffer[16];
    std::swprintf(buffer, 16, L"%02i", m_number);
    return buffer;
}
